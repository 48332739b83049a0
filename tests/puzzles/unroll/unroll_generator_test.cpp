// The level generator's steps: the bounded track search, the fill, the shuffle and the
// record, with the designer's refusals, over many seeds.
#include <gtest/gtest.h>

#include <set>

#include "puzzles/lines/unroll/rules/LevelGeneratorModel.h"

namespace {

using namespace UnrollBall;

// Runs FindTrack alone first, then the whole LevelGeneratorModel, and last UndoSlides on hand-made
// boards. The model's steps share one board and go in order: SetCellSize, GeneratePoint, FindPath,
// FillEmptyCell, ShufflePointsOnPath; GenerateLevelData can take a record once there is a track.
// FindPath and FillEmptyCell answer with an empty string on success and a gentext message on
// refusal. The helper here accepts a path when its cells lie on the board, none repeats and each
// is a neighbour of the one before. Fixed seeds make a failing case repeatable.
bool SelfAvoidingChain(const std::vector<Point>& path, int size) {
  std::set<Point> seen;
  for (size_t i = 0; i < path.size(); ++i) {
    if (!Codec{size}.Inside(path[i]) || !seen.insert(path[i]).second) return false;
    if (i > 0 && !GameUtils::IsPointNext(path[i - 1], path[i])) return false;
  }
  return true;
}

TEST(UnrollTrackSearch, FindsSelfAvoidingTracksOfExactlyTheAskedLength) {
  for (int size = 4; size <= 8; ++size) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
      // Sizes differ by less than 31, so every pair of size and seed gets its own generator seed:
      // seed 1 gives 35 to 39, seed 2 starts at 66.
      Rng rng(seed * 31u + static_cast<uint32_t>(size));
      const Point start(Pick(rng, size), Pick(rng, size));
      // On a 4 x 4 board the bound is 16 * 3 / 4 - 1 = 11, so Pick adds 0 to 10 and the length
      // runs from 2 to 12.
      const int length = 2 + Pick(rng, size * size * 3 / 4 - 1);  // 2 .. three quarters of the board
      TrackSearch t = FindTrack(size, start, length, rng);
      ASSERT_TRUE(t.ok()) << "size " << size << " seed " << seed << ": " << t.error;
      EXPECT_EQ(static_cast<int>(t.path.size()), length);
      EXPECT_EQ(t.path.front(), start);
      EXPECT_TRUE(SelfAvoidingChain(t.path, size)) << "size " << size << " seed " << seed;
    }
  }
}

// Neighbouring cells alternate in colour like a chessboard. A 5 x 5 board has 13 cells of the
// corners' colour and 12 of the other, so a full track must start on the corners' colour; 4 x 4
// has 8 of each.
TEST(UnrollTrackSearch, CoversWholeSmallBoardsFromACorner) {
  for (int size = 4; size <= 5; ++size) {
    Rng rng(static_cast<uint32_t>(size));
    TrackSearch t = FindTrack(size, Point(0, 0), size * size, rng);
    ASSERT_TRUE(t.ok()) << t.error;
    EXPECT_TRUE(SelfAvoidingChain(t.path, size));
  }
}

TEST(UnrollTrackSearch, RefusesOrReportsInsteadOfRetryingForEver) {
  Rng rng(3);
  // The refused requests are one cell more than the 16 on the board, a track of a single cell, and
  // a start off the board.
  EXPECT_FALSE(FindTrack(4, Point(0, 0), 17, rng).ok());
  EXPECT_NE(FindTrack(4, Point(0, 0), 17, rng).error.find("does not fit"), std::string::npos);
  EXPECT_FALSE(FindTrack(4, Point(0, 0), 1, rng).ok());
  EXPECT_FALSE(FindTrack(4, Point(9, 0), 5, rng).ok());
  // 3 x 3 from an edge cell: no track covers all 9 cells (colour count), the search ends.
  TrackSearch none = FindTrack(3, Point(1, 0), 9, rng);
  // Nine alternating cells need five of the starting colour, but (1, 0) has the colour that only
  // four cells share.
  EXPECT_FALSE(none.ok());
  EXPECT_FALSE(none.error.empty());
  // A budget too small for the search is reported as such.
  TrackSearch cut = FindTrack(8, Point(0, 0), 64, rng, 5);
  EXPECT_FALSE(cut.ok());
  EXPECT_NE(cut.error.find("within 5 steps"), std::string::npos) << cut.error;
  // The count may pass the budget by one step, hence 6 for a budget of 5.
  EXPECT_LE(cut.expanded, 6);
}

