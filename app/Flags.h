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
  bool help = false;
};

// Parses argv; on a bad flag or value returns false with `error` set.
bool ParseFlags(const std::vector<std::string>& args, AppFlags& out, std::string& error);
const char* UsageText();
