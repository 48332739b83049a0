// Script runner: one command per line, run against a Driver.
//
//   wait SECONDS            frames N               key NAME
//   tap TARGET              press TARGET           release TARGET
//   drag TARGET TARGET ... [over SECONDS]
//   screenshot FILE         dump FILE
//   expect-text PATH TEXT   (TEXT is the rest of the line; surrounding quotes are removed)
//   expect-active PATH      expect-inactive PATH
// Blank lines and lines starting with '#' are skipped. A script path that is a directory
// does not read. A failed expectation or a missing
// target stops the script with an error naming the line number and the line.
#pragma once

#include <string>
#include <vector>

#include "engine/automation/Driver.h"

namespace engine {

struct ScriptCommand {
  int line = 0;
  std::string text;  // the whole line, for messages
  std::string verb;
  std::vector<std::string> args;
  std::string rest;  // everything after the first argument (expect-text)
};

struct ScriptResult {
  bool ok = true;
  std::string error;
};

class Script {
 public:
  // Bounds of script values: waits and drags last at most an hour, `frames` runs at most an
  // hour of frames at 30 a second; a value past them (or not finite) is a syntax error.
  static constexpr double kMaxSeconds = 3600;
  static constexpr long kMaxFrames = 108000;
  // Parses; a syntax error (unknown verb, missing or bad argument) fails with the line.
  static ScriptResult Parse(const std::string& source, std::vector<ScriptCommand>& out);
  static ScriptResult Run(const std::vector<ScriptCommand>& commands, Driver& driver);
  static ScriptResult RunFile(const std::string& path, Driver& driver);
};

}  // namespace engine
