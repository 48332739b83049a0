/*
 * Checks that an address has an accepted form and then hands it to the desktop through xdg-open.
 * Open and OpenMail differ in the check they apply; both end in Launch. Without an engine, or with
 * a headless one, Launch adds the address to a list that recorded() exposes, and starts nothing.
 */
#include "engine/platform/LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cstring>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

// Passed to the child, so that it sees this process's environment.
extern char** environ;

namespace engine {

namespace {

std::vector<std::string>& Recorded() {
  static std::vector<std::string> urls;
  return urls;
}

// prefix must be in lower case, as only text is lowered.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

bool NoBlankOrControl(std::string_view url) {
  // With a signed char, bytes from 0x80 up would be negative and count as control characters.
  for (unsigned char c : url)
    if (c <= 0x20 || c == 0x7f) return false;
  return true;
}

// Starts xdg-open with the address as its one argument (no shell); records it when headless.
bool Launch(const std::string& url) {
  Engine* engine = Engine::Current();
  if (!engine || engine->options().headless) {
    Recorded().push_back(url);
    Log::Info("link opener (headless, not launched): " + url);
    return true;
  }
  std::string program = "xdg-open";
  std::string argument = url;
  // argv takes writable char pointers, hence the two local strings, and must end with a null.
  char* argv[] = {program.data(), argument.data(), nullptr};
  pid_t pid = 0;
  // Returns the error number itself instead of setting errno.
  const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
  if (rc != 0) {
    Log::Error(std::string("link opener: xdg-open could not be started: ") + std::strerror(rc));
    return false;
  }
  // Collects the child's exit status so that it does not remain a zombie, without holding up the
  // caller.
  std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
  Log::Info("link opener: " + url);
  // Means that the program was started, not that it managed to open the address.
  return true;
}

}  // namespace

bool LinkOpener::IsMailAddress(std::string_view url) {
  return StartsWithNoCase(url, "mailto:") && url.size() > 7 && NoBlankOrControl(url);
}

bool LinkOpener::OpenMail(const std::string& url) {
  if (!IsMailAddress(url)) {
    Log::Warning("link opener: refused an address that is not a mailto: address");
    return false;
  }
  return Launch(url);
}

bool LinkOpener::IsWebAddress(std::string_view url) {
  size_t scheme = 0;
  if (StartsWithNoCase(url, "https://")) scheme = 8;
  else if (StartsWithNoCase(url, "http://")) scheme = 7;
  else return false;
  if (url.size() == scheme) return false;
  return NoBlankOrControl(url);
}

bool LinkOpener::Open(const std::string& url) {
  if (!IsWebAddress(url)) {
    Log::Warning("link opener: refused an address that is not http or https");
    return false;
  }
  return Launch(url);
}

const std::vector<std::string>& LinkOpener::recorded() { return Recorded(); }

void LinkOpener::ClearRecorded() { Recorded().clear(); }

}  // namespace engine
