// The road of one level over the real assets: home card, the in-game frame, completion, the
// level result with its coins, next level and the level-up reward, the pause dialog.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/ads/RemoteConfig.h"
#include "data/prefs/OPrefs.h"
#include "engine/ui/Selectable.h"
#include "framework/util/Util.h"
#include "services/ads/AdTool.h"
#include "services/ads/AdsManager.h"
#include "shell/game/GameView.h"
#include "shell/game/LevelSettleMentView.h"
#include "shell/game/PlayDialogs.h"
#include "shell/game/ShellSettings.h"
#include "tests/shell/road_fixture.h"

namespace {

// Plays one level through a headless app: it taps the home card, steps frames and checks the views
// on screen, the context stack, the coin balance and the saved text. Play moves from the home
// context to the game context, then to the level result or the pause dialog, and on to the next
// level or back home. The tests share static state such as LevelManager, GameData and
// PlayerExpQueue, which the base fixture resets before and after each test. A test that reads the
// game frame must first get true from OpenFirstLevel; those that push a result context themselves
// need only StartToHome.
class Road : public road::App {
 protected:
  // Home -> the fill card -> the first level of the first world (a fresh player plays it at once).
  bool OpenFirstLevel() {
    if (!StartToHome()) return false;
    HomeView* home = View<HomeView>(Orvo::UIType::HomeView);
    if (!home || home->cards().empty()) return false;
    std::string error;
    // The tap finds the card by its path in the hierarchy, so renaming a node on that path breaks
    // every test that opens a level. The driver's error text is reported here because the caller
    // sees only false.
    if (!app.driver().Tap("CanvasRoot/HomeView/scroll/viewport/content/FILL", &error)) {
      ADD_FAILURE() << error;
      return false;
    }
    return StepUntil([] { return FrameReady(); }, 10);
  }
  // All four conditions must hold together: the view can exist while its buttons are detached, as
  // it does under the pause dialog, and the puzzle scene and the top context are checked
  // separately.
  static bool FrameReady() {
    GameView* frame = View<GameView>(Orvo::UIType::GameView);
    return frame && frame->buttonsAttached() && engine::SceneManager::activeSceneName() == "FillGame" &&
           Orvo::ContextManager::Instance()->IsTargetContext<GameContext>();
  }
  static int Coins() { return GameData::GetPlayerData()->Coin(); }
  // Reads the balance from the saved text instead of the live player data, so a match proves that
  // the coins were written. Text that does not parse, or a player entry without Coin, gives -1.
  static int StoredCoins() {
    const std::string text = OPrefs::GetValue<std::string>("KIVORA_GAMEDATA");
    auto j = nlohmann::json::parse(text, nullptr, false);
    return j.is_discarded() ? -1 : j["player"].value("Coin", -1);
  }
  // Invokes the button's listeners directly, with no pointer or hit test, so it also works on a
  // button whose panel is hidden. The assertion for a missing button ends only this helper, not
  // the calling test.
  static void Click(const engine::Ref<engine::ui::Button>& b) {
    ASSERT_TRUE(b);
    b->onClick.Invoke();
  }
};

TEST_F(Road, CardOpensTheFirstLevelInTheFrame) {
  ASSERT_TRUE(OpenFirstLevel());
  GameView* frame = View<GameView>(Orvo::UIType::GameView);
  EXPECT_EQ(LevelManager::gameType, GameType::FILL);
  EXPECT_EQ(LevelManager::currentLevel, 0);
  const std::string title = frame->txtLevel->text;
  // Only the last four characters are compared, so the wording before them is free. The label
  // counts from 1: level 0 reads " - 1".
  EXPECT_EQ(title.substr(title.size() - 4), " - 1");
  // The first level of the first world is a guide level: skip instead of the play buttons.
  EXPECT_TRUE(LevelManager::isGuideLevel());
  EXPECT_FALSE(frame->buttons->activeSelf());
  EXPECT_TRUE(frame->btnSkip->gameObject()->activeSelf());
  Click(frame->btnSkip);
  EXPECT_TRUE(frame->buttons->activeSelf());
  EXPECT_FALSE(frame->btnSkip->gameObject()->activeSelf());
}

TEST_F(Road, FrameButtonsDispatchResetAndPaidHintOnTheBus) {
  ASSERT_TRUE(OpenFirstLevel());
  GameView* frame = View<GameView>(Orvo::UIType::GameView);
  int resets = 0, hints = 0;
  // The address of key together with a number identifies a listener, so the same pair can remove
  // it later. The handlers capture local counters by reference and must not outlive this test.
  const int key = 0;
  auto* bus = OUIEventManager::Instance();
  bus->AddUIEventListener(enUIEventID::UI_Game_Reset, OUIEventManager::OnUIEventHandler::Keyed(&key, 1, [&](OUIEvent&) { ++resets; }));
  bus->AddUIEventListener(enUIEventID::UI_Game_Hint, OUIEventManager::OnUIEventHandler::Keyed(&key, 2, [&](OUIEvent&) { ++hints; }));

  Click(frame->btnReset);
  EXPECT_EQ(resets, 1);

  // With fewer coins than the price the free-coins dialog opens and nothing is sent.
  GameData::GetPlayerData()->AddCoin(99 - Coins(), enCoinChangeType::shop, false, 0);
  // AddCoin takes a difference, so 99 - Coins() sets the balance to exactly 99 whatever the player
  // had, one coin short of the 100 that a hint costs.
  Click(frame->btnHint);
  EXPECT_EQ(hints, 0);
  EXPECT_EQ(Coins(), 99);
  EXPECT_TRUE(Orvo::ContextManager::Instance()->IsTargetContext<FreeHintContext>());
  // The dialog has to leave the stack before the second hint click, so that the game context is on
  // top again.
  Orvo::ContextManager::Instance()->Pop(Orvo::UIType::FreeHintView, true);
  app.StepSeconds(1);

  // A paid hint: 100 coins leave the balance and the hint, with its price, goes to the
  // puzzle (whose replay then takes the frame's buttons away).
  GameData::GetPlayerData()->AddCoin(200 - Coins(), enCoinChangeType::shop, false, 0);
  Click(frame->btnHint);
  EXPECT_EQ(hints, 1);
  EXPECT_EQ(Coins(), 100);
  // Removal matches on the key and number, not on the function, so an empty handler is enough
  // here.
  bus->RemoveUIEventListener(enUIEventID::UI_Game_Reset, OUIEventManager::OnUIEventHandler::Keyed(&key, 1, [](OUIEvent&) {}));
  bus->RemoveUIEventListener(enUIEventID::UI_Game_Hint, OUIEventManager::OnUIEventHandler::Keyed(&key, 2, [](OUIEvent&) {}));
}

TEST_F(Road, CompletionPopsTheFrameAndOpensTheResultAfterFourTenths) {
  ASSERT_TRUE(OpenFirstLevel());
  LevelManager::levelComplete();
  auto* stack = Orvo::ContextManager::Instance();
  // Checked before any frame is stepped: the game context must be gone as soon as levelComplete
  // returns.
  for (auto& c : stack->_contextStack) EXPECT_EQ(dynamic_cast<GameContext*>(c.get()), nullptr);
  // The two steps bracket the 0.4 s delay: at 0.3 s the result must not be there yet, and at 0.5 s
  // it must be on top.
  app.StepSeconds(0.3);
  EXPECT_EQ(dynamic_cast<LevelSettlementContext*>(Top()), nullptr);
  app.StepSeconds(0.2);
  auto* result = dynamic_cast<LevelSettlementContext*>(Top());
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->LevelId, 0);
  EXPECT_TRUE(result->CompletedNewLevel);
  EXPECT_EQ(result->GameType, GameType::FILL);
}

