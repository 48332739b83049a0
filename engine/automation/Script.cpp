/*
 * Reads a script into commands and runs them in order against a Driver, stopping at the first
 * failure. Parse checks verbs, argument counts, numbers, keys and pointer targets for the whole
 * text, so a mistake on the last line stops the script before its first command runs. Run relies
 * on that and converts the same arguments without checking them again, so its commands should come
 * from Parse. Verbs come from a fixed table and from one filled by AddCommand, which has to be
 * called before a script using the verb is parsed.
 */
#include "engine/automation/Script.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/Files.h"

namespace engine {

namespace {

// Text of nothing but blanks gives an empty string. Dropping "\r" lets scripts with Windows line
// ends parse alike.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

// Removes one pair of quotes, and only when both ends have one, so a lone quote stays. This lets
// expect-text ask for an empty text or for spaces at the ends, which trimming would otherwise
// remove.
std::string Unquote(std::string s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

// The whole string must be a number: "12x" and "" fail. strtod also takes "inf" and "nan", so
// callers check the range, and out is written even on failure.
bool ParseNumber(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end != s.c_str() && *end == 0;
}

// Seconds of a wait or a drag: finite, from 0 to an hour.
bool ParseSeconds(const std::string& s, double& out) {
  return ParseNumber(s, out) && std::isfinite(out) && out >= 0 && out <= Script::kMaxSeconds;
}

// A frame count: a whole number from 0 to an hour of frames at 30 a second.
bool ParseFrames(const std::string& s, long& out) {
  char* end = nullptr;
  // strtol reports overflow only through errno and never clears it, so an old error would
  // otherwise refuse a good number.
  errno = 0;
  out = std::strtol(s.c_str(), &end, 10);
  // The empty test is needed because for "" the end pointer also rests on a zero byte. "3.5" fails
  // as parsing stops at the point.
  return !s.empty() && *end == 0 && errno == 0 && out >= 0 && out <= Script::kMaxFrames;
}

// A plain decimal number ("12", "-3.5", ".5"): no sign but '-', no exponent, hex, nan or inf.
bool PlainDecimal(const std::string& s) {
  size_t i = s.size() > 0 && s[0] == '-' ? 1 : 0;
  bool digits = false, dot = false;
  for (; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') digits = true;
    else if (s[i] == '.' && !dot) dot = true;
    else return false;
  }
  // At least one digit is required, so "-" and "." alone are refused.
  return digits;
}

// Why a TARGET that reads as a point "X,Y" (the driver takes such a text as reference
// coordinates) is not one on the reference canvas: both plain decimals, X from 0 to its
// width, Y from 0 on ("" for a good point and for an object path).
std::string PointProblem(const std::string& target) {
  const size_t comma = target.find(',');
  if (comma == std::string::npos) return {};
  const std::string a = target.substr(0, comma), b = target.substr(comma + 1);
  auto number = [](const std::string& t) {
    char* end = nullptr;
    std::strtod(t.c_str(), &end);
    return !t.empty() && end && *end == 0;
  };
  // Not two numbers, so the comma belongs to an object's name and the target is left for the path
  // lookup.
  if (!number(a) || !number(b)) return {};
  const std::string range = "a point needs X from 0 to " + std::to_string(static_cast<int>(Driver::kReferenceWidth)) +
                            " and Y from 0 on the reference canvas, not " + target;
  // Texts such as "1e2,5" or "0x10,5" read as numbers for strtod, and so as a point for the
  // driver, but are refused here.
  if (!PlainDecimal(a) || !PlainDecimal(b)) return range;
  const double x = std::strtod(a.c_str(), nullptr), y = std::strtod(b.c_str(), nullptr);
  // "1200,5" fails because 1200 is beyond 1080. Y gets no upper limit here since that depends on
  // the screen's shape; Driver::ScreenPoint tests it when the command runs.
  if (!(x >= 0 && x <= Driver::kReferenceWidth && y >= 0)) return range;
  return {};
}

// Verb -> {min args, max args (-1 any)}.
const std::map<std::string, std::pair<int, int>>& Verbs() {
  // Built on the first call, so AddCommand can consult it from static initialisers in other source
  // files, whatever order those run in.
  static const std::map<std::string, std::pair<int, int>> v = {
      {"wait", {1, 1}},         {"frames", {1, 1}},      {"tap", {1, 1}},
      {"press", {1, 1}},        {"release", {1, 1}},     {"drag", {2, -1}},
      {"key", {1, 1}},          {"screenshot", {1, 1}},  {"dump", {1, 1}},
      {"expect-text", {1, -1}}, {"expect-active", {1, 1}}, {"expect-inactive", {1, 1}},
      {"background", {1, 1}},  {"tap2", {1, 1}},     {"wait-active", {2, 2}},
  };
  return v;
}

// A command added through AddCommand. A negative maxArgs means no upper limit, and the handler
// returns an empty string on success or else the reason it failed.
struct AppCommand {
  int minArgs, maxArgs;
  Script::CommandHandler handler;
  std::string help;
};

// A local static for the same reason as Verbs: the first caller creates the map, even before main.
std::map<std::string, AppCommand>& AppCommands() {
  static std::map<std::string, AppCommand> c;
  return c;
}

ScriptResult Fail(const ScriptCommand& c, const std::string& why) {
  return {false, "line " + std::to_string(c.line) + ": " + c.text + ": " + why};
}

}  // namespace

// Appends to out without clearing it. On failure the commands of the lines before the bad one
// remain there, so use out only when the result is ok.
ScriptResult Script::Parse(const std::string& source, std::vector<ScriptCommand>& out) {
  std::istringstream in(source);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    // Counts blank and comment lines too, so that messages give the line an editor shows.
    ++n;
    if (line.size() > kMaxLineLength)
      return {false, "line " + std::to_string(n) + ": longer than " + std::to_string(kMaxLineLength) + " characters"};
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    ScriptCommand c;
    c.line = n;
    c.text = t;
    std::istringstream words(t);
    words >> c.verb;
    std::string w;
    while (words >> w) c.args.push_back(w);
    // rest is all that follows the first argument, with its inner spacing kept, which args loses.
    // For expect-text A "Hi  you" it holds Hi  you with both spaces, while args holds A, "Hi and
    // you".
    size_t afterVerb = t.find_first_of(" \t");
    if (afterVerb != std::string::npos) {
      std::string tail = Trim(t.substr(afterVerb));
      size_t afterFirst = tail.find_first_of(" \t");
      c.rest = afterFirst == std::string::npos ? "" : Unquote(Trim(tail.substr(afterFirst)));
    }
    auto it = Verbs().find(c.verb);
    std::pair<int, int> bounds;
    if (it != Verbs().end()) {
      bounds = it->second;
    } else if (auto app = AppCommands().find(c.verb); app != AppCommands().end()) {
      // Commands added by the program have only their argument count checked here; judging the
      // values is up to their handlers.
      bounds = {app->second.minArgs, app->second.maxArgs};
    } else {
      return Fail(c, "unknown command '" + c.verb + "'");
    }
    int count = static_cast<int>(c.args.size());
    if (count < bounds.first || (bounds.second >= 0 && count > bounds.second))
      return Fail(c, "wrong number of arguments");
    double num = 0;
    long frames = 0;
    if (c.verb == "wait-active" && !ParseSeconds(c.args[1], num))
      return Fail(c, "expects seconds from 0 to " + std::to_string(static_cast<int>(kMaxSeconds)));
    if ((c.verb == "wait" || c.verb == "background") && !ParseSeconds(c.args[0], num))
      return Fail(c, "expects seconds from 0 to " + std::to_string(static_cast<int>(kMaxSeconds)));
    if (c.verb == "frames" && !ParseFrames(c.args[0], frames))
      return Fail(c, "expects a whole number of frames from 0 to " + std::to_string(kMaxFrames));
    if (c.verb == "tap" || c.verb == "tap2" || c.verb == "press" || c.verb == "release" || c.verb == "drag") {
      for (const std::string& a : c.args) {
        // What follows "over" is a time, not a target. The word is reserved in a drag and cannot
        // name an object there.
        if (a == "over") break;
        if (std::string problem = PointProblem(a); !problem.empty()) return Fail(c, problem);
      }
    }
    if (c.verb == "key" && KeyFromName(c.args[0]) == Key::Unknown) return Fail(c, "unknown key '" + c.args[0] + "'");
    if (c.verb == "drag") {
      auto over = std::find(c.args.begin(), c.args.end(), "over");
      if (over != c.args.end()) {
        // "over" must be the last word but one: in "A B over 2" it has index 2 of 4. The position
        // is tested first, so the word after it is read only when it exists.
        if (over + 2 != c.args.end() || !ParseSeconds(*(over + 1), num))
          return Fail(c, "'over' must be followed by seconds (0 to " +
                             std::to_string(static_cast<int>(kMaxSeconds)) + ") at the end");
        // "A over 2" has "over" at index 1, leaving a single target. The count from the verb table
        // misses this because it includes "over" and the time.
        if (over - c.args.begin() < 2) return Fail(c, "drag needs at least two targets");
      }
    }
    out.push_back(std::move(c));
  }
  return {};
}

ScriptResult Script::Run(const std::vector<ScriptCommand>& commands, Driver& d) {
  // A quit is not a failure: the result stays ok and carries the line of the last command run.
  // Lines count from 1, so quitAtLine 0 means no quit.
  const auto quitAfter = [](int line) {
    ScriptResult r;
    if (Engine* e = Engine::Current(); e && e->quitRequested()) r.quitAtLine = line;
    return r;
  };
  int last = 0;
  for (const auto& c : commands) {
    // Checked before each command, so the lines after the one that led to the quit are not run.
    if (auto q = quitAfter(last); q.quitAtLine) return q;
    last = c.line;
    std::string err;
    const auto& a = c.args;
    if (c.verb == "wait") {
      d.StepSeconds(std::strtod(a[0].c_str(), nullptr));
    } else if (c.verb == "background") {
      Engine* e = Engine::Current();
      if (!e) return Fail(c, "no engine is running");
      // The frames are stepped between the two calls, so the engine runs the given time while told
      // it is paused.
      e->SendApplicationPause(true);
      d.StepSeconds(std::strtod(a[0].c_str(), nullptr));
      e->SendApplicationPause(false);
    } else if (auto app = AppCommands().find(c.verb); app != AppCommands().end() && !Verbs().count(c.verb)) {
      const std::string problem = app->second.handler(a, d);
      if (!problem.empty()) return Fail(c, problem);
    } else if (c.verb == "wait-active") {
      // Frame by frame until the object is active, at most the given seconds of frames.
      const long limit = std::lround(std::strtod(a[1].c_str(), nullptr) / d.frameStep());
      long stepped = 0;
      // The object is looked up afresh each frame, so it may be created during the wait. It is
      // tested before the limit: with 0 seconds an object already active passes, and with 2
      // seconds at 1/30 one that turns active on the 60th frame still counts.
      for (;;) {
        if (GameObject* g = d.FindTarget(a[0]); g && g->activeInHierarchy()) break;
        if (stepped >= limit) return Fail(c, "object did not become active");
        // A quit ends the wait without failing it, and the check before the next command or at the
        // end reports it.
        if (Engine* e = Engine::Current(); e && e->quitRequested()) break;
        d.StepFrames(1);
        ++stepped;
      }
    } else if (c.verb == "frames") {
      d.StepFrames(static_cast<int>(std::strtol(a[0].c_str(), nullptr, 10)));
    } else if (c.verb == "tap") {
      if (!d.Tap(a[0], &err)) return Fail(c, err);
    } else if (c.verb == "tap2") {
      if (!d.Tap(a[0], &err, 1)) return Fail(c, err);
    } else if (c.verb == "press") {
      if (!d.Press(a[0], &err)) return Fail(c, err);
    } else if (c.verb == "release") {
      if (!d.Release(a[0], &err)) return Fail(c, err);
    } else if (c.verb == "drag") {
      std::vector<std::string> targets;
      // Used when the drag has no "over" part.
      double seconds = 0.5;
      for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == "over") {
          seconds = std::strtod(a[i + 1].c_str(), nullptr);
          break;
        }
        targets.push_back(a[i]);
      }
      if (!d.Drag(targets, seconds, &err)) return Fail(c, err);
    } else if (c.verb == "key") {
      d.Key(a[0]);
    } else if (c.verb == "screenshot") {
      if (!d.Screenshot(a[0])) return Fail(c, "could not write the screenshot");
    } else if (c.verb == "dump") {
      if (!Files::WriteAll(a[0], d.DumpUi())) return Fail(c, "could not write the dump");
    } else if (c.verb == "expect-text") {
      GameObject* g = d.FindTarget(a[0]);
      if (!g) return Fail(c, "no object at path " + a[0]);
      auto text = d.TextOf(g);
      if (!text) return Fail(c, "object shows no text");
      // Compares with rest, not args, so spacing must match exactly.
      if (*text != c.rest) return Fail(c, "text is \"" + *text + "\"");
    } else if (c.verb == "expect-active" || c.verb == "expect-inactive") {
      GameObject* g = d.FindTarget(a[0]);
      // A missing object fails expect-inactive as well: it must exist and be inactive.
      if (!g) return Fail(c, "no object at path " + a[0]);
      bool want = c.verb == "expect-active";
      if (g->activeInHierarchy() != want) return Fail(c, want ? "object is not active" : "object is active");
    }
  }
  // Covers a quit requested by the last command, which no further pass of the loop would notice.
  return quitAfter(last);
}

