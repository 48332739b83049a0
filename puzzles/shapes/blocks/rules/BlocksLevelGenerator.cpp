/*
 * Makes levels by cutting a board outline into pieces, and turns finished grids into piece records
 * and outline points. A request repeats the single-level generate, which fills the outline with
 * one id and calls splitePiece until currentTakedIndex reaches the piece count. Each pass frees
 * the biggest piece, regrows part of it under its old id, gives the rest new ids and merges those
 * into one. The passes share cellsStatus and currentTakedIndex, so one object can work on only one
 * level at a time. Row 0 is the bottom row of the board throughout.
 */
#include "puzzles/shapes/blocks/rules/BlocksLevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

namespace {

// The eleven board outlines, top row (row 8) first, column 0 on the left.
using OutlineRows = std::array<const char*, 9>;
const std::array<OutlineRows, 11> kOutlines = {{
    {"#########", "#########", "#########", "#########", "#########", "#########", "#########", "#########",
     "#########"},
    {".#######.", "#########", "#########", "#########", "#########", "#########", "#########", "#########",
     ".#######."},
    {".........", ".#######.", ".#######.", ".#######.", ".###.###.", ".#######.", ".#######.", ".#######.",
     "........."},
    {".........", ".#######.", "#########", "#########", "#########", "#########", "#########", ".#######.",
     "........."},
    {"..#####..", "..#####..", "..#####..", "..#####..", "#########", ".#######.", "..#####..", "...###...",
     "....#...."},
    {".........", "..#####..", "#########", "###.#.###", "###.#.###", "#########", "#########", "..#####..",
     "........."},
    {"..#####..", ".#######.", "#########", "##..#..##", "#########", "##..#..##", "#########", ".#######.",
     "..#####.."},
    {".........", "..#####..", "#########", "###.#.###", "###.#.###", "#########", "#########", "...###...",
     "........."},
    {"..#####..", ".#######.", ".#######.", ".##...##.", ".##...##.", ".##...##.", ".#######.", ".#######.",
     "..#####.."},
    {".........", ".###.###.", ".#######.", ".#######.", "..##.##..", ".#######.", ".#######.", ".###.###.",
     "........."},
    {".####....", ".####....", ".##.####.", ".#######.", ".#######.", ".#######.", ".####.##.", "....####.",
     "....####."},
}};

// Counts distinct ids, not connected regions, so cells merged under one id count once wherever
// they lie.
int CountPieces(const BlocksGrid& grid) {
  std::set<int32_t> ids;
  for (const auto& row : grid)
    for (int32_t v : row)
      if (BlocksStatus::IsPiece(v)) ids.insert(v);
  return static_cast<int>(ids.size());
}

}  // namespace

// An empty source falls back to the shared one, so random_ can be called without a check.
BlocksLevelGenerator::BlocksLevelGenerator(ShapeRandom::Source random) : random_(std::move(random)) {
  if (!random_) random_ = ShapeRandom::Shared();
}

BlocksGrid BlocksLevelGenerator::OutlineGrid(int shape) {
  // Index 0, the full square, stands in for every number outside 1..10.
  const int index = shape >= 1 && shape <= 10 ? shape : 0;
  BlocksGrid grid(kOutlineSide, std::vector<int32_t>(kOutlineSide, STATUS_TAKED_START));
  for (int r = 0; r < kOutlineSide; ++r)
    for (int c = 0; c < kOutlineSide; ++c)
      if (kOutlines[static_cast<size_t>(index)][static_cast<size_t>(kOutlineSide - 1 - r)][c] != '#')
        grid[static_cast<size_t>(r)][static_cast<size_t>(c)] = STATUS_NO_CELL;
  return grid;
}

int BlocksLevelGenerator::OutlineCellCount(int shape) {
  int n = 0;
  for (const auto& row : OutlineGrid(shape))
    for (int32_t v : row) n += IsPiece(v);
  return n;
}

const BlocksGrid& BlocksLevelGenerator::initCells() {
  // The draw happens once per level, so a request with -1 can mix outlines within one batch.
  const int shape = oriShap == -1 ? random_(0, kOutlineCount) : oriShap;
  cellsStatus = OutlineGrid(shape);
  return cellsStatus;
}

