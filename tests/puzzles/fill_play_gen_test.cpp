// The fill authoring tools: the level editor scene "FillGen", the catalogue builder and the
// empty-grid builder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/SceneManager.h"
#include "engine/testing/Harness.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "puzzles/fill/FillModule.h"
#include "puzzles/fill/FillLineConnector.h"
#include "puzzles/fill/authoring/FillAuthoring.h"
#include "puzzles/fill/authoring/FillConfig.h"
#include "puzzles/fill/authoring/FillGenController.h"
#include "puzzles/fill/authoring/FillGenCore.h"
#include "puzzles/fill/rules/FillGraphBuilder.h"

namespace {

namespace fs = std::filesystem;

class FillGenTest : public ::testing::Test {
 protected:
  FillGenTest() {
    ClientVersion::SetIsTestClient(true);
    LogUtil::ResetForTests();
    RegisterFillModule();
    // The authoring output is sent below the app's own data folder, so a test neither finds nor
    // leaves files elsewhere.
    work = fs::path(app.dataDir()) / "authoring";
    FillAuthoring::SetWorkDir(work.string());
  }
  ~FillGenTest() override {
    // The folder is static state and would otherwise still be set for the next test.
    FillAuthoring::SetWorkDir("");
    ClientVersion::SetIsTestClient(false);
  }

  // Goes through the size step as a user would: type the side, press OK, then wait for the grid.
  // It gives null if the scene has no controller, so callers assert on the result before using it.
  FillGenController* Open(int side) {
    engine::SceneManager::LoadScene("FillGen");
    app.StepFrames(2);
    FillGenController* c = engine::Engine::Get().FindObjectOfType<FillGenController>();
    if (!c) return nullptr;
    c->inputTxt->text = std::to_string(side);
    app.driver().Tap("FillGen/FillGenCanvas/setObj/panel/btnOk");
    app.StepFrames(2);
    return c;
  }
  // A failed assertion here leaves only this helper, and the calling test goes on. The cell's
  // index is printed so that the failing tap can be found.
  void TapCell(int index, int times = 1) {
    for (int i = 0; i < times; ++i)
      ASSERT_TRUE(app.driver().Tap("FillGen/FillGenCanvas/Grid/" + std::to_string(index))) << index;
  }
  // The scene runs on for three seconds after the tap, so that the outcome is there when a test
  // reads the message or the drawn lines.
  void Check() {
    app.driver().Tap("FillGen/FillGenCanvas/buttons/btnCheck");
    app.StepSeconds(3);
  }
  std::string Message(FillGenController* c) const { return c->Message(); }
  // A missing file gives an empty list, the same as an empty file, so a test that cares about the
  // difference has to ask whether the file exists.
  static std::vector<std::string> Lines(const fs::path& file) {
    std::vector<std::string> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
  }

  engine::testing::TestApp app;
  fs::path work;
};

TEST_F(FillGenTest, TheSizeStepLaysOutOneCellPerBoardCell) {
  FillGenController* c = Open(4);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->allCells.size(), 16u);
  EXPECT_FALSE(c->setObj->activeSelf());
  EXPECT_EQ(c->builder.length, 4);
  EXPECT_EQ(c->builder.start, -1);
  auto* grid = c->UIGroup.get();
  // Four columns have three gaps between them, so the side margin and three spacings come off the
  // width before it is divided by four.
  const float expected = (grid->transform().rect().width - 48 - 3 * grid->spacing.x) / 4;
  EXPECT_NEAR(grid->cellSize.x, expected, 1e-3);
}

TEST_F(FillGenTest, ASizeThatIsNotAWholeNumberMakesNoGrid) {
  engine::SceneManager::LoadScene("FillGen");
  app.StepFrames(2);
  auto* c = engine::Engine::Get().FindObjectOfType<FillGenController>();
  ASSERT_NE(c, nullptr);
  // None of these texts may be read halfway, such as "3.5" as 3. Each leaves the size panel open
  // and the grid empty, so the next text can be tried on the same controller.
  for (const char* text : {"", "x", "3.5", "0", "-2"}) {
    c->inputTxt->text = text;
    c->onSetOk();
    EXPECT_TRUE(c->allCells.empty()) << text;
    EXPECT_TRUE(c->setObj->activeSelf()) << text;
  }
}