// Does nothing for an empty verb, a built-in one or an empty handler, and reports none of these.
// Adding a verb a second time replaces the first.
void Script::AddCommand(const std::string& verb, int minArgs, int maxArgs, CommandHandler handler, std::string help) {
  if (verb.empty() || Verbs().count(verb) || !handler) return;
  AppCommands()[verb] = {minArgs, maxArgs, std::move(handler), std::move(help)};
}

// Lists only the added commands, in order of verb because the map is sorted.
std::string Script::HelpText() {
  std::string out;
  for (const auto& [verb, c] : AppCommands()) out += "  " + c.help + "\n";
  return out;
}

ScriptResult Script::RunFile(const std::string& path, Driver& d) {
  std::error_code ec;
  // On Linux a directory can be opened as a stream and fails only when read, so it gets a message
  // of its own. With ec the test does not throw, and a path that does not exist goes on to the
  // open below.
  if (std::filesystem::is_directory(path, ec)) return {false, "cannot read script " + path + ": it is a directory"};
  std::ifstream f(path, std::ios::binary);
  if (!f) return {false, "cannot read script " + path};
  // Read at most kMaxBytes (and one more, to tell a longer file): an endless input such as
  // /dev/zero is refused instead of filling the memory.
  std::string text;
  char buf[65536];
  while (f && text.size() <= kMaxBytes) {
    f.read(buf, sizeof buf);
    // The last read usually ends short and sets the fail state, which ends the loop; gcount gives
    // the bytes that did arrive.
    text.append(buf, static_cast<size_t>(f.gcount()));
  }
  if (text.size() > kMaxBytes)
    return {false, "cannot read script " + path + ": it is longer than " + std::to_string(kMaxBytes) + " bytes"};
  // Tests bad and not fail, because reaching the end of the file sets fail on a normal read too.
  if (f.bad()) return {false, "cannot read script " + path};
  std::vector<ScriptCommand> cmds;
  auto parsed = Parse(text, cmds);
  if (!parsed.ok) return parsed;
  return Run(cmds, d);
}

}  // namespace engine
