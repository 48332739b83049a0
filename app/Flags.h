// Command-line flags of the kivora app.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct AppFlags {
  bool headless = false;
  std::optional<long> frames;
  std::optional<double> seconds;
  int width = 540;
  int height = 960;
  bool sizeGiven = false;
  std::string dataDir;
  std::string lang;
  std::optional<bool> online;
  std::string screenshot;
  std::string script;
  bool dumpUi = false;
  // The scene the start-up chain opens instead of "Home", and the level flow's position.
  std::string scene;
  std::optional<int> section;
  std::optional<int> level;
  // --seed: the seed of the slot machine's draws (repeatable runs).
  std::optional<unsigned> seed;
  // --clock: the wall clock at start (local date and time) and the zone's offset east of UTC
  // in minutes (empty: the system zone's offset now).
  std::optional<std::string> clock;
  bool help = false;
};

// Parses argv; on a bad flag or value returns false with `error` set.
bool ParseFlags(const std::vector<std::string>& args, AppFlags& out, std::string& error);
const char* UsageText();
// Whether --scene may name `scene`: the scenes README lists (the start-up's own scenes, such
// as "GameLauncher" and "Loading", are not among them).
bool IsListedScene(const std::string& scene);
// Parses a --clock value "YYYY-MM-DDTHH:MM[:SS][(+|-)HH:MM|Z]" into milliseconds since
// 1970 UTC, with the offset (minutes east of UTC) taken from the text or, when it names
// none, from defaultOffsetMinutes. False for any other text.
bool ParseClock(const std::string& text, int defaultOffsetMinutes, long long& unixMs, int& offsetMinutes);