std::vector<BlocksLevelData> BlocksLevelGenerator::generate(int32_t count, int32_t shapeIndex) {
  spliteCount = count;
  oriShap = shapeIndex;
  error_.clear();
  std::vector<BlocksLevelData> out;
  out.reserve(kLevelsPerRequest);
  while (static_cast<int>(out.size()) < kLevelsPerRequest) {
    BlocksLevelData level;
    // A refusal ends the batch early and the levels made so far are still returned; the caller has
    // to look at error() to tell a short batch from a full one.
    if (!generate(level)) break;
    out.push_back(std::move(level));
  }
  return out;
}

bool BlocksLevelGenerator::generate(BlocksLevelData& out) {
  initCells();
  // The whole outline begins as one piece with the first id. From here on currentTakedIndex is the
  // highest id in use, and each successful pass raises it by exactly one.
  currentTakedIndex = STATUS_TAKED_START;
  const int cells = getPieceCellsCount(STATUS_TAKED_START);
  // Guarantees that a pass can succeed. Before a further cut at most spliteCount - 1 pieces exist,
  // so more than twice that many cells means the biggest piece has at least 3. For 4 pieces at
  // least 7 cells are needed: spread over 3 pieces, one of them must hold 3 or more.
  if (cells <= 2 * (spliteCount - 1)) {
    error_ = "the outline has " + std::to_string(cells) + " cells, too few for " +
             std::to_string(spliteCount) + " pieces (more than " + std::to_string(2 * (spliteCount - 1)) +
             " are needed)";
    Log("==================refused: " + error_);
    return false;
  }
  do {
    if (!splitePiece()) return false;
  } while (currentTakedIndex < spliteCount);
  Log("==================result " + logCurrentCellsStatus());
  out = BlocksLevelData();
  out.setCellsStatus(cellsStatus);
  return true;
}

// Cuts the biggest piece in two, working on cellsStatus in place. On success the board has one
// more id than before; on failure error_ is set and the half-changed grid is abandoned by
// generate.
bool BlocksLevelGenerator::splitePiece() {
  Log("==================normalStart to splite" + logCurrentCellsStatus());
  const int before = CountPieces(cellsStatus);
  const int32_t biggest = getBiggestPieceIndex();
  const int biggestCells = getPieceCellsCount(biggest);
  // Freeing the cells first lets the search for a start cell, the count and the growth below see
  // this piece alone, as no other cell is free at this point.
  replaceCellNumber(biggest, STATUS_NOT_TAKED);
  Log("==================replace " + std::to_string(biggest) + " to 0" + logCurrentCellsStatus());
  const std::array<int, 2> start = selectOneCellOnEdge(cellsStatus);
  const int n = getCanSelectedCellsCount();
  if (n >= 2 && start[0] >= 0) {
    // The regrown part aims at roughly 30 to 70 percent of the piece: 81 cells give the bounds 24
    // and 56. Small pieces fall back to 2, for instance 4 cells, where both bounds are 2. From 3
    // cells up k stays below n, so something is left over for a new piece.
    const int lower = std::max(2, static_cast<int>(std::floor(0.3 * n)));
    const int upper = static_cast<int>(std::floor(0.7 * n));
    const int k = upper > lower ? random_(lower, upper) : 2;
    Log("==================to split, toSelectCount:" + std::to_string(k));
    // k is a ceiling, not a promise: the random growth can stop short. The returned rest is not
    // needed, because fillCells picks up every cell still free.
    selectCell(start[0], start[1], k, biggest);
  }
  Log(logCurrentCellsStatus());
  // Taken before fillCells raises the counter, so the merge can tell ids made in this pass from
  // older ones.
  const int32_t oriPieceIndex = currentTakedIndex;
  fillCells();
  Log("==================after fillCells " + logCurrentCellsStatus());
  mergeCellsIfPiecesExceed(oriPieceIndex, currentTakedIndex);
  Log("==================after merge " + logCurrentCellsStatus());
  // Catches a piece too small to cut. A single cell, for example, skips the growth and only trades
  // its old id for a new one, so the number of ids does not rise.
  if (CountPieces(cellsStatus) <= before) {
    error_ = "a split pass added no piece (the biggest piece had " + std::to_string(biggestCells) + " cells)";
    Log("==================" + error_);
    return false;
  }
  if (currentTakedIndex < spliteCount)
    Log("==================currentTakedIndex " + std::to_string(currentTakedIndex) + " spliteCount" +
        std::to_string(spliteCount));
  return true;
}

