/*
 * Keeps a level file on disk, the section parsed from it and a separate working level. Open loads
 * the section, Select and ChangeGridSize touch only the working level, and Save builds a new
 * section, writes it and then adopts it. Open has to come before Select and Save, since both start
 * from the section in memory and Save overwrites the whole file.
 */
#include "puzzles/pipes/editor/PipeEditorSession.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

namespace Plumber {

namespace fs = std::filesystem;

std::string EditorFilePath(const std::string& folder, const std::string& dataDir) {
  const fs::path base = folder.empty() ? fs::path(dataDir) / kEditorFolder : fs::path(folder);
  return (base / kEditorFileName).string();
}

std::string WriteFileAtomically(const std::string& path, const std::string& text) {
  std::error_code ec;
  const fs::path target(path);
  if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
  if (ec) return ec.message();
  const fs::path temp = target.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    // Checked after the flush, so buffered text that fails to reach the file is noticed before the
    // rename replaces the target.
    if (!out) {
      fs::remove(temp, ec);
      return "cannot write " + temp.string();
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    // The message is copied first because the remove below reuses ec.
    const std::string why = ec.message();
    fs::remove(temp, ec);
    return why;
  }
  return "";
}

Section ReadEditorFile(const std::string& path, bool* isNew) {
  std::error_code ec;
  const fs::path file(path);
  if (file.has_parent_path()) fs::create_directories(file.parent_path(), ec);
  const bool fresh = !fs::exists(file);
  if (isNew) *isNew = fresh;
  std::string text;
  if (!fresh) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    text = s.str();
  }
  Section section;
  if (!text.empty()) section = ParseSection(text);
  section.Id = 0;
  if (fresh) {
    const std::string error = WriteFileAtomically(path, ToJson(section));
    if (!error.empty()) throw std::runtime_error("cannot create " + path + ": " + error);
  }
  return section;
}

void EditorSession::Open() { stored_ = ReadEditorFile(path_); }

bool EditorSession::Select(int n) {
  if (const Ls_Pipe* level = stored_.Find(n)) {
    edited_ = *level;  // a deep copy: edits never reach the stored level before a save
    // Only sizes 5 to 10 are adopted; a level of 12 columns is still selected, but size_ keeps its
    // earlier value for the next empty level.
    if (edited_.MaxCell >= 5 && edited_.MaxCell <= 10) size_ = edited_.MaxCell;
    return true;
  }
  edited_ = Ls_Pipe(size_, size_);
  edited_.Id = n;
  return false;
}

static bool ChangeSize(Ls_Pipe& l, int s) {
  // Both sides are compared, so a 5 by 6 level set to 5 counts as changed and is emptied.
  const bool changed = l.MaxRow != s || l.MaxCell != s;
  if (changed) l.Clear();
  l.MaxRow = l.MaxCell = s;
  return changed;
}

bool EditorSession::ChangeGridSize(int s) {
  size_ = s;
  return ChangeSize(edited_, s);
}

bool EditorSession::Save(const Ls_Pipe& level, std::string* message) {
  // Work on a copy, so a failed write leaves stored_ matching the file.
  Section next = stored_;
  std::string dropped;
  for (auto it = next.Levels.begin(); it != next.Levels.end();) {
    // An invalid level with the Id being saved is not reported, as it is replaced below: with 3
    // and 7 invalid, saving 7 names only 3.
    if (!it->IsValid() && it->Id != level.Id) {
      dropped += (dropped.empty() ? "" : ", ") + std::to_string(it->Id);
      it = next.Levels.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = next.Levels.begin(); it != next.Levels.end(); ++it)
    if (it->Id == level.Id) {
      next.Levels.erase(it);
      break;
    }
  next.Levels.push_back(level);
  const std::string error = WriteFileAtomically(path_, ToJson(next));
  if (!error.empty()) {
    if (message) *message = "保存数据异常:" + error;
    return false;
  }
  stored_ = std::move(next);
  if (message) {
    *message = "保存成功：" + std::to_string(level.Id);
    if (!dropped.empty()) *message += " (dropped invalid levels " + dropped + ")";
  }
  return true;
}

}  // namespace Plumber
