// The recorded solving slides of the shipped unroll-ball section, as the level tool wrote them
// (content/unroll/unroll_1_solutions.txt): per level, the player's slides in order, each a
// (from, to) pair of cell indexes (x * n + y): the tile at `from` slides into the empty `to`.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace unrolltest {

inline std::vector<std::vector<std::pair<int, int>>> ShippedSolutions() {
  std::ifstream in(std::string(KIVORA_SOURCE_DIR) + "/content/unroll/unroll_1_solutions.txt");
  std::vector<std::vector<std::pair<int, int>>> out;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line.substr(line.find(':') + 1));
    std::vector<std::pair<int, int>> slides;
    std::string move;
    while (s >> move) {
      const size_t gt = move.find('>');
      slides.emplace_back(std::stoi(move.substr(0, gt)), std::stoi(move.substr(gt + 1)));
    }
    out.push_back(slides);
  }
  return out;
}

}  // namespace unrolltest
