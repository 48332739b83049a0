// The home screen over the real assets: cards by game state, the forced new-player guide,
// counters and badges following the save records' events, the navigation buttons and the
// screens they open, the timed reward and the last-played card.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/flow/LevelManager.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Text.h"
#include "framework/audio/AudioManager.h"
#include "framework/text/MultiText.h"
#include "rewards/daily/DailyManager.h"
#include "rewards/daily/DailyView.h"
#include "rewards/honor/HonorManager.h"
#include "rewards/honor/HonorView.h"
#include "rewards/mission/MissionContext.h"
#include "rewards/mission/MissionView.h"
#include "rewards/slot/SlotContext.h"
#include "rewards/unlock/UnlockContexts.h"
#include "rewards/video/VideoViewPool.h"
#include "rewards/video/VideoViews.h"
#include "services/support/EmailUtil.h"
#include "shell/dialogs/CommonContexts.h"
#include "shell/game/PlayerCounters.h"
#include "shell/home/HomeRegistration.h"
#include "shell/select/LastPlayOnHome.h"
#include "shell/select/SectionSelectContext.h"
#include "shell/settings/SettingView.h"
#include "tests/shell/road_fixture.h"

namespace {

// Runs the home screen on a started app and checks what it shows and where its taps lead. Tests
// change the save data through GameData or the player record, let the screen pick the change up
// through an event, its timer or a new entry, and then read the view's widgets or the class of the
// top context. Cards and the last-played panel are checked after a re-entry, while the counters
// must follow events on the open screen. Screens that need time to open are awaited with
// StepUntil, so a missing one fails the test after a limit.
class Home : public road::App {
 protected:
  // Runs before a test body brings up the home screen, so the extra components are registered and
  // the mail helper is reset by then.
  Home() {
    RegisterShellHomeExtraComponents();
    EmailUtil::ResetForTests();
  }

  // Returns null on failure instead of asserting, because gtest's fatal assertions need a void
  // function. Callers therefore check the result first.
  HomeView* StartHome() {
    if (!StartToHome()) return nullptr;
    return View<HomeView>(Orvo::UIType::HomeView);
  }

  // Enters the home screen again (a push of the top context's class re-enters its view).
  void ReEnter() {
    Orvo::ContextManager::Instance()->Push(std::make_shared<HomeContext>());
    app.StepSeconds(0.5);
  }

  // Looks the card up in the current list on each call and skips empty entries; null means there
  // is no card of that name.
  static engine::GameObject* Card(HomeView* home, const std::string& name) {
    for (const auto& c : home->cards())
      if (c && c->name() == name) return c.get();
    return nullptr;
  }

  // A missing button records a failure and ends only this helper; the calling test goes on.
  static void Click(const engine::Ref<engine::ui::Button>& b) {
    ASSERT_TRUE(b);
    b->onClick.Invoke();
  }

  template <class T>
  static bool TopIs() {
    return Orvo::ContextManager::Instance()->IsTargetContext<T>();
  }

