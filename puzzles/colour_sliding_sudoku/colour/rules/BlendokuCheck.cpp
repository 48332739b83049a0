/*
 * Tests a level's grid, runs, colours and twins, and counts how many ways its open cells can be
 * filled so that every run still reads as a gradient. Runs come from loading the cells into an
 * editor model and letting it split them, so the tests and the editor share one idea of a run.
 * CheckLevel comes first: CountArrangements answers 0 for a level with problems, and
 * CheckShippedLevel goes on to its further tests when there are none. The count is a depth-first
 * search that tries tray colours in slots, undoes each try and stops at a limit.
 */
#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuCheck.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuBoard.h"
#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuItemManager.h"
#include "puzzles/common/ColourDistance.h"

namespace Blendoku {

namespace {

// The runs as the editor splits the selected cells; valid is false when they do not split
// into runs of three or more.
std::vector<std::vector<int>> SplitRuns(int n, const std::set<int>& selected, bool* valid) {
  // The vector owns the cells and the model borrows raw pointers to them. Growth of the vector
  // moves the unique_ptr objects but not the cells, so pointers already handed over stay good, and
  // the runs are copied out as indices because the cells end with this call.
  std::vector<std::unique_ptr<EditorCell>> cells;
  BlendokuItemManager model;
  model.setCellCount(n);
  for (int i = 0; i < n * n; ++i) {
    cells.push_back(std::make_unique<EditorCell>());
    cells.back()->setPosition(i, i % n, i / n);
    cells.back()->isSelect = selected.count(i) > 0;
    model.allItemList.push_back(cells.back().get());
  }
  // The selection must be gathered before the split, which works on the gathered list. When the
  // split fails, selectedLines still holds the runs found up to that point, and these are
  // returned.
  model.GeneratorSelectItems();
  const bool split = model.checkSelectedValidate();
  if (valid) *valid = split;
  std::vector<std::vector<int>> runs;
  for (const Line& run : model.selectedLines) {
    runs.emplace_back();
    for (const EditorCell* c : run.line) runs.back().push_back(c->index);
  }
  return runs;
}

using Rgb = std::array<float, 3>;  // 0 .. 255 per channel

// A text that does not parse gives -1000 in each channel, far outside 0 to 255, instead of
// failing.
Rgb ToRgb(const std::string& hex) {
  const auto c = ColorUtil::HexToColor(hex);
  return c ? Rgb{c->r * 255, c->g * 255, c->b * 255} : Rgb{-1000, -1000, -1000};
}

// In steps of 255. Rounding a cell to a whole step moves it by up to 0.5, and a line between two
// rounded ends is off by up to 0.5 more, so 1.5 leaves some room.
constexpr float kStepTolerance = 1.5f;

}  // namespace

// Answers the first problem met. The side is tested before the rest because the later tests use n
// * n and y * n + x.
std::string BoundsProblem(const LevelData& level) {
  const int n = level.itemSize;
  if (n < 3 || n > 10) return "grid side " + std::to_string(n) + " is outside 3 to 10";
  if (level.gameType < GameType::GAME_TYPE_DEFAULT || level.gameType > GameType::GAME_TYPE_TRAP)
    return "unknown level type " + std::to_string(level.gameType);
  if (level.levelList.size() > static_cast<size_t>(n * n))
    return std::to_string(level.levelList.size()) + " cells on a grid of " + std::to_string(n * n);
  for (const Level& l : level.levelList) {
    // Cells are numbered row by row: on a side of 5, x = 3 and y = 2 must carry index 2 * 5 + 3 =
    // 13.
    if (l.x < 0 || l.y < 0 || l.x >= n || l.y >= n || l.index != l.y * n + l.x)
      return "cell " + std::to_string(l.index) + " is not at its place";
    // -1 stands for no twin, so it is the one value below 0 let through.
    if (l.cloneIndex < -1 || l.cloneIndex >= n * n)
      return "cell " + std::to_string(l.index) + " names the twin " + std::to_string(l.cloneIndex);
  }
  return {};
}

// Works in two stages: faults in the grid, the type, the indices or the colour texts end the check
// early, and the runs, twins and open cells are looked at just when there are none.
std::vector<std::string> CheckLevel(const LevelData& level) {
  std::vector<std::string> out;
  const int n = level.itemSize;
  if (n < 3 || n > 10) {
    out.push_back("grid side " + std::to_string(n) + " is outside 3 to 10");
    return out;
  }
  if (level.gameType < GameType::GAME_TYPE_DEFAULT || level.gameType > GameType::GAME_TYPE_TRAP)
    out.push_back("unknown level type " + std::to_string(level.gameType));
  // Points into level.levelList, so the map must not outlive the level. With a repeated index the
  // first cell stays and the repeat is reported.
  std::map<int, const Level*> byIndex;
  for (const Level& l : level.levelList) {
    const std::string at = "cell " + std::to_string(l.index);
    if (l.x < 0 || l.y < 0 || l.x >= n || l.y >= n || l.index != l.y * n + l.x)
      out.push_back(at + " is not at its place");
    if (!byIndex.emplace(l.index, &l).second) out.push_back(at + " appears twice");
    // The text must survive a trip to a colour and back unchanged. This leaves one spelling per
    // colour, which matters because colours are compared as text further down.
    if (l.color.size() != 6 || !ColorUtil::HexToColor(l.color) ||
        ColorUtil::ColorToHex(*ColorUtil::HexToColor(l.color)) != l.color)
      out.push_back(at + " has no colour text RRGGBB");
  }
  // The steps below look cells up by index and dereference parsed colours without testing, so they
  // need a list that passed the loop above.
  if (!out.empty()) return out;

  // Runs, found as the editor finds them.
  std::set<int> selected;
  for (const auto& [index, cell] : byIndex) selected.insert(index);
  bool valid = false;
  const std::vector<std::vector<int>> runs = SplitRuns(n, selected, &valid);
  if (!valid) out.push_back("the cells do not split into runs of three or more");
  for (size_t r = 0; r < runs.size(); ++r) {
    const std::vector<int>& run = runs[r];
    const Rgba a = *ColorUtil::HexToColor(byIndex[run.front()]->color);
    const Rgba b = *ColorUtil::HexToColor(byIndex[run.back()]->color);
    // Steps between the ends, not cells. A run has at least three cells, so the division below
    // never meets zero.
    const float len = static_cast<float>(run.size() - 1);
    for (size_t i = 0; i < run.size(); ++i) {
      const Rgba c = *ColorUtil::HexToColor(byIndex[run[i]]->color);
      const float t = static_cast<float>(i) / len;
      // With ends 10 and 50 (of 255) in a run of five, the middle cell has t = 0.5 and should be
      // 30. A stored 31 is 1 off and passes, while 32 is 2 off and is reported.
      const float want[3] = {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
      const float got[3] = {c.r, c.g, c.b};
      for (int k = 0; k < 3; ++k)
        if (std::fabs(want[k] - got[k]) * 255.f > kStepTolerance) {
          out.push_back("run " + std::to_string(r) + " is not a gradient at cell " + std::to_string(run[i]));
          // Ends the channel loop and the cell loop together, so a run is reported once, at its
          // first bad cell. The message is built before i is moved.
          k = 3;
          i = run.size();
        }
    }
  }

  // Twins and distinct colours.
  int twins = 0;
  // Groups cells by colour text, so that a colour shared by cells other than a twin pair shows up
  // after the loop.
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
    // The twin must exist, name this cell in return and be another cell. Both halves are visited,
    // so a fault in a pair can be reported from each side.
    auto it = byIndex.find(l.cloneIndex);
    if (it == byIndex.end() || it->second->cloneIndex != l.index || l.cloneIndex == l.index)
      out.push_back(at + " is not paired both ways");
    else if (it->second->color != l.color)
      out.push_back(at + " differs in colour from its twin");
  }
  if (level.gameType == GameType::GAME_TYPE_CLONE && twins == 0) out.push_back("a clone level without twins");
  // A colour may be used once, or twice by twins. Testing one direction is enough here because the
  // loop above has already tested that twins name each other.
  for (const auto& [colour, ls] : byColour)
    if (ls.size() > 2 || (ls.size() == 2 && ls[0]->cloneIndex != ls[1]->index))
      out.push_back("colour " + colour + " is used by cells that are not twins");
  // Counts cells, so an open twin pair adds two. In an unorder level every cell counts, whatever
  // its defaultShow says.
  int open = 0;
  for (const Level& l : level.levelList)
    open += !l.defaultShow || level.gameType == GameType::GAME_TYPE_UNORDER;
  if (open == 0) out.push_back("no cell is left to place");
  if (level.gameType == GameType::GAME_TYPE_CHAOS && open == 1)
    out.push_back("a chaos level with one open cell starts solved");
  return out;
}


// Does not tell whether the split succeeded: for cells that do not split, the answer holds just
// the runs found before it stopped.
std::vector<std::vector<int>> FindRuns(const LevelData& level) {
  std::set<int> selected;
  for (const Level& l : level.levelList) selected.insert(l.index);
  return SplitRuns(level.itemSize, selected, nullptr);
}

namespace {

// The search behind CountArrangements: slots (open cells, a twin pair as one) take colours
// of the tray, the slot with the fewest colours that keep every run a possible gradient
// first.
class ArrangementCounter {
 public:
  // Turns the level into arrays addressed by position in levelList rather than by cell index, and
  // builds the slots, the tray and the runs that the search works on.
  ArrangementCounter(const LevelData& level, int limit) : limit_(limit) {
    const bool unorder = level.gameType == GameType::GAME_TYPE_UNORDER;
    const size_t count = level.levelList.size();
    std::map<int, size_t> at;
    for (size_t p = 0; p < count; ++p) at[level.levelList[p].index] = p;
    // An unorder level has no fixed cells, so its shown cells are searched like open ones.
    auto fixed = [&](size_t p) { return level.levelList[p].defaultShow && !unorder; };
    colour_.assign(count, Rgb{});
    known_.assign(count, false);
    std::vector<int> slotOf(count, -1);
    for (size_t p = 0; p < count; ++p) {
      const Level& l = level.levelList[p];
      if (fixed(p)) {
        colour_[p] = ToRgb(l.color);
        known_[p] = true;
        continue;
      }
      if (slotOf[p] >= 0) continue;
      slotOf[p] = static_cast<int>(slots_.size());
      slots_.push_back({p});
      // An open twin joins the slot of its partner, so both cells take one colour. A twin that
      // starts shown is not joined and keeps its stored colour.
      if (auto twin = at.find(l.cloneIndex); l.cloneIndex != -1 && twin != at.end()) {
        if (slotOf[twin->second] < 0 && !fixed(twin->second)) {
          slotOf[twin->second] = slotOf[p];
          slots_.back().push_back(twin->second);
        }
      }
      // One colour per slot, not per cell. The tray is therefore never smaller than the number of
      // slots, and just a trap level's decoys can be left over.
      pool_.push_back(l.color);
    }
    if (level.gameType == GameType::GAME_TYPE_TRAP) {
      const auto [first, second] = TrapDecoys(level.levelList);
      for (const std::string& d : {first, second})
        if (!d.empty()) pool_.push_back(d);
    }
    for (const std::string& c : pool_) poolRgb_.push_back(ToRgb(c));
    used_.assign(pool_.size(), false);
    slotDone_.assign(slots_.size(), false);
    // Lists the runs through each cell, so that a placement retests those runs and no others.
    runsOf_.assign(count, {});
    for (const std::vector<int>& run : FindRuns(level)) {
      runs_.emplace_back();
      for (int index : run) runs_.back().push_back(at[index]);
      for (size_t p : runs_.back()) runsOf_[p].push_back(runs_.size() - 1);
    }
  }

