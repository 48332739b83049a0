// The flow authoring scene "flow": generation, the size panel's number check, entry mode,
// checking, and saving (refused without answer paths, appended otherwise).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/save/GameData.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/Harness.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "framework/events/UIEvent.h"
#include "puzzles/flow_onestroke/flow/editor/Generator.h"
#include "puzzles/flow_onestroke/flow/editor/UIContoller.h"
#include "tests/puzzles/common/unknown_types_guard.h"

void RegisterFlowModule();

namespace {

namespace fs = std::filesystem;

class FlowEditorTest : public ::testing::Test {
 protected:
  UnknownComponentTypes unknownTypes;  // first: checked after everything else has gone
  FlowEditorTest() {
    ClientVersion::SetIsTestClient(true);
    LogUtil::ResetForTests();
    OUIEventManager::Instance()->ResetForTests();
    RegisterFlowModule();
    previous = fs::current_path();
    dir = fs::temp_directory_path() / ("kivora-flow-editor-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::current_path(dir);
    engine::SceneManager::LoadScene("flow");
    app.StepFrames(2);
    gen = FindGenerator();
  }
  ~FlowEditorTest() override {
    fs::current_path(previous);
    fs::remove_all(dir);
    ClientVersion::SetIsTestClient(false);
  }
  flow::Generator* FindGenerator() {
    engine::GameObject* c = app.driver().FindTarget("flow/Controller");
    return c ? c->GetComponent<flow::Generator>() : nullptr;
  }
  void Panel(const std::string& columns, const std::string& pairs) {
    gen->columCountTxt->SetText(columns);
    gen->pairCountTxt->SetText(pairs);
    gen->onPanelOk();
  }
  std::string Message() const { return gen->messageTxt ? gen->messageTxt->text : ""; }

  engine::testing::TestApp app;
  fs::path previous, dir;
  flow::Generator* gen = nullptr;
};

TEST_F(FlowEditorTest, GenerateShowsTheAnswerAndSaveAppendsLines) {
  ASSERT_TRUE(gen);
  gen->GenLevel();
  EXPECT_TRUE(gen->writePanel->activeSelf());
  Panel("5", "4");
  for (int i = 0; i < 600 && gen->isGen; ++i) app.StepFrames(1);
  ASSERT_FALSE(gen->isGen);
  ASSERT_TRUE(gen->LevelInfo);
  EXPECT_EQ(gen->LevelInfo->side(), 5);
  EXPECT_EQ(gen->LevelInfo->answer.size(), 4u);
  app.StepSeconds(0.3);  // the answer is drawn 0.1 s after the board
  EXPECT_TRUE(gen->LevelInfo->isComplete());
  ASSERT_TRUE(gen->save());
  ASSERT_TRUE(gen->save());
  std::ifstream in(dir / "data.txt");
  std::stringstream text;
  text << in.rdbuf();
  const std::string line = flow::Graph::toString(*gen->LevelInfo);
  EXPECT_EQ(text.str(), line + "\n" + line + "\n");
  EXPECT_NO_THROW(flow::Graph::fromString(line));
}

TEST_F(FlowEditorTest, PanelRefusesFieldsThatAreNotWholeNumbers) {
  ASSERT_TRUE(gen);
  gen->GenLevel();
  Panel("", "5");  // the integer field drops letters; an empty field does not parse
  EXPECT_EQ(Message(), flow::Generator::kNotNumber);
  EXPECT_TRUE(gen->writePanel->activeSelf());
  EXPECT_FALSE(gen->isGen);
  EXPECT_EQ(gen->rectLength, 7);
  app.StepSeconds(3.2);
  EXPECT_EQ(Message(), "");
}

TEST_F(FlowEditorTest, SaveRefusesALevelWithoutPaths) {
  ASSERT_TRUE(gen);
  gen->write();  // entry mode: the panel asks for the size
  Panel("4", "2");
  ASSERT_TRUE(gen->LevelInfo);
  EXPECT_FALSE(gen->save());
  EXPECT_EQ(Message(), flow::Generator::kNoAnswer);
  EXPECT_FALSE(fs::exists(dir / "data.txt"));
}

TEST_F(FlowEditorTest, EntryModePlacesPairsAndLeavesOnlyThroughACheck) {
  ASSERT_TRUE(gen);
  flow::UIContoller* ui = gen->uiController.get();
  ASSERT_TRUE(ui);
  gen->write();
  Panel("3", "2");
  ASSERT_TRUE(ui->write);
  auto press = [&](int cell) { ui->onVertexDown(ui->viewOf(gen->LevelInfo->at(cell)), false); };
  // Pairs (0, 8) and (3, 6): a 3 by 3 level with an answer.
  press(0);
  press(0);  // the waiting cell again: nothing
  press(8);
  press(3);
  press(6);
  press(4);  // a fifth press with two pairs allowed: nothing
  EXPECT_EQ(gen->LevelInfo->at(0)->target, gen->LevelInfo->at(8));
  EXPECT_EQ(gen->LevelInfo->at(3)->target, gen->LevelInfo->at(6));
  EXPECT_EQ(gen->LevelInfo->at(4)->target, nullptr);
  EXPECT_EQ(ui->viewOf(gen->LevelInfo->at(8))->color, ui->TargetColors[0]);
  gen->write();  // leaving checks the level: solvable
  EXPECT_FALSE(ui->write);
  EXPECT_EQ(gen->LevelInfo->answer.size(), 2u);
  EXPECT_TRUE(gen->save());

  // Pairs without an answer keep the tool in entry mode.
  gen->write();
  Panel("3", "2");
  press(0);
  press(8);
  press(7);
  press(5);
  gen->write();
  EXPECT_TRUE(ui->write);
}

}  // namespace

namespace {

TEST_F(FlowEditorTest, TheCheckButtonDrawsTheAnswerOfTheLevelOnTheBoard) {
  ASSERT_TRUE(gen);
  flow::UIContoller* ui = gen->uiController.get();
  ASSERT_TRUE(ui);
  gen->write();
  Panel("3", "2");
  auto press = [&](int cell) { ui->onVertexDown(ui->viewOf(gen->LevelInfo->at(cell)), false); };
  press(0);
  press(8);
  press(3);
  press(6);
  gen->write();  // leaves entry mode through a check
  ASSERT_FALSE(ui->write);
  app.StepSeconds(0.3);
  ASSERT_TRUE(gen->validateBtn);
  gen->validateBtn->onClick.Invoke();
  app.StepSeconds(0.3);  // the answer is drawn 0.1 s after the board
  EXPECT_NE(Message(), flow::Generator::kNoSolution);
  EXPECT_EQ(gen->LevelInfo->answer.size(), 2u);
  EXPECT_TRUE(gen->LevelInfo->isComplete()) << "the answer shows on the board";
  // A generated level, and one whose endpoints were moved in edit mode.
  gen->GenLevel();
  Panel("5", "4");
  for (int i = 0; i < 600 && gen->isGen; ++i) app.StepFrames(1);
  ASSERT_FALSE(gen->isGen);
  app.StepSeconds(0.3);
  gen->validateBtn->onClick.Invoke();
  app.StepSeconds(0.3);
  EXPECT_EQ(gen->LevelInfo->answer.size(), 4u);
  EXPECT_TRUE(gen->LevelInfo->isComplete()) << "the generated level's answer shows again";
  gen->modify();
  gen->modify();
  app.StepSeconds(0.3);
  gen->validateBtn->onClick.Invoke();
  app.StepSeconds(0.3);
  EXPECT_TRUE(gen->LevelInfo->isComplete()) << "after edit mode";
}

}  // namespace