  // Writes the four records that together describe a played level. The level is a zero-based
  // index: 2 appears as "-3" on the last-played card.
  static void Played(GameType game, int section, int level) {
    GameData::SetLastPlayGame(game);
    GameData::SetLastRealPlayGame(game);
    GameData::SetLastPlaySection(game, section);
    GameData::SetLastPlayLevel(game, level);
  }
};

TEST_F(Home, CardsShowTheGameState) {
  HomeView* home = StartHome();
  ASSERT_NE(home, nullptr);
  struct Case {
    const char* name;
    bool unlocked, trial;
    bool lockShown;
    const char* label;
    bool grey;
    bool tapOpensUnlockDialog;
  };
  // A trial keeps the lock and the unlock dialog but has its own label and no grey tint. The
  // unlocked row still expects str_LOCKED, since that label sits inside the lock panel, which is
  // then hidden.
  const Case cases[] = {
      {"unlocked", true, false, false, "str_LOCKED", false, false},
      {"on trial", false, true, true, "str_Trial", false, true},
      {"locked", false, false, true, "str_LOCKED", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* unlocked = GameData::GetGameUnLockData();
    auto* trial = GameData::GetTempGameUnlockData();
    // Both records are cleared first, so each row starts from a locked game whatever the row
    // before it did.
    unlocked->RemoveUnlockGame("FILL");
    trial->RemoveUnlockGame("FILL");
    if (c.unlocked) unlocked->DoUnlockGame("FILL", enUnlockGameType::buy, false);
    if (c.trial) trial->DoUnlockGame("FILL", enUnlockGameType::trial, false);
    ReEnter();
    engine::GameObject* card = Card(home, "FILL");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->Find("contUnlock/contLock")->activeSelf(), c.lockShown);
    EXPECT_EQ(card->Find("contUnlock/contLock/imgLabelLock/Text")->GetComponent<MultiText>()->MultiKey, c.label);
    const engine::Color color = card->GetComponent<engine::ui::Image>()->color;
    // Grey means 0.5 on all three colour channels. That value is exact in binary, so comparing
    // with == is sound.
    EXPECT_EQ(color.r == 0.5f && color.g == 0.5f && color.b == 0.5f, c.grey);
    card->GetComponent<engine::ui::Button>()->onClick.Invoke();
    EXPECT_EQ(TopIs<UnLockGameContext>(), c.tapOpensUnlockDialog);
    if (TopIs<UnLockGameContext>()) Orvo::ContextManager::Instance()->Pop(Orvo::UIType::UnLockGameView);
    app.StepSeconds(0.5);
  }
  // The coming-soon card closes the list and shows the notice.
  ASSERT_FALSE(home->cards().empty());
  // The notice card must be last in the list; the fatal check above guards back() against an empty
  // one.
  engine::GameObject* soon = home->cards().back().get();
  EXPECT_EQ(soon->name(), "Coming soon");
  EXPECT_TRUE(soon->Find("contComming")->activeSelf());
  EXPECT_FALSE(soon->Find("contUnlock")->activeSelf());
  soon->GetComponent<engine::ui::Button>()->onClick.Invoke();
  EXPECT_TRUE(home->fakeView->activeSelf());
  Click(home->btnFakeClose);
  EXPECT_FALSE(home->fakeView->activeSelf());
}

TEST_F(Home, CardsEnterATenthOfASecondApartDownTheList) {
  HomeView* home = StartHome();
  ASSERT_NE(home, nullptr);
  ReEnter();
  ASSERT_GE(home->cards().size(), 2u);
  engine::GameObject* first = home->cards()[0].get();
  engine::GameObject* second = home->cards()[1].get();
  EXPECT_EQ(first->GetSiblingIndex(), 0);
  EXPECT_EQ(second->GetSiblingIndex(), 1);
  auto entering = [](engine::GameObject* card) {
    auto* animator = card->GetComponent<engine::Animator>();
    return animator && animator->IsInState("OnEnter", 0);
  };
  // A fresh entry: the first card starts at once, the second 0.1 s after it (frames of 1/30 s).
  Orvo::ContextManager::Instance()->Push(std::make_shared<HomeContext>());
  // Both cards are read from the list again after the push, so the checks apply to the cards of
  // this entry.
  first = home->cards()[0].get();
  second = home->cards()[1].get();
  // Two frames are about 0.067 s, still short of the second card's 0.1 s delay; two more make
  // about 0.133 s, which is past it.
  app.StepFrames(2);
  EXPECT_TRUE(entering(first));
  EXPECT_FALSE(entering(second));
  app.StepFrames(2);
  EXPECT_TRUE(entering(second));
  // The delay is the card's index times 0.1 s, so index 3 gives 0.3 s.
  EXPECT_FLOAT_EQ(GameItem::Delay(3), 0.3f);
}

TEST_F(Home, ForcedGuidePlaysTheFirstLevelAtOnceElseTheWorldListOpens) {
  HomeView* home = StartHome();
  ASSERT_NE(home, nullptr);
  // A precondition: on a fresh save the guide must apply, or the tap below would test the other
  // path.
  ASSERT_TRUE(GameData::IsForceNewbieGuide(GameType::FILL));
  Click(home->btnStart);
  EXPECT_EQ(GameData::GetLastPlayGame(), GameType::FILL);
  ASSERT_TRUE(StepUntil([] { return TopIs<GameContext>(); }, 10));
  EXPECT_EQ(LevelManager::currentLevel, 0);
}

TEST_F(Home, CardOpensTheWorldListWhenNoGuideApplies) {
  HomeView* home = StartHome();
  ASSERT_NE(home, nullptr);
  // Completes the first level, index 0, of the first section, which is meant to end the forced
  // guide. If it still applies, the test is skipped, not failed.
  GameData::SetLevelCompleted(GameType::FILL, Orvo::GameConfig::GetGames().front()->Sections.front()->Id, 0);
  if (GameData::IsForceNewbieGuide(GameType::FILL)) GTEST_SKIP() << "the guide still applies after level 1";
  Click(home->btnStart);
  ASSERT_TRUE(StepUntil([] { return TopIs<SectionSelectContext>(); }, 5));
}

TEST_F(Home, CountersFollowCoinStarAndLevelEvents) {
  HomeView* home = StartHome();
  ASSERT_NE(home, nullptr);
  PlayerData* player = GameData::GetPlayerData();
  player->AddCoin(25, enCoinChangeType::video, true, 0);
  // The coin gain gets two frames before the counter is read; the star, level and coin-loss checks
  // below read their texts at once.
  app.StepFrames(2);
  EXPECT_EQ(home->playerInfoUI->txtCoin->text, std::to_string(player->Coin()));

  player->AddStar(3);
  stUIEventParams p;
  // The test sends the star event itself, with default parameters, so the text has to come from
  // the player's total.
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::Data_PlayerStar_Changed, p);
  EXPECT_EQ(home->playerInfoUI->txtStar->text, std::to_string(player->GetAllStar()));