int32_t BlocksLevelGenerator::getBiggestPieceIndex() const {
  std::map<int32_t, int> counts;
  for (const auto& row : cellsStatus)
    for (int32_t v : row)
      if (v >= STATUS_TAKED_START && v <= currentTakedIndex) ++counts[v];
  int32_t best = STATUS_TAKED_START;
  int bestCount = 0;
  // The map runs in ascending id order and the comparison is strict, so the lowest id wins a tie.
  for (const auto& [id, n] : counts)
    if (n > bestCount) {
      best = id;
      bestCount = n;
    }
  return best;
}

void BlocksLevelGenerator::replaceCellNumber(int32_t from, int32_t to) {
  for (auto& row : cellsStatus)
    for (int32_t& v : row)
      if (v == from) v = to;
}

int BlocksLevelGenerator::getCanSelectedCellsCount() const { return getPieceCellsCount(STATUS_NOT_TAKED); }

int BlocksLevelGenerator::getPieceCellsCount(int32_t id) const {
  int n = 0;
  for (const auto& row : cellsStatus)
    for (int32_t v : row) n += v == id;
  return n;
}

// Picks one free cell at random among those on the grid's border or beside a cell that is not
// free. Gives {-1, -1} when no cell is free, which splitePiece tests before growing.
std::array<int, 2> BlocksLevelGenerator::selectOneCellOnEdge(const BlocksGrid& grid) {
  const int n = static_cast<int>(grid.size());
  auto freeAt = [&](int r, int c) {
    return r >= 0 && c >= 0 && r < n && c < static_cast<int>(grid[static_cast<size_t>(r)].size()) &&
           grid[static_cast<size_t>(r)][static_cast<size_t>(c)] == STATUS_NOT_TAKED;
  };
  auto inside = [&](int r, int c) { return r >= 0 && c >= 0 && r < n && c < n; };
  std::vector<std::array<int, 2>> edge;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      if (!freeAt(r, c)) continue;
      bool onEdge = r == 0 || r == n - 1 || c == 0 || c == n - 1;
      const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
      // Neighbours outside the grid are skipped here because the border test above already covers
      // them.
      for (const auto& s : steps)
        if (inside(r + s[0], c + s[1]) && !freeAt(r + s[0], c + s[1])) onEdge = true;
      if (onEdge) edge.push_back({r, c});
    }
  if (edge.empty()) return {-1, -1};
  const int pick = random_(0, static_cast<int>(edge.size()));
  // The clamp keeps the index valid even if the random source returns its upper bound.
  return edge[static_cast<size_t>(std::clamp(pick, 0, static_cast<int>(edge.size()) - 1))];
}

// Scans from row 0 upward and left to right; {-1, -1} is the signal that ends the loop in
// fillCells.
std::array<int, 2> BlocksLevelGenerator::getOneEmptyCell(const BlocksGrid& grid) {
  for (size_t r = 0; r < grid.size(); ++r)
    for (size_t c = 0; c < grid[r].size(); ++c)
      if (grid[r][c] == STATUS_NOT_TAKED) return {static_cast<int>(r), static_cast<int>(c)};
  return {-1, -1};
}

// Directions follow the board as drawn: since row 0 is at the bottom, r - 1 is DIRECTION_BOTTOM.
std::vector<int> BlocksLevelGenerator::getCanMoveDirection(int r, int c) const {
  const int n = side();
  std::vector<int> out;
  if (r - 1 >= 0 && at(r - 1, c) == STATUS_NOT_TAKED) out.push_back(DIRECTION_BOTTOM);
  if (r + 1 < n && at(r + 1, c) == STATUS_NOT_TAKED) out.push_back(DIRECTION_TOP);
  if (c - 1 >= 0 && at(r, c - 1) == STATUS_NOT_TAKED) out.push_back(DIRECTION_LEFT);
  if (c + 1 < n && at(r, c + 1) == STATUS_NOT_TAKED) out.push_back(DIRECTION_RIGHT);
  return out;
}

