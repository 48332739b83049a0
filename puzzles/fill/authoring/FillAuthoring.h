// Where the fill authoring tools read and write their files.
//
// Contract: WorkDir(sceneSetting) is, in this order, the folder set with SetWorkDir (a test or
// a tool sets it), the tool's own scene setting when not empty, else the process's current
// directory, where the other authoring tools keep their files too. Relative folders are
// taken as they are given. Empty when no folder can be named (the current directory is
// gone), logged.
// AppendLine and ReadAll are the tools' file operations: AppendLine creates the folders and
// the file when missing and reports whether the whole line was written.
// Main thread only.
#pragma once

#include <optional>
#include <string>

class FillAuthoring {
 public:
  static void SetWorkDir(std::string dir);
  static const std::string& WorkDirOverride();
  static std::string WorkDir(const std::string& sceneSetting);
  // Joins a folder and a relative path with '/' (backslashes in `relative` become '/').
  static std::string Join(const std::string& dir, const std::string& relative);

  static bool AppendLine(const std::string& file, const std::string& line);
  static bool WriteAll(const std::string& file, const std::string& text);
  static std::optional<std::string> ReadAll(const std::string& file);
};