TEST_F(Road, CompletionGrantsTwentyCoinsSavedAtOnceTheResultShowsThemAndNextOpensTheNextLevel) {
  ASSERT_TRUE(OpenFirstLevel());
  const int before = Coins();
  LevelManager::levelComplete();
  // Granted and stored with the completion, before the result opens 0.4 s later.
  EXPECT_EQ(Coins(), before + 20);
  EXPECT_EQ(StoredCoins(), before + 20);
  int announced = 0;
  const int key = 0;
  // Added after the coins were granted, so it counts only the later announcement that goes with
  // the result. The event carries the balance before and after the grant, 20 apart.
  OUIEventManager::Instance()->AddUIEventListener(
      enUIEventID::Data_PlayerCoin_Changed,
      OUIEventManager::OnUIEventHandler::Keyed(&key, 1, [&](OUIEvent& e) {
        ++announced;
        EXPECT_EQ(e.m_eventParams.int_param1, before);
        EXPECT_EQ(e.m_eventParams.int_param2, before + 20);
      }));
  ASSERT_TRUE(StepUntil([] { return dynamic_cast<LevelSettlementContext*>(Top()) != nullptr; }, 1));
  EXPECT_EQ(Coins(), before + 20) << "opening the result pays nothing more";
  LevelSettleMentView* result = View<LevelSettleMentView>(Orvo::UIType::LevelSettleMentView);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->textAddGold->text, "+20");
  EXPECT_EQ(result->txtGold->text, std::to_string(before)) << "the counter starts below the flying coins";
  ASSERT_TRUE(StepUntil([&] { return announced > 0; }, 1));
  EXPECT_EQ(announced, 1);
  OUIEventManager::Instance()->RemoveUIEventListener(enUIEventID::Data_PlayerCoin_Changed,
                                                     OUIEventManager::OnUIEventHandler::Keyed(&key, 1, [](OUIEvent&) {}));
  EXPECT_EQ(StoredCoins(), before + 20);
  EXPECT_TRUE(result->btnNext->gameObject()->activeSelf());
  EXPECT_FALSE(result->btnComplete->gameObject()->activeSelf());

  app.StepSeconds(1.5);
  // Both requests are made without a frame between them, so the second arrives while the first is
  // still being carried out.
  result->OnNextClick();
  result->OnBtnNextClicked();  // a second request routes nothing more
  ASSERT_TRUE(StepUntil([] { return FrameReady() && LevelManager::currentLevel == 1; }, 10));
  GameView* frame = View<GameView>(Orvo::UIType::GameView);
  const std::string title = frame->txtLevel->text;
  EXPECT_EQ(title.substr(title.size() - 4), " - 2");
  int frames = 0;
  // Searches the whole stack, not just its top, because a second routed request would leave
  // another game context underneath.
  for (auto& c : Orvo::ContextManager::Instance()->_contextStack)
    if (dynamic_cast<GameContext*>(c.get())) ++frames;
  EXPECT_EQ(frames, 1);
}