TEST_F(FillGenTest, TapsCycleACellThroughTheTypesAndItsLists) {
  FillGenController* c = Open(3);
  ASSERT_NE(c, nullptr);
  GenCell* cell = c->allCells[4].get();
  struct Step {
    int type;
    std::vector<int32_t> unfill, cross, hole;
    int start;
  };
  // Each row is the state after one more tap on cell 4. The index moves from list to list and is
  // never in two at once; the fourth tap makes the cell the start, and the fifth brings it back to
  // plain and clears the start.
  const std::vector<Step> steps = {{1, {4}, {}, {}, -1}, {2, {}, {4}, {}, -1}, {3, {}, {}, {4}, -1},
                                   {4, {}, {}, {}, 4},   {0, {}, {}, {}, -1}};
  for (const Step& s : steps) {
    TapCell(4);
    EXPECT_EQ(cell->shownType(), s.type);
    EXPECT_EQ(c->builder.unfill, s.unfill) << s.type;
    EXPECT_EQ(c->builder.cross, s.cross) << s.type;
    EXPECT_EQ(c->builder.hole, s.hole) << s.type;
    EXPECT_EQ(c->builder.start, s.start) << s.type;
  }
}

TEST_F(FillGenTest, ASecondStartTurnsTheFirstBackToPlain) {
  FillGenController* c = Open(3);
  ASSERT_NE(c, nullptr);
  TapCell(0, 4);
  TapCell(8, 4);
  EXPECT_EQ(c->builder.start, 8);
  EXPECT_EQ(c->allCells[0]->shownType(), 0);
  // Cell 0 is shown as plain, but its count still stands at four. The next tap is its fifth, which
  // is the plain type again, so that tap changes nothing to be seen.
  EXPECT_EQ(c->allCells[0]->clickCount, 4);  // its count goes on from the start type
  TapCell(0);
  EXPECT_EQ(c->allCells[0]->shownType(), 0);
  EXPECT_EQ(c->builder.start, 8);
}

TEST_F(FillGenTest, PortalsPairInTheOrderTheyWereSet) {
  FillGenController* c = Open(4);
  ASSERT_NE(c, nullptr);
  // Three taps make a portal. Pairs follow the order of tapping and not the cell numbers: 5 goes
  // with 2, and 9 with 14.
  for (int cell : {5, 2, 9}) TapCell(cell, 3);
  TapCell(14, 3);
  ASSERT_EQ(c->holeCells.size(), 4u);
  EXPECT_EQ(c->allCells[5]->img->color, c->colors[0]);
  EXPECT_EQ(c->allCells[2]->img->color, c->colors[0]);
  EXPECT_EQ(c->allCells[9]->img->color, c->colors[1]);
  EXPECT_EQ(c->allCells[14]->img->color, c->colors[1]);
  // Taking 2 out re-pairs the later portals: 5 with 9, then 14 alone.
  TapCell(2);
  EXPECT_EQ(c->allCells[9]->img->color, c->colors[0]);
  EXPECT_EQ(c->allCells[14]->img->color, c->colors[1]);
  EXPECT_EQ(c->allCells[2]->img->color, engine::Color::White());
}

TEST_F(FillGenTest, TheCheckSaysWhatIsWrong) {
  FillGenController* c = Open(3);
  ASSERT_NE(c, nullptr);
  Check();
  EXPECT_EQ(Message(c), "没有起点");
  app.driver().Tap("FillGen/FillGenCanvas/resultObj/panel/btnClose");
  EXPECT_EQ(Message(c), "");
  TapCell(0, 4);  // start
  // Of the eight cells left, five lie on one colour of a chequerboard and three on the other. A
  // path of side steps alternates between the colours, so it cannot cover them all.
  TapCell(1);     // blocked: the board cannot be filled any more
  Check();
  EXPECT_EQ(Message(c), "无解");
  app.driver().Tap("FillGen/FillGenCanvas/resultObj/panel/btnClose");
  TapCell(4, 3);  // one portal
  Check();
  // The board still has the blocked cell that made it unsolvable, yet the message is about the
  // pairing, so an unpaired portal is reported ahead of a missing solution.
  EXPECT_EQ(Message(c), "虫洞没配对");
  app.driver().Tap("FillGen/FillGenCanvas/resultObj/panel/btnClose");
  // No check has succeeded so far, so saving is refused and no data file is created.
  app.driver().Tap("FillGen/FillGenCanvas/buttons/btnSave");
  EXPECT_EQ(Message(c), "求解后才能保存");
  EXPECT_FALSE(fs::exists(work / "data.txt"));
}

