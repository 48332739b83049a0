// The one-stroke play scene in a headless app: boards built from section texts, moves made by
// dragging over the node views, undo and hint through the in-game frame's events, the win
// reported once, the intro dialog's flags, and the manager's chapters and authoring files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "data/config/GameConfig.h"
#include "data/config/LauncherSettings.h"
#include "data/config/ResponseGames.h"
#include "data/config/SectionCipher.h"
#include "data/flow/LevelManager.h"
#include "data/prefs/JsonHelper.h"
#include "data/prefs/OPrefs.h"
#include "data/save/GameData.h"
#include "engine/input/Input.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/Harness.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "framework/events/UIEvent.h"
#include "engine/world/Camera.h"
#include "engine/ui/Ui.h"
#include "framework/ui/ContextManager.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/UIType.h"
#include "puzzles/flow_onestroke/onestroke/OneStrokeLevelLoader.h"
#include "puzzles/flow_onestroke/onestroke/OneStrokeLevelManager.h"
#include "puzzles/flow_onestroke/onestroke/OneStrokeViews.h"
#include "puzzles/flow_onestroke/onestroke/OnestrokeUserGuideView.h"
#include "shell/guide/GuideHand.h"
#include "puzzles/flow_onestroke/onestroke/editor/OneStrokeLevelGenerator.h"
#include "tests/puzzles/common/board_extent.h"
#include "tests/puzzles/common/unknown_types_guard.h"

void RegisterOneStrokeModule();

namespace {

namespace fs = std::filesystem;

// Levels of a test chapter (section 2, so no guide runs).
const char* kLine = R"({"1":{"0":{"1":0,"2":[8],"3":null,"4":-1,"5":false},"8":{"1":8,"2":[0],"3":null,"4":-1,"5":false}},"2":[0,8],"3":0})";
// 0 -1 -2 two-way, 1-2 twice: solution 0 1 2 1.
const char* kTwice = R"({"1":{"0":{"1":0,"2":[1]},"1":{"1":1,"2":[0,2,2]},"2":{"1":2,"2":[1,1]}},"2":[0,1,2,1],"3":1})";
// 0-1 two-way, wormhole 1 <-> 3, 3-4 two-way: 0 enters 1, comes out at 3, goes on to 4.
const char* kHole = R"({"1":{"0":{"1":0,"2":[1]},"1":{"1":1,"2":[0],"4":3},"3":{"1":3,"2":[4],"4":1},"4":{"1":4,"2":[3]}},"2":[0,3,4],"3":2})";

// In the level texts, key 1 holds the nodes, 2 the solution's path and 3 the level index. Inside a
// node, 2 lists the neighbours, where a repeated number is a second parallel line, and 4 names the
// wormhole's other end. The fixture encrypts such texts into section 2, plays them through scene
// loads and pointer input, and records wins and button events. The app is a member, so it exists
// before the constructor body starts and is torn down after the destructor body.
class OneStrokePlayTest : public ::testing::Test {
 protected:
  UnknownComponentTypes unknownTypes;  // first: checked after everything else has gone
  OneStrokePlayTest() {
    ClientVersion::SetIsTestClient(true);
    LogUtil::ResetForTests();
    GameData::ResetForTests();
    OUIEventManager::Instance()->ResetForTests();
    LevelManager::ResetForTests();
    RegisterOneStrokeModule();
    auto settings = LauncherSettings::Load();
    if (settings) key_ = settings->key, iv_ = settings->iv;
    UseChapter(2, {kLine, kTwice, kHole});
    OneStrokeLevelLoader::completionHandler = [this] { ++completions; };
    for (auto id : {enUIEventID::UI_Set_UndoButtonInteractable, enUIEventID::UI_Set_GameHitButtonInteractable}) {
      handlers_.push_back(OUIEventManager::OnUIEventHandler([this, id](OUIEvent& e) {
        // Turns a button event into a short text, such as undo:1 for enabled or hint:0 for
        // disabled, in order of arrival, so a test reads the latest state from events.back(). The
        // id is captured by value because the listener outlives the loop turn.
        events.push_back((id == enUIEventID::UI_Set_UndoButtonInteractable ? "undo:" : "hint:") +
                         std::string(e.m_eventParams.bool_param1 ? "1" : "0"));
      }));
      OUIEventHelper::AddUIEventListener(id, handlers_.back());
    }
  }
  ~OneStrokePlayTest() override {
    // The static handler captures this fixture, so it is cleared before the fixture goes; a win
    // reported later would otherwise write into a dead object.
    OneStrokeLevelLoader::completionHandler = nullptr;
    engine::Resources::ClearOverrides();
    Orvo::GameConfig::ResetForTests();
    LevelManager::ResetForTests();
    GameData::ResetForTests();
    ClientVersion::SetIsTestClient(false);
  }

