// The shipped levels of world 1 as the end-to-end tests play them: each level's size and
// stored answer, and the script line that drags through the answer's cells.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace e2e {

struct Level {
  int length = 0;
  std::vector<int> answer;
};

inline const std::vector<Level>& WorldOne() {
  static const std::vector<Level> levels = [] {
    std::vector<Level> out;
    std::ifstream in(std::string(KIVORA_SOURCE_DIR) + "/content/fill/levels.json");
    std::stringstream text;
    text << in.rdbuf();
    const auto doc = nlohmann::json::parse(text.str());
    for (const auto& level : doc.at("worlds")[0].at("levels")) {
      const auto record = nlohmann::json::parse(level.at("config").get<std::string>());
      out.push_back({record.at("length").get<int>(), record.at("answer").get<std::vector<int>>()});
    }
    return out;
  }();
  return levels;
}

// A drag through the cells of a level's stored answer.
inline std::string Solve(const Level& level) {
  std::string line = "drag";
  for (int cell : level.answer)
    line += " FillGame/FillCanvas/Board/UIGroup/" + std::to_string(cell / level.length) + "," +
            std::to_string(cell % level.length);
  return line + " over 2\n";
}

}  // namespace e2e
