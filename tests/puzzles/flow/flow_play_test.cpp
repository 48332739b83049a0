// The flow play screen in-process: board build, drawing, cutting and giving back, closing at
// the release, completion, the unfilled-cells notice, hints and reset, the level manager.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/config/GameConfig.h"
#include "data/flow/LevelManager.h"
#include "data/prefs/OPrefs.h"
#include "data/save/GameData.h"
#include "engine/audio/Audio.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/Harness.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"
#include "framework/events/UIEvent.h"
#include "framework/ui/ContextManager.h"
#include "framework/ui/UIType.h"
#include "puzzles/flow_onestroke/flow/FlowGameController.h"
#include "puzzles/flow_onestroke/flow/FlowLevelManager.h"
#include "puzzles/flow_onestroke/flow/FlowUnfillTipView.h"
#include "shell/guide/GuideHand.h"
#include "tests/puzzles/colour/colour_catalogue.h"
#include "tests/puzzles/common/unknown_types_guard.h"

void RegisterFlowModule();

namespace {

using Vertex = flow::Graph::Vertex;

class FlowPlayTest : public ::testing::Test {
 protected:
  UnknownComponentTypes unknownTypes;  // first: checked after everything else has gone
  FlowPlayTest() {
    ClientVersion::SetIsTestClient(true);
    LogUtil::ResetForTests();
    GameData::ResetForTests();
    OUIEventManager::Instance()->ResetForTests();
    LevelManager::ResetForTests();
    RegisterFlowModule();
    FlowLevelManager::ResetForTests();
    FlowGameController::completionHandler = [this] { ++completions; };
  }
  ~FlowPlayTest() override {
    FlowGameController::completionHandler = nullptr;
    FlowLevelManager::ResetForTests();
    LevelManager::ResetForTests();
    GameData::ResetForTests();
    ClientVersion::SetIsTestClient(false);
  }

  // Puts the section text in the cache (section 1) and opens level `level` of it.
  FlowGameController* Play(const std::string& text, int level = 0) {
    FlowLevelManager::levelData[1] = FlowLevelManager::parseSection(text);
    LevelManager::gameType = GameType::FLOW;
    LevelManager::UseModuleManager(GameType::FLOW, std::make_shared<FlowLevelManager>());
    LevelManager::currentSection = 1;
    LevelManager::currentLevel = level;
    engine::SceneManager::LoadScene("FlowGamePlay");
    app.StepFrames(3);
    return FlowGameController::Instance.get();
  }
  FlowGameController* c() const { return FlowGameController::Instance.get(); }
  flow::VertexUI* View(int cell) const { return c()->viewOf(c()->LevelInfo->at(cell)); }
  Vertex* V(int cell) const { return c()->LevelInfo->at(cell); }
  std::string Path(int cell) const { return "FlowGamePlay/Canvas/Board/UIGroup/" + std::to_string(cell); }
  engine::Vec2 Point(int cell) {
    auto p = app.driver().ScreenPoint(Path(cell));
    EXPECT_TRUE(p.has_value()) << Path(cell);
    return p.value_or(engine::Vec2{});
  }
  void Press(int cell) {
    engine::Input::FeedPointerMove(Point(cell));
    engine::Input::FeedPointerDown(Point(cell));
    app.StepFrames(1);
  }
  void MoveTo(int cell) {
    const engine::Vec2 from = engine::Input::pointerPosition(), to = Point(cell);
    for (int f = 1; f <= 2; ++f) {
      engine::Input::FeedPointerMove(engine::Vec2::Lerp(from, to, static_cast<float>(f) / 2.f));
      app.StepFrames(1);
    }
  }
  void JumpTo(int cell) {
    engine::Input::FeedPointerMove(Point(cell));
    app.StepFrames(1);
  }
  void Release() {
    engine::Input::FeedPointerUp(engine::Input::pointerPosition());
    app.StepFrames(1);
  }
  void Draw(const std::vector<int>& cells) {
    Press(cells.front());
    for (size_t i = 1; i < cells.size(); ++i) MoveTo(cells[i]);
    Release();
  }
  // Cells of the line through `cell`, from its begin, as numbers.
  std::vector<int> Line(int cell) const {
    std::vector<int> out;
    for (Vertex* v : c()->lineCells(V(cell))) out.push_back(v->index);
    return out;
  }
  int FreeCount() const {
    int n = 0;
    for (auto& v : c()->LevelInfo->vertexList) n += v->reachable;
    return n;
  }