  // Wraps the levels as one chapter: UseChapter(2, {a, b}) makes {"1":2,"2":[a,b]}, with a comma
  // before each level but the first. The encrypted text takes the place of the section's resource,
  // and the catalogue is rebuilt so that a chapter parsed earlier is not served again.
  void UseChapter(int section, const std::vector<std::string>& levels) {
    std::string text = "{\"1\":" + std::to_string(section) + ",\"2\":[";
    for (size_t i = 0; i < levels.size(); ++i) text += (i ? "," : "") + levels[i];
    text += "]}";
    SectionCipher cipher(key_, iv_);
    engine::Resources::Override("leveldata/onestroke_" + std::to_string(section), cipher.EncodeText(text));
    ReloadCatalogue();
  }
  // The shipped chapters again, in place of the test's own.
  void UseShippedChapters() {
    engine::Resources::ClearOverrides();
    ReloadCatalogue();
  }
  void ReloadCatalogue() {
    Orvo::GameConfig::ResetForTests();
    auto catalogue = JsonHelper::Parse<Orvo::ResponseGames>(engine::Resources::LoadText("json_game").value_or("null"));
    // Initialize takes the vector before the key, while SectionCipher takes the key first. Both
    // are strings, so a swap would compile and show up just as chapters that fail to decode.
    Orvo::GameConfig::Instance()->Initialize(catalogue, nullptr, iv_, key_, false);
  }

  // The section and level are passed through LevelManager's static fields, so they have to be set
  // before the scene loads. Two frames let the board come up. The result is null when no loader is
  // running, which is why callers assert it.
  OneStrokeLevelLoader* Play(int section, int level) {
    LevelManager::gameType = GameType::ONESTROKE;
    LevelManager::currentSection = section;
    LevelManager::currentLevel = level;
    engine::SceneManager::LoadScene("OneStrokeLevelLoader");
    app.StepFrames(2);
    return OneStrokeLevelLoader::instance.get();
  }
  OneStrokeLevelLoader* loader() { return OneStrokeLevelLoader::instance.get(); }

  engine::Vec2 At(int node) {
    OneStrokeNodeController* v = loader()->view(node);
    return app.driver().CentreOf(v->gameObject()).value_or(engine::Vec2{});
  }
  // Presses on the first node, slides over the others, lifts.
  void Drag(const std::vector<int>& nodes) {
    engine::Input::FeedPointerMove(At(nodes[0]));
    engine::Input::FeedPointerDown(At(nodes[0]));
    app.StepFrames(1);
    for (size_t i = 1; i < nodes.size(); ++i) {
      engine::Input::FeedPointerMove(At(nodes[i]));
      app.StepFrames(1);
    }
    engine::Input::FeedPointerUp(At(nodes.back()));
    app.StepFrames(1);
  }
  void Send(enUIEventID id) { OUIEventHelper::DispatchUIEvent(id); }

  engine::testing::TestApp app;
  int completions = 0;
  std::vector<std::string> events;