// Grows a connected patch of fillNumber from (r, c) by random recursion and returns how much of
// toSelectCount is left. That remainder is passed from branch to branch, so all of them draw on
// one budget. Callers start with at least 1, as the first free cell is taken without looking at
// the count.
int BlocksLevelGenerator::selectCell(int r, int c, int toSelectCount, int32_t fillNumber) {
  const int n = side();
  if (r < 0 || c < 0 || r >= n || c >= n || at(r, c) != STATUS_NOT_TAKED) return toSelectCount;
  // Marking before the recursion keeps a cell from being taken twice and bounds the depth by the
  // number of free cells.
  cellsStatus[static_cast<size_t>(r)][static_cast<size_t>(c)] = fillNumber;
  std::vector<int> directions = getCanMoveDirection(r, c);
  --toSelectCount;
  if (directions.empty()) return toSelectCount;
  // The upper bound is meant as exclusive: with 3 free neighbours m is 1, 2 or 3. Each pick is
  // removed from the list, so a direction is not followed twice.
  const int m = random_(1, static_cast<int>(directions.size()) + 1);
  std::vector<int> picked;
  for (int i = 0; i < m && !directions.empty(); ++i) {
    const int j = std::clamp(random_(0, static_cast<int>(directions.size())), 0,
                             static_cast<int>(directions.size()) - 1);
    picked.push_back(directions[static_cast<size_t>(j)]);
    directions.erase(directions.begin() + j);
  }
  // The directions were gathered before any branch ran, so an earlier branch may have taken a
  // later target. The check at the top of selectCell then returns the count unchanged.
  for (int d : picked) {
    if (toSelectCount <= 0) break;
    int nr = r, nc = c;
    if (d == DIRECTION_LEFT)
      nc = c - 1;
    else if (d == DIRECTION_BOTTOM)
      nr = r - 1;
    else if (d == DIRECTION_RIGHT)
      nc = c + 1;
    else
      nr = r + 1;
    toSelectCount = selectCell(nr, nc, toSelectCount, fillNumber);
  }
  return toSelectCount;
}

void BlocksLevelGenerator::fillCells() {
  for (std::array<int, 2> cell = getOneEmptyCell(cellsStatus); cell[0] >= 0;
       cell = getOneEmptyCell(cellsStatus)) {
    ++currentTakedIndex;
    // The budget covers all free cells, so only the random choice of directions limits the growth.
    // One connected remainder can therefore end up under several ids, which
    // mergeCellsIfPiecesExceed reduces to one. Every round takes at least its start cell, so the
    // loop ends.
    selectCell(cell[0], cell[1], getCanSelectedCellsCount(), currentTakedIndex);
  }
}

// Reduces the ids created in this pass to a single one: the largest new piece is kept and each
// other joins a random neighbour.
void BlocksLevelGenerator::mergeCellsIfPiecesExceed(int32_t oriPieceIndex, int32_t newPieceEndIndex) {
  // With one new id, or none, there is nothing to merge.
  if (newPieceEndIndex == oriPieceIndex + 1 || oriPieceIndex == currentTakedIndex) return;
  const int32_t first = oriPieceIndex + 1;
  int32_t keep = first;
  int keepCount = -1;
  for (int32_t id = first; id <= newPieceEndIndex; ++id) {
    const int count = getPieceCellsCount(id);
    Log("==================index: " + std::to_string(id) + "cellCount" + std::to_string(count));
    if (count > keepCount) {
      keep = id;
      keepCount = count;
    }
  }
  for (int32_t id = first; id <= newPieceEndIndex; ++id) {
    if (id == keep) continue;
    // Neighbours are looked up afresh for each id because earlier merges change them. With new ids
    // 5, 6 and 7 and 6 kept, 5 may join 7, and 7 then moves on with the cells of both.
    const std::vector<int32_t> nearby = getNearbyNumbers(id);
    if (nearby.empty()) continue;  // a piece alone on the board has nothing to join
    const int pick =
        std::clamp(random_(0, static_cast<int>(nearby.size())), 0, static_cast<int>(nearby.size()) - 1);
    replaceCellNumber(id, nearby[static_cast<size_t>(pick)]);
  }
  Log("==================noMergeCellIndex: " + std::to_string(keep));
  // Renaming the kept piece to the first new id closes the gap left by the merged ones: if 7
  // survives out of 5, 6 and 7, it becomes 5. getBiggestPieceIndex and the loop in generate both
  // depend on currentTakedIndex being the highest id in use.
  replaceCellNumber(keep, first);
  currentTakedIndex = first;
}