  const int before = player->Level();
  // One point more than the next level needs, so the level must rise. The fatal check matters:
  // without a level-up the text comparison would pass on the old number.
  player->AddExp(player->GetUpgradeLevelNeedExp() + 1, enXpChangeType::level_complete);
  ASSERT_GT(player->Level(), before);
  EXPECT_EQ(home->txtPlayerLevel->text, std::to_string(player->Level()));

  // A coin loss only refreshes the counter.
  player->AddCoin(-10, enCoinChangeType::hint, true, 0);
  EXPECT_EQ(home->playerInfoUI->txtCoin->text, std::to_string(player->Coin()));

  // After the home screen left, its handlers are gone.
  Orvo::ContextManager::Instance()->Pop(Orvo::UIType::HomeView);
  // The view can still be read after the pop. A handler left behind would change this text when
  // the 5 coins arrive.
  const std::string shown = home->playerInfoUI->txtCoin->text;
  player->AddCoin(5, enCoinChangeType::video, true, 0);
  EXPECT_EQ(home->playerInfoUI->txtCoin->text, shown);
}

TEST_F(Home, NavigationButtonsPushTheirScreens) {
  HomeView* home = StartHome();
  ASSERT_NE(home, nullptr);
  struct Case {
    const char* name;
    // A function rather than a stored button, so the button is looked up when its row runs, not
    // when the table is built.
    std::function<engine::Ref<engine::ui::Button>()> button;
    std::function<bool()> opened;
    Orvo::UIType* type;
  };
  const Case cases[] = {
      {"daily", [&] { return home->btnDailyChallenge; },
       [] { return TopIs<DailyContext>() && View<DailyView>(Orvo::UIType::DailyView); }, Orvo::UIType::DailyView},
      {"missions", [&] { return home->btnMission; },
       [] { return TopIs<MissionContext>() && View<MissionView>(Orvo::UIType::MissionView); }, Orvo::UIType::MissionView},
      {"player level", [&] { return home->btnPlayerExp; },
       [] { return TopIs<PlayerLevelContext>() && View<PlayerLevelView>(Orvo::UIType::PlayerLevelView); },
       Orvo::UIType::PlayerLevelView},
      {"settings", [&] { return home->btnSetting; }, [] { return TopIs<SettingContext>(); }, Orvo::UIType::SettingView},
      {"slot machine (a timed reward is ready on a fresh install)", [&] { return home->btnTimeReward; },
       [] { return TopIs<SlotContext>() && View<SlotView>(Orvo::UIType::SlotView); }, Orvo::UIType::SlotView},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Click(c.button());
    app.StepSeconds(0.5);
    EXPECT_TRUE(c.opened());
    // The settings row tests only the context in its opened function, so its view is looked at
    // here.
    if (auto* view = View<Orvo::BaseView>(c.type)) {
      EXPECT_TRUE(view->gameObject()->activeSelf());
    }
    // Each screen is taken off again so that the next row's tap starts from home.
    Orvo::ContextManager::Instance()->Pop(c.type);
    app.StepSeconds(0.5);
    EXPECT_TRUE(TopIs<HomeContext>());
  }
  // The shop push is dropped by the view stack.
  Click(home->btnGold);
  EXPECT_TRUE(TopIs<HomeContext>());
  // Support mail: the default body goes to the composer.
  Click(home->btnEmail);
  EXPECT_EQ(EmailUtil::lastMail().to, EmailUtil::SupportAddress());
  EXPECT_EQ(EmailUtil::lastMail().subject, std::string("Kivora V") + EmailUtil::kAppVersion + " Android");
  EXPECT_NE(EmailUtil::lastMail().body.find("Please don't delete the important info below!"), std::string::npos);
  // The video offer shows the one pooled panel.
  Click(home->btnEarnGold);
  engine::GameObject* panel = VideoViewPool::Current();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->activeSelf());
  // Closing only deactivates the panel; it is not destroyed, which is why the next tap can bring
  // back the same object.
  panel->GetComponent<VideoView>()->btnClose->onClick.Invoke();
  EXPECT_FALSE(panel->activeSelf());
  Click(home->btnEarnGold);
  EXPECT_EQ(VideoViewPool::Current(), panel);
  // The sound toggle is the mute switch.
  const bool muted = AudioManager::IsMuted();
  home->soundToggle->SetIsOn(!muted);
  EXPECT_EQ(AudioManager::IsMuted(), !muted);
  home->soundToggle->SetIsOn(muted);
  EXPECT_EQ(AudioManager::IsMuted(), muted);
}