TEST(UnrollGeneratorModel, StepsRefuseOutOfOrder) {
  Rng rng(11);
  LevelGeneratorModel g;
  g.SetCellSize(4);
  EXPECT_EQ(g.FindPath(rng), gentext::kNeedPoint);
  EXPECT_EQ(g.FillEmptyCell(rng), gentext::kNeedPoint);
  g.GeneratePoint(rng);
  EXPECT_EQ(g.FillEmptyCell(rng), gentext::kNeedPath);
  EXPECT_EQ(g.CanShuffle(), gentext::kNeedPath);
  g.pathPointCount = 6;
  ASSERT_EQ(g.FindPath(rng), "");
  EXPECT_EQ(g.CanShuffle(), gentext::kNeedFill);
  // The flag is set by hand to mimic a search still running; it has to be cleared again before the
  // fill below can succeed.
  g.isPathFinding = true;
  EXPECT_EQ(g.FindPath(rng), gentext::kPathFinding);
  EXPECT_EQ(g.FillEmptyCell(rng), gentext::kWaitPath);
  g.isPathFinding = false;
  ASSERT_EQ(g.FillEmptyCell(rng), "");
  g.isShuffling = true;
  EXPECT_EQ(g.CanShuffle(), gentext::kShuffling);
  g.isShuffling = false;
  std::string error;
  EXPECT_FALSE(g.ShufflePointsOnPath(rng, &error).empty());
  EXPECT_EQ(error, "");
  EXPECT_EQ(g.FillEmptyCell(rng), gentext::kNoFillAfterShuffle);
  // A track longer than the board is reported, not retried.
  g.pathPointCount = 17;
  // rfind with position 0 only matches at the start, so this is a prefix test and the message may
  // go on with details.
  EXPECT_EQ(g.FindPath(rng).rfind(gentext::kPathFailed, 0), 0u);
  // A flag left set after a failure would make the next FindPath answer kPathFinding.
  EXPECT_FALSE(g.isPathFinding);
}

TEST(UnrollGeneratorModel, FillLeavesExactlyTheAskedEmptyCells) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    Rng rng(seed);
    LevelGeneratorModel g;
    g.SetCellSize(4 + static_cast<int>(seed % 3));
    g.pathPointCount = 6;
    g.emptyCellCount = 2 + static_cast<int>(seed % 3);
    g.distractionCount = static_cast<int>(seed % 5);
    g.GeneratePoint(rng);
    ASSERT_EQ(g.FindPath(rng), "");
    // Seed 1 gives a 5 x 5 board with 3 empty cells and 1 distraction: 25 - 6 = 19 cells are free
    // of the track, 16 get filled, and the first of those holds a track piece.
    const int freeCells = g.cellSize * g.cellSize - 6;
    ASSERT_EQ(g.FillEmptyCell(rng), "");
    EXPECT_EQ(static_cast<int>(g.EmptyCells().size()), g.emptyCellCount);
    ASSERT_EQ(static_cast<int>(g.tempFillPoints.size()), freeCells - g.emptyCellCount);
    // The first distractionCount filled cells carry track pieces, the rest blank tiles.
    for (size_t i = 0; i < g.tempFillPoints.size(); ++i) {
      const int v = g.Value(g.tempFillPoints[i]);
      if (static_cast<int>(i) < g.distractionCount)
        EXPECT_TRUE(v == 2 || v == 3 || v == 4 || v == 5 || v == 10 || v == 11);
      else
        EXPECT_EQ(v, 1);
    }
    // A second fill replaces the first.
    ASSERT_EQ(g.FillEmptyCell(rng), "");
    EXPECT_EQ(static_cast<int>(g.EmptyCells().size()), g.emptyCellCount);
  }
}