  // The counters are not reset, so an object gives a right count for one call.
  int Run(uint64_t* nodes) {
    Search();
    if (nodes) *nodes = nodes_;
    return found_;
  }

 private:
  // Whether run r can still be a gradient: with every cell known, the exact test; with two or
  // more, the known cells lie near the line through the two farthest apart and every open
  // cell's colour on that line is still in the tray.
  bool RunPossible(size_t r) const {
    const std::vector<size_t>& run = runs_[r];
    std::vector<size_t> knownAt;
    for (size_t i = 0; i < run.size(); ++i)
      if (known_[run[i]]) knownAt.push_back(i);
    // One known cell or none fixes no line, so nothing can be ruled out yet.
    if (knownAt.size() < 2) return true;
    const size_t i = knownAt.front(), j = knownAt.back();
    const bool whole = knownAt.size() == run.size();
    const Rgb& a = colour_[run[i]];
    const Rgb& b = colour_[run[j]];
    for (size_t k = 0; k < run.size(); ++k) {
      // With cells 1 and 3 known in a run of five, t goes -0.5, 0, 0.5, 1, 1.5, so the line also
      // reaches past the known cells. The wider tolerance is 1.5 * (1 + 0.5 + 0.5) + 0.01 = 3.01
      // between them and 1.5 * (1 + 0.5 + 1.5) + 0.01 = 4.51 at t = 1.5, enough that no filling
      // the exact test would accept is cut off early.
      const float t = (static_cast<float>(k) - static_cast<float>(i)) / static_cast<float>(j - i);
      // Both ends are exact in a whole run; otherwise the two cells read carry their own
      // rounding, which grows away from them.
      const float tolerance =
          whole ? kStepTolerance : kStepTolerance * (1 + std::fabs(1 - t) + std::fabs(t)) + 0.01f;
      const Rgb want{a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, a[2] + (b[2] - a[2]) * t};
      auto near = [&](const Rgb& c) {
        for (size_t ch = 0; ch < 3; ++ch)
          if (std::fabs(c[ch] - want[ch]) > tolerance) return false;
        return true;
      };
      if (known_[run[k]]) {
        if (!near(colour_[run[k]])) return false;
        continue;
      }
      bool any = false;
      // Each open cell is tested alone, so two of them may count on the same tray colour. A true
      // answer means possible, and the exact test decides once the run is full.
      for (size_t c = 0; c < pool_.size() && !any; ++c) any = !used_[c] && near(poolRgb_[c]);
      if (!any) return false;
    }
    return true;
  }

