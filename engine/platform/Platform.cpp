/*
 * Holds the process-wide platform state in one static object and answers from it, from the
 * environment or from the Screen class. Init fills the state and must run before the data folder
 * or the device id is asked for; Shutdown clears most of it so that Init can run again. Two
 * mutexes split the state: one serves setup, language, dpi and device id, the other reachability
 * alone, so a slow network probe does not hold up the rest. The device id is made on first request
 * and then cached, while the language is worked out again on each call.
 */
#include "engine/platform/Platform.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/platform/Files.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

constexpr auto kReachabilityCacheTime = std::chrono::seconds(3);

struct PlatformState {
  std::mutex mutex;
  bool initialized = false;
  std::string dataDir;
  // Stored already normalised; empty means the environment decides.
  std::string languageOverride;
  std::optional<float> dpi;
  std::string deviceId;
  bool earlierRun = false;

  // Reachability, guarded by reachMutex (read from any thread).
  std::mutex reachMutex;
  std::optional<bool> reachOverride;
  std::function<bool()> probe;
  bool cacheValid = false;
  bool cachedReachable = false;
  std::chrono::steady_clock::time_point cachedAt;
};

// The function-local static is built on first use, with thread-safe initialisation, so it does not
// depend on the order in which static objects start.
PlatformState& State() {
  static PlatformState s;
  return s;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // tolower is undefined for negative values, which a plain char can hold, hence the cast to
  // unsigned char first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "C.UTF-8" becomes "c.utf-8" and matches the "c." prefix, while "ca_ES" does not match.
bool IsCLocale(std::string_view v) {
  std::string l = Lower(v);
  return l == "c" || l == "posix" || l.rfind("c.", 0) == 0;
}

void RequireInit(const char* what) {
  if (!State().initialized) {
    std::fprintf(stderr, "platform: %s used before Platform::Init\n", what);
    std::abort();
  }
}

std::string NewDeviceId() {
  uint8_t bytes[16];
  bool ok = false;
  int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    size_t got = 0;
    // A read may return fewer bytes than asked for, so it continues from the bytes already held.
    // An error or end of file leaves ok false, and the fallback below then overwrites all 16
    // bytes.
    while (got < sizeof bytes) {
      ssize_t n = ::read(fd, bytes + got, sizeof bytes - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    ok = got == sizeof bytes;
    ::close(fd);
  }
  if (!ok) {
    std::random_device rd;
    for (size_t i = 0; i < sizeof bytes; i += 4) {
      uint32_t v = rd();
      // Each draw fills four bytes, lowest first: 0x11223344 gives 44, 33, 22, 11.
      for (size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<uint8_t>(v >> (8 * k));
    }
  }
  static const char* hex = "0123456789abcdef";
  std::string id;
  for (uint8_t b : bytes) {
    id.push_back(hex[b >> 4]);
    id.push_back(hex[b & 15]);
  }
  return id;
}

bool IsLinkLocal(const sockaddr* a) {
  if (a->sa_family == AF_INET) {
    uint32_t ip = ntohl(reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr);
    return (ip >> 16) == 0xA9FE;  // 169.254.0.0/16
  }
  if (a->sa_family == AF_INET6) {
    const auto& ip = reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr;
    return IN6_IS_ADDR_LINKLOCAL(&ip) || IN6_IS_ADDR_LOOPBACK(&ip);
  }
  // Other address families count as link-local, so they can never make the network look reachable.
  return true;
}

}  // namespace

bool Platform::Init(PlatformOptions options) {
  auto& s = State();
  std::string dir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
  std::error_code ec;
  // An absolute path keeps the folder fixed if the working directory changes later. "/a/b/../c/"
  // becomes "/a/c/", then loses its trailing slash; a bare "/" is kept.
  fs::path abs = fs::absolute(dir, ec);
  if (!ec) dir = abs.lexically_normal().string();
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  bool ok = Files::CreateDirectories(dir);
  {
    std::lock_guard lock(s.mutex);
    s.initialized = true;
    s.dataDir = dir;
    s.languageOverride = options.languageOverride.empty() ? "" : NormalizeLanguage(options.languageOverride);
    s.dpi = options.dpi;
    // Forces the next deviceId call to read the file in the new folder instead of answering with
    // the id of the previous one.
    s.deviceId.clear();
  }
  if (options.screenWidth > 0 && options.screenHeight > 0) Screen::SetSize(options.screenWidth, options.screenHeight);
  if (options.safeArea) Screen::SetSafeArea(*options.safeArea);
  else Screen::ClearSafeArea();
  SetReachabilityOverride(options.reachabilityOverride);
  InvalidateReachabilityCache();
  {
    std::error_code sizeError;
    // Measured before the log is directed to this file, since this run's own lines could otherwise
    // pass for those of an earlier run. A missing file sets sizeError and counts as no earlier
    // run.
    const auto logSize = fs::file_size(fs::path(dir) / kLogFileName, sizeError);
    std::lock_guard lock(s.mutex);
    s.earlierRun = !sizeError && logSize > 0;
  }
  if (options.logToFile && ok) Log::SetFile((fs::path(dir) / kLogFileName).string());
  if (!ok) Log::Errorf("platform: the data folder '{}' cannot be created; nothing will be saved", dir);
  return ok;
}

void Platform::Shutdown() {
  auto& s = State();
  {
    std::lock_guard lock(s.mutex);
    // A second Shutdown, or one without Init, changes nothing. The size and safe area held by
    // Screen are not reset here.
    if (!s.initialized) return;
    s.initialized = false;
    s.dataDir.clear();
    s.languageOverride.clear();
    s.dpi.reset();
    s.deviceId.clear();
  }
  {
    std::lock_guard lock(s.reachMutex);
    s.reachOverride.reset();
    s.probe = nullptr;
    s.cacheValid = false;
  }
  Log::SetFile("");
}

bool Platform::initialized() {
  std::lock_guard lock(State().mutex);
  return State().initialized;
}

bool Platform::earlierRun() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  return s.initialized && s.earlierRun;
}

// Returns a reference to the state's own string: a later Init changes its text and Shutdown
// empties it, so copy it to keep it beyond those.
const std::string& Platform::persistentDataPath() {
  RequireInit("persistentDataPath");
  return State().dataDir;
}

std::string Platform::DefaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative XDG_DATA_HOME is invalid by the base-directory rules and is ignored.
  if (xdg && xdg[0] == '/') return (fs::path(xdg) / "kivora").string();
  const char* home = std::getenv("HOME");
  if (home && home[0]) return (fs::path(home) / ".local" / "share" / "kivora").string();
  return (fs::current_path() / ".kivora").string();
}

