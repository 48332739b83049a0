#include "app/Flags.h"

#include <cerrno>
#include <cmath>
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

const char* UsageText() {
  return "usage: kivora [flags]\n"
         "  --headless          run without a window (fixed 1/30 s frame clock)\n"
         "  --frames N          run N frames, then exit\n"
         "  --seconds S         run S seconds of game time, then exit\n"
         "  --size WxH          window or offscreen size in pixels (default 540x960)\n"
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