TEST_F(FillGenTest, ACheckedLevelIsSavedAsARecordThatReadsBack) {
  FillGenController* c = Open(4);
  ASSERT_NE(c, nullptr);
  TapCell(12, 4);  // start
  TapCell(3);      // blocked, tapped before 0: the record lists them row-major
  TapCell(0);
  Check();
  EXPECT_EQ(Message(c), "");
  ASSERT_TRUE(c->canSave);
  EXPECT_FALSE(c->lineCache.empty());
  app.driver().Tap("FillGen/FillGenCanvas/buttons/btnSave");
  EXPECT_EQ(Message(c), "保存成功");
  const auto lines = Lines(work / "data.txt");
  ASSERT_EQ(lines.size(), 1u);
  std::string error;
  auto record = FillGraphBuilder::FromText(lines[0], &error);
  ASSERT_TRUE(record.has_value()) << error;
  EXPECT_EQ(record->length, 4);
  EXPECT_EQ(record->start, 12);
  EXPECT_EQ(record->unfill, (std::vector<int32_t>{0, 3}));
  EXPECT_TRUE(record->cross.empty());
  // The stored answer is a whole filling path from the start.
  FillGraph g = record->Build();
  // The board has 16 cells and two are blocked, so a filling path has 14.
  ASSERT_EQ(g.answer.size(), 14u);
  EXPECT_EQ(g.answer.front(), g.start);
  for (size_t i = 0; i + 1 < g.answer.size(); ++i) {
    // Reachability is asked before the two cells are joined, because joining changes the state it
    // depends on. Each step is thus judged on the board as the earlier steps left it.
    ASSERT_TRUE(g.answer[i + 1]->isReachableFrom(g.answer[i])) << i;
    g.answer[i]->connect(g.answer[i + 1]);
  }
  EXPECT_TRUE(g.isComplete());
  // A second save appends.
  app.driver().Tap("FillGen/FillGenCanvas/resultObj/panel/btnClose");
  // Saving does not use up the result of the check, so the same level can be saved again without
  // another one.
  app.driver().Tap("FillGen/FillGenCanvas/buttons/btnSave");
  EXPECT_EQ(Lines(work / "data.txt").size(), 2u);
}

TEST_F(FillGenTest, TheResultDrawsANewLineAfterEachEnteredPortal) {
  FillGenController* c = Open(4);
  ASSERT_NE(c, nullptr);
  // The start is in the corner, with one portal beside it at cell 1 and its partner at cell 9.
  TapCell(0, 4);
  TapCell(1, 3);
  TapCell(9, 3);
  app.driver().Tap("FillGen/FillGenCanvas/buttons/btnCheck");
  app.StepSeconds(3);
  ASSERT_TRUE(c->canSave);
  // One line up to the entry portal, a second from the partner on.
  ASSERT_EQ(c->lineCache.size(), 2u);
  auto* first = c->lineCache[0]->GetComponent<FillLineConnector>();
  auto* second = c->lineCache[1]->GetComponent<FillLineConnector>();
  // Each cell of the answer lies on one of the two lines, both portals included, so the counts add
  // up to the length of the path.
  EXPECT_EQ(first->count() + second->count(), c->graph.answer.size());
  // The last point of the first line is the portal that was entered. The answer runs in the same
  // order as the lines, so the line's count less one is that portal's index in it.
  const int entry = static_cast<int>(first->count()) - 1;
  const FillVertex* entryPortal = c->graph.answer[static_cast<size_t>(entry)];
  EXPECT_EQ(entryPortal->kind(), FillVertexKind::Hole);
  const int partner = c->graph.cellOf(static_cast<const FillVertexHole*>(entryPortal)->targetHole);
  EXPECT_EQ(second->transforms.front().get(), c->allCells[static_cast<size_t>(partner)]->gameObject());
}