  engine::testing::TestApp app;
  int completions = 0;
};

// 3 by 3: pairs (0, 8) along the top and right, (3, 6) through the middle.
const char* kThree = "0|3,0&1&2&5&8|3&4&7&6";
// 4 by 4 with three pairs: (0,3) top row, (4,12) left column below, (5,15) the rest.
const char* kFour = "0|4,0&1&2&3|4&8&12|5&6&7&11&10&9&13&14&15";

TEST_F(FlowPlayTest, BoardBuildsOneViewPerCellWithPairColours) {
  ASSERT_TRUE(Play(kThree));
  ASSERT_EQ(c()->vertexToUI.size(), 9u);
  EXPECT_TRUE(app.driver().FindTarget(Path(8)) != nullptr);
  // The pair whose first endpoint comes first takes the first colour.
  EXPECT_EQ(View(0)->color, c()->TargetColors[0]);
  EXPECT_EQ(View(8)->color, c()->TargetColors[0]);
  EXPECT_EQ(View(3)->color, c()->TargetColors[1]);
  EXPECT_TRUE(View(0)->colorPair->gameObject()->activeSelf());
  EXPECT_FALSE(View(4)->colorPair->gameObject()->activeSelf());
  EXPECT_FALSE(View(4)->Cover->gameObject()->activeSelf());
}

TEST_F(FlowPlayTest, DrawingAPairFinishesItAndOnlyAStepBackCounts) {
  ASSERT_TRUE(Play(kThree));
  Press(4);  // a free plain cell: nothing
  MoveTo(5);
  Release();
  EXPECT_EQ(FreeCount(), 9);

  Press(0);
  MoveTo(1);
  MoveTo(2);
  MoveTo(5);
  MoveTo(8);
  EXPECT_TRUE(c()->currentOperFinish);
  MoveTo(7);  // ignored: the line is finished
  EXPECT_EQ(Line(0), (std::vector<int>{0, 1, 2, 5, 8}));
  MoveTo(5);  // the cell before the partner: takes the partner off
  EXPECT_FALSE(c()->currentOperFinish);
  EXPECT_EQ(Line(0), (std::vector<int>{0, 1, 2, 5}));
  MoveTo(8);
  Release();
  EXPECT_EQ(Line(0), (std::vector<int>{0, 1, 2, 5, 8}));
  EXPECT_TRUE(View(1)->Cover->gameObject()->activeSelf());
  EXPECT_EQ(completions, 0);
}

TEST_F(FlowPlayTest, ReleaseNextToThePartnerClosesTheLine) {
  ASSERT_TRUE(Play(kThree));
  Draw({0, 1, 2, 5});
  EXPECT_EQ(Line(0), (std::vector<int>{0, 1, 2, 5, 8}));
  // A tap on an endpoint without moving leaves no line.
  Press(3);
  Release();
  EXPECT_TRUE(V(3)->reachable);
  EXPECT_EQ(V(3)->next(), nullptr);
}

TEST_F(FlowPlayTest, CompletionOnTheLastFreeCell) {
  ASSERT_TRUE(Play(kThree));
  Draw({0, 1, 2, 5, 8});
  EXPECT_EQ(completions, 0);
  Draw({3, 4, 7, 6});
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(FreeCount(), 0);
  // Pressing again does not complete the board twice.
  Press(6);
  Release();
  EXPECT_LE(completions, 1);
}

TEST_F(FlowPlayTest, PressOnEndpointWipesItsLineAndRestartsFromIt) {
  ASSERT_TRUE(Play(kThree));
  Draw({0, 1, 2, 5, 8});
  Press(8);
  EXPECT_EQ(V(1)->next(), nullptr);
  EXPECT_TRUE(V(1)->reachable);
  MoveTo(7);
  EXPECT_EQ(V(8)->next(), V(7));
  Release();
  EXPECT_EQ(c()->lines.count("8"), 1u);
}

TEST_F(FlowPlayTest, PressOnLineCellCutsAfterIt) {
  ASSERT_TRUE(Play(kThree));
  Draw({0, 1, 2, 5, 8});
  Press(2);
  EXPECT_EQ(Line(0), (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(V(5)->reachable);
  MoveTo(5);
  MoveTo(4);
  Release();
  EXPECT_EQ(Line(0), (std::vector<int>{0, 1, 2, 5, 4}));
}

TEST_F(FlowPlayTest, CuttingAnotherLineAndGivingItBack) {
  ASSERT_TRUE(Play(kFour));
  Draw({5, 6, 7, 11, 10, 9});  // pair (5, 15) half drawn through the middle
  ASSERT_EQ(Line(5), (std::vector<int>{5, 6, 7, 11, 10, 9}));
  // Pair (4, 12) is drawn down... instead cross from 4 into the other line at 9? 4 -> 8 -> 9.
  Press(4);
  MoveTo(8);
  MoveTo(9);  // cuts line 5 at 9
  EXPECT_EQ(Line(5), (std::vector<int>{5, 6, 7, 11, 10}));
  EXPECT_EQ(Line(4), (std::vector<int>{4, 8, 9}));
  MoveTo(8);  // back over the cut cell before the release: the piece goes back
  EXPECT_EQ(Line(5), (std::vector<int>{5, 6, 7, 11, 10, 9}));
  EXPECT_EQ(Line(4), (std::vector<int>{4, 8}));
  MoveTo(9);  // cut again and release: the cut is final
  Release();
  EXPECT_EQ(Line(5), (std::vector<int>{5, 6, 7, 11, 10}));
  EXPECT_EQ(Line(4), (std::vector<int>{4, 8, 9}));
  EXPECT_TRUE(c()->lineConflictVertexs.empty() || c()->lineConflictVertexs.begin()->second.empty());
}

TEST_F(FlowPlayTest, JumpFillsTheGapWithTheRoute) {
  ASSERT_TRUE(Play(kFour));
  Press(5);
  JumpTo(7);  // two cells away: the route 5-6-7
  EXPECT_EQ(Line(5), (std::vector<int>{5, 6, 7}));
  Release();
}

TEST_F(FlowPlayTest, AllPairsJoinedWithCellsLeftShineAndAskForTheNoticeOnce) {
  ASSERT_TRUE(Play(kFour));
  OPrefs::SetValue<int>(FlowUnfillTipView::kShowTipKey, 0);  // no dialog in this test
  Draw({0, 1, 2, 3});
  Draw({4, 8, 12});
  Draw({5, 9, 13, 14, 15});  // leaves 6, 7, 10, 11 free
  EXPECT_TRUE(c()->unfillTipShowed);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(View(6)->isShine);
  EXPECT_TRUE(View(11)->isShine);
  EXPECT_FALSE(View(5)->isShine);
  app.StepSeconds(3.2);
  EXPECT_FALSE(View(6)->isShine);
}

TEST_F(FlowPlayTest, UnfilledNoticeFollowsThePreference) {
  struct Case {
    std::optional<int> stored;
    bool shown;
  };
  for (const Case& k : {Case{std::nullopt, true}, Case{1, true}, Case{0, false}, Case{2, false}}) {
    OPrefs::DeleteKey(FlowUnfillTipView::kShowTipKey);
    if (k.stored) OPrefs::SetValue<int>(FlowUnfillTipView::kShowTipKey, *k.stored);
    ASSERT_TRUE(Play(kFour));
    Draw({0, 1, 2, 3});
    Draw({4, 8, 12});
    Draw({5, 9, 13, 14, 15});
    app.StepSeconds(0.7);
    EXPECT_EQ(app.driver().FindTarget("FlowUnfillTipView") != nullptr && app.driver().FindTarget("FlowUnfillTipView")->activeInHierarchy(), k.shown)
        << (k.stored ? *k.stored : -1);
    Orvo::ContextManager::Instance()->Pop(Orvo::UIType::FlowUnfillTipView, true);
    app.StepFrames(2);
  }
}

TEST_F(FlowPlayTest, NeverAgainButtonStoresZero) {
  ASSERT_TRUE(Play(kFour));
  Draw({0, 1, 2, 3});
  Draw({4, 8, 12});
  Draw({5, 9, 13, 14, 15});
  app.StepSeconds(0.7);
  ASSERT_TRUE(app.driver().Tap("FlowUnfillTipView/panel/btnNoPrompt"));
  app.StepFrames(2);
  EXPECT_EQ(OPrefs::GetValue<int>(FlowUnfillTipView::kShowTipKey, 1), 0);
}

TEST_F(FlowPlayTest, HintsDrawTheNextAnswerPathAndSurviveAReset) {
  ASSERT_TRUE(Play(kThree));
  c()->onHint();
  EXPECT_EQ(Line(0), (std::vector<int>{0, 1, 2, 5, 8}));
  EXPECT_TRUE(View(2)->isHint);
  EXPECT_EQ(c()->hints.size(), 2u);
  // A drawn path (either direction) is not hinted again.
  Draw({6, 7, 4, 3});
  c()->onHint();
  EXPECT_EQ(c()->hintPathCache.size(), 2u);
  EXPECT_FALSE(c()->hintPathCache.back().has_value());
  EXPECT_EQ(completions, 1);

  ASSERT_TRUE(Play(kThree));
  c()->onHint();
  Draw({3, 4, 7});
  OUIEvent ev;
  c()->onReset(ev);
  EXPECT_EQ(Line(0), (std::vector<int>{0, 1, 2, 5, 8}));
  EXPECT_TRUE(View(5)->isHint);
  EXPECT_TRUE(V(4)->reachable);
  // Hint-locked cells ignore presses.
  Press(2);
  Release();
  EXPECT_EQ(Line(0), (std::vector<int>{0, 1, 2, 5, 8}));
}

TEST_F(FlowPlayTest, TooFewColoursRefuseTheLevel) {
  FlowLevelManager::levelData[1] = FlowLevelManager::parseSection(kThree);
  LevelManager::gameType = GameType::FLOW;
  LevelManager::UseModuleManager(GameType::FLOW, std::make_shared<FlowLevelManager>());
  LevelManager::currentSection = 1;
  LevelManager::currentLevel = 0;
  engine::SceneManager::LoadScene("FlowGamePlay");
  FlowGameController* ctl = FlowGameController::Instance.get();
  ASSERT_TRUE(ctl);
  ctl->TargetColors.resize(1);
  ctl->reloadData();
  EXPECT_EQ(ctl->LevelInfo, nullptr);
  EXPECT_TRUE(ctl->vertexToUI.empty());
  EXPECT_TRUE(app.LogContains("only 1 colours"));
}

// The sounds played since the last call, in order, by their ids among `ids`; a sound of
// another id is written as -1.
class PlayedSounds {
 public:
  std::vector<int> Take(const std::vector<eAudioId>& ids) {
    std::vector<int> out;
    if (!AudioManager::HasInstance()) return out;
    for (engine::GameObject* child : AudioManager::Instance()->gameObject()->children()) {
      if (child->name() != "AudioSource" || !seen_.insert(child).second) continue;
      auto* source = child->GetComponent<engine::AudioSource>();
      const auto clip = source ? source->clip() : nullptr;
      int id = -1;
      for (eAudioId a : ids)
        if (clip && clip->name() == AudioManager::GetAudioPath(a)) id = static_cast<int>(a);
      out.push_back(id);
    }
    return out;
  }

 private:
  std::set<engine::GameObject*> seen_;
};

const std::vector<eAudioId> kFlowSounds = {eAudioId::audio_Cancel_connection, eAudioId::connect1, eAudioId::connect2,
                                           eAudioId::connect3, eAudioId::connect4, eAudioId::connect5,
                                           eAudioId::connect6, eAudioId::connect7};

int Sound(eAudioId id) { return static_cast<int>(id); }

// 6 by 6, eighteen pairs, each two cells side by side in a row: (0,1), (2,3), (4,5), (6,7), ...
std::string Dominoes() {
  std::string text = "0|6,";
  for (int a = 0; a < 36; a += 2) text += (a ? "|" : "") + std::to_string(a) + "&" + std::to_string(a + 1);
  return text;
}

TEST_F(FlowPlayTest, EachJoinedPairSoundsTheNextStepOfTheCycleAndTheThirteenthStartsItAgain) {
  ASSERT_TRUE(Play(Dominoes()));
  // The scene's twelve colours cannot dress eighteen pairs; the test gives more.
  c()->TargetColors.resize(18, engine::Color{0.5f, 0.5f, 0.5f, 1});
  c()->reloadData();
  ASSERT_TRUE(c()->LevelInfo);
  ASSERT_EQ(c()->vertexToUI.size(), 36u);
  app.StepFrames(2);
  PlayedSounds played;
  played.Take(kFlowSounds);
  // Up to the seventh pair and back down: 1 2 3 4 5 6 7 6 5 4 3 2, then 1 again.
  const std::vector<eAudioId> cycle = {eAudioId::connect1, eAudioId::connect2, eAudioId::connect3, eAudioId::connect4,
                                       eAudioId::connect5, eAudioId::connect6, eAudioId::connect7, eAudioId::connect6,
                                       eAudioId::connect5, eAudioId::connect4, eAudioId::connect3, eAudioId::connect2};
  for (int pair = 0; pair < 18; ++pair) {
    Draw({2 * pair, 2 * pair + 1});
    EXPECT_EQ(played.Take(kFlowSounds), std::vector<int>{Sound(cycle[static_cast<size_t>(pair % 12)])})
        << "pair " << pair + 1;
  }
  EXPECT_EQ(completions, 1);
}

TEST_F(FlowPlayTest, TheCycleCountsPairsJoinedNowAndAWipedPairSoundsTheCancel) {
  ASSERT_TRUE(Play(kFour));
  OPrefs::SetValue<int>(FlowUnfillTipView::kShowTipKey, 0);
  app.StepFrames(2);
  PlayedSounds played;
  played.Take(kFlowSounds);
  Draw({0, 1, 2, 3});
  EXPECT_EQ(played.Take(kFlowSounds), std::vector<int>{Sound(eAudioId::connect1)});
  Draw({4, 8, 12});
  EXPECT_EQ(played.Take(kFlowSounds), std::vector<int>{Sound(eAudioId::connect2)});
  // A line left short of its partner sounds nothing.
  Draw({5, 6, 7});
  EXPECT_EQ(played.Take(kFlowSounds), std::vector<int>{});
  // Pressing an endpoint of a joined pair wipes its line with the cancel sound; drawn again,
  // the pair is the second joined one, not the third.
  Press(12);
  EXPECT_EQ(played.Take(kFlowSounds), std::vector<int>{Sound(eAudioId::audio_Cancel_connection)});
  MoveTo(8);
  MoveTo(4);
  Release();
  EXPECT_EQ(played.Take(kFlowSounds), std::vector<int>{Sound(eAudioId::connect2)});
  // The short line drawn on from its end and closed at the release next to its partner:
  // the third step.
  Draw({7, 11, 10, 9, 13, 14});
  EXPECT_EQ(Line(5), (std::vector<int>{5, 6, 7, 11, 10, 9, 13, 14, 15}));
  EXPECT_EQ(played.Take(kFlowSounds), std::vector<int>{Sound(eAudioId::connect3)});
  EXPECT_EQ(completions, 1);
}

TEST_F(FlowPlayTest, AHintFromTheButtonIsSilentAndAResetReplaysItWithItsSound) {
  ASSERT_TRUE(Play(kThree));
  app.StepFrames(2);
  PlayedSounds played;
  played.Take(kFlowSounds);
  c()->onHint();
  EXPECT_EQ(played.Take(kFlowSounds), std::vector<int>{});
  OUIEvent ev;
  c()->onReset(ev);
  EXPECT_EQ(played.Take(kFlowSounds), std::vector<int>{Sound(eAudioId::connect1)});
}

// The first level of the game's first catalogue section runs the guide.
class FlowGuideTest : public FlowPlayTest {
 protected:
  ~FlowGuideTest() override { Orvo::GameConfig::ResetForTests(); }
  FlowGameController* PlayGuide(const std::string& text) {
    LoadRealCatalogue();
    LevelManager::gameType = GameType::FLOW;
    LevelManager::UseModuleManager(GameType::FLOW, std::make_shared<FlowLevelManager>());
    const auto& sections = LevelManager::getSectionList();
    if (sections.empty()) return nullptr;
    FlowLevelManager::levelData[sections.front().Id] = FlowLevelManager::parseSection(text);
    LevelManager::currentSection = sections.front().Id;
    LevelManager::currentLevel = 0;
    engine::SceneManager::LoadScene("FlowGamePlay");
    app.StepFrames(3);
    return c();
  }
  std::vector<int> Guide() const {
    std::vector<int> out;
    for (Vertex* v : c()->GuidePath) out.push_back(v->index);
    return out;
  }
  // The hand is shown on the cell where the guide path begins (its press comes 0.5 s later).
  void ExpectHandAt(int cell) {
    ASSERT_TRUE(c()->guideHand);
    app.StepSeconds(0.6);
    EXPECT_TRUE(c()->guideHand->IsHandShown());
    const engine::Vec3 hand = c()->guideHand->gameObject()->transform().position();
    const engine::Vec3 at = View(cell)->anchorPosition();
    EXPECT_NEAR(hand.x, at.x, 1.f) << "cell " << cell;
    EXPECT_NEAR(hand.y, at.y, 1.f) << "cell " << cell;
  }
  bool HandMoving() const { return c()->guideHand && c()->guideHand->IsAnimRunning(); }
};

TEST_F(FlowGuideTest, TheHandShowsEachAnswerPathInTurnAndOnlyThatPathIsDrawn) {
  ASSERT_TRUE(PlayGuide(kThree));
  ASSERT_TRUE(c()->isGuide);
  EXPECT_EQ(Guide(), (std::vector<int>{0, 1, 2, 5, 8}));
  ExpectHandAt(0);
  EXPECT_TRUE(HandMoving());

  // A press away from the guide's first cell draws nothing, moves and release included.
  Press(3);
  MoveTo(4);
  MoveTo(7);
  Release();
  EXPECT_EQ(FreeCount(), 9);
  // Another line from the first guide cell is taken back at the release.
  Press(0);
  MoveTo(1);
  MoveTo(4);
  EXPECT_EQ(Line(0), (std::vector<int>{0, 1, 4}));
  Release();
  EXPECT_EQ(FreeCount(), 9);
  EXPECT_EQ(c()->lineOf(V(0))->count(), 0u);
  EXPECT_EQ(Guide(), (std::vector<int>{0, 1, 2, 5, 8}));

  // The guide path drawn exactly: the hand goes on to the next path.
  Draw({0, 1, 2, 5, 8});
  EXPECT_EQ(Line(0), (std::vector<int>{0, 1, 2, 5, 8}));
  EXPECT_TRUE(View(2)->coverShown());
  EXPECT_EQ(Guide(), (std::vector<int>{3, 4, 7, 6}));
  ExpectHandAt(3);

  // The last path ends the guide with the level.
  Draw({3, 4, 7, 6});
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(HandMoving());
  EXPECT_FALSE(c()->guideHand->IsHandShown());
}

TEST_F(FlowGuideTest, InTheGuideNoOtherLineIsCut) {
  ASSERT_TRUE(PlayGuide(kFour));
  ASSERT_TRUE(c()->isGuide);
  ASSERT_EQ(Guide(), (std::vector<int>{0, 1, 2, 3}));
  Draw({0, 1, 2, 3});
  ASSERT_EQ(Guide(), (std::vector<int>{4, 8, 12}));
  // From the guide's first cell into the finished top line: refused, and the stray line wiped.
  Press(4);
  MoveTo(0);
  EXPECT_EQ(Line(0), (std::vector<int>{0, 1, 2, 3}));
  MoveTo(5);
  MoveTo(1);
  EXPECT_EQ(Line(0), (std::vector<int>{0, 1, 2, 3}));
  Release();
  EXPECT_EQ(Line(0), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(V(5)->reachable);
  EXPECT_EQ(Guide(), (std::vector<int>{4, 8, 12}));
}

TEST_F(FlowGuideTest, SkippingTheGuideStopsTheHandAndFreesTheBoard) {
  ASSERT_TRUE(PlayGuide(kThree));
  ASSERT_TRUE(c()->isGuide);
  ExpectHandAt(0);
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Skip_NewbieGuide);
  app.StepFrames(1);
  EXPECT_FALSE(c()->isGuide);
  EXPECT_FALSE(HandMoving());
  EXPECT_FALSE(c()->guideHand->IsHandShown());
  app.StepSeconds(2);
  EXPECT_FALSE(c()->guideHand->IsHandShown());
  // Any line may be drawn now.
  Draw({3, 4, 7, 6});
  EXPECT_EQ(Line(3), (std::vector<int>{3, 4, 7, 6}));
}

TEST_F(FlowGuideTest, AReloadedLevelRunsNoGuide) {
  ASSERT_TRUE(PlayGuide(kThree));
  ASSERT_TRUE(c()->isGuide);
  ExpectHandAt(0);
  c()->reloadData();
  app.StepFrames(2);
  EXPECT_FALSE(c()->isGuide);
  EXPECT_FALSE(HandMoving());
  Draw({3, 4, 7, 6});
  EXPECT_EQ(Line(3), (std::vector<int>{3, 4, 7, 6}));
}

TEST(FlowLevelManagerTest, SectionLinesAndIndices) {
  auto graphs = FlowLevelManager::parseSection(std::string(kThree) + "\r\n\r\n" + kFour + "\n");
  EXPECT_EQ(graphs.size(), 2u);
  EXPECT_THROW(FlowLevelManager::parseSection(std::string(kThree) + "\n0|3,0&9\n"), std::invalid_argument);
  FlowLevelManager::levelData[7] = FlowLevelManager::parseSection(std::string(kThree) + "\n" + kFour);
  flow::Graph* a = FlowLevelManager::getLevel(7, 40);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->side(), 4);
  a->at(5)->setHead(a->at(4));
  flow::Graph* b = FlowLevelManager::getLevel(7, 1);
  EXPECT_EQ(a, b);
  EXPECT_TRUE(b->at(5)->reachable);
  EXPECT_EQ(FlowLevelManager::getLevel(7, -1), nullptr);
  FlowLevelManager::ResetForTests();
}

}  // namespace
