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
#include "engine/platform/Files.h"

namespace engine {

namespace {

std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return {};
  size_t b = s.find_last_not_of(" \t\r\n");
  return s.substr(a, b - a + 1);
}

std::string Unquote(std::string s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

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
  errno = 0;
  out = std::strtol(s.c_str(), &end, 10);
  return !s.empty() && *end == 0 && errno == 0 && out >= 0 && out <= Script::kMaxFrames;
}

// Verb -> {min args, max args (-1 any)}.
const std::map<std::string, std::pair<int, int>>& Verbs() {
  static const std::map<std::string, std::pair<int, int>> v = {
      {"wait", {1, 1}},         {"frames", {1, 1}},      {"tap", {1, 1}},
      {"press", {1, 1}},        {"release", {1, 1}},     {"drag", {2, -1}},
      {"key", {1, 1}},          {"screenshot", {1, 1}},  {"dump", {1, 1}},
      {"expect-text", {1, -1}}, {"expect-active", {1, 1}}, {"expect-inactive", {1, 1}},
      {"background", {1, 1}},  {"tap2", {1, 1}},     {"wait-active", {2, 2}},
  };
  return v;
}

struct AppCommand {
  int minArgs, maxArgs;
  Script::CommandHandler handler;
  std::string help;
};

std::map<std::string, AppCommand>& AppCommands() {
  static std::map<std::string, AppCommand> c;
  return c;
}

ScriptResult Fail(const ScriptCommand& c, const std::string& why) {
  return {false, "line " + std::to_string(c.line) + ": " + c.text + ": " + why};
}

}  // namespace

ScriptResult Script::Parse(const std::string& source, std::vector<ScriptCommand>& out) {
  std::istringstream in(source);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    std::string t = Trim(line);
    if (t.empty() || t[0] == '#') continue;
    ScriptCommand c;
    c.line = n;
    c.text = t;
    std::istringstream words(t);
    words >> c.verb;
    std::string w;
    while (words >> w) c.args.push_back(w);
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
    if (c.verb == "drag") {
      auto over = std::find(c.args.begin(), c.args.end(), "over");
      if (over != c.args.end()) {
        if (over + 2 != c.args.end() || !ParseSeconds(*(over + 1), num))
          return Fail(c, "'over' must be followed by seconds (0 to " +
                             std::to_string(static_cast<int>(kMaxSeconds)) + ") at the end");
        if (over - c.args.begin() < 2) return Fail(c, "drag needs at least two targets");
      }
    }
    out.push_back(std::move(c));
  }
  return {};
}

ScriptResult Script::Run(const std::vector<ScriptCommand>& commands, Driver& d) {
  const auto quitAfter = [](int line) {
    ScriptResult r;
    if (Engine* e = Engine::Current(); e && e->quitRequested()) r.quitAtLine = line;
    return r;
  };
  int last = 0;
  for (const auto& c : commands) {
    if (auto q = quitAfter(last); q.quitAtLine) return q;
    last = c.line;
    std::string err;
    const auto& a = c.args;
    if (c.verb == "wait") {
      d.StepSeconds(std::strtod(a[0].c_str(), nullptr));
    } else if (c.verb == "background") {
      Engine* e = Engine::Current();
      if (!e) return Fail(c, "no engine is running");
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
      for (;;) {
        if (GameObject* g = d.FindTarget(a[0]); g && g->activeInHierarchy()) break;
        if (stepped >= limit) return Fail(c, "object did not become active");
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
      if (*text != c.rest) return Fail(c, "text is \"" + *text + "\"");
    } else if (c.verb == "expect-active" || c.verb == "expect-inactive") {
      GameObject* g = d.FindTarget(a[0]);
      if (!g) return Fail(c, "no object at path " + a[0]);
      bool want = c.verb == "expect-active";
      if (g->activeInHierarchy() != want) return Fail(c, want ? "object is not active" : "object is active");
    }
  }
  return quitAfter(last);
}

void Script::AddCommand(const std::string& verb, int minArgs, int maxArgs, CommandHandler handler, std::string help) {
  if (verb.empty() || Verbs().count(verb) || !handler) return;
  AppCommands()[verb] = {minArgs, maxArgs, std::move(handler), std::move(help)};
}

std::string Script::HelpText() {
  std::string out;
  for (const auto& [verb, c] : AppCommands()) out += "  " + c.help + "\n";
  return out;
}

ScriptResult Script::RunFile(const std::string& path, Driver& d) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return {false, "cannot read script " + path + ": it is a directory"};
  std::ifstream f(path);
  if (!f) return {false, "cannot read script " + path};
  std::stringstream ss;
  ss << f.rdbuf();
  std::vector<ScriptCommand> cmds;
  auto parsed = Parse(ss.str(), cmds);
  if (!parsed.ok) return parsed;
  return Run(cmds, d);
}

}  // namespace engine
