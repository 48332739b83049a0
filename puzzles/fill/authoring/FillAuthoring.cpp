/*
 * Picks the folder the authoring tools work in and does their file reads, appends and whole-file
 * replacements. One process-wide override string, when set, wins over what a caller passes to
 * WorkDir. Both write functions create missing parent folders first and return false on failure;
 * an empty file name is refused without a log line, so an empty path left by a failed folder
 * lookup ends there.
 */
#include "puzzles/fill/authoring/FillAuthoring.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/core/Log.h"

namespace {
// Built on first call, so it is ready even for a caller that runs during static initialisation.
std::string& Override() {
  static std::string dir;
  return dir;
}

// A bare name such as "data.txt" has no parent, so nothing is created and the result is true. A
// folder that already exists is not an error either.
bool MakeParent(const std::string& file) {
  std::error_code ec;
  const std::filesystem::path parent = std::filesystem::path(file).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  if (ec) {
    engine::Log::Error("fill authoring: cannot create the folder " + parent.string() + ": " + ec.message());
    return false;
  }
  return true;
}
}  // namespace

void FillAuthoring::SetWorkDir(std::string dir) { Override() = std::move(dir); }

const std::string& FillAuthoring::WorkDirOverride() { return Override(); }

std::string FillAuthoring::WorkDir(const std::string& sceneSetting) {
  // An empty override counts as none, so SetWorkDir("") goes back to the scene setting.
  if (!Override().empty()) return Override();
  if (!sceneSetting.empty()) return sceneSetting;
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  if (ec) {
    engine::Log::Error("fill authoring: no work folder is set and there is no working directory: " + ec.message());
    return {};
  }
  return cwd.string();
}

std::string FillAuthoring::Join(const std::string& dir, const std::string& relative) {
  std::string rel = relative;
  std::replace(rel.begin(), rel.end(), '\\', '/');
  // Join("a", "b\\c") and Join("a/", "b\\c") both give "a/b/c"; an empty folder leaves the path
  // relative.
  if (dir.empty()) return rel;
  if (dir.back() == '/') return dir + rel;
  return dir + "/" + rel;
}

bool FillAuthoring::AppendLine(const std::string& file, const std::string& line) {
  if (file.empty() || !MakeParent(file)) return false;
  std::ofstream out(file, std::ios::binary | std::ios::app);
  if (!out) {
    engine::Log::Error("fill authoring: cannot open " + file);
    return false;
  }
  out << line << '\n';
  // Buffered text may fail only when it reaches the disk, so the stream is flushed before its
  // state is tested.
  out.flush();
  if (!out) {
    engine::Log::Error("fill authoring: writing " + file + " failed");
    return false;
  }
  return true;
}

bool FillAuthoring::WriteAll(const std::string& file, const std::string& text) {
  if (file.empty() || !MakeParent(file)) return false;
  // Written beside the target and renamed over it, so a failed write leaves the old file.
  const std::string temp = file + ".tmp";
  {
    // The inner block closes this stream before the rename, which Windows can refuse while the
    // file is open.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) {
      engine::Log::Error("fill authoring: writing " + temp + " failed");
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, file, ec);
  if (ec) {
    engine::Log::Error("fill authoring: cannot replace " + file + ": " + ec.message());
    return false;
  }
  return true;
}

std::optional<std::string> FillAuthoring::ReadAll(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  // An empty file still yields an empty string, not nullopt; nullopt means the file could not be
  // opened.
  s << in.rdbuf();
  return s.str();
}