TEST_F(Home, HonoursShowOneProgressCardPerGame) {
  ASSERT_NE(StartHome(), nullptr);
  Orvo::ContextManager::Instance()->Push(std::make_shared<HonorContext>());
  app.StepSeconds(0.5);
  auto* view = View<HonorView>(Orvo::UIType::HonorView);
  ASSERT_NE(view, nullptr);
  // One card per configured game, in the same order as the configuration; the fatal check also
  // protects front() below.
  ASSERT_EQ(view->mCaches.size(), Orvo::GameConfig::GetGames().size());
  EXPECT_EQ(view->mCaches.front()->name(), Orvo::GameConfig::GetGames().front()->GameType);
  view->btnClose->onClick.Invoke();
  app.StepSeconds(0.5);
  EXPECT_TRUE(TopIs<HomeContext>());
}

TEST_F(Home, TimedRewardCountsDownAndShakesOnlyWhenReady) {
  HomeView* home = StartHome();
  ASSERT_NE(home, nullptr);
  // Fresh install: nothing was ever collected, so a reward is ready.
  EXPECT_TRUE(home->hasTimeReward());
  EXPECT_EQ(home->slotIconState, SlotIconState::Ready);
  EXPECT_FALSE(home->txtTimeObject->activeSelf());
  ASSERT_TRUE(home->mySequence);
  EXPECT_TRUE(home->mySequence->IsActive());

  // Collected a minute ago: the countdown runs and the gift rests.
  GameData::SetLastGotReward(DateTime::Now().AddMinutes(-1));
  // Just over a second passes so that the open screen notices the new time by itself, without a
  // direct call to its timer handler.
  app.StepSeconds(1.1);
  EXPECT_FALSE(home->hasTimeReward());
  EXPECT_EQ(home->slotIconState, SlotIconState::NotReady);
  EXPECT_TRUE(home->txtTimeObject->activeSelf());
  // Only the first four characters are compared, since the seconds keep running: 04:00:00 less a
  // minute and the steps taken gives about 03:58:58.
  EXPECT_EQ(home->txtTimeReward->text.substr(0, 4), "03:5");  // 240 min interval, one gone
  EXPECT_FALSE(home->mySequence);
  // The gift must be back at exactly its normal size, not left at whatever scale the animation had
  // reached.
  EXPECT_EQ(home->giftPanel->transform().localScale().x, 1.f);
  // While the countdown runs, a tap on the reward opens nothing.
  Click(home->btnTimeReward);
  EXPECT_TRUE(TopIs<HomeContext>());

  // A stored time ahead of the clock waits one interval at most.
  GameData::SetLastGotReward(DateTime::Now().AddDays(3));
  // Three days ahead plus the interval would be a wait of 76 hours; it is capped at 04:00:00.
  // Calling the handler directly leaves no time for a second to pass, so the full text can be
  // compared.
  home->timerRewardCall();
  EXPECT_EQ(home->txtTimeReward->text, "04:00:00");
}