  // Sets or undoes a choice for all cells of the slot. Undoing leaves the old value in colour_,
  // which is not read while known_ is false.
  void Place(size_t slot, size_t c, bool on) {
    used_[c] = on;
    slotDone_[slot] = on;
    for (size_t p : slots_[slot]) {
      known_[p] = on;
      if (on) colour_[p] = poolRgb_[c];
    }
  }

  bool Fits(size_t slot) const {
    for (size_t p : slots_[slot])
      for (size_t r : runsOf_[p])
        if (!RunPossible(r)) return false;
    return true;
  }

  // The tray colours (one of each text) the slot can take now.
  std::vector<size_t> Options(size_t slot) {
    // Each try is placed, tested and taken back, so the state afterwards is as before. The used
    // test comes first, so a used copy of a colour does not hide an unused copy with the same
    // text.
    std::vector<size_t> out;
    std::set<std::string> tried;
    for (size_t c = 0; c < pool_.size(); ++c) {
      if (used_[c] || !tried.insert(pool_[c]).second) continue;
      Place(slot, c, true);
      if (Fits(slot)) out.push_back(c);
      Place(slot, c, false);
    }
    return out;
  }

  void Search() {
    ++nodes_;
    if (found_ >= limit_) return;
    // slots_.size() stands for no slot chosen yet, and after the loop it means that every slot is
    // filled.
    size_t best = slots_.size();
    std::vector<size_t> bestOptions;
    for (size_t s = 0; s < slots_.size(); ++s) {
      if (slotDone_[s]) continue;
      std::vector<size_t> options = Options(s);
      if (best == slots_.size() || options.size() < bestOptions.size()) {
        best = s;
        bestOptions = std::move(options);
        // One option or none cannot usefully be beaten. With none, the loop below does not run and
        // the branch ends as a dead end.
        if (bestOptions.size() <= 1) break;
      }
    }
    // No further test is needed: a run was tested in full when its last open cell was filled, and
    // CheckLevel has tested those that start complete.
    if (best == slots_.size()) {
      ++found_;
      return;
    }
    for (size_t c : bestOptions) {
      Place(best, c, true);
      Search();
      Place(best, c, false);
      // Leaves after the choice is undone, so the state is restored on this way out too.
      if (found_ >= limit_) return;
    }
  }

