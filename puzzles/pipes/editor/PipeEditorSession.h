// The pipe level editor's records: its authoring file and the level being edited.
//
// Contract:
// - EditorFilePath(folder, baseDir): "<folder>/_PLUMBER_TEMP.txt" when a folder is set, else
//   "<baseDir>/LevelData/_PLUMBER_TEMP.txt" (the editor passes the working directory).
// - ReadEditorFile: creates the folder and, when missing, a file holding the empty section;
//   empty text reads as the empty section; the section's Id is always 0. Text that is not a
//   section throws std::runtime_error and the file is left as it is.
// - EditorSession edits a deep copy: Select(n) copies stored level n (or makes an empty level
//   of the current size with Id n); ChangeGridSize empties only the copy when the size
//   changes; the stored section changes only in Save. Save replaces the level of the same Id
//   (appended at the end), drops stored levels that fail IsValid and names them in its
//   message, and writes the whole section atomically (temporary file, then rename); a write
//   error leaves the file as it was and is reported ("保存数据异常:" + error).
// No engine; main thread.
#pragma once

#include <string>
#include <vector>

#include "puzzles/pipes/rules/PipeRecords.h"

namespace Plumber {

inline constexpr const char* kEditorFolder = "LevelData";
inline constexpr const char* kEditorFileName = "_PLUMBER_TEMP.txt";
inline constexpr int kEditorLevelLength = 50;

std::string EditorFilePath(const std::string& folder, const std::string& dataDir);
Section ReadEditorFile(const std::string& path, bool* isNew = nullptr);
// Writes text over path atomically; "" on success, else the error.
std::string WriteFileAtomically(const std::string& path, const std::string& text);

class EditorSession {
 public:
  explicit EditorSession(std::string path) : path_(std::move(path)) {}

  // Reads the file (see ReadEditorFile); throws on a file that is not a section.
  void Open();
  const Section& stored() const { return stored_; }
  Ls_Pipe& edited() { return edited_; }
  const Ls_Pipe& edited() const { return edited_; }
  int size() const { return size_; }
  const std::string& path() const { return path_; }

  // The stored level n as a copy for editing; false (an empty level of the current size
  // with Id n) when none is stored.
  bool Select(int n);
  // Square grid of s; the edited copy is emptied when its size changes. Answers whether it was.
  bool ChangeGridSize(int s);
  // Stores `level` (its Id) and writes the file; the message for the editor's line.
  bool Save(const Ls_Pipe& level, std::string* message);

 private:
  std::string path_;
  Section stored_;
  Ls_Pipe edited_;
  int size_ = 5;
};

}  // namespace Plumber