// Lists the ids that share a cell side with the piece. Each appears once however long the contact
// is, so a long border gives a neighbour no better chance in the merge.
std::vector<int32_t> BlocksLevelGenerator::getNearbyNumbers(int32_t id) const {
  const int n = side();
  std::vector<int32_t> out;
  auto add = [&](int r, int c) {
    if (r < 0 || c < 0 || r >= n || c >= n) return;
    const int32_t v = at(r, c);
    if (v == STATUS_NO_CELL || v == STATUS_NOT_TAKED || v == id) return;
    if (std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
  };
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      if (at(r, c) != id) continue;
      add(r - 1, c);
      add(r + 1, c);
      add(r, c - 1);
      add(r, c + 1);
    }
  return out;
}

// Closes the gap after an id has gone: with startIndex 4, ids 4, 5, 6 become 3, 4, 5. Id 3 must be
// vacant, or two pieces would become one.
void BlocksLevelGenerator::decreaseOneForCells(int32_t startIndex) {
  for (auto& row : cellsStatus)
    for (int32_t& v : row)
      if (v >= startIndex) --v;
}

std::string BlocksLevelGenerator::logCellStatus(const BlocksGrid& grid) {
  std::string out;
  // Rows are printed in reverse so that the text shows the board the right way up.
  for (auto row = grid.rbegin(); row != grid.rend(); ++row) {
    out += "\n";
    for (int32_t v : *row) out += " " + std::to_string(v);
  }
  return out;
}

// ---- Piece extraction ----

std::vector<BlocksPieceData> BlocksLevelGenerator::generatePieceData(const BlocksLevelData& levelData) {
  return generatePieceData(levelData.getCellsStatus());
}

BlocksGrid BlocksLevelGenerator::getInitCells(int n) {
  return BlocksGrid(static_cast<size_t>(std::max(0, n)),
                    std::vector<int32_t>(static_cast<size_t>(std::max(0, n)), STATUS_NO_CELL));
}

std::vector<BlocksPieceData> BlocksLevelGenerator::generatePieceData(const BlocksGrid& rows) {
  const int n = static_cast<int>(rows.size());
  // The ordered map returns the pieces in ascending id order, whatever order the scan meets them
  // in.
  std::map<int32_t, BlocksPieceData> pieces;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n && c < static_cast<int>(rows[static_cast<size_t>(r)].size()); ++c) {
      const int32_t v = rows[static_cast<size_t>(r)][static_cast<size_t>(c)];
      if (!IsPiece(v)) continue;
      auto [it, made] = pieces.try_emplace(v);
      BlocksPieceData& p = it->second;
      if (made) {
        // A piece first gets a board-sized grid holding only its own cells, so cells of other
        // pieces inside its bounding box stay STATUS_NO_CELL after the crop.
        p.cellsStatus = getInitCells(n);
        p.pieceIndex = v;
        p.rowCount = n;
        p.columnCount = n;
      }
      p.cellsStatus[static_cast<size_t>(r)][static_cast<size_t>(c)] = v;
    }
  std::vector<BlocksPieceData> out;
  out.reserve(pieces.size());
  for (auto& [id, p] : pieces) {
    int minR = n, maxR = -1, minC = n, maxC = -1;
    for (int r = 0; r < n; ++r)
      for (int c = 0; c < n; ++c)
        if (p.cellsStatus[static_cast<size_t>(r)][static_cast<size_t>(c)] != STATUS_NO_CELL) {
          minR = std::min(minR, r);
          maxR = std::max(maxR, r);
          minC = std::min(minC, c);
          maxC = std::max(maxC, c);
        }
    // Hands over the lower-left cell of the bounding box, which the crop below would otherwise
    // lose. Cells (2,3), (3,3) and (3,4) give row 2, column 3 and a box of 2 by 2.
    p.setCorrectRowColumn(minR, minC);
    BlocksGrid box;
    for (int r = minR; r <= maxR; ++r) {
      const auto& row = p.cellsStatus[static_cast<size_t>(r)];
      box.emplace_back(row.begin() + minC, row.begin() + maxC + 1);
    }
    p.cellsStatus = std::move(box);
    p.rowCount = maxR - minR + 1;
    p.columnCount = maxC - minC + 1;
    out.push_back(std::move(p));
  }
  return out;
}

// ---- Outline tracing ----

