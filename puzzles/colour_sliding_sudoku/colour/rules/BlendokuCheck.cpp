#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuCheck.h"

#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuItemManager.h"

namespace Blendoku {

std::string BoundsProblem(const LevelData& level) {
  const int n = level.itemSize;
  if (n < 3 || n > 10) return "grid side " + std::to_string(n) + " is outside 3 to 10";
  if (level.gameType < GameType::GAME_TYPE_DEFAULT || level.gameType > GameType::GAME_TYPE_TRAP)
    return "unknown level type " + std::to_string(level.gameType);
  if (level.levelList.size() > static_cast<size_t>(n * n))
    return std::to_string(level.levelList.size()) + " cells on a grid of " + std::to_string(n * n);
  for (const Level& l : level.levelList) {
    if (l.x < 0 || l.y < 0 || l.x >= n || l.y >= n || l.index != l.y * n + l.x)
      return "cell " + std::to_string(l.index) + " is not at its place";
    if (l.cloneIndex < -1 || l.cloneIndex >= n * n)
      return "cell " + std::to_string(l.index) + " names the twin " + std::to_string(l.cloneIndex);
  }
  return {};
}

std::vector<std::string> CheckLevel(const LevelData& level) {
  std::vector<std::string> out;
  const int n = level.itemSize;
  if (n < 3 || n > 10) {
    out.push_back("grid side " + std::to_string(n) + " is outside 3 to 10");
    return out;
  }
  if (level.gameType < GameType::GAME_TYPE_DEFAULT || level.gameType > GameType::GAME_TYPE_TRAP)
    out.push_back("unknown level type " + std::to_string(level.gameType));
  std::map<int, const Level*> byIndex;
  for (const Level& l : level.levelList) {
    const std::string at = "cell " + std::to_string(l.index);
    if (l.x < 0 || l.y < 0 || l.x >= n || l.y >= n || l.index != l.y * n + l.x)
      out.push_back(at + " is not at its place");
    if (!byIndex.emplace(l.index, &l).second) out.push_back(at + " appears twice");
    if (l.color.size() != 6 || !ColorUtil::HexToColor(l.color) ||
        ColorUtil::ColorToHex(*ColorUtil::HexToColor(l.color)) != l.color)
      out.push_back(at + " has no colour text RRGGBB");
  }
  if (!out.empty()) return out;

  // Runs, found as the editor finds them.
  std::vector<std::unique_ptr<EditorCell>> cells;
  BlendokuItemManager model;
  model.setCellCount(n);
  for (int i = 0; i < n * n; ++i) {
    cells.push_back(std::make_unique<EditorCell>());
    cells.back()->setPosition(i, i % n, i / n);
    cells.back()->isSelect = byIndex.count(i) > 0;
    model.allItemList.push_back(cells.back().get());
  }
  model.GeneratorSelectItems();
  if (!model.checkSelectedValidate()) out.push_back("the cells do not split into runs of three or more");
  for (const Line& run : model.selectedLines) {
    const Rgba a = *ColorUtil::HexToColor(byIndex[run.line.front()->index]->color);
    const Rgba b = *ColorUtil::HexToColor(byIndex[run.line.back()->index]->color);
    const float len = static_cast<float>(run.line.size() - 1);
    for (size_t i = 0; i < run.line.size(); ++i) {
      const Rgba c = *ColorUtil::HexToColor(byIndex[run.line[i]->index]->color);
      const float t = static_cast<float>(i) / len;
      const float want[3] = {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
      const float got[3] = {c.r, c.g, c.b};
      for (int k = 0; k < 3; ++k)
        if (std::fabs(want[k] - got[k]) * 255.f > 1.5f) {
          out.push_back("run " + std::to_string(run.lineIndex) + " is not a gradient at cell " +
                        std::to_string(run.line[i]->index));
          k = 3;
          i = run.line.size();
        }
    }
  }

  // Twins and distinct colours.
  int twins = 0;
  std::map<std::string, std::vector<const Level*>> byColour;
  for (const Level& l : level.levelList) {
    byColour[l.color].push_back(&l);
    if (l.cloneIndex == -1) continue;
    ++twins;
    const std::string at = "twin " + std::to_string(l.index);
    if (level.gameType != GameType::GAME_TYPE_CLONE) {
      out.push_back(at + " in a level that is not a clone level");
      continue;
    }
    auto it = byIndex.find(l.cloneIndex);
    if (it == byIndex.end() || it->second->cloneIndex != l.index || l.cloneIndex == l.index)
      out.push_back(at + " is not paired both ways");
    else if (it->second->color != l.color)
      out.push_back(at + " differs in colour from its twin");
  }
  if (level.gameType == GameType::GAME_TYPE_CLONE && twins == 0) out.push_back("a clone level without twins");
  for (const auto& [colour, ls] : byColour)
    if (ls.size() > 2 || (ls.size() == 2 && ls[0]->cloneIndex != ls[1]->index))
      out.push_back("colour " + colour + " is used by cells that are not twins");
  int open = 0;
  for (const Level& l : level.levelList)
    open += !l.defaultShow || level.gameType == GameType::GAME_TYPE_UNORDER;
  if (open == 0) out.push_back("no cell is left to place");
  if (level.gameType == GameType::GAME_TYPE_CHAOS && open == 1)
    out.push_back("a chaos level with one open cell starts solved");
  return out;
}

}  // namespace Blendoku
