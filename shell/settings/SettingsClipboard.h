// Copying a text to the system clipboard.
//
// Contract: SetText(text) remembers the text as lastText() and hands it to the system
// clipboard when a video display is up; it answers whether the system clipboard took it
// (false without a display, e.g. headless runs, logged). Main thread only.
#pragma once

#include <string>

class SettingsClipboard {
 public:
  static bool SetText(const std::string& text);
  static const std::string& lastText() { return lastText_; }
  static void ResetForTests() { lastText_.clear(); }

 private:
  static inline std::string lastText_;
};
