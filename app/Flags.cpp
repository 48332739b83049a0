#include "app/Flags.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {
// The most frames and seconds a run may ask for (frame counts stay within 32 bits).
constexpr long kMaxFrames = 2147483647;
constexpr double kMaxSeconds = 1e6;

bool ParseLong(const std::string& s, long& out) {
  char* end = nullptr;
  errno = 0;
  out = std::strtol(s.c_str(), &end, 10);
  return !s.empty() && end && *end == 0 && errno == 0;
}
bool ParseDouble(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && end && *end == 0;
}
}  // namespace

bool ParseClock(const std::string& text, int defaultOffsetMinutes, long long& unixMs, int& offsetMinutes) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, n = 0;
  const char* s = text.c_str();
  if (std::sscanf(s, "%4d-%2d-%2dT%2d:%2d%n", &y, &mo, &d, &h, &mi, &n) != 5 || n != 16) return false;
  s += n;
  if (*s == ':') {
    if (std::sscanf(s, ":%2d%n", &sec, &n) != 1 || n != 3) return false;
    s += n;
  }
  offsetMinutes = defaultOffsetMinutes;
  if (*s == 'Z') {
    offsetMinutes = 0;
    ++s;
  } else if (*s == '+' || *s == '-') {
    int oh = 0, om = 0;
    if (std::sscanf(s + 1, "%2d:%2d%n", &oh, &om, &n) != 2 || n != 5 || oh > 14 || om > 59) return false;
    offsetMinutes = (*s == '-' ? -1 : 1) * (oh * 60 + om);
    s += 1 + n;
  }
  if (*s != 0 || y < 1970 || y > 9999 || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || sec > 59) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (d > kDays[mo - 1] + (mo == 2 && leap ? 1 : 0)) return false;
  // Days from 1970-01-01 to the date (proleptic Gregorian).
  const int yy = y - (mo <= 2 ? 1 : 0);
  const int era = yy / 400;
  const int yoe = yy - era * 400;
  const int doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long long days = static_cast<long long>(era) * 146097 + doe - 719468;
  unixMs = ((days * 24 + h) * 60 + mi) * 60000LL + sec * 1000LL - offsetMinutes * 60000LL;
  return true;
}

const char* UsageText() {
  return "usage: kivora [flags]\n"
         "  --headless          run without a window (fixed 1/30 s frame clock)\n"
         "  --frames N          run N frames, then exit\n"
         "  --seconds S         run S seconds of game time, then exit\n"
         "  --size WxH          window or offscreen size in pixels (default 540x960); a size wider\n"
         "                      than 9:16 shows the screens at 9:16 in its middle, between bars\n"
         "  --data-dir DIR      keep progress in DIR instead of the player's data directory\n"
         "  --lang CODE         device language (e.g. en, zh-CN)\n"
         "  --online            report the network as reachable\n"
         "  --offline           report the network as unreachable\n"
         "  --screenshot FILE   write a PNG of the last frame at exit\n"
         "  --script FILE       run a script of taps, drags and checks (see README)\n"
         "  --dump-ui           print the UI tree with active flags and texts at exit\n"
         "  --scene NAME        open the scene NAME instead of Home after start-up (see README)\n"
         "  --section S         the section (catalogue id) set before that scene starts\n"
         "  --level L           the level (0-based) set before that scene starts\n"
         "  --seed N            seed every draw and shuffle (slot machine, puzzle boards) with N\n"
         "                      (0 to 4294967295) for a repeatable run\n"
         "  --clock TIME        start the wall clock at TIME, YYYY-MM-DDTHH:MM[:SS][+HH:MM|-HH:MM|Z]\n"
         "                      (local time; without a zone, the system's offset); the clock runs on from it\n"
         "  --help              show this text\n";
}

bool ParseFlags(const std::vector<std::string>& args, AppFlags& f, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      f.headless = true;
    } else if (a == "--frames") {
      long n;
      if (!value(v)) return false;
      if (!ParseLong(v, n) || n < 0 || n > kMaxFrames)
        return error = "--frames needs a whole number from 0 to 2147483647, not '" + v + "'", false;
      f.frames = n;
    } else if (a == "--seconds") {
      double s;
      if (!value(v)) return false;
      if (!ParseDouble(v, s) || !std::isfinite(s) || s < 0 || s > kMaxSeconds)
        return error = "--seconds needs a number from 0 to 1000000, not '" + v + "'", false;
      f.seconds = s;
    } else if (a == "--size") {
      if (!value(v)) return false;
      size_t x = v.find('x');
      long w = 0, h = 0;
      if (x == std::string::npos || !ParseLong(v.substr(0, x), w) || !ParseLong(v.substr(x + 1), h) || w < 16 ||
          h < 16 || w > 8192 || h > 8192)
        return error = "--size needs WxH between 16 and 8192, not '" + v + "'", false;
      f.width = static_cast<int>(w);
      f.height = static_cast<int>(h);
      f.sizeGiven = true;
    } else if (a == "--data-dir") {
      if (!value(f.dataDir)) return false;
      if (f.dataDir.empty()) return error = "--data-dir needs a directory", false;
    } else if (a == "--lang") {
      if (!value(f.lang)) return false;
    } else if (a == "--online") {
      f.online = true;
    } else if (a == "--offline") {
      f.online = false;
    } else if (a == "--screenshot") {
      if (!value(f.screenshot)) return false;
    } else if (a == "--script") {
      if (!value(f.script)) return false;
      std::error_code ec;
      if (std::filesystem::is_directory(f.script, ec)) return error = "--script names a directory: " + f.script, false;
    } else if (a == "--scene") {
      if (!value(f.scene)) return false;
      if (f.scene.empty()) return error = "--scene needs a scene name", false;
    } else if (a == "--section" || a == "--level") {
      long n;
      if (!value(v)) return false;
      if (!ParseLong(v, n) || n < 0 || n > 1000000)
        return error = a + " needs a whole number from 0 to 1000000, not '" + v + "'", false;
      (a == "--section" ? f.section : f.level) = static_cast<int>(n);
    } else if (a == "--seed") {
      if (!value(v)) return false;
      long n = 0;
      if (!ParseLong(v, n) || n < 0 || n > 4294967295L)
        return error = "--seed needs a whole number from 0 to 4294967295, not '" + v + "'", false;
      f.seed = static_cast<unsigned>(n);
    } else if (a == "--clock") {
      if (!value(v)) return false;
      long long ms = 0;
      int offset = 0;
      if (!ParseClock(v, 0, ms, offset))
        return error = "--clock needs YYYY-MM-DDTHH:MM[:SS] with an optional +HH:MM, -HH:MM or Z, not '" + v + "'", false;
      f.clock = v;
    } else if (a == "--dump-ui") {
      f.dumpUi = true;
    } else if (a == "--help" || a == "-h") {
      f.help = true;
    } else {
      error = "unknown flag '" + a + "'";
      return false;
    }
  }
  return true;
}
