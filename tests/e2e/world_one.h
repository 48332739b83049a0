// The shipped levels of world 1 as the end-to-end tests play them: each level's size and
// stored answer, and the script line that drags through the answer's cells.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/e2e/run_app.h"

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
// Script lines that wait for a level's board: its first cell on the answer path shown.
inline std::string WaitBoard(const Level& level) {
  const int cell = level.answer.front();
  return WaitShown("FillGame/FillCanvas/Board/UIGroup/" + std::to_string(cell / level.length) + "," +
                   std::to_string(cell % level.length));
}

inline std::string Solve(const Level& level) {
  std::string line = "drag";
  for (int cell : level.answer)
    line += " FillGame/FillCanvas/Board/UIGroup/" + std::to_string(cell / level.length) + "," +
            std::to_string(cell % level.length);
  return line + " over 2\n";
}

// The completions of world 1 (1-based) after which the player levels up and the result
// shows the level-up reward: a new player starts at level 0 and each beginner level pays
// the experience of the "beginner" difficulty against the player-level table.
inline std::vector<int> LevelUpsInWorldOne() {
  std::ifstream in(std::string(KIVORA_SOURCE_DIR) + "/assets/json_data.json");
  std::stringstream text;
  text << in.rdbuf();
  const auto doc = nlohmann::json::parse(text.str());
  auto numbers = [](const std::string& list) {
    std::vector<int> out;
    std::stringstream items(list);
    for (std::string item; std::getline(items, item, ',');) out.push_back(std::stoi(item));
    return out;
  };
  const std::vector<int> need = numbers(doc.at("userLevel").at("experience").get<std::string>());
  const int gain = numbers(doc.at("gameExperience").at("experience").get<std::string>()).front();
  std::vector<int> out;
  int level = 0, exp = 0;
  for (int done = 1; done <= 20; ++done) {
    exp += gain;
    bool up = false;
    while (level < static_cast<int>(need.size()) && exp >= need[static_cast<size_t>(level)]) {
      exp -= need[static_cast<size_t>(level)];
      ++level;
      up = true;
    }
    if (up) out.push_back(done);
  }
  return out;
}

// The drags that solve the level of that id: along its stored answer, one drag up to each
// portal entered (the path comes out beyond the partner by itself) and the next one on
// from the exit.
inline std::string SolveLevelId(int uId) {
  std::ifstream in(std::string(KIVORA_SOURCE_DIR) + "/content/fill/levels.json");
  std::stringstream text;
  text << in.rdbuf();
  const nlohmann::json doc = nlohmann::json::parse(text.str());
  for (const auto& world : doc.at("worlds"))
    for (const auto& level : world.at("levels"))
      if (level.at("uId").get<int>() == uId) {
        const nlohmann::json record = nlohmann::json::parse(level.at("config").get<std::string>());
        const int length = record.at("length").get<int>();
        const auto answer = record.at("answer").get<std::vector<int>>();
        const auto holes = record.at("hole").get<std::vector<int>>();
        auto partner = [&](int cell) {
          for (size_t i = 0; i + 1 < holes.size(); i += 2) {
            if (holes[i] == cell) return holes[i + 1];
            if (holes[i + 1] == cell) return holes[i];
          }
          return -1;
        };
        std::vector<std::vector<int>> segments(1);
        for (size_t i = 0; i < answer.size(); ++i) {
          segments.back().push_back(answer[i]);
          if (i + 1 < answer.size() && partner(answer[i]) == answer[i + 1]) {
            segments.emplace_back();
            ++i;  // the partner; the exit starts the next drag
          }
        }
        std::string out;
        for (const auto& seg : segments)
          if (seg.size() > 1) out += Solve({length, seg});
        return out;
      }
  return "";  // no such level
}

}  // namespace e2e