 private:
  std::string key_, iv_;
  std::vector<OUIEventManager::OnUIEventHandler> handlers_;
};

TEST_F(OneStrokePlayTest, DraggingAlongTheLineWinsOnceAndStopsMoves) {
  ASSERT_TRUE(Play(2, 0));
  ASSERT_TRUE(loader()->hasLevel());
  EXPECT_EQ(loader()->nodeControllers.size(), 2u);
  EXPECT_EQ(events.back(), "undo:0");
  // The stored solution is 0, 8, but the drag runs the other way: using up the lines wins,
  // whichever path does it. The line's key names the smaller node first.
  Drag({8, 0});
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(loader()->play.won());
  EXPECT_TRUE(loader()->lineView("0-8")->state.noPath);
  Drag({0, 8});
  EXPECT_EQ(completions, 1) << "no move after the win";
}

// A mouse that passes over the nodes without a press draws nothing; a press on a node then
// starts the path there.
TEST_F(OneStrokePlayTest, APointerThatOnlyHoversDrawsNothing) {
  ASSERT_TRUE(Play(2, 1));
  for (int node : {1, 0, 1, 2}) {
    engine::Input::FeedPointerMove(At(node));
    app.StepFrames(1);
  }
  EXPECT_TRUE(loader()->play.steps().empty());
  EXPECT_EQ(events.back(), "undo:0");
  Drag({1, 0});
  EXPECT_EQ(loader()->play.steps(), (std::vector<int32_t>{1, 0}));
}

TEST_F(OneStrokePlayTest, ParallelLinesUndoAndRefusedMoves) {
  ASSERT_TRUE(Play(2, 1));
  Drag({1, 0});
  Drag({0, 1});
  EXPECT_EQ(loader()->play.steps(), (std::vector<int32_t>{1, 0})) << "a used-up line is refused";
  EXPECT_TRUE(loader()->lineView("0-1")->state.noPath);
  EXPECT_EQ(events.back(), "undo:1");
  Send(enUIEventID::UI_Game_Undo);
  EXPECT_EQ(loader()->play.steps(), (std::vector<int32_t>{1}));
  EXPECT_FALSE(loader()->lineView("0-1")->state.noPath);
  Drag({1, 2});
  EXPECT_EQ(loader()->lineView("1-2")->lines.size(), 1u) << "one of the two strokes is left";
  Drag({2, 1, 0});
  EXPECT_EQ(completions, 1);
}

TEST_F(OneStrokePlayTest, WormholeJumpsAndUndoOfTheStartDisablesUndo) {
  ASSERT_TRUE(Play(2, 2));
  // Node 1 is a wormhole to 3, so the step into it is recorded as 3, and the path ends and pulses
  // there. One undo takes back the whole jump, the next the start node.
  Drag({0, 1});
  EXPECT_EQ(loader()->play.steps(), (std::vector<int32_t>{0, 3}));
  EXPECT_TRUE(loader()->view(3)->pulsing());
  Send(enUIEventID::UI_Game_Undo);
  Send(enUIEventID::UI_Game_Undo);
  EXPECT_TRUE(loader()->play.steps().empty());
  EXPECT_EQ(events.back(), "undo:0");
  Send(enUIEventID::UI_Game_Undo);  // nothing with an empty path
  EXPECT_EQ(events.back(), "undo:0");
}

TEST_F(OneStrokePlayTest, HintRunFollowsTheSolutionToTheWin) {
  ASSERT_TRUE(Play(2, 1));
  Drag({2, 1});
  Send(enUIEventID::UI_Game_Hint);
  EXPECT_TRUE(loader()->play.steps().empty());
  EXPECT_TRUE(loader()->view(0)->pulsing());
  EXPECT_EQ(events[events.size() - 2], "hint:0");
  // The solution is 0, 1, 2, 1, so a press on 2 starts nothing here, though without a hint a path
  // may start away from node 0, as it does at 1 in the tests above.
  Drag({2});
  EXPECT_TRUE(loader()->play.steps().empty()) << "only the solution's start is taken";
  Drag({0, 1, 2});
  Send(enUIEventID::UI_Game_Undo);
  EXPECT_EQ(loader()->play.steps().size(), 3u) << "no undo in a hint run";
  Drag({2, 1});
  EXPECT_EQ(completions, 1);
  Send(enUIEventID::UI_Game_Reset);
  EXPECT_EQ(events.back(), "hint:1");
  EXPECT_FALSE(loader()->play.hintMode());
}

// Through a hint's run the frame's Undo shows disabled after every step (it takes no step);
// once the board is reset, a move enables it again.
TEST_F(OneStrokePlayTest, UndoShowsDisabledThroughAHintRun) {
  ASSERT_TRUE(Play(2, 1));
  Send(enUIEventID::UI_Game_Hint);
  const size_t from = events.size();
  Drag({0, 1});
  Drag({1, 2});
  ASSERT_EQ(loader()->play.steps().size(), 3u);
  for (size_t i = from; i < events.size(); ++i) EXPECT_NE(events[i], "undo:1") << "event " << i;
  EXPECT_EQ(events.back(), "undo:0");
  Send(enUIEventID::UI_Game_Reset);
  Drag({1, 0});
  EXPECT_EQ(events.back(), "undo:1");
}

// Adds the dialog layer to the play fixture: a UI root, a tagged UI camera and fresh managers. The
// objects are kept over scene loads, because Play loads the board's scene after they are made. The
// seen flags live in saved preferences and are deleted so that each feature counts as new. The
// destructor removes the managers while the app still exists, since it runs before the base
// class's members go.
class OneStrokeIntroTest : public OneStrokePlayTest {
 protected:
  OneStrokeIntroTest() {
    auto root = engine::ui::CreateUiRoot();
    engine::GameObject::DontDestroyOnLoad(root.canvasObject);
    if (root.eventSystemObject && !root.eventSystemObject->parent())
      engine::GameObject::DontDestroyOnLoad(root.eventSystemObject);
    engine::GameObject* cam = engine::GameObject::Create("UICamera");
    cam->SetTag("uiCamera");
    cam->AddComponent<engine::Camera>()->clearFlags = engine::CameraClearFlags::Depth;
    engine::GameObject::DontDestroyOnLoad(cam);
    Orvo::UIManager::Destroy();
    Orvo::ContextManager::Destroy();
    Orvo::UIManager::Create();
    Orvo::ContextManager::Create();
    for (const char* k : {OnestrokeUserGuideView::KEY_GUIDE_SHOWN_MORETHANONELINE, OnestrokeUserGuideView::KEY_GUIDE_SHOWN_WORMHOLE,
                          OnestrokeUserGuideView::KEY_GUIDE_SHOWN_DIRECTION, OnestrokeUserGuideView::KEY_GUIDE_SHOWN_TRIGGERHOLE})
      OPrefs::DeleteKey(k);
  }
  ~OneStrokeIntroTest() override {
    Orvo::UIManager::Destroy();
    Orvo::ContextManager::Destroy();
  }
  int OpenDialogs() const {
    int n = 0;
    for (auto& c : Orvo::ContextManager::Instance()->_contextStack) n += c->ViewType == Orvo::UIType::OnestrokeUserGuideView;
    return n;
  }
  // A failed assertion in here ends this helper, not the test that called it. The wait lets the
  // dialog finish closing, or the next page appear, before the contexts are counted.
  void Close() {
    ASSERT_TRUE(app.driver().Tap("CanvasRoot/OnestrokeUserGuideView/panel/btnClose"));
    app.StepSeconds(0.6);
  }
  static bool Seen(const char* key) { return OPrefs::GetValue<bool>(key); }
};

TEST_F(OneStrokeIntroTest, EachPageIsShownOnceAndOnlyForItsFeature) {
  EXPECT_EQ(OnestrokeUserGuideView::getGuideIndex(false, false, false, false), -1);
  ASSERT_TRUE(Play(2, 0));  // a single plain line: no dialog
  app.StepSeconds(0.5);
  EXPECT_EQ(OpenDialogs(), 0);
  // Parallel lines and a wormhole, met for the first time: page 0, then page 3, then closed.
  UseChapter(2, {R"({"1":{"0":{"1":0,"2":[1,1]},"1":{"1":1,"2":[0,0],"4":3},"3":{"1":3,"2":[4],"4":1},"4":{"1":4,"2":[3]}},"2":[0,3,4],"3":0})"});
  ASSERT_TRUE(Play(2, 0));
  app.StepSeconds(0.6);
  EXPECT_EQ(OpenDialogs(), 1);
  // A page's flag is written when the page is shown, not when it is closed, and pages come one at
  // a time: the wormhole flag stays off until the first page is closed, and then one dialog is
  // open again with the next page.
  EXPECT_TRUE(Seen(OnestrokeUserGuideView::KEY_GUIDE_SHOWN_MORETHANONELINE));
  EXPECT_FALSE(Seen(OnestrokeUserGuideView::KEY_GUIDE_SHOWN_WORMHOLE));
  EXPECT_FALSE(Seen(OnestrokeUserGuideView::KEY_GUIDE_SHOWN_DIRECTION)) << "a page the level has no use for";
  Close();
  EXPECT_TRUE(Seen(OnestrokeUserGuideView::KEY_GUIDE_SHOWN_WORMHOLE));
  EXPECT_EQ(OpenDialogs(), 1);
  Close();
  EXPECT_EQ(OpenDialogs(), 0);
  // Seen features do not open it again, not on a reset nor a hint.
  Send(enUIEventID::UI_Game_Reset);
  Send(enUIEventID::UI_Game_Hint);
  app.StepSeconds(0.5);
  EXPECT_EQ(OpenDialogs(), 0);
  EXPECT_EQ(OnestrokeUserGuideView::getGuideIndex(false, false, true, true), 1);
  EXPECT_FALSE(Seen(OnestrokeUserGuideView::KEY_GUIDE_SHOWN_TRIGGERHOLE));
}

// authoringFolder() returns a reference to a setting that outlives the test, so it is saved and
// put back. The trailing slash matters, since a test below appends the file name to it directly.
class OneStrokeManagerTest : public OneStrokePlayTest {
 protected:
  void SetUp() override {
    saved = OneStrokeLevelManager::authoringFolder();
    OneStrokeLevelManager::authoringFolder() = (fs::path(app.dataDir()) / "authoring").string() + "/";
  }
  void TearDown() override { OneStrokeLevelManager::authoringFolder() = saved; }
  std::string saved;
};

TEST_F(OneStrokeManagerTest, LevelsAreFoundByTheirIndexFirstInListOrder) {
  UseChapter(2, {R"({"1":{},"2":[],"3":2})", R"({"1":{},"2":[7],"3":0})", R"({"1":{},"2":[8],"3":0})"});
  auto c = OneStrokeLevelManager::LoadChapterData(2);
  ASSERT_TRUE(c);
  EXPECT_EQ(OneStrokeLevelManager::LoadChapterData(2), c) << "parsed once";
  // Lookup goes by the level index, not by the place in the list. The list holds indices 2, 0, 0:
  // index 0 finds the second entry, with steps {7}, and hides the third; index 1 finds nothing,
  // although the list has a second entry. Section 1 is not overridden and keeps its own 12 levels.
  ASSERT_TRUE(OneStrokeLevelManager::getLevel(2, 0));
  EXPECT_EQ(OneStrokeLevelManager::getLevel(2, 0)->steps, std::vector<int32_t>{7});
  EXPECT_EQ(OneStrokeLevelManager::getLevel(2, 1), nullptr);
  EXPECT_EQ(OneStrokeLevelManager::getLevel(9, 0), nullptr);
  ASSERT_TRUE(OneStrokeLevelManager::LoadChapterData(1)) << "the shipped chapter";
  EXPECT_EQ(OneStrokeLevelManager::LoadChapterData(1)->levels.size(), 12u);
  EXPECT_EQ(OneStrokeLevelManager{}.GetGameInfo(), GameInfo{});
}

TEST_F(OneStrokeManagerTest, AuthoringFilesRoundTripAndSaveFailuresAreReported) {
  auto c = onestroke::ParseChapter(std::string("{\"1\":5,\"2\":[") + kTwice + "]}");
  ASSERT_TRUE(c);
  EXPECT_EQ(OneStrokeLevelManager::LoadChapterDataFromGenerator(5), nullptr);
  ASSERT_TRUE(OneStrokeLevelManager::saveChapterDataToGenerator(*c));
  EXPECT_TRUE(fs::exists(OneStrokeLevelManager::authoringFolder() + "OneStrokeChapterData_5.json"));
  auto back = OneStrokeLevelManager::LoadChapterDataFromGenerator(5);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, *c);
  // A folder that cannot be made: the save says so and leaves nothing.
  const fs::path blocker = fs::path(app.dataDir()) / "blocker";
  { std::ofstream(blocker) << "x"; }
  // The path runs through a plain file, so the folder cannot be created. The temporary stream
  // above was closed at the end of its statement, so that file is already on disk.
  OneStrokeLevelManager::authoringFolder() = (blocker / "sub").string();
  std::string error;
  EXPECT_FALSE(OneStrokeLevelManager::saveChapterDataToGenerator(*c, &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(OneStrokeManagerTest, PlayingAuthoringFilesReadsTheSavedChapterAfreshEachTime) {
  // The flag is static, and a failed ASSERT leaves the function at once; the destructor switches
  // it off on that way out too, so later tests read the catalogue.
  struct Reset {
    ~Reset() { OneStrokeLevelManager::playAuthoringFiles() = false; }
  } reset;
  auto c = onestroke::ParseChapter(R"({"1":1,"2":[{"1":{},"2":[7],"3":0}]})");
  ASSERT_TRUE(c);
  ASSERT_TRUE(OneStrokeLevelManager::saveChapterDataToGenerator(*c));
  OneStrokeLevelManager::playAuthoringFiles() = true;
  ASSERT_TRUE(OneStrokeLevelManager::getLevel(1, 0));
  EXPECT_EQ(OneStrokeLevelManager::getLevel(1, 0)->steps, std::vector<int32_t>{7}) << "the authored level, not the shipped one";
  // Changing the local chapter has no effect until it is saved. The next getLevel then finds {8}
  // in the file, which it could not if authoring chapters were kept after parsing, as catalogue
  // chapters are.
  c->levels[0].steps = {8};
  ASSERT_TRUE(OneStrokeLevelManager::saveChapterDataToGenerator(*c));
  EXPECT_EQ(OneStrokeLevelManager::getLevel(1, 0)->steps, std::vector<int32_t>{8}) << "a later save is seen";
  // With authoring files on, a chapter without a file gives null and does not fall back to the
  // catalogue.
  EXPECT_EQ(OneStrokeLevelManager::LoadChapterData(3), nullptr) << "no authoring file";
  OneStrokeLevelManager::playAuthoringFiles() = false;
  ASSERT_TRUE(OneStrokeLevelManager::LoadChapterData(1));
  EXPECT_EQ(OneStrokeLevelManager::LoadChapterData(1)->levels.size(), 12u) << "the shipped chapter again";
}

}  // namespace

namespace {

TEST_F(OneStrokeManagerTest, TheEditorsPlayReadsAuthoringFilesOnlyUntilThePlaySceneIsLeft) {
  struct Reset {
    ~Reset() {
      OneStrokeLevelManager::playAuthoringFiles() = false;
      engine::SceneManager::UnregisterBuilder("OneStrokeKeepTestOther");
    }
  } reset;
  engine::SceneManager::RegisterBuilder("OneStrokeKeepTestOther", [](engine::Scene&) {});
  // The empty builder is registered just when the play scene has none, so a real one is not
  // replaced, and it is removed at the end on the same condition.
  const bool hadPlayScene = engine::SceneManager::HasScene(OneStrokeLevelManager::kSceneName);
  if (!hadPlayScene) engine::SceneManager::RegisterBuilder(OneStrokeLevelManager::kSceneName, [](engine::Scene&) {});
  OneStrokeLevelManager::PlayAuthoringFilesInPlayScene();
  EXPECT_TRUE(OneStrokeLevelManager::playAuthoringFiles());
  // Reloading the play scene (the next level) keeps it.
  ASSERT_NE(engine::SceneManager::LoadScene(OneStrokeLevelManager::kSceneName), nullptr);
  EXPECT_TRUE(OneStrokeLevelManager::playAuthoringFiles());
  // Any other scene ends it: later loads read the catalogue again.
  ASSERT_NE(engine::SceneManager::LoadScene("OneStrokeKeepTestOther"), nullptr);
  EXPECT_FALSE(OneStrokeLevelManager::playAuthoringFiles());
  ASSERT_TRUE(OneStrokeLevelManager::LoadChapterData(1));
  EXPECT_EQ(OneStrokeLevelManager::LoadChapterData(1)->levels.size(), 12u) << "the shipped chapter";
  if (!hadPlayScene) engine::SceneManager::UnregisterBuilder(OneStrokeLevelManager::kSceneName);
}

}  // namespace

namespace {

// Builds a node view by hand from two images, a picture and an inactive ring, and sets the
// references itself, so the view is tested with no editor or chapter behind it.
class EditorNodeViewTest : public ::testing::Test {
 protected:
  OnstrokeGeneratorNodeController* Make() {
    auto* node = engine::GameObject::Create("node", nullptr, true);
    auto* status = engine::GameObject::Create("status", node, true)->AddComponent<engine::ui::Image>();
    auto* ring = engine::GameObject::Create("ring", node, true)->AddComponent<engine::ui::Image>();
    ring->gameObject()->SetActive(false);
    auto* view = node->AddComponent<OnstrokeGeneratorNodeController>();
    view->statusImage = engine::Ref<engine::ui::Image>(status);
    view->animImage = engine::Ref<engine::ui::Image>(ring);
    return view;
  }
  engine::testing::TestApp app;
};

TEST_F(EditorNodeViewTest, EachStateShowsItsPictureAndAMarkDropsTheStartLook) {
  OnstrokeGeneratorNodeController* v = Make();
  auto picture = [v] { return v->statusImage->spriteName(); };
  const std::set<std::string> five{v->normal, v->wormHole, v->trigger, v->unselected, v->start == v->normal ? "" : v->start};
  EXPECT_GE(five.size(), 4u) << "the state pictures differ";
  v->initNode(12);
  EXPECT_EQ(picture(), v->unselected);
  v->setAsStartNode();
  EXPECT_EQ(picture(), v->start);
  EXPECT_TRUE(v->isStartNode);
  v->setAsSelectedNode();
  EXPECT_EQ(picture(), v->start) << "the start keeps its look while selected";
  struct Case {
    int type;
    std::string OnstrokeGeneratorNodeController::*picture;
  };
  // The expected picture is a pointer to a field of the view, so the test follows whatever names
  // the view holds. Each case first makes the node a start, to show that setting a type, even the
  // normal one, drops that look.
  for (Case c : {Case{OnstrokeGeneratorNodeController::NODE_TYPE_WORMHOLE, &OnstrokeGeneratorNodeController::wormHole},
                 Case{OnstrokeGeneratorNodeController::NODE_TYPE_TRIGGER, &OnstrokeGeneratorNodeController::trigger},
                 Case{OnstrokeGeneratorNodeController::NODE_TYPE_NORMAL, &OnstrokeGeneratorNodeController::unselected}}) {
    SCOPED_TRACE(c.type);
    v->setAsStartNode();
    v->setNodeType(c.type);
    EXPECT_FALSE(v->isStartNode);
    EXPECT_EQ(picture(), v->*c.picture);
  }
  v->setAsSelectedNode();
  EXPECT_EQ(picture(), v->normal);
}

TEST_F(EditorNodeViewTest, ThePulseScalesToOnePointTwoAndBackUntilStopped) {
  OnstrokeGeneratorNodeController* v = Make();
  engine::GameObject* ring = v->animImage->gameObject();
  v->stopNodeAnim();  // never pulsed: nothing
  EXPECT_FALSE(ring->activeSelf());
  v->playNodeAnim();
  EXPECT_TRUE(ring->activeSelf());
  // A leg of the pulse takes 0.7 seconds: up to 1.2, back to 1, then up again. Half way into the
  // third leg the scale lies between the ends; the range 1.02 to 1.18 leaves the easing open but
  // catches a ring that stands still.
  app.StepSeconds(0.7);
  EXPECT_NEAR(ring->transform().localScale().x, 1.2f, 0.03f);
  app.StepSeconds(0.7);
  EXPECT_NEAR(ring->transform().localScale().x, 1.f, 0.03f);
  app.StepSeconds(0.35);
  const float mid = ring->transform().localScale().x;
  EXPECT_GT(mid, 1.02f);
  EXPECT_LT(mid, 1.18f);
  v->stopNodeAnim();
  EXPECT_FALSE(ring->activeSelf());
  // Stopping puts the scale back to 1 from wherever the pulse stood, and the further second shows
  // that no tween goes on changing it.
  EXPECT_FLOAT_EQ(ring->transform().localScale().x, 1.f);
  app.StepSeconds(1);
  EXPECT_FLOAT_EQ(ring->transform().localScale().x, 1.f);
  // The editor's redraw starts and stops it through show().
  v->show(OneStrokeEditorCore::Selected, OnstrokeGeneratorNodeController::NODE_TYPE_NORMAL, true);
  EXPECT_TRUE(ring->activeSelf());
  EXPECT_TRUE(v->tween && v->tween->IsActive());
  v->show(OneStrokeEditorCore::Selected, OnstrokeGeneratorNodeController::NODE_TYPE_NORMAL, false);
  EXPECT_FALSE(ring->activeSelf());
}

}  // namespace

namespace {
// Without a folder set, the chapter files live in the folder "OneStroke" of the working
// directory at the time of the call.
TEST_F(OneStrokePlayTest, AuthoringFilesDefaultToTheWorkingDirectory) {
  // The working directory belongs to the whole process. The save and load results are therefore
  // gathered into locals, and the directory and folder setting are put back before those results
  // are checked.
  const std::string saved = OneStrokeLevelManager::authoringFolder();
  const fs::path before = fs::current_path();
  const fs::path work = fs::path(app.dataDir()) / "work";
  fs::create_directories(work);
  fs::current_path(work);
  OneStrokeLevelManager::authoringFolder().clear();
  EXPECT_EQ(OneStrokeLevelManager::GENEARTOR_PATH_DIR(), work.string() + "/OneStroke/");
  auto c = onestroke::ParseChapter(std::string("{\"1\":6,\"2\":[") + kTwice + "]}");
  ASSERT_TRUE(c);
  const bool ok = OneStrokeLevelManager::saveChapterDataToGenerator(*c);
  const bool there = fs::exists(work / "OneStroke" / "OneStrokeChapterData_6.json");
  const auto back = OneStrokeLevelManager::LoadChapterDataFromGenerator(6);
  fs::current_path(before);
  OneStrokeLevelManager::authoringFolder() = saved;
  EXPECT_TRUE(ok);
  EXPECT_TRUE(there);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, *c);
}
}  // namespace

namespace {
// The guide level (the first of section 1) shows the hand over the first node of the answer.
TEST_F(OneStrokePlayTest, TheGuideLevelShowsTheHand) {
  ASSERT_TRUE(Play(1, 0));
  OneStrokeGuideManager* guide = OneStrokeGuideManager::instance.get();
  ASSERT_TRUE(guide);
  ASSERT_TRUE(guide->isInGuideLevel());
  ASSERT_TRUE(guide->guideHand);
  app.StepSeconds(1.2);
  // An animation can run on a hidden hand, so the object's activity and the hand's visibility are
  // checked as well.
  EXPECT_TRUE(guide->guideHand->IsAnimRunning());
  EXPECT_TRUE(guide->guideHand->gameObject()->activeInHierarchy());
  EXPECT_TRUE(guide->guideHand->IsHandShown()) << "the hand shows over the board";
}
}  // namespace

namespace {
// A line of k strokes draws k parallel strokes of width w, 2w/3, w/3 for one to three and w/k
// beyond; each link plays the next of the eight link sounds, the ninth the first again.
TEST_F(OneStrokePlayTest, StrokeWidthsFollowTheCountAndTheLinkSoundsCycle) {
  ASSERT_TRUE(Play(1, 1));
  ASSERT_TRUE(loader()->nodeLinesPanel);
  struct Case {
    int strokes;
    float width;
  };
  // With a full width of 12, two strokes give 2 * 12 / 3 = 8, three give 12 / 3 = 4, four give 12
  // / 4 = 3 and five give 12 / 5 = 2.4.
  const std::vector<Case> cases = {{1, 12}, {2, 8}, {3, 4}, {4, 3}, {5, 2.4f}};
  // Widths grow with the nodes of a figure spread over the board.
  const float scale = OneStrokeAreaUtils::instance->layout().getLineScale();
  for (const Case& c : cases) {
    engine::GameObject* go = engine::GameObject::Create("probe", loader()->nodeLinesPanel.get(), true);
    auto* view = go->AddComponent<OneStrokeNodeLines>();
    view->lineWidth = 12;
    OneStrokeLine line;
    line.nodeIndex1 = 0;
    line.nodeIndex2 = 1;
    line.lineCount = line.drawn = c.strokes;
    view->show(line);
    ASSERT_EQ(static_cast<int>(view->lines.size()), c.strokes) << c.strokes;
    for (const auto& l : view->lines) {
      ASSERT_TRUE(l);
      EXPECT_FLOAT_EQ(l->lineWidth, c.width * scale) << c.strokes;
      EXPECT_EQ(l->color, OneStrokeNodeLines::whiteColor);
    }
    engine::GameObject::Destroy(go);
  }
  // The sound index is static and carries over from earlier play, so it is reset first. It is
  // noted before each sound: eight sounds use 0 to 7, the ninth uses 0 again and leaves the index
  // at 1.
  OneStrokeNodeController::resetAudioIndex();
  ASSERT_EQ(OneStrokeNodeController::audios().size(), 8u);
  std::vector<int> seen;
  for (int i = 0; i < 9; ++i) {
    seen.push_back(OneStrokeNodeController::CURRENT_AUDIO_INDEX);
    OneStrokeNodeController::playAudio();
  }
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 0}));
  EXPECT_EQ(OneStrokeNodeController::CURRENT_AUDIO_INDEX, 1);
}
}  // namespace

