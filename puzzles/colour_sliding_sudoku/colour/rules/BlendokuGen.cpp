#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuGen.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuCheck.h"
#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuItemManager.h"

namespace Blendoku {

int CellsToPlace(const LevelData& level) {
  int open = 0;
  for (const Level& l : level.levelList) open += !l.defaultShow || level.gameType == GameType::GAME_TYPE_UNORDER;
  return open;
}

namespace {

int Pick(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

Rgba PickColour(std::mt19937& rng) {
  std::uniform_real_distribution<float> d(0.08f, 0.92f);
  const float r = d(rng), g = d(rng), b = d(rng);
  return {std::round(r * 255) / 255, std::round(g * 255) / 255, std::round(b * 255) / 255, 1};
}

float Distance(const Rgba& a, const Rgba& b) {
  return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

// Lays `runs` straight runs, each after the first crossing an earlier one.
std::vector<bool> LayRuns(const GenOptions& o, std::mt19937& rng) {
  const int n = o.side;
  std::vector<bool> sel(static_cast<size_t>(n * n), false);
  struct R {
    bool horizontal;
    int fixedLine, from, len;
  };
  std::vector<R> laid;
  for (int k = 0; k < o.runs; ++k) {
    const int len = Pick(rng, 3, std::max(3, std::min(o.maxRun, n)));
    R r{};
    if (laid.empty()) {
      r.horizontal = Pick(rng, 0, 1) == 1;
      r.fixedLine = Pick(rng, 0, n - 1);
      r.from = Pick(rng, 0, n - len);
      r.len = len;
    } else {
      const R& base = laid[static_cast<size_t>(Pick(rng, 0, static_cast<int>(laid.size()) - 1))];
      const int along = base.from + Pick(rng, 0, base.len - 1);  // crossing position on base
      r.horizontal = !base.horizontal;
      r.fixedLine = along;
      const int lo = std::max(0, base.fixedLine - len + 1), hi = std::min(base.fixedLine, n - len);
      if (lo > hi) continue;
      r.from = Pick(rng, lo, hi);
      r.len = len;
    }
    laid.push_back(r);
    for (int i = 0; i < r.len; ++i) {
      const int x = r.horizontal ? r.from + i : r.fixedLine, y = r.horizontal ? r.fixedLine : r.from + i;
      sel[static_cast<size_t>(y * n + x)] = true;
    }
  }
  return sel;
}

std::optional<LevelData> Attempt(const GenOptions& o, std::mt19937& rng) {
  const int n = o.side;
  const std::vector<bool> sel = LayRuns(o, rng);
  std::vector<std::unique_ptr<EditorCell>> cells;
  BlendokuItemManager model;
  model.rng.seed(rng());
  model.setCellCount(n);
  for (int i = 0; i < n * n; ++i) {
    cells.push_back(std::make_unique<EditorCell>());
    cells.back()->setPosition(i, i % n, i / n);
    cells.back()->setSelected(sel[static_cast<size_t>(i)]);
    model.allItemList.push_back(cells.back().get());
  }
  if (model.GeneratorSelectItems() == 0 || !model.checkSelectedValidate()) return std::nullopt;

  // Twin pairs: ends of two different runs, none of them a crossing.
  if (o.gameType == GameType::GAME_TYPE_CLONE) {
    std::vector<std::pair<int, int>> ends;  // (cell index, run)
    for (const Line& l : model.selectedLines)
      for (EditorCell* c : {l.line.front(), l.line.back()})
        if (!model.isCrossPoint(c->index)) ends.emplace_back(c->index, l.lineIndex);
    std::shuffle(ends.begin(), ends.end(), rng);
    const int pairs = model.selectedLines.size() >= 3 ? 2 : 1;
    std::vector<int> used;
    for (int p = 0; p < pairs; ++p) {
      bool made = false;
      for (size_t i = 0; i < ends.size() && !made; ++i)
        for (size_t j = i + 1; j < ends.size() && !made; ++j) {
          const auto [a, ra] = ends[i];
          const auto [b, rb] = ends[j];
          if (ra == rb || std::count(used.begin(), used.end(), a) || std::count(used.begin(), used.end(), b))
            continue;
          model.FillCloneItem(a);
          model.FillCloneItem(b);
          used.insert(used.end(), {a, b});
          made = true;
        }
      if (!made) break;
    }
    if (model.getCloneItemsCount() == 0 || model.getCloneItemsCount() % 2) return std::nullopt;
  }

  // Colours at the ends of runs, as long as the editor allows a choice.
  for (int pass = 0; pass < 8 && !model.isAllItemFillColor(); ++pass)
    for (const Line& l : model.selectedLines)
      for (EditorCell* c : {l.line.front(), l.line.back()}) {
        if (c->isColorFill()) continue;
        std::vector<int> lines;
        if (!model.checkSelectedColorValidate(c->index, lines, true)) continue;
        // The other end's colour, when it has one, must differ enough for a visible gradient.
        EditorCell* other = c == l.line.front() ? l.line.back() : l.line.front();
        Rgba colour = PickColour(rng);
        const float need = 0.09f * static_cast<float>(l.line.size() - 1);
        for (int tries = 0; tries < 40 && other->isColorFill() && Distance(colour, other->getColor()) < need;
             ++tries)
          colour = PickColour(rng);
        c->setColorCanChangeed(false);
        c->setManual(true);
        c->setColor(colour);
        model.Fill(c->index);
      }
  if (!model.isAllItemFillColor()) return std::nullopt;
  model.SetDefalutShow();

  // Adjacent cells of a run must be told apart.
  for (const Line& l : model.selectedLines)
    for (size_t i = 1; i < l.line.size(); ++i)
      if (Distance(l.line[i - 1]->getColor(), l.line[i]->getColor()) < 0.05f) return std::nullopt;

  // Twins start unshown so the pair is placed; some author cells are hidden on harder levels.
  std::vector<EditorCell*> shown;
  for (EditorCell* c : model.selectedItemList) {
    if (c->isClone()) c->setDefaultShow(false);
    if (c->getDefalutShow()) shown.push_back(c);
  }
  std::shuffle(shown.begin(), shown.end(), rng);
  for (int k = 0; k < o.hideShown && shown.size() > 2; ++k) {
    shown.back()->setDefaultShow(false);
    shown.pop_back();
  }
  // At least two cells start shown (twins excepted), so every level has anchors to read from.
  std::vector<EditorCell*> spare;
  for (EditorCell* c : model.selectedItemList)
    if (!c->isClone() && !c->getDefalutShow()) spare.push_back(c);
  std::shuffle(spare.begin(), spare.end(), rng);
  while (shown.size() < 2 && !spare.empty()) {
    spare.back()->setDefaultShow(true);
    shown.push_back(spare.back());
    spare.pop_back();
  }

  LevelData d = MakeLevelData(model, o.gameType, n);
  if (!CheckShippedLevel(d).empty()) return std::nullopt;
  return d;
}

}  // namespace

std::optional<LevelData> GenerateLevel(const GenOptions& options, std::mt19937& rng, int attempts) {
  for (int i = 0; i < attempts; ++i)
    if (auto d = Attempt(options, rng)) return d;
  return std::nullopt;
}

std::vector<LevelData> GenerateSection(int perType, uint32_t seed, std::string* error) {
  std::mt19937 rng(seed);
  std::vector<LevelData> out;
  for (int r = 0; r < perType; ++r)
    for (int type = GameType::GAME_TYPE_DEFAULT; type <= GameType::GAME_TYPE_TRAP; ++type) {
      const int step = perType > 1 ? r * 4 / perType : 0;  // 0..3 over the section
      GenOptions o;
      o.gameType = type;
      o.side = 5 + step;
      o.runs = (r == 0 ? 1 : 1 + step) + (type == GameType::GAME_TYPE_CLONE ? 1 : 0);
      // With no cell shown, one run reads as well backwards: an unorder level needs a
      // crossing off the middle of its runs to have one arrangement.
      if (type == GameType::GAME_TYPE_UNORDER) o.runs = std::max(o.runs, 2);
      o.maxRun = std::min(o.side, 4 + step);
      o.hideShown = step >= 2 ? step - 1 : 0;
      std::optional<LevelData> d = GenerateLevel(o, rng, 4000);
      if (!d) {
        if (error)
          *error = "no sound level of type " + std::to_string(type) + " at round " + std::to_string(r);
        return {};
      }
      out.push_back(*d);
    }
  // Within each type and board size the levels rise by the cells left to place (then by all
  // cells), keeping the places of the section's type rotation.
  const int types = GameType::GAME_TYPE_TRAP - GameType::GAME_TYPE_DEFAULT + 1;
  for (int type = 0; type < types; ++type) {
    for (int step = 0; step < 4; ++step) {
      std::vector<size_t> places;
      for (int r = 0; r < perType; ++r)
        if ((perType > 1 ? r * 4 / perType : 0) == step) places.push_back(static_cast<size_t>(r * types + type));
      std::vector<LevelData> group;
      for (size_t p : places) group.push_back(out[p]);
      std::stable_sort(group.begin(), group.end(), [](const LevelData& a, const LevelData& b) {
        return std::make_pair(CellsToPlace(a), a.levelList.size()) < std::make_pair(CellsToPlace(b), b.levelList.size());
      });
      for (size_t k = 0; k < places.size(); ++k) out[places[k]] = group[k];
    }
  }
  return out;
}

}  // namespace Blendoku