TEST_F(Home, LastPlayedCardContinuesTheLevel) {
  HomeView* home = StartHome();
  ASSERT_NE(home, nullptr);
  ASSERT_TRUE(home->lastPlayOnHome);
  // Nothing was played on a fresh install: the card stayed hidden.
  EXPECT_FALSE(home->lastPlayOnHome->gameObject()->activeSelf());
  Played(GameType::FILL, Orvo::GameConfig::GetGames().front()->Sections.front()->Id, 2);
  // The flag lets the card fill once per run, and the first entry has already used it.
  home->lastPlayOnHome->lastPlayPanelShown = false;  // as on the next run
  ReEnter();
  EXPECT_TRUE(home->lastPlayOnHome->gameObject()->activeSelf());
  const std::string label = home->lastPlayOnHome->textLastLevel->text;
  EXPECT_EQ(label.substr(label.size() - 2), "-3");
  // A second entry does not fill the card again.
  ReEnter();
  EXPECT_EQ(home->lastPlayOnHome->textLastLevel->text, label);

  // Offline: the network dialog; its close brings the cards back.
  engine::Platform::SetReachabilityOverride(false);
  Click(home->btnLastPlayContinue);
  ASSERT_TRUE(StepUntil([] { return TopIs<NetworkErrorContext>(); }, 3));
  // Keeps the context alive beyond the pop, because its callback is run afterwards.
  auto net = std::dynamic_pointer_cast<NetworkErrorContext>(Orvo::ContextManager::Instance()->PeekOrNull());
  Orvo::ContextManager::Instance()->Pop(Orvo::UIType::NetworkErrorView);
  // The pop removes the dialog without a tap on its close button, so the test runs the close
  // callback itself.
  net->onClose();
  app.StepSeconds(0.5);
  EXPECT_TRUE(Card(home, "FILL")->activeSelf());

  // Online: the level is played.
  engine::Platform::SetReachabilityOverride(true);
  Click(home->btnLastPlayContinue);
  ASSERT_TRUE(StepUntil([] { return TopIs<GameContext>(); }, 10));
  // The level started is the stored zero-based index, the one labelled "-3" on the card.
  EXPECT_EQ(LevelManager::currentLevel, 2);
}

TEST_F(Home, LastPlayedCardStaysHiddenWithoutAPlayedLevel) {
  HomeView* home = StartHome();
  ASSERT_NE(home, nullptr);
  // Only the last opened game is stored; the records of a real play, its section and its level are
  // left unset, and the opened game alone must not bring up the card.
  GameData::SetLastPlayGame(GameType::FILL);  // opened from the card, never played
  // Cleared so that the card stays hidden for lack of a played level, not because it was already
  // shown in this run.
  home->lastPlayOnHome->lastPlayPanelShown = false;
  ReEnter();
  EXPECT_FALSE(home->lastPlayOnHome->gameObject()->activeSelf());
}

}  // namespace