  int limit_;
  // colour_ and known_ are addressed by position in levelList, as are the entries of slots_ and
  // runs_.
  std::vector<Rgb> colour_;
  std::vector<bool> known_;
  std::vector<std::vector<size_t>> slots_;
  std::vector<bool> slotDone_;
  // pool_, poolRgb_ and used_ run in parallel, one entry per tray colour.
  std::vector<std::string> pool_;
  std::vector<Rgb> poolRgb_;
  std::vector<bool> used_;
  std::vector<std::vector<size_t>> runs_;
  std::vector<std::vector<size_t>> runsOf_;
  int found_ = 0;
  uint64_t nodes_ = 0;
};

}  // namespace

// 0 can mean a limit below 1, a level with problems or no arrangement. In the first two cases
// nodes is left untouched.
int CountArrangements(const LevelData& level, int limit, uint64_t* nodes) {
  if (limit < 1 || !CheckLevel(level).empty()) return 0;
  return ArrangementCounter(level, limit).Run(nodes);
}

double SmallestColourDistance(const LevelData& level) {
  // The set keeps each text once, so twins do not bring the answer down to 0.
  std::set<std::string> colours;
  for (const Level& l : level.levelList) colours.insert(l.color);
  if (level.gameType == GameType::GAME_TYPE_TRAP) {
    const auto [first, second] = TrapDecoys(level.levelList);
    for (const std::string& d : {first, second})
      if (!d.empty()) colours.insert(d);
  }
  double smallest = 1e9;
  for (auto a = colours.begin(); a != colours.end(); ++a)
    for (auto b = std::next(a); b != colours.end(); ++b) {
      const auto ca = ColorUtil::HexToColor(*a), cb = ColorUtil::HexToColor(*b);
      if (!ca || !cb) continue;
      smallest = std::min(smallest, puzzles::Cie76(ca->r, ca->g, ca->b, cb->r, cb->g, cb->b));
    }
  return smallest;
}

bool RunsTouch(const LevelData& level) {
  const int n = level.itemSize;
  // Neighbour pairs along runs, smaller index first. The lookup below asks for a cell and a larger
  // one, so the order matches.
  std::set<std::pair<int, int>> along;
  for (const std::vector<int>& run : FindRuns(level))
    for (size_t i = 1; i < run.size(); ++i)
      along.insert({std::min(run[i - 1], run[i]), std::max(run[i - 1], run[i])});
  std::set<int> cells;
  for (const Level& l : level.levelList) cells.insert(l.index);
  for (int c : cells) {
    // On a side of 5, cell 4 gives 4 % 5 + 1 = 5, so it has no right neighbour and cell 5 on the
    // next row is not taken for one. Looking just right and down meets each pair once, and an
    // index below the grid is simply not among the cells.
    const int right = c % n + 1 < n ? c + 1 : -1;
    for (int other : {right, c + n})
      if (other >= 0 && cells.count(other) && !along.count({c, other})) return true;
  }
  return false;
}

std::vector<std::string> CheckShippedLevel(const LevelData& level) {
  std::vector<std::string> out = CheckLevel(level);
  if (!out.empty()) return out;
  // A limit of 2 is enough to tell one arrangement from several and lets the search stop at the
  // second.
  const int arrangements = CountArrangements(level, 2);
  if (arrangements != 1)
    out.push_back(arrangements == 0 ? "no arrangement reads as gradients"
                                    : "another arrangement also reads as gradients");
  if (SmallestColourDistance(level) < 5.0) out.push_back("two colours are less than 5 apart (CIE76)");
  if (RunsTouch(level)) out.push_back("two runs touch side by side");
  return out;
}

}  // namespace Blendoku
