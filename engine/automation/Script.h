// Script runner: one command per line, run against a Driver.
//
//   wait SECONDS            frames N               key NAME
//   tap TARGET              press TARGET           release TARGET
//   tap2 TARGET             (a tap with the secondary, right, button)
//   drag TARGET TARGET ... [over SECONDS]
//   screenshot FILE         dump FILE
//   expect-text PATH TEXT   (TEXT is the rest of the line; surrounding quotes are removed)
//   expect-active PATH      expect-inactive PATH
//   background SECONDS      (the app goes to the background, SECONDS pass, it comes back)
//   wait-active PATH SECONDS  (frames run until PATH is active; fails after SECONDS of them)
// Further commands may be added by the app (AddCommand); HelpText() lists them.
// Blank lines and lines starting with '#' are skipped. A script path that is a directory
// does not read, nor does one longer than kMaxBytes or with a line longer than kMaxLineLength.
// A point target "X,Y" needs plain decimals on the reference canvas (X 0 to 1080, Y from 0
// to the canvas' height) and a key a name the input knows; anything else is a syntax error.
// A failed expectation or a missing
// target stops the script with an error naming the line number and the line. When the app
// quits (a player's quit, as from the quit dialog) the script ends there: the rest is not
// run, and the result names the line of the command during which the app quit.
#pragma once

#include <functional>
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
  // The line of the command during which the app quit; 0 when it did not quit.
  int quitAtLine = 0;
};

class Script {
 public:
  // Bounds of script values: waits and drags last at most an hour, `frames` runs at most an
  // hour of frames at 30 a second; a value past them (or not finite) is a syntax error.
  static constexpr double kMaxSeconds = 3600;
  static constexpr long kMaxFrames = 108000;
  // Bounds of what a script file may hold: a longer file or line is refused.
  static constexpr size_t kMaxBytes = 4 * 1024 * 1024;
  static constexpr size_t kMaxLineLength = 4096;
  // Parses; a syntax error (unknown verb, missing or bad argument) fails with the line.
  static ScriptResult Parse(const std::string& source, std::vector<ScriptCommand>& out);
  static ScriptResult Run(const std::vector<ScriptCommand>& commands, Driver& driver);
  static ScriptResult RunFile(const std::string& path, Driver& driver);

  // A command of the app: `verb` takes minArgs to maxArgs (-1: any) arguments; the handler
  // answers an error text, empty on success. The runner's own verbs cannot be replaced;
  // adding a verb again replaces its handler. `help` is one line for HelpText().
  using CommandHandler = std::function<std::string(const std::vector<std::string>& args, Driver& driver)>;
  static void AddCommand(const std::string& verb, int minArgs, int maxArgs, CommandHandler handler, std::string help);
  // One line per command added by the app.
  static std::string HelpText();
};

}  // namespace engine
