// The answer counter on hand-made boards: it finds every facing the check accepts, counts
// facings with the same open sides once, and agrees with trying every facing.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "puzzles/pipes/rules/PipeLevelGen.h"
#include "puzzles/pipes/rules/PipeSolutions.h"

using namespace Plumber;
using C = EColor;
using D = EDirection;

namespace {

constexpr int kSide = 5;
int At(int row, int col) { return row * kSide + col; }

// Adds the piece that opens `sides` in the cell: a source or destination faces them from the
// start; an ordinary piece opens them at its target and starts at front 1.
void Put(Ls_Pipe& l, int cell, EPipeType role, const std::vector<D>& sides, C colour = C::White) {
  int front = -1;
  const std::unique_ptr<BasePipe> pipe = FindPipe(sides, role, &front);
  ASSERT_TRUE(pipe) << "no piece opens those sides";
  Ls_Point p;
  p.PipeNumber = pipe->m_PipeNumber;
  p.TargetFront = front;
  p.CurrentFront = role == EPipeType::Normal ? 1 : front;
  p.eColor = colour;
  p.Value = cell;
  l.Pipes.push_back(p);
  if (role == EPipeType::First) l.Sources.push_back(cell);
  if (role == EPipeType::Last) l.Destinations.push_back(cell);
}

// Four three-way pieces in a square, each with two endpoints outside it. Its pieces can join
// the square's rows (the target) or its columns, and both open every side onto a neighbour:
//   . 1 2 .        1 = (0,1)  2 = (0,2)
//   5 a b 8        5 = (1,0)  8 = (1,3)
//   10 c d 13      10 = (2,0) 13 = (2,3)
//   . 16 17 .      16 = (3,1) 17 = (3,2)
// `roles` gives each endpoint (in the order 5, 1, 2, 8, 10, 16, 13, 17) a role and colour.
struct Endpoint {
  EPipeType role;
  C colour;
};
Ls_Pipe Square(const std::vector<Endpoint>& roles) {
  Ls_Pipe l(kSide, kSide);
  Put(l, At(1, 1), EPipeType::Normal, {D::North, D::East, D::West});
  Put(l, At(1, 2), EPipeType::Normal, {D::North, D::East, D::West});
  Put(l, At(2, 1), EPipeType::Normal, {D::South, D::East, D::West});
  Put(l, At(2, 2), EPipeType::Normal, {D::South, D::East, D::West});
  const std::pair<int, D> ends[8] = {{At(1, 0), D::East}, {At(0, 1), D::South}, {At(0, 2), D::South},
                                     {At(1, 3), D::West}, {At(2, 0), D::East},  {At(3, 1), D::North},
                                     {At(2, 3), D::West}, {At(3, 2), D::North}};
  for (size_t i = 0; i < 8; ++i) Put(l, ends[i].first, roles[i].role, {ends[i].second}, roles[i].colour);
  return l;
}
constexpr Endpoint Src(C c) { return {EPipeType::First, c}; }
constexpr Endpoint Dst(C c) { return {EPipeType::Last, c}; }

// A source on the left feeds a destination on the right through the pieces between them.
Ls_Pipe Row(const std::vector<std::vector<D>>& between) {
  Ls_Pipe l(kSide, kSide);
  Put(l, At(0, 0), EPipeType::First, {D::East}, C::Blue);
  for (size_t i = 0; i < between.size(); ++i)
    Put(l, At(0, 1 + static_cast<int>(i)), EPipeType::Normal, between[i]);
  Put(l, At(0, 1 + static_cast<int>(between.size())), EPipeType::Last, {D::West}, C::Blue);
  return l;
}

// Three sources of three colours meet at one destination of `colour` through two three-way
// pieces; the sources are listed blue, yellow, red, so a fresh board shows red there.
Ls_Pipe ThreeColours(C colour) {
  Ls_Pipe l(kSide, kSide);
  Put(l, At(1, 0), EPipeType::First, {D::East}, C::Blue);
  Put(l, At(0, 1), EPipeType::First, {D::South}, C::Yellow);
  Put(l, At(0, 2), EPipeType::First, {D::South}, C::Red);
  Put(l, At(1, 1), EPipeType::Normal, {D::North, D::East, D::West});
  Put(l, At(1, 2), EPipeType::Normal, {D::North, D::South, D::West});
  Put(l, At(2, 2), EPipeType::Last, {D::North}, colour);
  return l;
}

// Every distinct picture of the ordinary pieces, each put to the check.
int CountByTrying(const Ls_Pipe& l) {
  std::vector<std::vector<int>> choices;
  for (const Ls_Point& p : l.Pipes) {
    if (l.GetPipeType(p.Value) != EPipeType::Normal) {
      choices.push_back({p.CurrentFront});
      continue;
    }
    const std::unique_ptr<BasePipe> pipe = MakePipe(p.PipeNumber);
    std::set<std::set<D>> seen;
    std::vector<int> fronts;
    for (int f = 1; f <= 4; ++f) {
      const std::vector<D> sides = pipe->GetDirections(f);
      if (seen.insert(std::set<D>(sides.begin(), sides.end())).second) fronts.push_back(f);
    }
    choices.push_back(fronts);
  }
  int answers = 0;
  std::vector<size_t> pick(choices.size(), 0);
  for (;;) {
    std::vector<int> fronts;
    for (size_t i = 0; i < choices.size(); ++i) fronts.push_back(choices[i][pick[i]]);
    answers += AcceptsFronts(l, fronts) ? 1 : 0;
    size_t k = 0;
    while (k < pick.size() && ++pick[k] == choices[k].size()) pick[k++] = 0;
    if (k == pick.size()) return answers;
  }
}

TEST(PipeSolutions, CountsTheAnswersOfHandMadeBoards) {
  const C B = C::Blue, R = C::Red;
  struct Case {
    const char* name;
    Ls_Pipe level;
    int answers;
  };
  const std::vector<Case> cases = {
      {"a straight piece between its ends: its two facings of one picture count once",
       Row({{D::East, D::West}}), 1},
      {"a bent piece cannot carry the line straight on", Row({{D::East, D::West}, {D::West, D::South}}), 0},
      {"the square of one colour joins by rows or by columns",
       Square({Src(B), Dst(B), Dst(B), Dst(B), Dst(B), Dst(B), Dst(B), Src(B)}), 2},
      {"the square's colours allow only its columns",
       Square({Src(B), Dst(B), Dst(R), Dst(R), Dst(B), Dst(B), Dst(R), Src(R)}), 1},
      {"the square's colours allow only its rows",
       Square({Src(B), Dst(B), Dst(B), Dst(B), Dst(R), Dst(R), Dst(R), Src(R)}), 1},
      {"the square with a single source leaves half of it unfed in either way",
       Square({Src(B), Dst(B), Dst(B), Dst(B), Dst(B), Dst(B), Dst(B), Dst(B)}), 0},
      {"a destination that three colours reach may show the one that came last: red", ThreeColours(C::Red),
       1},
      {"... or blue, which an order of play can leave last", ThreeColours(C::Blue), 1},
      {"... but never a colour that does not reach it", ThreeColours(C::Green), 0},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(ValidateLevel(c.level), "") << c.name;
    const SolutionCount n = CountSolutions(c.level, 2);
    EXPECT_EQ(n.answers, c.answers) << c.name;
    EXPECT_EQ(CountSolutions(c.level, 10).answers, CountByTrying(c.level)) << c.name;
    if (n.answers > 0) {
      EXPECT_TRUE(AcceptsFronts(c.level, n.first)) << c.name;
    } else {
      EXPECT_TRUE(n.first.empty()) << c.name;
    }
  }
}

TEST(PipeSolutions, TheOnlyAnswerIsTheStoredTargetAndCountingStopsAtTheLimit) {
  const C B = C::Blue, R = C::Red;
  // Rows are the stored target; these colours allow only the rows.
  const Ls_Pipe rows = Square({Src(B), Dst(B), Dst(B), Dst(B), Dst(R), Dst(R), Dst(R), Src(R)});
  const SolutionCount one = CountSolutions(rows, 2);
  ASSERT_EQ(one.answers, 1);
  for (size_t i = 0; i < rows.Pipes.size(); ++i) {
    EXPECT_EQ(one.first[i], rows.Pipes[i].TargetFront) << "point " << i;
  }
  const Ls_Pipe both = Square({Src(B), Dst(B), Dst(B), Dst(B), Dst(B), Dst(B), Dst(B), Src(B)});
  EXPECT_EQ(CountSolutions(both, 1).answers, 1);
  EXPECT_EQ(CountSolutions(both, 2).answers, 2);
  EXPECT_EQ(CountSolutions(both, 5).answers, 2);
}

TEST(PipeSolutions, AgreesWithTryingEveryFacingOnTheSquareInManyColourings) {
  // The endpoints coloured by the square's rows, by its columns or all alike, each as it is
  // and with one endpoint's colour changed; sources at 5 and 17, which lie in different rows
  // and different columns.
  const bool top[8] = {true, true, true, true, false, false, false, false};
  const bool left[8] = {true, true, false, false, true, true, false, false};
  std::set<int> seen;
  for (int colouring = 0; colouring < 3; ++colouring) {
    for (int changed = -1; changed < 8; ++changed) {
      std::vector<Endpoint> roles;
      for (int i = 0; i < 8; ++i) {
        bool blue = colouring == 0 ? top[i] : colouring == 1 ? left[i] : true;
        if (i == changed) blue = !blue;
        roles.push_back({i == 0 || i == 7 ? EPipeType::First : EPipeType::Last, blue ? C::Blue : C::Red});
      }
      const Ls_Pipe l = Square(roles);
      const int tried = CountByTrying(l);
      EXPECT_EQ(CountSolutions(l, 10).answers, tried) << ToJson(l);
      EXPECT_EQ(CountSolutions(l, 2).answers, std::min(tried, 2)) << ToJson(l);
      seen.insert(tried);
    }
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2})) << "the boards have no, one or two answers";
}

TEST(PipeSolutions, CountsTheTurnsToTheTargetPictures) {
  Ls_Pipe l = Row({{D::East, D::West}, {D::West, D::South}});
  l.Pipes[1].CurrentFront = 3;  // the straight piece already shows its picture
  l.Pipes[2].CurrentFront = 3;  // the bent piece is three turns from West-South
  EXPECT_EQ(TurnsToTarget(l), 3);
}

TEST(PipeSolutions, RefusesAnUnsoundLevel) {
  Ls_Pipe l = Row({{D::East, D::West}});
  l.Pipes[1].PipeNumber = 9;
  EXPECT_THROW(CountSolutions(l), std::invalid_argument);
}

}  // namespace
