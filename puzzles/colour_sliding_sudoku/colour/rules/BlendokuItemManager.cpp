/*
 * Splits selected cells into runs, pairs twins, and spreads colours as linear gradients along runs
 * and on through their crossings. The steps build on each other: GeneratorSelectItems gathers the
 * selection, checkSelectedValidate derives runs and crossings from it, and the colour methods read
 * those lists, so a changed selection needs both calls again. A caller sets a cell's colour first,
 * and Fill then carries it onward. MakeLevelData copies the result into a level. The lists share
 * raw cell pointers and do not free the cells.
 */
#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuItemManager.h"

#include <algorithm>
#include <cstdlib>

namespace Blendoku {

namespace {

bool Has(const std::vector<int>& list, int v) { return std::find(list.begin(), list.end(), v) != list.end(); }

}  // namespace

// Tries the list position equal to the index first, which hits when cells are stored in index
// order, and otherwise searches the whole list. Answers null when no cell has the index.
EditorCell* BlendokuItemManager::CellAt(int index) const {
  if (index >= 0 && index < static_cast<int>(allItemList.size()) && allItemList[static_cast<size_t>(index)] &&
      allItemList[static_cast<size_t>(index)]->index == index)
    return allItemList[static_cast<size_t>(index)];
  for (EditorCell* c : allItemList)
    if (c && c->index == index) return c;
  return nullptr;
}

void BlendokuItemManager::Clear() {
  allItemList.clear();
  selectedItemList.clear();
  crossPointList.clear();
  cloneItemList.clear();
  tempList.clear();
  selectedLines.clear();
  needCloneIndex = -1;
}

int BlendokuItemManager::GeneratorSelectItems() {
  selectedItemList.clear();
  for (EditorCell* c : allItemList)
    if (c && c->isSelected()) selectedItemList.push_back(c);
  return static_cast<int>(selectedItemList.size());
}

// Takes the first cell not yet in a run, tries its row, then its column, and removes the run's
// cells from the work list. Cells already in a run still count for a later crossing run, because
// neighbours are looked up on the grid. A filled 3 by 3 block gives three rows and no columns,
// since no cell is left to start one. On failure the runs found so far stay in selectedLines.
bool BlendokuItemManager::checkSelectedValidate() {
  // Runs and crossings are rebuilt from scratch, also after an earlier failed attempt.
  selectedLines.clear();
  crossPointList.clear();
  for (EditorCell* c : selectedItemList) c->setSelectColorAvailable(false);
  tempList = selectedItemList;
  while (!tempList.empty()) {
    EditorCell* s = tempList.front();
    std::vector<EditorCell*> run{s};
    // added leaves out the start cell. The upward walk appends and the downward walk inserts in
    // front, so the run ends up in rising index order.
    int added = getContinuousItemNum(true, s->index, 1, run, s->y) +
                getContinuousItemNum(false, s->index, 1, run, s->y);
    if (added < MIN_COUNT) {
      run = {s};
      added = getContinuousItemNum(true, s->index, cellCount, run, s->x) +
              getContinuousItemNum(false, s->index, cellCount, run, s->x);
    }
    if (added < MIN_COUNT) return false;
    Line line;
    line.lineIndex = static_cast<int>(selectedLines.size());
    line.line = run;
    // Must come before the push, or the run would be compared with itself and each of its cells
    // would become a crossing.
    generatorCrossPoint(line);
    selectedLines.push_back(line);
    run.front()->setSelectColorAvailable(true);
    run.back()->setSelectColorAvailable(true);
    std::erase_if(tempList, [&](EditorCell* c) { return std::find(run.begin(), run.end(), c) != run.end(); });
  }
  return true;
}

int BlendokuItemManager::getContinuousItemNum(bool desc, int index, int stepSize,
                                              std::vector<EditorCell*>& lineItems, int baseNum) {
  const int next = desc ? index + stepSize : index - stepSize;
  if (next < 0 || next >= cellCount * cellCount) return 0;
  // Stops a row walk at the edge: with cellCount 5, the step from 4 to 5 lands in row 1, not row
  // 0. A column walk keeps its column, so there the range test above ends it.
  const int line = stepSize == 1 ? next / cellCount : next % cellCount;
  if (line != baseNum) return 0;
  EditorCell* c = CellAt(next);
  if (!c || !c->isSelected()) return 0;
  if (desc)
    lineItems.push_back(c);
  else
    lineItems.insert(lineItems.begin(), c);
  return 1 + getContinuousItemNum(desc, next, stepSize, lineItems, baseNum);
}

std::vector<EditorCell*> BlendokuItemManager::generatorCrossPoint(const Line& line) {
  std::vector<EditorCell*> out;
  for (const Line& earlier : selectedLines)
    for (EditorCell* a : earlier.line)
      for (EditorCell* b : line.line)
        if (a->index == b->index) {
          if (!Has(crossPointList, a->index)) crossPointList.push_back(a->index);
          out.push_back(a);
        }
  return out;
}

bool BlendokuItemManager::isCrossPoint(int index) const { return Has(crossPointList, index); }

bool BlendokuItemManager::isVertex(int index) const {
  for (const Line& l : selectedLines)
    if (!l.line.empty() && (l.line.front()->index == index || l.line.back()->index == index)) return true;
  return false;
}

// Works as a toggle. The first unmarked cell waits in needCloneIndex, the next one is paired with
// it and takes the same marking colour, and a call on a marked cell unmarks it and its partner.
void BlendokuItemManager::FillCloneItem(int index) {
  EditorCell* cell = CellAt(index);
  if (!cell) return;
  if (!cell->isClone()) {
    if (needCloneIndex == -1) {
      needCloneIndex = index;
      randomColor = ColorUtil::getRandomColor(rng);
      cell->setClone(true, -1, randomColor);
    } else {
      EditorCell* partner = CellAt(needCloneIndex);
      cell->setClone(true, needCloneIndex, randomColor);
      if (partner) partner->setClone(true, index, randomColor);
      needCloneIndex = -1;
    }
    cloneItemList.push_back(cell);
    return;
  }
  int removed = 0;
  for (size_t i = 0; i < cloneItemList.size();) {
    EditorCell* c = cloneItemList[i];
    if (c->index == index || c->cloneIndex == index) {
      cloneItemList.erase(cloneItemList.begin() + static_cast<long>(i));
      c->setClone(false, -1, Rgba{0, 0, 0, 0});
      ++removed;
    } else {
      ++i;
    }
  }
  // Removing a full pair leaves another waiting cell alone: with A and B paired and C waiting, a
  // call on A frees A and B, and C still waits. Any other count means that the waiting cell itself
  // was removed.
  if (removed != 2) needCloneIndex = -1;
}

void BlendokuItemManager::ClearCloneTag() {
  for (EditorCell* c : cloneItemList) c->setClone(false, -1, Rgba{0, 0, 0, 0});
  cloneItemList.clear();
  needCloneIndex = -1;
}

// Also true for an empty selection.
bool BlendokuItemManager::isAllItemFillColor() const {
  for (EditorCell* c : selectedItemList)
    if (!c->isColorFill()) return false;
  return true;
}

// Shows the cells marked manual, including a twin that Fill marked. It never hides a cell.
void BlendokuItemManager::SetDefalutShow() {
  for (const Line& l : selectedLines)
    for (EditorCell* c : l.line)
      if (c->isManualSelect()) c->setDefaultShow(true);
}

// Tells whether the cell's colour is still free to choose. A run is closed once it has two
// anchors, which are manual cells or filled crossings, because two colours fix a gradient.
// lineArray collects the runs already visited, so they are skipped later.
bool BlendokuItemManager::checkSelectedColorValidate(int index, std::vector<int>& lineArray,
                                                     bool needRecursion) {
  for (const Line& run : selectedLines) {
    if (Has(lineArray, run.lineIndex)) continue;
    int anchors = 0;
    bool holds = false;
    for (EditorCell* c : run.line) {
      if (c->isManualSelect() || (c->isColorFill() && isCrossPoint(c->index))) ++anchors;
      if (c->index == index) holds = true;
    }
    if (!holds) continue;
    if (anchors >= 2) return false;
    lineArray.push_back(run.lineIndex);
    if (needRecursion) {
      // Looks one run further: a crossing run that is closed already dictates the colour where it
      // meets this one. Two such crossings would fix this run as well.
      int closed = 0;
      for (EditorCell* c : run.line)
        if (!checkSelectedColorValidate(c->index, lineArray, false)) ++closed;
      if (closed >= 2) return false;
    }
  }
  return true;
}

// Expects the cell to have its colour already. A paired twin gets the same colour, is locked as a
// manual cell and spreads through its own runs with a fresh visited list.
void BlendokuItemManager::Fill(int index) {
  std::vector<int> lines;
  FillItems(index, lines, true);
  for (EditorCell* c : cloneItemList) {
    if (c->index != index) continue;
    EditorCell* partner = c->cloneIndex >= 0 ? CellAt(c->cloneIndex) : nullptr;
    if (partner) {
      partner->setColor(c->getColor());
      partner->setManual(true);
      partner->setColorCanChangeed(false);
      std::vector<int> partnerLines;
      FillItems(partner->index, partnerLines, true);
    }
    break;
  }
}

// Recolours each run through the cell that has a second anchor, then continues at crossings.
// Sharing lineArray through the recursion means that a run is filled at most once, so runs that
// form a loop do not recurse forever.
void BlendokuItemManager::FillItems(int index, std::vector<int>& lineArray, bool isClick) {
  for (size_t r = 0; r < selectedLines.size(); ++r) {
    const Line& run = selectedLines[r];
    if (Has(lineArray, run.lineIndex)) continue;
    const int len = static_cast<int>(run.line.size());
    int p = -1, anchors = 0, fixed = 0, manual = 0;
    bool holds = false;
    std::vector<int> anchorPositions;
    for (int i = 0; i < len; ++i) {
      EditorCell* c = run.line[static_cast<size_t>(i)];
      if (c->index == index) {
        p = i;
        ++anchors;
        holds = true;
      } else if (!c->isItemColorCanChanged()) {
        anchorPositions.push_back(i);
        ++anchors;
        ++fixed;
      } else if (c->isColorFill() && isCrossPoint(c->index)) {
        anchorPositions.push_back(i);
        ++anchors;
      }
      if (c->isManualSelect()) ++manual;
    }
    // Two manual cells settle the gradient, so the whole run is locked, even when it does not hold
    // the given cell. With isClick the fill below still writes to locked cells that are not
    // manual.
    if (manual >= 2)
      for (EditorCell* c : run.line) c->setColorCanChangeed(false);
    // While spreading from a crossing, a run with two other locked cells keeps its colours.
    if (fixed >= 2 && !isClick) continue;
    if (anchors < 2 || !holds) continue;
    // Picks the anchor farthest from the cell: with p = 2 and anchors at 0 and 3, q becomes 0. The
    // anchors never include p itself, so hi - lo is at least 1.
    int q = anchorPositions.front();
    for (int a : anchorPositions)
      if (std::abs(a - p) > std::abs(q - p)) q = a;
    const int lo = std::min(p, q), hi = std::max(p, q);
    // Copied before the loop, because the loop may recolour the anchor cells themselves.
    const Rgba A = run.line[static_cast<size_t>(lo)]->getColor(),
               B = run.line[static_cast<size_t>(hi)]->getColor();
    for (int i = 0; i < len; ++i) {
      // With anchors at 1 and 3 in a run of five, t goes -0.5, 0, 0.5, 1, 1.5, so cells beyond the
      // anchors continue the same gradient.
      const float t = (1.f / static_cast<float>(hi - lo)) * static_cast<float>(i - lo);
      const Rgba c =
          ColorUtil::CorrectColor({A.r + (B.r - A.r) * t, A.g + (B.g - A.g) * t, A.b + (B.b - A.b) * t, 1});
      EditorCell* cell = run.line[static_cast<size_t>(i)];
      if (!cell->isManualSelect() && (cell->isItemColorCanChanged() || isClick)) cell->setColor(c);
      // Marked before the recursion below, which would otherwise enter this run again.
      if (!Has(lineArray, run.lineIndex)) lineArray.push_back(run.lineIndex);
      if (isCrossPoint(cell->index) && !cell->isManualSelect()) FillItems(cell->index, lineArray, false);
    }
  }
}

LevelData MakeLevelData(const BlendokuItemManager& model, int gameType, int cellCount) {
  LevelData d;
  d.gameType = gameType;
  d.itemSize = cellCount;
  for (EditorCell* c : model.selectedItemList) {
    Level l;
    l.index = c->index;
    l.x = c->x;
    l.y = c->y;
    // Twin indices are written for clone levels alone. Other types get -1, which CheckLevel reads
    // as no twin.
    l.cloneIndex = gameType == GameType::GAME_TYPE_CLONE ? c->cloneIndex : -1;
    l.color = c->getColorStr();
    l.defaultShow = c->getDefalutShow();
    d.levelList.push_back(l);
  }
  return d;
}

}  // namespace Blendoku
