/*
 * Turns the command line into an AppFlags, refusing any value that is not written in the exact
 * form the usage text gives. ParseFlags walks the arguments once and stops at the first bad one
 * with a message; the small parsers above it check every character before converting. ParseClock
 * serves twice: ParseFlags calls it only to check the text, and main calls it again on the kept
 * text with the system's offset. Scene names are not checked during parsing: main tests them with
 * IsListedScene once the scenes are registered.
 */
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

// A whole number written as README shows it: decimal digits only, no sign, no white space and
// no leading zero (but "0" itself); false past the range of long.
bool ParseLong(const std::string& s, long& out) {
  // Eighteen digits fit a 64-bit long, so strtol cannot overflow there. "0" passes, "007" and ""
  // do not.
  if (s.empty() || s.size() > 18 || (s.size() > 1 && s[0] == '0')) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  out = std::strtol(s.c_str(), nullptr, 10);
  return true;
}
// A plain decimal number: digits with an optional fraction ("12", "0.5", ".5"); no sign,
// exponent, hex, white space, nan or inf.
bool ParseDouble(const std::string& s, double& out) {
  // The characters are checked first because strtod alone would also take " 5", "1e3" or "0x10".
  // "5." passes; "." has no digit and "1.2.3" has a second dot, so both fail.
  bool digits = false, dot = false;
  for (char c : s) {
    if (c >= '0' && c <= '9') digits = true;
    else if (c == '.' && !dot) dot = true;
    else return false;
  }
  if (!digits) return false;
  // A very long run of digits can still become infinity here, which is why the caller tests
  // isfinite and the range.
  out = std::strtod(s.c_str(), nullptr);
  return true;
}
// `count` decimal digits at text[at...].
bool Digits(const std::string& text, size_t at, size_t count, int& out) {
  // Text that ends too early fails here, before any character past its end is read. On a false
  // return out may hold part of a number.
  if (at + count > text.size()) return false;
  out = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    out = out * 10 + (text[i] - '0');
  }
  return true;
}
}  // namespace