TEST(UnrollGeneratorModel, ShuffleNeverMovesALockAndUndoingItReconnects) {
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    Rng rng(seed * 7u);
    LevelGeneratorModel g;
    g.SetCellSize(4 + static_cast<int>(seed % 3));
    // The tightest mix, as with seed 3, is a 4 x 4 board with an 8-cell track and 3 empty cells.
    // That still leaves 5 filled tiles, so tempFillPoints.front() below exists.
    g.pathPointCount = 5 + static_cast<int>(seed % 6);
    g.emptyCellCount = 2 + static_cast<int>(seed % 2);
    g.distractionCount = 2;
    g.GeneratePoint(rng);
    ASSERT_EQ(g.FindPath(rng), "");
    ASSERT_EQ(g.FillEmptyCell(rng), "");
    // A designer's lock on one filled tile.
    const Point extra = g.tempFillPoints.front();
    ASSERT_TRUE(g.AddOrRemoveLock(extra));
    // Taken after the fill and before the shuffle, this is the solved board that the undo must
    // bring back.
    const std::vector<int> before = g.values;
    std::string error;
    const auto moves = g.ShufflePointsOnPath(rng, &error);
    ASSERT_EQ(error, "");
    EXPECT_TRUE(g.hasShuffed);
    for (const Point& p : g.lockPoints)
      EXPECT_EQ(g.Value(p), before[static_cast<size_t>(g.codec().PointToIndex(p))]);
    for (const SlideMove& m : moves) EXPECT_FALSE(g.IsLocked(m.from)) << "seed " << seed;
    auto level = g.GenerateLevelData();
    ASSERT_TRUE(level);
    std::vector<int> undone = level->items;
    // The undo works on a copy of the record's items and is given the record's locks, so a move
    // that touched a locked tile would be refused here.
    ASSERT_TRUE(UndoSlides(g.cellSize, undone, level->locked, moves)) << "seed " << seed;
    // Comparing whole boards also covers the filler tiles and empty cells, which a connected path
    // alone would not show.
    EXPECT_EQ(undone, before);
    EXPECT_TRUE(GameUtils::FindConnectedPath(g.cellSize, undone, level->start, level->end))
        << "seed " << seed;
  }
}

TEST(UnrollGeneratorModel, RecordRightAfterTheTrackIsTheSolvedBoard) {
  Rng rng(5);
  LevelGeneratorModel g;
  g.SetCellSize(4);
  EXPECT_FALSE(g.GenerateLevelData());
  g.GeneratePoint(rng);
  EXPECT_FALSE(g.GenerateLevelData());  // no track, no lock
  ASSERT_EQ(g.FindPath(rng), "");
  auto level = g.GenerateLevelData();
  ASSERT_TRUE(level);
  // Nothing has been filled or shuffled yet, so the board holds just the track. The two locks are
  // the start and the end.
  EXPECT_EQ(level->items, level->hints);
  EXPECT_EQ(level->locked.size(), 2u);
  EXPECT_TRUE(GameUtils::FindConnectedPath(4, level->items, level->start, level->end));
  // Taking a second record shows that the first one left the model unchanged.
  auto again = g.GenerateLevelData();
  EXPECT_TRUE(GameUtils::IsSameLevel(&*level, &*again));
  // The start and end cannot be unlocked; an empty cell cannot be locked.
  EXPECT_FALSE(g.AddOrRemoveLock(*g.startPoint));
  EXPECT_FALSE(g.AddOrRemoveLock(*g.endPoint));
  const auto empty = g.EmptyCells();
  ASSERT_FALSE(empty.empty());
  EXPECT_FALSE(g.AddOrRemoveLock(empty.front()));
}

TEST(UnrollGeneratorModel, UndoRefusesIllegalSlides) {
  std::vector<int> items = {1, 0, 0, 1};  // 2 x 2: (0,0)=1 (0,1)=0 (1,0)=0 (1,1)=1
  // The recorded slide (0,0)->(0,1) left (0,0) empty; undoing moves (0,1) back.
  std::vector<int> board = {0, 1, 0, 1};
  EXPECT_TRUE(UndoSlides(2, board, {}, {{Point(0, 0), Point(0, 1)}}));
  EXPECT_EQ(board, items);
  // UndoSlides writes to the board it is given, so each case starts from a fresh one. Locks are
  // cell indices, x * size + y: index 1 is (0, 1), where the tile to move back lies.
  board = {0, 1, 0, 1};
  EXPECT_FALSE(UndoSlides(2, board, {1}, {{Point(0, 0), Point(0, 1)}}));  // a locked tile
  board = {1, 1, 0, 1};
  EXPECT_FALSE(UndoSlides(2, board, {}, {{Point(0, 0), Point(0, 1)}}));  // target occupied
  board = {0, 1, 0, 1};
  EXPECT_FALSE(UndoSlides(2, board, {}, {{Point(1, 1), Point(0, 0)}}));  // not neighbours
}

}  // namespace
