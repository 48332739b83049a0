// Track geometry and the connection walk of the unroll-ball rules, and record validation.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

#include "puzzles/lines/unroll/rules/GameUtils.h"

namespace {

using namespace UnrollBall;

// Boards are drawn as rows of these constants, turned into record order by FromRows and handed to
// the GameUtils rules, whose results are compared with values worked out by hand. The
// parameterised ConnectionWalk suite runs one walk per WalkCase, while the geometry tests ask
// about single tiles, mostly one at (2, 2) and its direct neighbours. The record tests damage
// copies of a sound level and look for part of the message ValidateLevel returns. Each test builds
// its own data, so their order does not matter. The numbers here must agree with the tile values
// the rules use.
constexpr int E = 0, B = 1, LT = 2, LB = 3, RT = 4, RB = 5, RL = 6, RR = 7, RTOP = 8, RBOT = 9, V = 10,
              H = 11;

// A 4 x 4 board from rows as one reads them (row 0 first), turned into record order.
std::vector<int> FromRows(const std::vector<std::vector<int>>& rows) {
  // The row count alone sets the board size, so each row must hold at least that many entries. A
  // cell lands at x * n + y, which puts columns one after another: on a 4 x 4 board rows[3][0]
  // goes to index 3 and rows[0][3] to index 12.
  const int n = static_cast<int>(rows.size());
  std::vector<int> v(static_cast<size_t>(n * n));
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      v[static_cast<size_t>(x * n + y)] = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
  return v;
}

struct WalkCase {
  // Also becomes part of the test's name once other characters are replaced, so two cases must
  // still differ after that.
  const char* name;
  std::vector<std::vector<int>> rows;
  int start, end;
  bool connected;
  std::vector<int> path;  // cell indexes, when connected
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class ConnectionWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(ConnectionWalk, FollowsTheTrack) {
  const WalkCase& c = GetParam();
  const auto values = FromRows(c.rows);
  const auto path = GameUtils::FindConnectedPath(static_cast<int>(c.rows.size()), values, c.start, c.end);
  // A fatal check, because the code below dereferences the path. Refused cases stop after it, so
  // their empty `path` is not compared.
  ASSERT_EQ(path.has_value(), c.connected) << c.name;
  if (!path) return;
  std::vector<int> indexes;
  // Points go back to indexes by the same x * n + y as in FromRows. In "curves and a row" the last
  // tile is at x 3, y 2, so it becomes 3 * 4 + 2 = 14. A found path lists the end cell twice,
  // which the expected lists repeat.
  for (const Point& p : *path) indexes.push_back(p.x * static_cast<int>(c.rows.size()) + p.y);
  EXPECT_EQ(indexes, c.path) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    UnrollWalk, ConnectionWalk,
    ::testing::Values(
        // Start at index 0 pointing down, a straight column, the end at index 3 open upward.
        WalkCase{"straight column",
                 {{RBOT, B, B, B}, {V, B, B, B}, {V, B, E, B}, {RTOP, B, B, E}},
                 0,
                 3,
                 true,
                 {0, 1, 2, 3, 3}},
        WalkCase{"curves and a row",
                 {{RR, H, LB, B}, {B, B, V, B}, {B, E, RT, RL}, {B, B, B, E}},
                 0,
                 14,
                 true,
                 {0, 4, 8, 9, 10, 14, 14}},
        // CircleLeftTop entered from below: its open sides are left and top.
        WalkCase{"closed side entry",
                 {{RBOT, B, B, B}, {LT, B, B, B}, {B, B, E, B}, {B, B, B, E}},
                 0,
                 3,
                 false,
                 {}},
        WalkCase{"blank tile on the path",
                 {{RBOT, B, B, B}, {V, B, B, B}, {B, B, E, B}, {RTOP, B, B, E}},
                 0,
                 3,
                 false,
                 {}},
        WalkCase{"empty cell on the path",
                 {{RBOT, B, B, B}, {V, B, B, B}, {E, B, B, B}, {RTOP, B, B, E}},
                 0,
                 3,
                 false,
                 {}},
        // The walk reaches the end cell, but its end piece faces away from the track.
        WalkCase{"end facing away",
                 {{RBOT, B, B, B}, {V, B, B, B}, {V, B, E, B}, {RBOT, B, B, E}},
                 0,
                 3,
                 false,
                 {}},
        WalkCase{"start pointing off the board",
                 {{RTOP, B, B, B}, {V, B, B, B}, {V, B, E, B}, {RTOP, B, B, E}},
                 0,
                 3,
                 false,
                 {}},
        WalkCase{"a ray in the middle",
                 {{RBOT, B, B, B}, {RBOT, B, B, B}, {V, B, E, B}, {RTOP, B, B, E}},
                 0,
                 3,
                 false,
                 {}}),
    [](const auto& info) {
      std::string s = info.param.name;
      // GoogleTest accepts only letters, digits and underscores here, so "straight column" becomes
      // "straight_column". The cast matters because isalnum is undefined for negative char values.
      for (char& ch : s)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s;
    });

TEST(UnrollGeometry, DetermineItemTypeJoinsNeighbours) {
  // y grows downwards: (2, 1) is above this tile and (2, 3) below it. The curve checks name the
  // vertical neighbour first in some calls and second in others, so the result must not depend on
  // a fixed order of the two.
  const Point p(2, 2);
  EXPECT_EQ(GameUtils::DetermineItemType(p, Point(2, 1), Point(2, 3)), ItemType::LineVertical);
  EXPECT_EQ(GameUtils::DetermineItemType(p, Point(1, 2), Point(3, 2)), ItemType::LineHorizontal);
  EXPECT_EQ(GameUtils::DetermineItemType(p, Point(1, 2), Point(2, 1)), ItemType::CircleLeftTop);
  EXPECT_EQ(GameUtils::DetermineItemType(p, Point(2, 3), Point(1, 2)), ItemType::CircleLeftBottom);
  EXPECT_EQ(GameUtils::DetermineItemType(p, Point(3, 2), Point(2, 1)), ItemType::CircleRightTop);
  EXPECT_EQ(GameUtils::DetermineItemType(p, Point(2, 3), Point(3, 2)), ItemType::CircleRightBottom);
  // With one neighbour absent the tile is an end piece, and the ray points at the neighbour that
  // remains, whichever argument holds it.
  EXPECT_EQ(GameUtils::DetermineItemType(p, std::nullopt, Point(2, 1)), ItemType::RayTop);
  EXPECT_EQ(GameUtils::DetermineItemType(p, Point(1, 2), std::nullopt), ItemType::RayLeft);
  // Written out as try and catch because EXPECT_THROW would check the type but not the message.
  // FAIL() is reached only if the call returns.
  try {
    GameUtils::DetermineItemType(p, std::nullopt, std::nullopt);
    FAIL() << "no neighbour must throw";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Bad argument!");
  }
}

TEST(UnrollGeometry, LeavingATile) {
  // The second argument is the cell the track comes from, and the result is the cell it goes on
  // to. An LT tile entered from the left at (1, 2) leads up to (2, 1), and entered from above it
  // leads back to the left.
  const Point p(2, 2);
  // Curves: in horizontally, out through top or bottom; in vertically, out left or right.
  EXPECT_EQ(GameUtils::FindNextPointByType(p, Point(1, 2), LT), Point(2, 1));
  EXPECT_EQ(GameUtils::FindNextPointByType(p, Point(2, 1), LT), Point(1, 2));
  EXPECT_EQ(GameUtils::FindNextPointByType(p, Point(3, 2), RB), Point(2, 3));
  EXPECT_EQ(GameUtils::FindNextPointByType(p, Point(2, 3), RB), Point(3, 2));
  EXPECT_EQ(GameUtils::FindNextPointByType(p, Point(2, 3), V), Point(2, 1));
  EXPECT_EQ(GameUtils::FindNextPointByType(p, Point(2, 1), V), Point(2, 3));
  EXPECT_EQ(GameUtils::FindNextPointByType(p, Point(3, 2), H), Point(1, 2));
  // A ray has one open side. Entered through it, the track ends there, so no next point is
  // returned; a blank tile has no way through either.
  EXPECT_FALSE(GameUtils::FindNextPointByType(p, Point(3, 2), RR));
  EXPECT_FALSE(GameUtils::FindNextPointByType(p, Point(3, 2), B));
  // Without a previous cell this is the start of a walk, and the ray itself gives the direction.
  EXPECT_EQ(GameUtils::FindNextPointByType(p, std::nullopt, RL), Point(1, 2));
}

TEST(UnrollGeometry, StartConnectionAndRandomStart) {
  // The start must be a ray, and the next tile must be open on the side facing it. A ray to the
  // left needs a neighbour open on its right, which CircleRightTop has and CircleLeftTop lacks.
  // Two vertical lines would join, but a line is no start piece.
  EXPECT_TRUE(GameUtils::IsStartPointConnected({}, ItemType::RayLeft, {}, ItemType::CircleRightTop));
  EXPECT_FALSE(GameUtils::IsStartPointConnected({}, ItemType::RayLeft, {}, ItemType::CircleLeftTop));
  EXPECT_TRUE(GameUtils::IsStartPointConnected({}, ItemType::RayBottom, {}, ItemType::LineVertical));
  EXPECT_FALSE(GameUtils::IsStartPointConnected({}, ItemType::LineVertical, {}, ItemType::LineVertical));
  // The fixed seed makes the 200 draws repeat from run to run. They all come from one generator,
  // so its state moves on between them.
  Rng rng(7);
  for (int i = 0; i < 200; ++i) {
    // The top-left corner only allows pieces pointing right or down.
    const ItemType t = GameUtils::GenerateItemTypeForStart(Point(0, 0), 4, rng);
    EXPECT_TRUE(t == ItemType::RayRight || t == ItemType::RayBottom);
  }
}

TEST(UnrollRecords, ValidationRefusesDamagedRecords) {
  UnrollBallLevel ok;
  ok.items = FromRows({{RBOT, B, B, B}, {V, B, B, B}, {V, B, E, B}, {RTOP, B, B, E}});
  ok.hints = ok.items;
  ok.start = 0;
  ok.end = 3;
  ok.locked = {0, 3};
  // An empty string means the record is sound. The damaged cases rely on this, since each changes
  // one thing in a copy of this level.
  EXPECT_EQ(ValidateLevel(ok), "");
  struct Case {
    const char* what;
    std::function<void(UnrollBallLevel&)> damage;
    std::string expect;
  };
  // Several values sit right at a limit: 16 is the first index past a 4 x 4 board, and 12 is one
  // above the highest tile value, H. Nine hints would fit a 3 x 3 board, so their count has to be
  // held against the items. Index 10 is x 2, y 2, the empty cell, which is inside the board but
  // cannot be a start.
  const std::vector<Case> cases = {
      {"15 items", [](UnrollBallLevel& l) { l.items.pop_back(); }, "Wrong items"},
      {"no items", [](UnrollBallLevel& l) { l.items.clear(); }, "Wrong items"},
      {"short hints", [](UnrollBallLevel& l) { l.hints.resize(9); }, "hints hold"},
      {"start outside", [](UnrollBallLevel& l) { l.start = 16; }, "start 16"},
      {"negative end", [](UnrollBallLevel& l) { l.end = -1; }, "end -1"},
      {"lock outside", [](UnrollBallLevel& l) { l.locked.push_back(40); }, "locked cell 40"},
      {"bad value", [](UnrollBallLevel& l) { l.items[5] = 12; }, "not a tile kind"},
      {"empty start", [](UnrollBallLevel& l) { l.start = 10; }, "start cell holds no tile"},
  };
  for (const auto& c : cases) {
    UnrollBallLevel l = ok;
    c.damage(l);
    // The expected text is matched as a part of the message, so wording around it may change.
    EXPECT_NE(ValidateLevel(l).find(c.expect), std::string::npos) << c.what << ": " << ValidateLevel(l);
  }
}

TEST(UnrollRecords, SameLevelIgnoresHints) {
  UnrollBallLevel a;
  a.items = {1, 0, 0, 1};
  a.hints = {1, 0, 0, 1};
  a.locked = {0};
  UnrollBallLevel b = a;
  // Every hint value stays valid in count but one set differs from the other, and the levels still
  // count as equal; the locked cells changed below do make a difference.
  b.hints = {0, 0, 0, 0};
  EXPECT_TRUE(GameUtils::IsSameLevel(&a, &b));
  b.locked = {3};
  EXPECT_FALSE(GameUtils::IsSameLevel(&a, &b));
  EXPECT_FALSE(GameUtils::IsSameLevel(&a, nullptr));
  // Two null levels are equal, while one null against a real level is not.
  EXPECT_TRUE(GameUtils::IsSameLevel(nullptr, nullptr));
}

}  // namespace