// unixMs is written only on success, but offsetMinutes may already be changed when the result is
// false. For example "1970-01-02T00:00+01:00" gives offset 60 and 86400000 - 3600000 = 82800000
// ms.
bool ParseClock(const std::string& text, int defaultOffsetMinutes, long long& unixMs, int& offsetMinutes) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0;
  // Every field is exactly its digits: "YYYY-MM-DDTHH:MM", then ":SS", then "Z" or "+HH:MM".
  if (!Digits(text, 0, 4, y) || text.size() < 16 || text[4] != '-' || !Digits(text, 5, 2, mo) || text[7] != '-' ||
      !Digits(text, 8, 2, d) || text[10] != 'T' || !Digits(text, 11, 2, h) || text[13] != ':' ||
      !Digits(text, 14, 2, mi))
    return false;
  // Index 16 is just past the minutes; from here at moves over each optional part that is found.
  size_t at = 16;
  if (at < text.size() && text[at] == ':') {
    if (!Digits(text, at + 1, 2, sec)) return false;
    at += 3;
  }
  offsetMinutes = defaultOffsetMinutes;
  if (at < text.size() && text[at] == 'Z') {
    offsetMinutes = 0;
    ++at;
  } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    int oh = 0, om = 0;
    if (!Digits(text, at + 1, 2, oh) || at + 3 >= text.size() || text[at + 3] != ':' || !Digits(text, at + 4, 2, om) ||
        oh > 14 || om > 59)
      return false;
    // The sign covers hours and minutes together: "-05:30" gives -330.
    offsetMinutes = (text[at] == '-' ? -1 : 1) * (oh * 60 + om);
    at += 6;
  }
  // at never passes the end of the text, so s points at the leftover characters or at the
  // terminator; leftovers are refused.
  const char* s = text.c_str() + at;
  // The month must be known to be 1 to 12 before it indexes kDays below.
  if (*s != 0 || y < 1970 || y > 9999 || mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || sec > 59) return false;
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  if (d > kDays[mo - 1] + (mo == 2 && leap ? 1 : 0)) return false;
  // Days from 1970-01-01 to the date (proleptic Gregorian).
  const int yy = y - (mo <= 2 ? 1 : 0);
  // Years are counted from March, so January and February belong to the year before and a leap day
  // comes last. An era is 400 such years, or 146097 days. For 1970-01-02: era 4, yoe 369, doy 307,
  // doe 135081, and 584388 + 135081 - 719468 = 1 day.
  const int era = yy / 400;
  const int yoe = yy - era * 400;
  const int doy = (153 * (mo + (mo > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const long long days = static_cast<long long>(era) * 146097 + doe - 719468;
  // The offset is east of UTC, so it is subtracted: 12:00 at +02:00 is 10:00 UTC.
  unixMs = ((days * 24 + h) * 60 + mi) * 60000LL + sec * 1000LL - offsetMinutes * 60000LL;
  return true;
}

// The match is exact, case included: "flow" is listed, "Flow" is not. main also requires the scene
// to be registered.
bool IsListedScene(const std::string& scene) {
  static const char* const kScenes[] = {
      "Home", "FillGame", "FillGen", "FillGenConfig", "LevelPreview", "plumber_play", "plumber_editor", "DotLineGame",
      "DotLineLevelGenerator", "DotLineLevelPreview", "BlocksLevelLoader", "BlocksLevelSelector", "FlowGamePlay", "flow",
      "UnblockMeGame", "OneStrokeLevelLoader", "OneStrokeLevelGenerator", "Sudoku", "NumberLinkGame",
      "NumberLinkLevelGenerator", "NumberLinkLevelPreview", "UnrollBallGame", "UnrollBallLevelGenerator",
      "UnrollBallLevelPreview", "TangramLevelLoader", "TangramLevelEditor", "TangramLevelSelector", "BlendokuGame",
      "BlendokuGenerator", "SudokuGen"};
  for (const char* s : kScenes)
    if (scene == s) return true;
  return false;
}

// The ranges in this text repeat the checks in ParseFlags, so a changed limit has to be changed in
// both places.
const char* UsageText() {
  return "usage: kivora [flags]\n"
         "  --headless          run without a window (fixed 1/30 s frame clock)\n"
         "  --frames N          run N frames (0 to 2147483647), then exit\n"
         "  --seconds S         run S seconds of game time (0 to 1000000), then exit\n"
         "  --size WxH          window or offscreen size in pixels, 16 to 8192 each (default 540x960); a size wider\n"
         "                      than 9:16 shows the screens at 9:16 in its middle, between bars\n"
         "  --data-dir DIR      keep progress in DIR instead of the player's data directory\n"
         "  --lang CODE         device language (e.g. en, zh-CN)\n"
         "  --online            report the network as reachable\n"
         "  --offline           report the network as unreachable\n"
         "  --screenshot FILE   write a PNG of the last frame at exit\n"
         "  --script FILE       run a script of taps, drags and checks (see README)\n"
         "  --dump-ui           print the UI tree with active flags and texts at exit\n"
         "  --scene NAME        open the scene NAME instead of Home after start-up (see README)\n"
         "  --section S         with --scene: the section (catalogue id) set before that scene starts\n"
         "  --level L           with --scene: the level (0-based) set before that scene starts; a section\n"
         "                      or level outside a play scene's catalogue is refused\n"
         "  --seed N            seed every draw and shuffle (slot machine, puzzle boards) with N\n"
         "                      (0 to 4294967295) for a repeatable run\n"
         "  --clock TIME        start the wall clock at TIME, YYYY-MM-DDTHH:MM[:SS][+HH:MM|-HH:MM|Z]\n"
         "                      (local time; without a zone, the system's offset); the clock runs on from it\n"
         "  --help              show this text\n"
         "Numbers are decimal digits only (no sign, white space or leading zero); file names may not\n"
         "be empty.\n";
}

// f is filled as the arguments are read, so after a false return it holds the flags before the bad
// one. When a flag is repeated, the last one wins.
bool ParseFlags(const std::vector<std::string>& args, AppFlags& f, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as the value, whatever it looks like, and moves i past it so the
    // loop does not read it as a flag.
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
      // The comma expression stores the message and then returns false; the other checks use the
      // same form.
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
      // The split is at the first 'x'; in "1x2x3" the height part is "2x3", which ParseLong
      // refuses.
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
      // online is optional: without either flag it stays unset, and main passes that on as no
      // override.
      f.online = false;
    } else if (a == "--screenshot") {
      if (!value(f.screenshot)) return false;
      if (f.screenshot.empty()) return error = "--screenshot needs a file name", false;
    } else if (a == "--script") {
      if (!value(f.script)) return false;
      if (f.script.empty()) return error = "--script needs a file name", false;
      // With an error code the test does not throw; a path that does not exist counts as no
      // directory and passes here.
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
      // The upper limit is the largest 32-bit unsigned value, so the cast below keeps the number
      // whole.
      if (!ParseLong(v, n) || n < 0 || n > 4294967295L)
        return error = "--seed needs a whole number from 0 to 4294967295, not '" + v + "'", false;
      f.seed = static_cast<unsigned>(n);
    } else if (a == "--clock") {
      if (!value(v)) return false;
      long long ms = 0;
      int offset = 0;
      // Only the form is checked here, so the offset of 0 does not matter and ms and offset are
      // dropped.
      if (!ParseClock(v, 0, ms, offset))
        return error = "--clock needs YYYY-MM-DDTHH:MM[:SS] with an optional +HH:MM, -HH:MM or Z, not '" + v + "'", false;
      f.clock = v;
    } else if (a == "--dump-ui") {
      f.dumpUi = true;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on after the help flag, so a bad flag later on still ends in an error.
      f.help = true;
    } else {
      error = "unknown flag '" + a + "'";
      return false;
    }
  }
  // Tested after the loop because --scene may follow the flags that need it. The test is whether a
  // value was given, not what it is, so "--level 0" alone is refused too.
  if ((f.section || f.level) && f.scene.empty())
    return error = std::string(f.section ? "--section" : "--level") + " needs --scene (the scene it is set for)", false;
  return true;
}