std::vector<std::vector<BlocksPoint3>> BlocksLevelGenerator::getSelectColliderPos1(
    const BlocksGrid& cellStatus, float cellWidth) {
  const BlocksGrid grid = cellStatus;  // works on its own copy
  const int n = static_cast<int>(grid.size());
  // Corners are numbered x + y * stride, one more per row than there are cells: on a 9 by 9 board
  // corner (3, 2) is 23. An edge belongs to the outline when exactly one of its two cells is a
  // piece cell.
  const int stride = n + 1;
  auto board = [&](int r, int c) {
    return r >= 0 && c >= 0 && r < n && c < static_cast<int>(grid[static_cast<size_t>(r)].size()) &&
           IsPiece(grid[static_cast<size_t>(r)][static_cast<size_t>(c)]);
  };
  // Edge (x, y)-(x + 1, y) lies between cell (y, x) above and (y - 1, x) below; edge
  // (x, y)-(x, y + 1) between cell (y, x) on its right and (y, x - 1) on its left.
  auto horizontal = [&](int x, int y) {
    return x >= 0 && x < n && y >= 0 && y <= n && board(y, x) != board(y - 1, x);
  };
  auto vertical = [&](int x, int y) {
    return y >= 0 && y < n && x >= 0 && x <= n && board(y, x) != board(y, x - 1);
  };
  auto canGoRight = [&](int x, int y) { return horizontal(x, y); };
  auto canGoUp = [&](int x, int y) { return vertical(x, y); };
  auto canGoLeft = [&](int x, int y) { return horizontal(x - 1, y); };
  auto canGoBottom = [&](int x, int y) { return vertical(x, y - 1); };

  // Holds the corners no line has covered yet, without duplicates. Each round of the loop below
  // starts at the front one.
  std::vector<int> boundary;
  auto addPoint = [&](int index) {
    if (std::find(boundary.begin(), boundary.end(), index) == boundary.end()) boundary.push_back(index);
  };
  for (int y = 0; y <= n; ++y)
    for (int x = 0; x <= n; ++x) {
      if (horizontal(x, y)) {
        addPoint(x + y * stride);
        addPoint(x + 1 + y * stride);
      }
      if (vertical(x, y)) {
        addPoint(x + y * stride);
        addPoint(x + (y + 1) * stride);
      }
    }

  // Refuses a step to a corner already walked, but only while the current corner has been visited
  // more than once. That happens where cells touch diagonally and four edges meet: the second
  // visit must take the arm not yet used. On a first visit the step stays allowed, otherwise a
  // walk could never close on its start.
  auto hasGone = [](const std::vector<int>& points, int target) {
    if (points.size() < 2) return false;
    if (std::find(points.begin(), points.end(), target) == points.end()) return false;
    return std::count(points.begin(), points.end(), points.back()) > 1;
  };

  std::vector<std::vector<BlocksPoint3>> out;
  // A cap of about four steps per corner, 404 on a 9 by 9 board, so a walk that fails to close
  // still ends.
  const size_t stepLimit = static_cast<size_t>(4 * stride * stride + 4);
  while (!boundary.empty()) {
    std::vector<int> walk{boundary.front()};
    int previous = 0;  // 1 right, 2 up, 3 left, 4 down
    while (walk.size() < stepLimit) {
      const int x = walk.back() % stride, y = walk.back() / stride;
      int taken = 0, target = -1;
      // Tries right, up, left, down and takes the first that follows an outline edge without
      // turning straight back. A lone cell at the origin yields (0,0), (w,0), (w,w), (0,w), (0,0):
      // anticlockwise, with the start repeated at the end.
      for (int dir = 1; dir <= 4 && !taken; ++dir) {
        if ((dir == 1 && previous == 3) || (dir == 3 && previous == 1) || (dir == 2 && previous == 4) ||
            (dir == 4 && previous == 2))
          continue;
        int t = -1;
        if (dir == 1 && canGoRight(x, y)) t = x + 1 + y * stride;
        if (dir == 2 && canGoUp(x, y)) t = x + (y + 1) * stride;
        if (dir == 3 && canGoLeft(x, y)) t = x - 1 + y * stride;
        if (dir == 4 && canGoBottom(x, y)) t = x + (y - 1) * stride;
        if (t < 0 || hasGone(walk, t)) continue;
        taken = dir;
        target = t;
      }
      if (!taken) break;
      walk.push_back(target);
      previous = taken;
      if (target == walk.front()) break;
    }
    std::vector<BlocksPoint3> line;
    line.reserve(walk.size());
    for (int p : walk) {
      line.push_back(
          {static_cast<float>(p % stride) * cellWidth, static_cast<float>(p / stride) * cellWidth, 0});
      // Removing the walked corners lets the outer loop end, since at least the start goes each
      // time. What remains, such as the rim of a hole, becomes a line of its own. A corner that
      // occurs twice in the walk is already gone the second time.
      auto it = std::find(boundary.begin(), boundary.end(), p);
      if (it != boundary.end()) boundary.erase(it);
    }
    out.push_back(std::move(line));
  }
  return out;
}

