// LinkOpener: opens a web address in the system's browser.
//
// Contract:
// - IsWebAddress(url): true for an address that starts with "http://" or "https://" (scheme
//   in any letter case), has something after the scheme and holds no whitespace or control
//   character. Open refuses anything else (logged as a warning; false).
// - Open(url) with a window (an engine exists and it is not headless): starts `xdg-open` with
//   the address as its one argument (posix_spawnp, no shell; the child is reaped by a
//   detached waiter). True when it was started; a failed start is logged (false).
// - Headless or without an engine (tools, tests, automation): nothing is launched; the
//   address is recorded (recorded(), oldest first; ClearRecorded) and logged, and Open
//   answers true.
// - IsMailAddress(url) / OpenMail(url): the same for a "mailto:" address (scheme in any
//   letter case, something after it, no whitespace or control character): started with
//   `xdg-open` as its one argument, recorded when headless.
// Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LinkOpener {
 public:
  static bool IsWebAddress(std::string_view url);
  static bool Open(const std::string& url);
  static bool IsMailAddress(std::string_view url);
  static bool OpenMail(const std::string& url);
  static const std::vector<std::string>& recorded();
  static void ClearRecorded();
};

}  // namespace engine
