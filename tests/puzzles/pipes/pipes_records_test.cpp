// Level records: JSON form, validity, and the checks a board makes before reading one.
#include <gtest/gtest.h>

#include <functional>

#include "puzzles/pipes/rules/PipeRecords.h"

using namespace Plumber;

namespace {
// Checks level records as plain data: writing and reading JSON, the validity tests, and the
// stricter check that answers with an error text. The tests start from one small sound level, a
// Red source in cell 0, a straight in cell 1 turned off its target and a Red destination in cell
// 2. They take a fresh copy before most changes, so that a refusal can be traced to a single
// field.
Ls_Pipe Small() {
  Ls_Pipe l(5, 5);
  l.Id = 3;
  l.Pipes = {{}, {}, {}};
  l.Pipes[0] = Ls_Point();
  l.Pipes[0].PipeNumber = 1;
  l.Pipes[0].TargetFront = 1;
  l.Pipes[0].CurrentFront = 1;
  l.Pipes[0].eColor = EColor::Red;
  l.Pipes[0].Value = 0;
  l.Pipes[1].PipeNumber = 3;
  l.Pipes[1].TargetFront = 1;
  l.Pipes[1].CurrentFront = 2;
  l.Pipes[1].eColor = EColor::White;
  l.Pipes[1].Value = 1;
  l.Pipes[2].PipeNumber = 2;
  l.Pipes[2].TargetFront = 2;
  l.Pipes[2].CurrentFront = 2;
  l.Pipes[2].eColor = EColor::Red;
  l.Pipes[2].Value = 2;
  l.Sources = {0};
  l.Destinations = {2};
  return l;
}
}  // namespace

TEST(PipeRecords, JsonUsesExactNamesInOrder) {
  Section s;
  s.Id = 4;
  s.Levels.push_back(Small());
  const std::string text = ToJson(s);
  // The whole text is compared, so key order counts as well as names. Colours are written as
  // numbers, Red as 2 and White as 6, so renumbering the enum would change what stored levels
  // mean.
  EXPECT_EQ(text,
            "{\"Id\":4,\"Levels\":[{\"Id\":3,\"Pipes\":["
            "{\"PipeNumber\":1,\"TargetFront\":1,\"CurrentFront\":1,\"eColor\":2,\"Value\":0},"
            "{\"PipeNumber\":3,\"TargetFront\":1,\"CurrentFront\":2,\"eColor\":6,\"Value\":1},"
            "{\"PipeNumber\":2,\"TargetFront\":2,\"CurrentFront\":2,\"eColor\":2,\"Value\":2}],"
            "\"Sources\":[0],\"Destinations\":[2],\"MaxRow\":5,\"MaxCell\":5}]}");
  const Section back = ParseSection(text);
  EXPECT_EQ(back.Id, 4);
  ASSERT_EQ(back.Levels.size(), 1u);
  EXPECT_EQ(back.Levels[0], Small());
  EXPECT_EQ(ToJson(back), text);
}

TEST(PipeRecords, ParsingEdgeCases) {
  // A missing key is no error: the list stays empty and a lookup in it gives null.
  EXPECT_TRUE(ParseSection("{\"Id\":2}").Levels.empty());
  EXPECT_EQ(ParseSection("{\"Id\":2}").Find(0), nullptr);
  // Text that is not JSON, a root that is not an object, a string in place of a number and a
  // number too large for an int all end in the same exception type.
  EXPECT_THROW(ParseSection("not json"), std::runtime_error);
  EXPECT_THROW(ParseSection("[1,2]"), std::runtime_error);
  EXPECT_THROW(ParseSection("{\"Levels\":[{\"MaxRow\":\"five\"}]}"), std::runtime_error);
  EXPECT_THROW(ParseSection("{\"Levels\":[{\"Sources\":[1e40]}]}"), std::runtime_error);
  const Ls_Pipe fresh = ParseLevel("{}");
  EXPECT_EQ(fresh.MaxRow, -1);
  EXPECT_TRUE(fresh.IsEmpty());
}

TEST(PipeRecords, ValidityAndRoles) {
  Ls_Pipe l = Small();
  EXPECT_TRUE(l.IsValid());
  l.MaxRow = 4;
  EXPECT_FALSE(l.IsValid());
  l = Small();
  l.MaxCell = 4;
  EXPECT_FALSE(l.IsValid());
  l = Small();
  l.Destinations.clear();
  EXPECT_FALSE(l.IsValid());
  // The pieces are still there; having no destination is enough to count as empty.
  EXPECT_TRUE(l.IsEmpty());
  EXPECT_TRUE(Ls_Pipe().IsEmpty());
  l = Small();
  l.Clear();
  EXPECT_EQ(l.MaxRow, 5);
  EXPECT_EQ(l.MaxCell, 5);
  EXPECT_TRUE(l.Pipes.empty());
  l = Small();
  // Cell 0 is now in both lists, and the source role wins.
  l.Destinations.push_back(0);
  EXPECT_EQ(l.GetPipeType(0), EPipeType::First);
  EXPECT_EQ(l.GetPipeType(2), EPipeType::Last);
  EXPECT_EQ(l.GetPipeType(1), EPipeType::Normal);
}

TEST(PipeRecords, ValidateLevelRefusesWhatABoardCannotRead) {
  struct Row {
    const char* what;
    std::function<void(Ls_Pipe&)> change;
    bool ok;
  };
  // Each row breaks one rule. Many sit just past a limit: cell 25 on a board of cells 0 to 24,
  // kinds 0 and 6 around 1 to 5, front 5 after 4. The 21 by 21 row stays square so that size alone
  // is refused.
  const std::vector<Row> rows = {
      {"sound", [](Ls_Pipe&) {}, true},
      {"not square", [](Ls_Pipe& l) { l.MaxRow = 6; }, false},
      {"too large", [](Ls_Pipe& l) { l.MaxRow = l.MaxCell = 21; }, false},
      {"piece off the board", [](Ls_Pipe& l) { l.Pipes[1].Value = 25; }, false},
      {"negative cell", [](Ls_Pipe& l) { l.Pipes[1].Value = -1; }, false},
      {"source off the board", [](Ls_Pipe& l) { l.Sources = {99}; }, false},
      {"destination off the board", [](Ls_Pipe& l) { l.Destinations = {-3}; }, false},
      {"kind 0", [](Ls_Pipe& l) { l.Pipes[1].PipeNumber = 0; }, false},
      {"kind 6", [](Ls_Pipe& l) { l.Pipes[1].PipeNumber = 6; }, false},
      {"front 5", [](Ls_Pipe& l) { l.Pipes[1].CurrentFront = 5; }, false},
      {"target 0", [](Ls_Pipe& l) { l.Pipes[1].TargetFront = 0; }, false},
      {"colour 7", [](Ls_Pipe& l) { l.Pipes[0].eColor = static_cast<EColor>(7); }, false},
      {"invalid", [](Ls_Pipe& l) { l.Sources.clear(); }, false},
  };
  for (const Row& r : rows) {
    Ls_Pipe l = Small();
    r.change(l);
    // An empty text means the level is accepted; otherwise it holds the reason, printed when the
    // row fails.
    EXPECT_EQ(ValidateLevel(l).empty(), r.ok) << r.what << ": " << ValidateLevel(l);
  }
}

