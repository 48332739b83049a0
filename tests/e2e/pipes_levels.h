// The shipped levels of the pipe puzzle's first section as the end-to-end tests play them:
// a level's record and the taps that solve it.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/e2e/run_app.h"

namespace e2e {

inline std::string ReadText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The taps that turn every ordinary piece of a level to its target facing: a straight piece
// repeats its sides every two facings, the others every four.
inline std::string SolveScript(const nlohmann::json& l, int* taps) {
  const int n = l.at("MaxCell").get<int>();
  std::ostringstream s;
  // The board is built once the level's section is read: the script waits for its first cell.
  s << WaitShown("plumber_play/Canvas/Board/0x0x0");
  *taps = 0;
  for (const auto& p : l.at("Pipes")) {
    const int kind = p.at("PipeNumber").get<int>();
    if (kind <= 2) continue;
    const int period = kind == 3 ? 2 : 4;
    const int turns = ((p.at("TargetFront").get<int>() - p.at("CurrentFront").get<int>()) % period + period) % period;
    const int v = p.at("Value").get<int>();
    for (int i = 0; i < turns; ++i) {
      s << "tap plumber_play/Canvas/Board/" << v / n << "x" << v % n << "x" << v << "\nwait 0.1\n";
      ++*taps;
    }
  }
  return s.str();
}

inline nlohmann::json ShippedSection() {
  return nlohmann::json::parse(ReadText(std::string(KIVORA_SOURCE_DIR) + "/content/pipes/sections/plumber_1.json"));
}

inline nlohmann::json Shipped(int level) { return ShippedSection().at("Levels").at(static_cast<size_t>(level)); }

}  // namespace e2e