// Unless a folder is set, the editor saves "data.txt" in the current directory, as the other
// authoring tools do, and the line lands there.
TEST_F(FillGenTest, SaveWritesDataTxtInTheCurrentDirectory) {
  FillGenController* c = Open(2);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->DataFilePath(), (work / "data.txt").string());
  // The path falls back step by step: with the shared folder cleared the controller's own workDir
  // is used, and with that empty too the current directory.
  FillAuthoring::SetWorkDir("");
  c->workDir = "/somewhere/else";
  EXPECT_EQ(c->DataFilePath(), "/somewhere/else/data.txt");
  c->workDir = "";
  const fs::path cwd = fs::path(app.dataDir()) / "cwd";
  fs::create_directories(cwd);
  // The current directory belongs to the whole process, so the old one is kept and put back after
  // the save.
  const fs::path before = fs::current_path();
  fs::current_path(cwd);
  EXPECT_EQ(c->DataFilePath(), (cwd / "data.txt").string());
  TapCell(0, 4);  // a start in the corner of the 2 x 2 board
  app.driver().Tap("FillGen/FillGenCanvas/buttons/btnCheck");
  app.StepSeconds(2);
  ASSERT_TRUE(c->canSave);
  app.driver().Tap("FillGen/FillGenCanvas/buttons/btnSave");
  app.StepFrames(2);
  fs::current_path(before);
  EXPECT_EQ(c->Message(), "保存成功");
  EXPECT_TRUE(fs::exists(cwd / "data.txt"));
  EXPECT_FALSE(fs::exists(fs::path(app.dataDir()) / "FillGen" / "data.txt"));
}

// ---- The catalogue builder.

class FillConfigTest : public FillGenTest {
 protected:
  // 59 pool files of `perFile` lines each, numbered "L<file>_<line>".
  void WritePools(int perFile, int files = FillConfig::kPoolFiles) {
    const fs::path dir = work / "GameConfig" / "FillConfig" / "data";
    fs::create_directories(dir);
    for (int f = 0; f < files; ++f) {
      std::ofstream out(dir / ("data" + std::to_string(f) + ".txt"), std::ios::binary);
      for (int l = 0; l < perFile; ++l) out << "L" << f << "_" << l << (l % 2 ? "\r\n" : "\n") << (l % 3 ? "" : "\n");
    }
  }
  FillConfig config;
};

TEST_F(FillConfigTest, SectionsAreFilledInIdOrderFromTheQueue) {
  WritePools(30);  // 1,770 lines: the queue lasts
  ASSERT_TRUE(config.LoadPools());
  ASSERT_EQ(config.rsList.size(), 22u);
  // Exactly 30 lines per file are counted, so blank lines are not taken for levels.
  EXPECT_EQ(config.passList.size(), 59u * 30u);
  const auto& first = *config.rsList[0];
  EXPECT_EQ(first.Id, 1);
  EXPECT_EQ(first.Count, 20);
  EXPECT_EQ(first.UnlockCoins, 20);
  EXPECT_EQ(first.Url, "fill_1");
  EXPECT_EQ(first.Names.at("zh"), "新手");
  EXPECT_EQ(first.Names.at("en"), "");
  EXPECT_EQ(first.needUnlock, 1);
  EXPECT_EQ(config.rsList[21]->Names.at("zh"), "地狱4");
  EXPECT_EQ(config.rsList[21]->UnlockCoins, 4680);
  // Each section takes its count from the front of the one queue, so the order of the calls
  // decides the contents: the first takes L0_0 to L0_19 and the second begins at L0_20.
  for (const auto& s : config.rsList) ASSERT_TRUE(config.SavaConfig(s->Id, s->Count));
  const fs::path folder = work / "GameConfig" / "FillConfig";
  const auto one = Lines(folder / "fill_1.txt");
  ASSERT_EQ(one.size(), 20u);
  EXPECT_EQ(one.front(), "L0_0");
  EXPECT_EQ(one.back(), "L0_19");
  const auto two = Lines(folder / "fill_2.txt");
  ASSERT_EQ(two.size(), 30u);
  EXPECT_EQ(two.front(), "L0_20");
  int total = 0;
  for (int id = 1; id <= 22; ++id) total += static_cast<int>(Lines(folder / ("fill_" + std::to_string(id) + ".txt")).size());
  EXPECT_EQ(total, 1370);
  // The sections use 1,370 of the 1,770 lines, which leaves 400 in the queue.
  EXPECT_EQ(config.list.size(), 59u * 30u - 1370u);
}

