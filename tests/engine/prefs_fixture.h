// The preferences-store tests' fixture: a fresh temporary folder holding the store's path,
// the engine log captured, and the store closed again afterwards.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"

namespace prefstest {

namespace fs = std::filesystem;
using engine::Log;
using engine::Platform;
using engine::Prefs;

// Puts another store in the place of the file at path, as another program would (a new
// file renamed over it), holding key = 1. False when it could not.
inline bool ReplaceWithAnotherStore(const fs::path& path, const std::string& key) {
  const fs::path other = path.parent_path() / "other.sqlite";
  sqlite3* db = nullptr;
  const std::string sql = "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
                          "INSERT INTO prefs VALUES('" + key + "', 1, 1)";
  const bool made = sqlite3_open(other.c_str(), &db) == SQLITE_OK &&
                    sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  std::error_code ec;
  if (made) fs::rename(other, path, ec);
  return made && !ec;
}

class PrefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "kivora-prefs-XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    store = (root / "prefs.sqlite").string();
    Log::SetCapture(true);
    Log::ClearCaptured();
  }
  void TearDown() override {
    Prefs::Close();
    Prefs::SetProblemListener(nullptr);
    Platform::Shutdown();
    Log::SetCapture(false);
    Log::ClearCaptured();
    std::error_code ec;
    fs::permissions(root, fs::perms::all, ec);
    fs::remove_all(root, ec);
  }
  std::vector<std::string> AsideFiles() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(root))
      if (e.path().filename().string().find(".corrupt-") != std::string::npos)
        out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  fs::path root;
  std::string store;
};

}  // namespace prefstest