// ---- language ----

std::string Platform::ReadLanguageFromEnvironment() {
  for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* v = std::getenv(name);
    if (!v || !v[0]) continue;
    std::string value = v;
    if (std::string_view(name) == "LANGUAGE") {
      // A priority list "zh_CN:en"; its first non-empty entry counts.
      std::string first;
      size_t start = 0;
      // ":fr:en" gives "fr". A value of colons alone gives an empty string, and the search moves
      // on to the next variable.
      while (start <= value.size()) {
        size_t colon = value.find(':', start);
        std::string part = value.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (!part.empty()) {
          first = part;
          break;
        }
        if (colon == std::string::npos) break;
        start = colon + 1;
      }
      value = first;
    }
    if (value.empty() || IsCLocale(value)) continue;
    return value;
  }
  return "";
}

std::string Platform::NormalizeLanguage(std::string_view raw) {
  std::string_view s = raw;
  // Drops encoding and modifier: "sr_RS.UTF-8@latin" becomes "sr_RS".
  size_t cut = s.find_first_of(".@");
  if (cut != std::string_view::npos) s = s.substr(0, cut);
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= s.size()) {
    size_t sep = s.find_first_of("_-", start);
    parts.push_back(Lower(s.substr(start, sep == std::string_view::npos ? std::string_view::npos : sep - start)));
    if (sep == std::string_view::npos) break;
    start = sep + 1;
  }
  // The conditional yields a temporary string whose life the const reference extends. The loop
  // pushes a part before it can stop, so parts[0] exists even for empty input.
  const std::string& lang = parts.empty() ? std::string() : parts[0];
  bool alpha = lang.size() >= 2 && lang.size() <= 3;
  for (char c : lang) alpha = alpha && c >= 'a' && c <= 'z';
  if (!alpha || IsCLocale(raw)) return "en";
  if (lang != "zh") return lang;
  bool traditional = false;
  // A simplified marker ends the scan, so "zh_Hans_HK" gives "zh-CN": "hans" stops it before "hk"
  // is seen.
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string& p = parts[i];
    if (p == "hant" || p == "tw" || p == "hk" || p == "mo") traditional = true;
    if (p == "hans" || p == "cn" || p == "sg") {
      traditional = false;
      break;
    }
  }
  return traditional ? "zh-TW" : "zh-CN";
}

std::string Platform::language() {
  {
    std::lock_guard lock(State().mutex);
    if (!State().languageOverride.empty()) return State().languageOverride;
  }
  return NormalizeLanguage(ReadLanguageFromEnvironment());
}

std::string Platform::languageRaw() { return ReadLanguageFromEnvironment(); }

void Platform::SetLanguageOverride(std::string code) {
  std::lock_guard lock(State().mutex);
  // Empty must be tested before normalising: NormalizeLanguage("") returns "en", which would force
  // English instead of clearing the override.
  State().languageOverride = code.empty() ? "" : NormalizeLanguage(code);
}