TEST_F(FillConfigTest, AfterTheQueueComesARandomPickFromThePool) {
  WritePools(10);  // 590 lines
  ASSERT_TRUE(config.LoadPools());
  while (!config.list.empty()) config.GetValue();
  // With the queue empty, a value is picked at random from the whole pool, but only from indices
  // 400 to 569. Fifty picks sample that range, and since no line occurs twice, the search gives
  // the exact index of each.
  for (int i = 0; i < 50; ++i) {
    const std::string v = config.GetValue();
    const auto it = std::find(config.passList.begin(), config.passList.end(), v);
    ASSERT_NE(it, config.passList.end());
    const auto index = it - config.passList.begin();
    EXPECT_GE(index, 400);
    EXPECT_LT(index, 570);
  }
}

TEST_F(FillConfigTest, AMissingPoolFileStopsBeforeAnySection) {
  // The 58 files are numbered 0 to 57, so the last expected one, data58.txt, is missing. Nothing
  // of the files read before it may remain in the queue.
  WritePools(5, 58);
  EXPECT_FALSE(config.LoadPools());
  EXPECT_TRUE(config.rsList.empty());
  EXPECT_TRUE(config.list.empty());
}

TEST_F(FillConfigTest, WithoutLevelPoolsTheGameRecordIsRefusedAndSaid) {
  WritePools(5, 58);
  EXPECT_FALSE(config.LoadPools());
  EXPECT_NE(config.message().find("data58.txt"), std::string::npos) << config.message();
  const fs::path file = work / "GameConfig" / "FillConfig" / "game.json";
  EXPECT_FALSE(config.SavaGame());
  EXPECT_FALSE(fs::exists(file)) << "no empty catalogue";
  // A search from the back limited to position 0 only tests how the text begins, so the message
  // must start with this word.
  EXPECT_EQ(config.message().rfind("Refused", 0), 0u) << config.message();
  // With the pools read the save says what it wrote.
  WritePools(5);
  // The same object loads again after its failure, now that the missing file has been written.
  ASSERT_TRUE(config.LoadPools());
  ASSERT_TRUE(config.SavaGame());
  EXPECT_TRUE(fs::exists(file));
  EXPECT_NE(config.message().find("22 sections"), std::string::npos) << config.message();
}

TEST_F(FillConfigTest, TheGameRecordIsWrittenWithItsSections) {
  // One line per file is too few to fill the sections, but enough here: the game record lists the
  // sections and their counts and takes no levels from the queue.
  WritePools(1);
  ASSERT_TRUE(config.LoadPools());
  config.game.GameType = "FILL";
  ASSERT_TRUE(config.SavaGame());
  std::ifstream in(work / "GameConfig" / "FillConfig" / "game.json");
  const engine::Json j = engine::Json::parse(in);
  EXPECT_EQ(j.at("type"), "FILL");
  ASSERT_EQ(j.at("sections").size(), 22u);
  EXPECT_EQ(j.at("sections")[3].at("count"), 40);
  EXPECT_EQ(j.at("sections")[3].at("name").at("zh"), "高手");
}

TEST(FillGenCore, GenLaysOutAnEmptyRecordOfTheSide) {
  FillGenCore core;
  core.Gen(3, 1);
  core.builder.unfill = {4};
  // A second call starts over: the blocked cell set for side 3 must not carry over, since the same
  // number means another place on side 4.
  core.Gen(4, 1);
  EXPECT_EQ(core.builder.length, 4);
  EXPECT_EQ(core.builder.start, -1);
  EXPECT_TRUE(core.builder.unfill.empty());
  ASSERT_EQ(core.allCells.size(), 16u);
  // Index 6 on side 4 is row 1, column 2, from 6 / 4 and the remainder.
  EXPECT_EQ(core.allCells[6], (FillGenCore::Cell{6, 1, 2, 0}));
}

}  // namespace