struct LevelUpCase {
  // Becomes part of the generated test name, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  int currentLevel;  // the level before the change
  bool video;        // the video offer shows (from the settings' levelUpVideo level on)
};

// Adds the case parameter to the Road fixture, so each test below runs once per LevelUpCase with a
// fresh app.
class LevelUpReward : public Road, public ::testing::WithParamInterface<LevelUpCase> {};

TEST_P(LevelUpReward, OfferedWhenTheLevelRose) {
  const LevelUpCase& c = GetParam();
  ASSERT_TRUE(StartToHome());
  const int next = c.currentLevel + 1;
  const int coins = ShellSettings::LevelUpCoin(next);
  ASSERT_GT(coins, 0);
  PlayerExpQueue::Queue().clear();
  // The queued gain is 5 above LevelExp(next), enough to rise one level; from level 0 that is
  // LevelExp(1) + 5. It must be queued before the result is pushed, since the result consumes the
  // queue.
  PlayerExpQueue::Queue().push_back(PlayerExpValueChangee{0.f, static_cast<float>(ShellSettings::LevelExp(next) + 5), c.currentLevel, 100});
  Orvo::ContextManager::Instance()->Push(std::make_shared<LevelSettlementContext>(GameType::FILL, LevelManager::currentSection, 0, false));
  LevelSettleMentView* result = View<LevelSettleMentView>(Orvo::UIType::LevelSettleMentView);
  ASSERT_NE(result, nullptr);
  ASSERT_TRUE(StepUntil([&] { return result->levelUp; }, 5));
  EXPECT_TRUE(result->canLevelUp);
  EXPECT_TRUE(PlayerExpQueue::Queue().empty());
  EXPECT_TRUE(result->rewardPanelAnimator->gameObject()->activeSelf());
  EXPECT_EQ(result->goldText->text, std::to_string(coins));
  // The plain OK button and the pair of video and no-thanks buttons exclude each other. Rising
  // from 0 to 1 shows OK, and rising from 3 to 4 shows the video offer.
  EXPECT_EQ(result->btnOk->activeSelf(), !c.video);
  EXPECT_EQ(result->btnWatchVideo->activeSelf(), c.video);
  EXPECT_EQ(result->btnNoThanks->activeSelf(), c.video);
  if (c.video) EXPECT_NE(result->rewardBtnTxt->text.find(" X 2"), std::string::npos);
}