namespace {
// Every shipped figure is drawn as a player sees it: its node pictures centred on the board
// panel, a margin from its edges, and as large as fits (not the corner of the 9 by 9 grid
// it was drawn on).
TEST_F(OneStrokePlayTest, EveryShippedFigureIsCentredOnTheBoardAndFillsIt) {
  // Takes away the section 2 set by the constructor, which would otherwise hide the shipped one.
  // The loop below ends at the first section without a chapter.
  UseShippedChapters();
  int levels = 0;
  for (int section = 1; auto chapter = OneStrokeLevelManager::LoadChapterData(section); ++section)
    for (const OneStrokeLevelData& level : chapter->levels) {
      ASSERT_TRUE(Play(section, level.levelIndex));
      ASSERT_TRUE(loader()->hasLevel());
      OneStrokeAreaUtils* area = OneStrokeAreaUtils::instance.get();
      ASSERT_TRUE(area && area->gameAreaPanel);
      std::vector<engine::Rect> drawn;
      for (const auto& [index, view] : loader()->nodeControllers) {
        ASSERT_TRUE(view && view->image);
        drawn.push_back(engine::ui::ScreenRectOf(view->image->gameObject()));
      }
      const puzzletest::ExtentFit fit = puzzletest::FitOnPanel(engine::ui::ScreenRectOf(area->gameAreaPanel.get()), drawn);
      const std::string where = "section " + std::to_string(section) + " level " + std::to_string(level.levelIndex);
      EXPECT_LE(fit.offset, 0.01f) << where;
      EXPECT_GE(fit.margin, 0.04f) << where;
      EXPECT_GE(fit.fill, 0.8f) << where;
      ++levels;
    }
  // Without a minimum the test would pass when no chapter could be loaded, as the loop body would
  // not run at all.
  EXPECT_GT(levels, 10);
}

// The layout of a figure: the square around its nodes fills the board less the margin at
// the panel's centre; a small figure spreads its nodes rather than growing them past twice
// the full grid's; the full grid, fitted, keeps its margin too.
TEST(OneStrokeLayoutFit, FigureSquareFillsTheBoardAtItsCentre) {
  // A row of n nodes with gaps of half a node is n + (n - 1) / 2 nodes wide. Nine nodes thus take
  // 13 widths, and 1040 / 13 = 80.
  const OneStrokeLayout grid(1040, 1200, 0, 100);  // W 1040, node 80
  struct Case {
    std::vector<int> nodes;
    float node;  // node width
    float step;  // neighbour distance
  };
  // Nine tenths of the board, 936, are left for the figure. Nine wide gives nodes of 936 / 13 = 72
  // and a step of 108. Three wide would give 936 / 4 = 234, over the limit of twice 80, so the
  // nodes stop at 160 and the step grows to 388. Five wide gives 936 / 7, about 133.7, and a step
  // of about 200.6.
  const float inner = 1040 * 0.9f;
  const std::vector<Case> cases = {
      {{0, 80}, inner / 13, (inner - inner / 13) / 8},    // corner to corner: the whole grid
      {{30, 31, 32, 50}, 160, (inner - 160) / 2},          // 3 by 3 nodes: grown twice, spread
      {{0, 1, 2, 3, 4, 9}, inner / 7, inner / 7 * 1.5f},  // five wide, two high
  };
  for (const Case& c : cases) {
    const OneStrokeLayout l = grid.fittedTo(c.nodes);
    EXPECT_FLOAT_EQ(l.getNodeWidth(), c.node);
    EXPECT_NEAR(l.getNodeStep(), c.step, 1e-3f);
    EXPECT_FLOAT_EQ(l.getLineScale(), c.node / 80);
    // Collects the box around the node centres. Its middle must be the panel's centre, (0, 100).
    // As the box runs from centre to centre, one node width is added before its longer side is
    // compared with 936.
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (int n : c.nodes) {
      const OneStrokePoint p = l.getNodePosition(n);
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    EXPECT_NEAR((x0 + x1) / 2, 0, 1e-3f);
    EXPECT_NEAR((y0 + y1) / 2, 100, 1e-3f);
    EXPECT_NEAR(std::max(x1 - x0, y1 - y0) + l.getNodeWidth(), inner, 1e-2f);
    // nodeAt has to undo getNodePosition after fitting too, or a press would pick the wrong node.
    EXPECT_EQ(l.nodeAt(l.getNodePosition(c.nodes[0])), c.nodes[0]);
  }
  // An empty list, or one with nothing but numbers outside 0 to 80, leaves nothing to fit, and the
  // grid keeps its node width of 80.
  EXPECT_EQ(grid.fittedTo({}).getNodePosition(40), grid.getNodePosition(40));
  EXPECT_FLOAT_EQ(grid.fittedTo({-1, 81}).getNodeWidth(), 80);
}
}  // namespace
