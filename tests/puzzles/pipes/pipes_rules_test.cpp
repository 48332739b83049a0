// The pipe model: directions, piece tables, rotation, colours and mixing.
#include <gtest/gtest.h>

#include <cmath>

#include "puzzles/pipes/rules/PipeBase.h"

using namespace Plumber;
using D = EDirection;

// Pins down the pipe model without a scene: which sides a piece opens at each front, how a step
// turns it, how a piece is found from its sides, and how colours mix. Fronts run from 1 to 4 and
// select both the sides and the drawing angle, so the two tables must stay in step. Lookup goes
// the other way, from a set of sides and a role to a kind and a front. The expected values are
// written out by hand, so a change to a table has to be made here too.
TEST(PipeRules, PieceTablesGiveSidesAndAnglesPerFront) {
  struct Row {
    int kind;
    EPipeType role;
    std::vector<std::vector<D>> sides;  // fronts 1..4
    std::vector<float> angles;
  };
  // Fronts 1 and 3 of the straight open the same sides but have different angles, so it still
  // turns visibly at each step.
  const std::vector<Row> rows = {
      {1, EPipeType::First, {{D::East}, {D::West}, {D::South}, {D::North}}, {180, 0, 90, 270}},
      {2, EPipeType::Last, {{D::East}, {D::West}, {D::South}, {D::North}}, {180, 0, 90, 270}},
      {3, EPipeType::Normal, {{D::East, D::West}, {D::South, D::North}, {D::East, D::West}, {D::South, D::North}}, {0, -90, -180, -270}},
      {4, EPipeType::Normal, {{D::East, D::South}, {D::West, D::South}, {D::West, D::North}, {D::East, D::North}}, {0, 270, 180, 90}},
      {5, EPipeType::Normal,
       {{D::South, D::East, D::West}, {D::North, D::West, D::South}, {D::North, D::East, D::West}, {D::North, D::East, D::South}},
       {0, 270, 180, 90}},
  };
  for (const Row& r : rows) {
    auto p = MakePipe(r.kind);
    ASSERT_TRUE(p) << r.kind;
    EXPECT_EQ(p->GetPipeType(), r.role) << r.kind;
    EXPECT_EQ(p->CurrentFront(), 1);
    // -1 marks a target not set yet, while the current front already starts at 1.
    EXPECT_EQ(p->TargetFront(), -1);
    EXPECT_EQ(p->FrontCount(), 4);
    for (int f = 1; f <= 4; ++f) {
      // Fronts count from 1 and the rows from 0, hence f - 1. The vectors are compared in order,
      // so the order of the sides is fixed too.
      EXPECT_EQ(p->GetDirections(f), r.sides[static_cast<size_t>(f - 1)]) << "kind " << r.kind << " front " << f;
      EXPECT_FLOAT_EQ(p->GetEulerZ(f), r.angles[static_cast<size_t>(f - 1)]) << "kind " << r.kind << " front " << f;
    }
  }
  EXPECT_FALSE(MakePipe(0));
  EXPECT_FALSE(MakePipe(6));
  EXPECT_THROW(MakePipe(3)->GetEulerZ(5), std::out_of_range);
}

TEST(PipeRules, RotatableKindsTurnAQuarterClockwisePerStep) {
  // Kinds 1 and 2 are left out because their angles do not go in quarter turns: front 1 to 2 is
  // 180 to 0.
  for (int kind : {3, 4, 5}) {
    auto p = MakePipe(kind);
    for (int f = 1; f <= 4; ++f) {
      const float before = p->GetEulerZ(p->CurrentFront());
      p->DoNext();
      // Adding 720 keeps the value positive, since fmod keeps the sign of its first argument. For
      // the bend from front 1 to 2, 270 - 0 + 720 = 990, and 990 mod 360 = 270, which is -90.
      float diff = std::fmod(p->GetEulerZ(p->CurrentFront()) - before + 720.f, 360.f);
      EXPECT_FLOAT_EQ(diff, 270.f) << "kind " << kind << " from front " << f;
    }
  }
}

TEST(PipeRules, DoNextCyclesAndCursorCounts) {
  auto p = MakePipe(4);
  EXPECT_EQ(p->DoNext(), 2);
  p->SetCurrentFront(4);
  EXPECT_EQ(p->DoNext(), 1);
  p->SetCurrentFront(3);
  p->SetTargetFront(1);
  // Counts forward steps only: 3 to 4 to 1 is two. From 1 to 4 takes three, although 4 is one step
  // back.
  EXPECT_EQ(p->GetCurrentToTargetTimes(), 2);
  p->SetCurrentFront(1);
  p->SetTargetFront(4);
  EXPECT_EQ(p->GetCurrentToTargetTimes(), 3);
  p->SetTargetFront(1);
  EXPECT_EQ(p->GetCurrentToTargetTimes(), 0);
  EXPECT_TRUE(p->IsFinished());
}

TEST(PipeRules, FrontLookupAndConnectDirections) {
  // The order of the given sides does not matter. Fronts 1 and 3 both fit here, and the lower one
  // is returned.
  EXPECT_EQ(MakePipe(3)->GetFront({D::West, D::East}), 1);
  EXPECT_EQ(MakePipe(3)->GetFront({D::North, D::South}), 2);
  // A part of a front's sides is no match: the bend needs both of its sides named.
  EXPECT_EQ(MakePipe(4)->GetFront({D::East}), -1);
  EXPECT_EQ(MakePipe(5)->GetFront({D::South, D::East, D::West}), 1);
  EXPECT_EQ(MakePipe(1)->GetFront({D::East}), 1);
  EXPECT_EQ(MakePipe(2)->GetFront({D::East}), 1);
  // Gives the side a neighbour must open to connect, the opposite of each input in the same order.
  EXPECT_EQ(BasePipe::GetCanConnectDirections({D::East, D::South}), (std::vector<D>{D::West, D::North}));
}