TEST_P(LevelUpReward, NotOfferedWithoutALevelUp) {
  ASSERT_TRUE(StartToHome());
  PlayerExpQueue::Queue().clear();
  // A gain of 1 is too small for a level-up, so the result must go on without the reward panel.
  PlayerExpQueue::Queue().push_back(PlayerExpValueChangee{0.f, 1.f, GetParam().currentLevel, 100});
  Orvo::ContextManager::Instance()->Push(std::make_shared<LevelSettlementContext>(GameType::FILL, LevelManager::currentSection, 0, false));
  LevelSettleMentView* result = View<LevelSettleMentView>(Orvo::UIType::LevelSettleMentView);
  ASSERT_NE(result, nullptr);
  // A fixed wait, because something that should not happen gives no condition to step towards.
  app.StepSeconds(2.5);
  EXPECT_FALSE(result->levelUp);
  EXPECT_FALSE(result->rewardPanelAnimator->gameObject()->activeSelf());
  EXPECT_TRUE(result->nextBtn->gameObject()->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelUpReward,
                         ::testing::Values(LevelUpCase{"BelowTheVideoLevel", 0, false}, LevelUpCase{"VideoLevel", 3, true}),
                         [](const ::testing::TestParamInfo<LevelUpCase>& i) { return std::string(i.param.name); });

// The result counts the played game's own section: sliding section 1 has 40 levels, while
// fill world 1 (the same id) has fewer, so level 21 is neither the last nor 100 %.
TEST_F(Road, TheResultCountsTheLevelsOfThePlayedGamesSection) {
  ASSERT_TRUE(StartToHome());
  struct Case {
    GameType type;
    int level;
    const char* percent;
    bool last;
  };
  // Percentages are cut, not rounded: level 20 means 21 of 40 completed, 52.5, shown as 52%. Level
  // 39 is the fortieth and so the last. For BLOCKS, 25 completed levels make 50%, which means a
  // section of 50.
  for (const Case& c : {Case{GameType::ESCAPE, 20, "52%", false}, Case{GameType::ESCAPE, 39, "100%", true},
                        Case{GameType::BLOCKS, 24, "50%", false}}) {
    SCOPED_TRACE(ToString(c.type) + " level " + std::to_string(c.level));
    // The ring shows the section's progress: its levels up to this one are completed.
    for (int i = 0; i <= c.level; ++i) GameData::SetLevelCompleted(c.type, 1, i);
    Orvo::ContextManager::Instance()->Push(std::make_shared<LevelSettlementContext>(c.type, 1, c.level, false));
    LevelSettleMentView* result = View<LevelSettleMentView>(Orvo::UIType::LevelSettleMentView);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->textProgress->text, c.percent);
    EXPECT_EQ(result->btnComplete->gameObject()->activeSelf(), c.last);
    EXPECT_EQ(result->btnNext->gameObject()->activeSelf(), !c.last);
    // Each result is closed and given a second to go away before the next case opens the same view
    // type.
    Orvo::ContextManager::Instance()->Pop(Orvo::UIType::LevelSettleMentView);
    app.StepSeconds(1);
  }
}

TEST_F(Road, PauseDialogReturnsHome) {
  ASSERT_TRUE(OpenFirstLevel());
  GameView* frame = View<GameView>(Orvo::UIType::GameView);
  Click(frame->btnPause);
  ASSERT_TRUE(Orvo::ContextManager::Instance()->IsTargetContext<PauseContext>());
  EXPECT_FALSE(frame->buttonsAttached());
  PauseView* pause = View<PauseView>(Orvo::UIType::PauseView);
  ASSERT_NE(pause, nullptr);
  Click(pause->btnHome);
  // Going home empties the stack at once; the home context is pushed only later, when its scene is
  // up, and must then be the sole entry.
  EXPECT_EQ(Orvo::ContextManager::Instance()->GetCount(), 0);
  ASSERT_TRUE(StepUntil([] { return HomeOnTop(); }, 5));
  EXPECT_EQ(Orvo::ContextManager::Instance()->GetCount(), 1);
}