// ---- Edge walk over edge cells ----

bool BlocksLevelGenerator::isCellOnEdge(const BlocksGrid& grid, int r, int c) {
  const int n = static_cast<int>(grid.size());
  auto board = [&](int rr, int cc) {
    return rr >= 0 && cc >= 0 && rr < n && cc < static_cast<int>(grid[static_cast<size_t>(rr)].size()) &&
           grid[static_cast<size_t>(rr)][static_cast<size_t>(cc)] != STATUS_NO_CELL;
  };
  if (!board(r, c)) return false;
  if (r == 0 || c == 0 || r == n - 1 || c == n - 1) return true;
  // Diagonal neighbours count too. If only (0,0) is missing, cell (1,1) has all four side
  // neighbours but still becomes an edge cell, which lets the walk get from (0,1) to (1,0) by side
  // steps.
  for (int dr = -1; dr <= 1; ++dr)
    for (int dc = -1; dc <= 1; ++dc)
      if ((dr || dc) && !board(r + dr, c + dc)) return true;
  return false;
}

void BlocksLevelGenerator::findEdgeCollider(int r, int c, BlocksGrid& grid, std::vector<BlocksPoint3>& out,
                                            float w) {
  // Expects edge cells already marked statusEdge and consumes those marks in the caller's grid.
  // The start cell is not marked as visited, so the walk can enter it last and close the ring.
  const int n = static_cast<int>(grid.size());
  auto edgeAt = [&](int rr, int cc) {
    return rr >= 0 && cc >= 0 && rr < n && cc < static_cast<int>(grid[static_cast<size_t>(rr)].size()) &&
           grid[static_cast<size_t>(rr)][static_cast<size_t>(cc)] == statusEdge;
  };
  auto corner = [&](int x, int y) {
    out.push_back({static_cast<float>(x) * w, static_cast<float>(y) * w, 0});
  };
  // An iterative walk: every step marks the cell it enters, so it ends.
  for (;;) {
    // Right, up, left, down is the order of preference. Each step adds the two ends of the entered
    // cell's outer side for an anticlockwise walk: bottom, right, top or left. On a straight run
    // the shared corner is listed twice, as (1,0), (2,0), (2,0), (3,0).
    if (edgeAt(r, c + 1)) {
      ++c;
      corner(c, r), corner(c + 1, r);
    } else if (edgeAt(r + 1, c)) {
      ++r;
      corner(c + 1, r), corner(c + 1, r + 1);
    } else if (edgeAt(r, c - 1)) {
      --c;
      corner(c + 1, r + 1), corner(c, r + 1);
    } else if (edgeAt(r - 1, c)) {
      --r;
      corner(c, r + 1), corner(c, r);
    } else {
      return;
    }
    grid[static_cast<size_t>(r)][static_cast<size_t>(c)] = statusSelected;
  }
}

std::vector<BlocksPoint3> BlocksLevelGenerator::getSelectColliderPos(
    const BlocksGrid& cellStatus, float w, const std::function<void(const std::string&)>& log) {
  BlocksGrid copy = cellStatus;
  if (log) log("==========寻找边缘前" + logCellStatus(copy));
  int firstRow = -1, firstColumn = -1;
  for (int r = 0; r < static_cast<int>(copy.size()); ++r)
    for (int c = 0; c < static_cast<int>(copy[static_cast<size_t>(r)].size()); ++c)
      if (isCellOnEdge(cellStatus, r, c)) {
        copy[static_cast<size_t>(r)][static_cast<size_t>(c)] = statusEdge;
        if (firstRow < 0) firstRow = r, firstColumn = c;
      }
  if (log) log("==========寻找边缘后" + logCellStatus(copy));
  std::vector<BlocksPoint3> out;
  // One walk is made, from the lowest and then leftmost edge cell, so the result is a single list
  // of points, unlike the several lines of getSelectColliderPos1. A grid without edge cells gives
  // an empty list.
  if (firstRow >= 0) findEdgeCollider(firstRow, firstColumn, copy, out, w);
  return out;
}