TEST(PipeRules, FindPipeByRoleAndSides) {
  int front = 0;
  auto straight = FindPipe({D::North, D::South}, EPipeType::Normal, &front);
  ASSERT_TRUE(straight);
  EXPECT_EQ(straight->GetPipeNumber(), 3);
  EXPECT_EQ(front, 2);
  // A found piece starts solved, with current and target both at the matching front.
  EXPECT_EQ(straight->CurrentFront(), 2);
  EXPECT_EQ(straight->TargetFront(), 2);
  auto source = FindPipe({D::South}, EPipeType::First, &front);
  ASSERT_TRUE(source);
  EXPECT_EQ(source->GetPipeNumber(), 1);
  EXPECT_EQ(front, 3);
  auto dest = FindPipe({D::West}, EPipeType::Last, &front);
  ASSERT_TRUE(dest);
  EXPECT_EQ(dest->GetPipeNumber(), 2);
  // No Normal piece has a single side, so the result is null and the front is overwritten with -1
  // instead of keeping the 2 from before.
  EXPECT_FALSE(FindPipe({D::East}, EPipeType::Normal, &front));
  EXPECT_EQ(front, -1);
  auto bent = FindPipe({D::North, D::West}, EPipeType::Normal, &front);
  EXPECT_EQ(bent->GetPipeNumber(), 4);
  EXPECT_EQ(front, 3);
}

TEST(PipeRules, ClonesShareTablesNotFronts) {
  auto a = MakePipe(5);
  auto b = a->Clone();
  // Pointers are compared, not contents: clones share one table, so writing to it through one
  // piece would change the others.
  EXPECT_EQ(a->ConnectedPoints.get(), b->ConnectedPoints.get());
  EXPECT_EQ(a->FrontEulerAngleZ.get(), b->FrontEulerAngleZ.get());
  b->SetCurrentFront(3);
  EXPECT_EQ(a->CurrentFront(), 1);
  // Every three-way piece uses the shared side lists.
  EXPECT_EQ(a->ConnectedPoints->at(1).get(), Point::SouthEastWest.get());
}

TEST(PipeRules, PointTextsNameOnlyTheSharedUnitPoints) {
  EXPECT_EQ(Point::East.ToString(), "东");
  EXPECT_EQ(Point::West.ToString(), "西");
  EXPECT_EQ(Point::South.ToString(), "南");
  EXPECT_EQ(Point::North.ToString(), "北");
  const Point copy = Point::East;
  // The text depends on being the shared object itself, so an equal copy has none. Compare points
  // by value, not by their text.
  EXPECT_EQ(copy.ToString(), "");
  EXPECT_EQ(copy, Point::East);
  EXPECT_EQ(Point::RelationPoint(Point::North), D::North);
  EXPECT_EQ(Point::OppositeDirection(D::South), D::North);
}

TEST(PipeRules, MixingTable) {
  using C = EColor;
  struct Row {
    std::vector<C> in;
    C out;
  };
  // Two different primaries mix in either order. The other non-empty rows give the last colour, so
  // Green with Blue is Blue, and three primaries end as Red.
  const std::vector<Row> rows = {
      {{C::Blue}, C::Blue},
      {{C::Blue, C::Yellow}, C::Green},
      {{C::Yellow, C::Blue}, C::Green},
      {{C::Blue, C::Red}, C::Purple},
      {{C::Red, C::Blue}, C::Purple},
      {{C::Yellow, C::Red}, C::Orange},
      {{C::Red, C::Yellow}, C::Orange},
      {{C::Blue, C::Blue}, C::Blue},
      {{C::Green, C::Blue}, C::Blue},
      {{C::White, C::Red}, C::Red},
      {{C::Blue, C::Yellow, C::Red}, C::Red},
      {{}, C::White},
  };
  std::vector<std::string> errors;
  // The log hook is static and captures a local vector, so it is reset right after the loop.
  PipeColors::ErrorLog = [&](const std::string& e) { errors.push_back(e); };
  for (const Row& r : rows) {
    std::string in;
    for (C c : r.in) in += std::string(ToString(c)) + " ";
    EXPECT_EQ(PipeColors::Mix(r.in), r.out) << in;
  }
  PipeColors::ErrorLog = nullptr;
  // Exactly one message is expected, from the empty row; the rows that do not mix are not errors.
  EXPECT_EQ(errors, std::vector<std::string>{"输入的颜色值为空"});
  for (C c : {C::Blue, C::Yellow, C::Red, C::White}) EXPECT_FALSE(PipeColors::isMulColor(c)) << ToString(c);
  for (C c : {C::Green, C::Purple, C::Orange}) EXPECT_TRUE(PipeColors::isMulColor(c)) << ToString(c);
}

TEST(PipeRules, DisplayColours) {
  EXPECT_EQ(PipeColors::GetColor(EColor::White), PipeColors::Hex("dddcdcff"));
  EXPECT_EQ(PipeColors::GetColor(EColor::Blue), PipeColors::Hex("0ec9ffff"));
  EXPECT_EQ(PipeColors::GetColor(EColor::Orange), PipeColors::Hex("ff9600ff"));
  // The cell white is a separate constant from the White pipe colour above: its red channel is
  // 0xEB, or 235 / 255, against 0xdd.
  const Rgba cell = PipeColors::Hex(PipeColors::COLOR_WHITE);
  EXPECT_FLOAT_EQ(cell.r, 0xEB / 255.f);
  EXPECT_THROW(PipeColors::Hex("fff"), std::invalid_argument);
}
