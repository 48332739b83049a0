/*
 * Serves fixed colour palettes by piece count. The table is built once, on the first request, from
 * literal lists and from prefixes of one master list; Choose then picks an entry with the caller's
 * random source. Callers receive references into static data, so nothing is copied.
 */
#include "puzzles/shapes/blocks/rules/BlocksPalettes.h"

#include <algorithm>

namespace {

// Order matters: the leading entries form the first palette of sizes 4 to 8 and the sole palette
// of sizes 9 to 18, so moving a colour changes them all.
const std::vector<std::string> kFull = {"#fc4c4cff", "#f2c700ff", "#0ec9ffff", "#8cda0dff", "#ff9600ff",
                                        "#577fffff", "#d649ffff", "#e92d8fff", "#00d9c7ff", "#8bacffff",
                                        "#684ef1ff", "#ff8bcaff", "#2be67aff", "#d9a786ff", "#c16c33ff",
                                        "#b04283ff", "#745fa4ff", "#5fa491ff"};

// n must not exceed the 18 entries of kFull, since the end iterator is not checked.
BlocksPalettes::Palette First(int n) { return BlocksPalettes::Palette(kFull.begin(), kFull.begin() + n); }

}  // namespace

const std::map<int, std::vector<BlocksPalettes::Palette>>& BlocksPalettes::Table() {
  static const std::map<int, std::vector<Palette>> table = [] {
    std::map<int, std::vector<Palette>> t;
    t[3] = {{"#fc4c4cff", "#f2c700ff", "#00d9c7ff"},
            {"#f2c700ff", "#ff9600ff", "#0ec9ffff"},
            {"#e92d8fff", "#8cda0dff", "#f2c700ff"},
            {"#f2c700ff", "#577fffff", "#00d9c7ff"}};
    t[4] = {First(4),
            {"#ff9600ff", "#f2c700ff", "#577fffff", "#8cda0dff"},
            {"#00d9c7ff", "#e92d8fff", "#f2c700ff", "#0ec9ffff"}};
    t[5] = {First(5),
            {"#ff9600ff", "#8cda0dff", "#0ec9ffff", "#577fffff", "#e92d8fff"},
            {"#577fffff", "#d649ffff", "#f2c700ff", "#e92d8fff", "#00d9c7ff"}};
    t[6] = {First(6),
            {"#d649ffff", "#f2c700ff", "#0ec9ffff", "#8cda0dff", "#ff9600ff", "#00d9c7ff"},
            {"#fc4c4cff", "#f2c700ff", "#0ec9ffff", "#00d9c7ff", "#ff9600ff", "#577fffff"}};
    t[7] = {First(7),
            {"#d649ffff", "#f2c700ff", "#0ec9ffff", "#8cda0dff", "#ff9600ff", "#00d9c7ff", "#8bacffff"}};
    t[8] = {First(8),
            {"#d649ffff", "#f2c700ff", "#0ec9ffff", "#8cda0dff", "#ff9600ff", "#00d9c7ff", "#8bacffff",
             "#e92d8fff"}};
    for (int n = 9; n <= 18; ++n) t[n] = {First(n)};
    return t;
  }();
  return table;
}

const BlocksPalettes::Palette& BlocksPalettes::Choose(int n, const ShapeRandom::Source& random,
                                                      bool* fellBack) {
  const auto& table = Table();
  if (fellBack) *fellBack = false;
  auto it = table.find(n);
  if (it != table.end() && !it->second.empty()) {
    const int count = static_cast<int>(it->second.size());
    // The draw excludes its upper end, so four palettes give picks 0 to 3. The clamp keeps the
    // index valid if a source answers outside that range; an empty source takes palette 0.
    const int pick = std::clamp(random ? random(0, count) : 0, 0, count - 1);
    return it->second[static_cast<size_t>(pick)];
  }
  if (fellBack) *fellBack = true;
  return table.at(10).front();
}

const std::vector<std::string>& BlocksPalettes::ToolColors() { return kFull; }
