// The authoring-side store of a level list in a file under the private data directory.
//
// ILevelDataHelper: what the level preview panel needs of a store.
//
// BaseLevelDataHelper<L> contract:
// - When its object starts (LoadLevelFile): levelFileName = data directory + "/" +
//   GetLevelDataName() (a relative path that must not step out of the folder:
//   std::invalid_argument). An existing file is read; otherwise its folder and an empty
//   file are created. "levelFileName:" + path is logged. An empty text gives an empty list;
//   otherwise the text is parsed as {"list":[...]}. A file that does not parse is copied
//   aside to levelFileName + ".bad" (so the next save cannot lose it), logged as an error,
//   and the store starts empty.
// - Every change is written at once (SaveLevelData): the whole list as {"list":[...]},
//   replacing the file atomically; a failed write is logged and answers false.
// - DeleteLevel(index) and ChangeLevelOrder(a, b) with an index outside the list are logged
//   and change nothing; ChangeLevelOrder swaps the two records (a == b changes nothing but
//   still saves). GetLevelData(index) answers null outside the list.
// Main thread only.
#pragma once

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "data/levels/BaseLevelList.h"
#include "data/prefs/JsonHelper.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "framework/LogUtil.h"

class ILevelDataHelper {
 public:
  virtual ~ILevelDataHelper() = default;
  virtual int GetLevelCount() = 0;
  virtual void DeleteLevel(int index) = 0;
  virtual void ChangeLevelOrder(int index, int newValue) = 0;
  virtual bool SaveLevelData() = 0;
};

template <class L>
class BaseLevelDataHelper : public engine::Component, public ILevelDataHelper {
 public:
  BaseLevelList<L> levelList;
  std::string levelFileName;

  int GetLevelCount() final { return static_cast<int>(levelList.list.size()); }
  void DeleteLevel(int index) final {
    if (!InRange(index, "DeleteLevel")) return;
    levelList.list.erase(levelList.list.begin() + index);
    SaveLevelData();
  }
  void ChangeLevelOrder(int currentIndex, int newIndex) final {
    if (!InRange(currentIndex, "ChangeLevelOrder") || !InRange(newIndex, "ChangeLevelOrder")) return;
    std::swap(levelList.list[static_cast<size_t>(currentIndex)], levelList.list[static_cast<size_t>(newIndex)]);
    SaveLevelData();
  }
  bool SaveLevelData() final {
    if (levelFileName.empty()) {
      LogUtil::LogError("BaseLevelDataHelper: no level file yet");
      return false;
    }
    const std::filesystem::path path(levelFileName);
    engine::Files::CreateDirectories(path.parent_path());
    if (!engine::Files::WriteAllAtomic(path, JsonHelper::SerializeObject(levelList))) {
      engine::Log::Error("BaseLevelDataHelper: cannot write " + levelFileName);
      return false;
    }
    return true;
  }

  void AppendLevelData(L level) {
    levelList.list.push_back(std::move(level));
    SaveLevelData();
  }
  const std::vector<L>& GetLevelList() const { return levelList.list; }
  L* GetLevelData(int index) {
    if (index < 0 || index >= GetLevelCount()) return nullptr;
    return &levelList.list[static_cast<size_t>(index)];
  }

  // The level file's path relative to the private data directory.
  virtual std::string GetLevelDataName() = 0;

  // Reads (or creates) the level file; what Start does.
  void LoadLevelFile() {
    const std::string name = GetLevelDataName();
    const std::filesystem::path rel(name);
    bool ok = !name.empty() && rel.is_relative();
    for (const auto& part : rel)
      if (part == "..") ok = false;
    if (!ok) throw std::invalid_argument("level file name not allowed: \"" + name + "\"");
    levelFileName = engine::Platform::persistentDataPath() + "/" + name;

    std::string text;
    if (engine::Files::Exists(levelFileName)) {
      text = engine::Files::ReadAllText(levelFileName).value_or("");
    } else {
      engine::Files::CreateDirectories(std::filesystem::path(levelFileName).parent_path());
      engine::Files::WriteAllAtomic(levelFileName, std::string_view());
    }
    LogUtil::Log("levelFileName:" + levelFileName);
    levelList = BaseLevelList<L>();
    if (text.empty()) return;
    try {
      const OJson j = OJson::parse(text);
      if (!j.is_object()) throw std::runtime_error("not a JSON object");
      BaseLevelList<L> parsed;
      json_io::FromJson(j, parsed);
      levelList = std::move(parsed);
    } catch (const std::exception& e) {
      const std::string aside = levelFileName + ".bad";
      const bool kept = engine::Files::WriteAllAtomic(aside, text);
      engine::Log::Error("BaseLevelDataHelper: " + levelFileName + " does not read (" + e.what() + "); " +
                         (kept ? "kept as " + aside : std::string("no copy could be kept")) + "; starting empty");
    }
  }

 protected:
  void Start() override { LoadLevelFile(); }

 private:
  bool InRange(int index, const char* what) {
    if (index >= 0 && index < GetLevelCount()) return true;
    LogUtil::LogError(std::string("BaseLevelDataHelper.") + what + ": no level at " + std::to_string(index));
    return false;
  }
};