// ---- screen ----

int Platform::screenWidth() { return Screen::width(); }
int Platform::screenHeight() { return Screen::height(); }
void Platform::SetScreenSize(int width, int height) { Screen::SetSize(width, height); }
Rect Platform::safeArea() { return Screen::safeArea(); }
void Platform::SetSafeArea(Rect r) { Screen::SetSafeArea(r); }
void Platform::ClearSafeArea() { Screen::ClearSafeArea(); }

std::optional<float> Platform::dpi() {
  std::lock_guard lock(State().mutex);
  return State().dpi;
}

void Platform::SetDpi(std::optional<float> dpi) {
  std::lock_guard lock(State().mutex);
  State().dpi = dpi;
}

void Platform::Quit() {
  if (Engine* e = Engine::Current()) e->Quit();
  else Log::Warning("platform: Quit with no engine running");
}

// ---- reachability ----

bool Platform::ProbeInterfaces() {
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return false;
  bool found = false;
  for (ifaddrs* i = list; i && !found; i = i->ifa_next) {
    // An interface without an address has a null ifa_addr, so this test must come before the
    // family is read below.
    if (!i->ifa_addr || !(i->ifa_flags & IFF_UP) || (i->ifa_flags & IFF_LOOPBACK)) continue;
    if (i->ifa_addr->sa_family != AF_INET && i->ifa_addr->sa_family != AF_INET6) continue;
    if (IsLinkLocal(i->ifa_addr)) continue;
    found = true;
  }
  ::freeifaddrs(list);
  return found;
}

// The lock is held during the probe, so callers arriving together wait and share one result. A
// replacement probe must not call functions that take reachMutex, or it would deadlock.
bool Platform::IsNetworkReachable() {
  auto& s = State();
  std::lock_guard lock(s.reachMutex);
  if (s.reachOverride) return *s.reachOverride;
  auto now = std::chrono::steady_clock::now();
  // The steady clock is immune to wall-clock changes. After a probe at 0 s, a call at 2.9 s uses
  // the cached answer and one at 3 s probes again.
  if (!s.cacheValid || now - s.cachedAt >= kReachabilityCacheTime) {
    s.cachedReachable = s.probe ? s.probe() : ProbeInterfaces();
    s.cachedAt = now;
    s.cacheValid = true;
  }
  return s.cachedReachable;
}

void Platform::SetReachabilityOverride(std::optional<bool> reachable) {
  std::lock_guard lock(State().reachMutex);
  // The cached probe result stays, so clearing the override within its three seconds brings that
  // result back.
  State().reachOverride = reachable;
}

std::optional<bool> Platform::reachabilityOverride() {
  std::lock_guard lock(State().reachMutex);
  return State().reachOverride;
}

// On false, out keeps its earlier value. Letter case is ignored but spaces are not trimmed, so
// "ON" is accepted and "on " refused.
bool Platform::ParseReachabilityValue(std::string_view text, std::optional<bool>& out) {
  std::string t = Lower(text);
  if (t == "on" || t == "true" || t == "1") out = true;
  else if (t == "off" || t == "false" || t == "0") out = false;
  else if (t == "auto") out.reset();
  else return false;
  return true;
}

void Platform::SetInterfaceProbeForTesting(std::function<bool()> probe) {
  std::lock_guard lock(State().reachMutex);
  State().probe = std::move(probe);
  State().cacheValid = false;
}

void Platform::InvalidateReachabilityCache() {
  std::lock_guard lock(State().reachMutex);
  State().cacheValid = false;
}

// ---- device id ----

bool Platform::IsValidDeviceId(std::string_view text) {
  if (text.size() != 32) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

// Looks in memory, then in the file, and only then makes a new id. The lock is held throughout, so
// two first callers cannot create different ids.
const std::string& Platform::deviceId() {
  RequireInit("deviceId");
  auto& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.deviceId.empty()) return s.deviceId;
  fs::path file = fs::path(s.dataDir) / "device_id";
  if (auto text = Files::ReadAllText(file)) {
    std::string_view v = *text;
    // One trailing newline is tolerated; any other extra character makes the id invalid, and it is
    // replaced.
    if (!v.empty() && v.back() == '\n') v.remove_suffix(1);
    if (IsValidDeviceId(v)) {
      s.deviceId = std::string(v);
      return s.deviceId;
    }
    Log::Warningf("platform: the device id file '{}' is damaged; a new id replaces it", file.string());
  }
  // Set in memory before the write, so later calls in this run get the same id even when saving
  // fails.
  s.deviceId = NewDeviceId();
  if (!Files::WriteAllAtomic(file, s.deviceId))
    Log::Errorf("platform: the device id cannot be saved to '{}'; it holds for this run only", file.string());
  return s.deviceId;
}

}  // namespace engine
