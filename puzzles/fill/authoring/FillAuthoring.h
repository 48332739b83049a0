// Where the fill authoring tools read and write their files.
//
// Contract: WorkDir(sceneSetting) is, in this order, the folder set with SetWorkDir (the app's
// command line or a tool sets it), the tool's own scene setting when not empty, else the
// folder "FillGen" under the private data directory. Relative folders are taken as they are
// given (relative to the process's directory only when someone asked for that). Nothing here
// ever falls back to the process's current directory on its own. Empty when no folder can be
// named (no override, no scene setting and no initialised platform), logged.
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
