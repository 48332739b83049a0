/*
 * Holds the rules of a board as plain records. Build copies the level's cells into answer tiles,
 * deals the starting colours and appends the shuffled chips; Swap and Hint then move colours
 * between those tiles, and IsComplete compares the answer tiles with their targets. Colour changes
 * after Build go through Paint, which leaves fixed tiles alone. Tile ids are positions plus one,
 * so the tile list must keep its order. Hint records the cells it fixes in a list owned by the
 * caller, and passing that list to Build keeps them fixed on a rebuilt board.
 */
#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuBoard.h"

#include <algorithm>
#include <numeric>

namespace Blendoku {

namespace {

// getFilledColor returns a reference, so the empty case needs a string that outlives the call.
const std::string kEmpty;

bool Contains(const std::vector<std::string>& list, const std::string& s) {
  return std::find(list.begin(), list.end(), s) != list.end();
}

// One gradient step from `from` away from `toward`, clamped, as text; "" when a colour
// does not read.
std::string StepBeyond(const std::string& from, const std::string& toward) {
  const auto a = ColorUtil::HexToColor(from), b = ColorUtil::HexToColor(toward);
  if (!a || !b) return "";
  // Mirrors the neighbour around `from` in each channel: 0.5 beside 0.6 gives 0.4.
  const Rgba c =
      ColorUtil::CorrectColor({a->r - (b->r - a->r), a->g - (b->g - a->g), a->b - (b->b - a->b), 1});
  return ColorUtil::ColorToHex(c);
}

bool SameLine(const Level& a, const Level& b) { return a.x == b.x || a.y == b.y; }

}  // namespace

const std::string& Tile::getFilledColor() const { return data.filledColor ? *data.filledColor : kEmpty; }

std::vector<int> GetRandomUnrepeatArray(int minValue, int maxValue, int count, std::mt19937& rng) {
  // A maxValue below minValue counts as an empty range, so a board without cells or chips gets an
  // empty order.
  const int n = std::max(0, maxValue - minValue + 1);
  std::vector<int> out(static_cast<size_t>(n));
  std::iota(out.begin(), out.end(), minValue);
  std::shuffle(out.begin(), out.end(), rng);
  out.resize(static_cast<size_t>(std::clamp(count, 0, n)));
  return out;
}

TrayShape TrayShapeFor(int chips) {
  TrayShape s;
  s.rows = chips <= 5 ? 1 : chips <= 14 ? 2 : 3;
  // Division rounded up: 7 chips in 2 rows give (7 + 1) / 2 = 4 columns. Zero chips give zero
  // columns, which is why ComputeLayout raises the count to 1 for its centring.
  s.columns = (chips + s.rows - 1) / s.rows;
  return s;
}

BoardLayout ComputeLayout(float Wa, float Ha, float Ws, float Hs, int n, int chips) {
  BoardLayout l;
  l.tray = TrayShapeFor(chips);
  const int wa = static_cast<int>(Wa), ha = static_cast<int>(Ha), ws = static_cast<int>(Ws),
            hs = static_cast<int>(Hs);
  n = std::max(n, 1);
  l.cell = std::min({ha / n, static_cast<int>(Hs - 40) / std::max(l.tray.rows, 2), ws / l.tray.rows});
  l.cell = std::max(l.cell, 1);
  l.half = l.cell / 2;
  const int offX = (wa - n * l.cell) / 2;
  const int m = std::max((ha - n * l.cell) / 2, 0);
  l.startX = static_cast<float>(offX + l.half);
  // Half a cell is added because AnswerY subtracts a whole cell even for row 0. With ha 600, n 5
  // and cell 100, m is 50 and startY 600, so row 0 has its centre at 500 and its top edge 50 below
  // the area's top.
  l.startY = static_cast<float>(ha + l.half - m);
  const int columns = std::max(l.tray.columns, 1);
  l.trayX0 = static_cast<float>(l.half + (ws - l.cell * columns) / 2);
  // Centres the rows around zero: hs 240 with 2 rows of 100 gives 120 - 50 - 20 = 50, and the
  // second row lies at -50.
  l.trayY0 = static_cast<float>(hs / 2 - l.half - (hs - l.cell * l.tray.rows) / 2);
  return l;
}

std::pair<std::string, std::string> TrapDecoys(const std::vector<Level>& cells) {
  std::pair<std::string, std::string> out;
  if (cells.size() < 2) return out;
  const Level& c0 = cells.front();
  for (size_t i = 1; i < cells.size(); ++i)
    if (SameLine(cells[i], c0)) {
      out.first = StepBeyond(c0.color, cells[i].color);
      break;
    }
  const Level& cl = cells.back();
  for (size_t i = cells.size() - 1; i-- > 1;)
    if (SameLine(cells[i], cl)) {
      out.second = StepBeyond(cl.color, cells[i].color);
      break;
    }
  return out;
}

Board Board::Build(const LevelData& level, const std::vector<std::string>& tipItemIndex, std::mt19937& rng) {
  Board b;
  b.gameType = level.gameType;
  b.itemSize = level.itemSize;
  const bool unorder = level.gameType == GameType::GAME_TYPE_UNORDER;
  const bool chaos = level.gameType == GameType::GAME_TYPE_CHAOS;
  const bool trap = level.gameType == GameType::GAME_TYPE_TRAP;
  // A working copy, since the loop below changes the shown flags and colours while the level stays
  // as it was.
  std::vector<Level> cells = level.levelList;
  const int A = static_cast<int>(cells.size());
  auto tipped = [&](const Level& l) { return Contains(tipItemIndex, std::to_string(l.index)); };

  // Tray entries: colours still to place; the second cell of a twin pair shares its twin's.
  std::vector<std::string> entries, taken;
  for (const Level& l : cells) {
    // Unorder levels ignore the shown marks, so their marked cells need chips as well.
    if (l.defaultShow && !unorder) continue;
    if (tipped(l)) continue;
    // Only cells with a twin share a chip; two ordinary cells of equal colour get one each.
    if (Contains(taken, l.color) && l.cloneIndex != -1) continue;
    entries.push_back(l.color);
    taken.push_back(l.color);
  }

  // Chaos: unfixed cells start with the unfixed cells' colours in a shuffled order. Cells
  // fixed by hints neither draw nor are drawn, so a reset board keeps every colour.
  const std::vector<int> chaosOrder = GetRandomUnrepeatArray(0, A - 1, A, rng);
  size_t pointer = 0;
  auto fixedNow = [&](const Level& l) { return l.defaultShow || tipped(l); };

  b.answerCount = A;
  for (int p = 0; p < A; ++p) {
    Level& L = cells[static_cast<size_t>(p)];
    if (L.defaultShow && !unorder) L.filledColor = L.color;
    std::string s;
    if (chaos) {
      if (L.defaultShow) {
        s = L.color;
        L.filledColor = s;
      } else if (!tipped(L)) {
        // Example: cells A, B, C, D with B fixed and order 2, 1, 0, 3. A draws C's colour, B draws
        // nothing, C skips B's entry and draws A's, and D draws its own.
        while (pointer < chaosOrder.size() && fixedNow(cells[static_cast<size_t>(chaosOrder[pointer])]))
          ++pointer;
        if (pointer < chaosOrder.size()) {
          s = cells[static_cast<size_t>(chaosOrder[pointer])].color;
          ++pointer;
        } else {
          b.chaosRanOut = true;
        }
        L.filledColor = s;
      }
    } else if (unorder) {
      L.defaultShow = false;
    }
    // Must come after the unorder branch, which clears the shown flag; the other way round would
    // release hinted cells.
    if (tipped(L)) {
      L.filledColor = L.color;
      L.defaultShow = true;
    }
    Tile t;
    t.type = ItemType::ANSWER;
    t.id = p + 1;
    t.data = L;
    // Outside chaos levels s is empty, so an unfixed tile starts blank whatever colour its record
    // carried.
    Paint(t, s);
    b.tiles.push_back(std::move(t));
  }

  // A chaos deal that put every colour in its own cell would start solved: the first two
  // unfixed cells trade colours instead.
  if (chaos) {
    // Runs before chips are appended: they are unfixed too and would be collected here, and
    // growing the list could invalidate these pointers.
    std::vector<Tile*> open;
    for (Tile& t : b.tiles)
      if (!t.isFixed()) open.push_back(&t);
    const bool solved = std::all_of(open.begin(), open.end(), [](const Tile* t) { return t->isCorrect(); });
    if (solved && open.size() >= 2) std::swap(open[0]->data.filledColor, open[1]->data.filledColor);
  }

  if (trap) {
    const auto [first, second] = TrapDecoys(level.levelList);
    entries.push_back(first);
    entries.push_back(second);
  }
  const int M = static_cast<int>(entries.size());
  // The chaos order above is drawn for every level type, so skipping it elsewhere would change the
  // trays a given seed produces.
  const std::vector<int> trayOrder = GetRandomUnrepeatArray(0, M - 1, M, rng);
  for (int k = 0; k < M; ++k) {
    Tile t;
    t.type = ItemType::SELECT;
    t.id = A + k + 1;
    t.data.index = t.id + 100;
    t.data.color.clear();
    t.data.filledColor =
        chaos ? std::string() : entries[static_cast<size_t>(trayOrder[static_cast<size_t>(k)])];
    b.tiles.push_back(std::move(t));
  }
  return b;
}

Tile* Board::ById(int id) {
  if (id < 1 || id > static_cast<int>(tiles.size())) return nullptr;
  return &tiles[static_cast<size_t>(id - 1)];
}

void Board::Paint(Tile& tile, const std::string& color) {
  if (!tile.isFixed()) tile.data.filledColor = color;
}

std::vector<int> Board::Swap(int selectedId, int otherId) {
  std::vector<int> painted;
  Tile* a = ById(selectedId);
  Tile* o = ById(otherId);
  if (!a || !o || a == o) return painted;
  // Copies, not references: painting the first tile would otherwise change the colour the second
  // is about to take.
  const std::string colA = a->getFilledColor(), colB = o->getFilledColor();
  Paint(*a, colB);
  Paint(*o, colA);
  painted = {a->id, o->id};
  if (gameType == GameType::GAME_TYPE_CLONE) {
    const int ia = a->data.index, io = o->data.index;
    for (Tile& t : tiles) {
      if (t.data.cloneIndex == ia) {
        Paint(t, colB);
        painted.push_back(t.id);
      } else if (t.data.cloneIndex == io) {
        Paint(t, colA);
        painted.push_back(t.id);
      }
    }
  }
  return painted;
}

Board::HintResult Board::Hint(int id, std::vector<std::string>& tipItemIndex) {
  HintResult r;
  Tile* sel = ById(id);
  if (!sel) return r;
  const bool chip = sel->type == ItemType::SELECT;
  // Copied because the tile it comes from may be repainted below. A chip looks for a cell that
  // wants its colour; an answer tile looks for a tile that shows its target.
  const std::string t = chip ? sel->getFilledColor() : sel->getColor();
  if (chip && t.empty()) return r;
  Tile* m = nullptr;
  for (Tile& cand : tiles) {
    if (chip) {
      if (cand.getColor() == t && !cand.isCorrect()) {
        m = &cand;
        break;
      }
    } else {
      // Keeps a hint from taking the colour out of another cell that is already right. Empty chips
      // count as correct, their target being empty too, so they are passed over as well.
      if (&cand != sel && cand.isCorrect()) continue;
      if (cand.getFilledColor() == t) {
        m = &cand;
        break;
      }
    }
  }
  if (!m) {
    r.shake = chip;
    return r;
  }
  auto fix = [&](Tile& tile, const std::string& colour) {
    // Paint before setting the flag, because Paint ignores a fixed tile.
    Paint(tile, colour);
    tile.data.defaultShow = true;
    tipItemIndex.push_back(std::to_string(tile.data.index));
    r.painted.push_back(tile.id);
    r.fixedIds.push_back(tile.id);
  };
  auto twinOf = [&](int index) -> Tile* {
    for (Tile& tile : tiles)
      if (tile.data.cloneIndex == index) return &tile;
    return nullptr;
  };
  const bool clone = gameType == GameType::GAME_TYPE_CLONE;
  if (chip) {
    // The displaced colour goes back to the chip: a red chip hinted onto a cell showing blue
    // leaves the cell red and fixed and the chip blue. An empty cell leaves the chip empty.
    const std::string o = m->getFilledColor();
    fix(*m, t);
    Paint(*sel, o);
    r.painted.push_back(sel->id);
    if (clone)
      if (Tile* twin = twinOf(m->data.index)) fix(*twin, t);
  } else {
    const std::string o = sel->getFilledColor();
    fix(*sel, t);
    Paint(*m, o);
    r.painted.push_back(m->id);
    if (clone) {
      if (Tile* twin = twinOf(sel->data.index)) fix(*twin, t);
      // The tile that gave up its colour may have a twin, which must show the same replacement. If
      // that twin was just fixed, Paint leaves it as it is.
      if (m->type == ItemType::ANSWER)
        if (Tile* twin = twinOf(m->data.index)) {
          Paint(*twin, o);
          r.painted.push_back(twin->id);
        }
    }
  }
  r.applied = true;
  return r;
}

bool Board::IsComplete() const {
  for (int p = 0; p < answerCount; ++p)
    if (!tiles[static_cast<size_t>(p)].isCorrect()) return false;
  // Without this test a board with no answer tiles would count as won.
  return answerCount > 0;
}

}  // namespace Blendoku