TEST_F(Road, PauseResumeReattachesTheFrameButtons) {
  ASSERT_TRUE(OpenFirstLevel());
  GameView* frame = View<GameView>(Orvo::UIType::GameView);
  Click(frame->btnPause);
  PauseView* pause = View<PauseView>(Orvo::UIType::PauseView);
  ASSERT_NE(pause, nullptr);
  Click(pause->btnResume);
  // No frame is stepped after the click, so resuming must restore the context and the buttons
  // immediately.
  EXPECT_TRUE(Orvo::ContextManager::Instance()->IsTargetContext<GameContext>());
  EXPECT_TRUE(frame->buttonsAttached());
}

}  // namespace

namespace {

// The interstitial rule of the level result reads the remote ad switches in force.
TEST_F(Road, TheInterstitialRuleFollowsTheRemoteAdSwitches) {
  // The rows vary one condition at a time. A guide level, a closed switch or completed + 1 below
  // levelShow rules the ad out. Otherwise it is due when either sinceLast reaches levelInterval or
  // the time since the last show exceeds timeInterval: 3 of 5 levels after 10 s is not due at 90
  // s, but is due at 5 s.
  struct Case {
    const char* what;
    int interstitialOpen, levelShow, levelInterval;
    float timeInterval;
    int completed, sinceLast;
    int64_t secondsSinceLastShow;  // -1: no interstitial was ever shown
    bool guide;
    bool due;
  } cases[] = {
      {"enough levels and the interval reached", 1, 5, 3, 90, 4, 3, 10, false, true},
      {"completed + 1 below the show level", 1, 5, 3, 90, 3, 3, 1000, false, false},
      {"a lower show level from the switches", 1, 2, 3, 90, 1, 3, 10, false, true},
      {"interstitials switched off", 0, 5, 3, 90, 9, 9, 1000, false, false},
      {"before the interval, too soon after the last", 1, 5, 3, 90, 9, 1, 10, false, false},
      {"before the interval, long after the last", 1, 5, 3, 90, 9, 1, 100, false, true},
      {"before the interval, none shown yet", 1, 5, 3, 90, 9, 0, -1, false, true},
      {"a longer level interval from the switches", 1, 5, 5, 90, 9, 3, 10, false, false},
      {"a shorter time interval from the switches", 1, 5, 5, 5, 9, 3, 10, false, true},
      {"never on a guide level", 1, 5, 3, 90, 9, 9, 1000, true, false},
  };
  ASSERT_TRUE(StartToHome());  // the catalogue and the save root are loaded
  // The loop overwrites these two static values, so they are kept here and put back after it.
  const int64_t savedShow = AdsManager::lastInterstitialShowTime;
  const int savedCount = LevelManager::currentlevelCompleteCount;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case installs a new record, so no switch value carries over from the row before;
    // passing nullptr after the loop takes the last one away.
    auto record = std::make_shared<RemoteConfig>();
    record->is_interstitial_open = c.interstitialOpen;
    record->interstitial_level_show = c.levelShow;
    record->interstitial_level_interval = c.levelInterval;
    record->interstitial_time_interval = c.timeInterval;
    RemoteConfig::Instance(record);
    LevelManager::gameType = GameType::FILL;
    LevelManager::currentSection = 2;
    // The completed counts go down as well as up between rows, for example from 4 to 3 to 1, so
    // earlier completions must be cleared first. The assertion below confirms that no other
    // completed level is counted.
    GameData::GetGameLevelData()->Clear(GameType::FILL);
    for (int i = 0; i < c.completed; ++i) GameData::SetLevelCompleted(GameType::FILL, 2, i);
    ASSERT_EQ(GameData::GelAllCompletedLevels(), c.completed);
    // Section 1, level 0 is a guide level, while section 2, level 4 serves as an ordinary one. The
    // completions stay in section 2 either way.
    LevelManager::currentSection = c.guide ? 1 : 2;
    LevelManager::currentLevel = c.guide ? 0 : 4;
    LevelManager::currentlevelCompleteCount = c.sinceLast;
    // Zero stands for never shown; the elapsed time then equals the whole current time and passes
    // the interval, which is why that row is due even with sinceLast at 0.
    AdsManager::lastInterstitialShowTime =
        c.secondsSinceLastShow < 0 ? 0 : Util::GetCurrentTime() - c.secondsSinceLastShow;
    EXPECT_EQ(LevelSettleMentView::needShowAd(), c.due);
  }
  RemoteConfig::Instance(nullptr);
  AdsManager::lastInterstitialShowTime = savedShow;
  LevelManager::currentlevelCompleteCount = savedCount;
}

}  // namespace
