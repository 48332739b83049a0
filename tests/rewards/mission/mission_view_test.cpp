// The mission list and its buttons: the scroll to the first claimable row, a claim that pays
// the row's coins and moves it on, the half-price claims, and the entry button's badge.
#include "data/prefs/OPrefs.h"
#include "data/save/GameData.h"
#include "rewards/mission/MissionButton.h"
#include "rewards/mission/MissionItems.h"
#include "rewards/mission/MissionView.h"
#include "rewards/tasks/TaskDataDaily.h"
#include "rewards/tasks/TaskDataDailyHint.h"
#include "rewards/tasks/TaskDataDailyLevelComplete.h"
#include "rewards/tasks/TaskDataUnlock.h"
#include "rewards/unlock/RewardVideo.h"
#include "shell/home/HomeView.h"
#include "tests/rewards/mission/mission_fixture.h"

namespace mission_test {
namespace {

// Drives the mission list, the reward picture and the home entry button in the app started by the
// fixture, and checks what claims do to the coins, the half-price window and the rows. Tests that
// need daily progress make it through the static task data classes before Open() pushes the
// screen, so the rows are built from it. Claims call the rows' own handlers, then the app is
// stepped in simulated time until the animations end and the labels can be read. The scroll
// arithmetic is checked without a screen.
constexpr const char* kSettings = kSmallMissions;

class MissionScreen : public Missions {
 protected:
  void SetUp() override {
    Missions::SetUp();
    UseMission(kSettings);
    // Each test counts its task updates from zero; the expected progress texts depend on that.
    TaskDataDaily::clearTaskData();
  }
  MissionView* Open() {
    Orvo::ContextManager::Instance()->Push(std::make_shared<MissionContext>());
    // A test expects scrollTween() to be set once this returns, so a much longer step could let
    // the scroll end first.
    app.StepSeconds(0.3);
    return View<MissionView>(Orvo::UIType::MissionView);
  }
  // Returns the first row of type T, or null when there is none, so callers assert before using
  // it. The false argument leaves inactive objects out.
  template <class T>
  T* Row(MissionView* view) {
    for (auto* c : view->content->GetComponentsInChildren<T>(false)) return c;
    return nullptr;
  }
};

TEST(MissionScroll, TargetAndDurationOfTheFirstClaimableRow) {
  struct Case {
    int index, n;
    float height, target, duration;
  };
  // One row takes 400 of scroll, 360 for itself and 40 for the gap. Index 1 gives target 400 and,
  // as its share of the whole range, duration 400 / 2060. Index 9 would give 3600, so it is cut to
  // 2060 and lasts 1. A duration of -1 means that no scroll is started.
  const Case cases[] = {
      {1, 3, 1500, 400, 400.f / 2060},  // m = 360 x 9 + 40 x 8 - 1500 = 2060
      {9, 3, 1500, 2060, 1},            // clamped at the end of the list
      {0, 3, 1500, 0, -1},              // the daily level row is first: no scroll
      {-1, 3, 1500, 0, -1},             // nothing to claim
      {2, 0, 3000, 0, -1},              // the list is shorter than the view port
  };
  for (const Case& c : cases) {
    const auto [target, duration] = MissionView::ScrollTo(c.index, c.n, c.height);
    EXPECT_FLOAT_EQ(target, c.target) << c.index << " " << c.height;
    EXPECT_FLOAT_EQ(duration, c.duration) << c.index << " " << c.height;
  }
}

TEST_F(MissionScreen, ListHasTheFixedRowsAndOneUnlockRowAndScrollsToIt) {
  MissionView* view = Open();
  ASSERT_NE(view, nullptr);
  engine::GameObject* unlockRow = view->content->Find("unlock_FILL");
  ASSERT_NE(unlockRow, nullptr);
  EXPECT_TRUE(unlockRow->activeSelf());
  EXPECT_EQ(unlockRow->GetComponent<MissionItemUnlock>()->gameName, GameType::FILL);
  ASSERT_TRUE(view->scrollTween()) << "the unlock reward (row 6) waits";
  // Longer than the longest scroll duration in the cases above, which is 1, so the list has moved
  // by the time its position is read.
  app.StepSeconds(1.5);
  EXPECT_GT(view->content->transform().anchoredPosition().y, 0);
}

TEST_F(MissionScreen, ClaimingAnUnlockRowPaysItsCoinsOnceAndFinishes) {
  MissionView* view = Open();
  app.StepSeconds(1.5);
  auto* row = view->content->Find("unlock_FILL")->GetComponent<MissionItemUnlock>();
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->claim->gameObject()->activeSelf());
  const int coins = GameData::GetPlayerData()->Coin();
  // The handler is called directly, not through the button, so the second call below reaches it
  // even after the row has finished. The handler itself has to refuse that second payment.
  row->onClaimClicked();
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), coins + 100) << "granted at once";
  EXPECT_TRUE(view->interceptTouchObj->activeSelf());
  app.StepSeconds(2.5);
  EXPECT_FALSE(view->interceptTouchObj->activeSelf());
  // The coins are in the save at once, but the counter's text is compared only after the animation
  // has had time to bring it up to the new amount.
  EXPECT_EQ(view->textGold->text, std::to_string(coins + 100));
  EXPECT_TRUE(row->panelFinish->activeSelf());
  row->onClaimClicked();
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), coins + 100);
}

TEST_F(MissionScreen, DailyLevelRowStaysClaimableWithTheCarriedCount) {
  // Four completions against a goal of two are worth two claims: the first leaves 4 - 2 = 2, shown
  // as "2/2", and the second leaves "0/2". Each pays 30 coins.
  for (int i = 0; i < 4; ++i) TaskDataDailyLevelComplete::update();
  MissionView* view = Open();
  auto* row = Row<MissionItemDailyLevelComplete>(view);
  ASSERT_NE(row, nullptr);
  const int coins = GameData::GetPlayerData()->Coin();
  row->onClaimClicked();
  app.StepSeconds(2);
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), coins + 30);
  EXPECT_EQ(row->progress->text, "2/2");
  EXPECT_TRUE(row->claim->gameObject()->activeSelf());
  row->onClaimClicked();
  app.StepSeconds(2);
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), coins + 60);
  EXPECT_EQ(row->progress->text, "0/2");
  EXPECT_TRUE(row->goNow->gameObject()->activeSelf());
}

TEST_F(MissionScreen, HalfPriceClaimExtendsTheWindowByAnHour) {
  TaskDataDailyHint::update();
  TaskDataDailyHint::update();
  // The window is already open before the claim, so the test can tell adding to its end from
  // starting again at the present time, which would gain less than 3600 seconds.
  GameData::AddHalfOverTime(600);
  const DateTime before = GameData::GetHalfOffOverTime();
  MissionView* view = Open();
  auto* row = Row<MissionItemDailyHint>(view);
  ASSERT_NE(row, nullptr);
  const int coins = GameData::GetPlayerData()->Coin();
  row->onClaimClicked();
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), coins);
  EXPECT_NEAR((GameData::GetHalfOffOverTime() - before).TotalSeconds(), 3600, 1);
  // This claim pays no coins; it puts the reward picture on top of the mission screen instead.
  EXPECT_TRUE(dynamic_cast<MissionPropAnimContext*>(Top()));
  app.StepSeconds(3.5);
  EXPECT_TRUE(dynamic_cast<MissionContext*>(Top())) << "the reward picture closes itself";
  EXPECT_EQ(TaskDataDailyHint::getStatus(), TaskDataDaily::STATUS_FINISH);
}

// The reward picture: it jumps in place while its caption grows, holds for two seconds, then
// rises to the end point and fades with its caption; at the end everything is put back, the
// end action runs and the view closes.
TEST_F(MissionScreen, TheRewardPictureJumpsHoldsThenRisesAndFadesAndClosesItself) {
  int ended = 0;
  Orvo::ContextManager::Instance()->Push(std::make_shared<MissionPropAnimContext>("gift-big-free50", [&] { ++ended; }));
  auto* view = View<MissionPropAnimView>(Orvo::UIType::MissionPropAnimView);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->oneSpriteImage && view->oneSpriteDes && view->oneSpriteEndPos && view->panelOneSprite);
  engine::Transform& picture = view->oneSpriteImage->gameObject()->transform();
  engine::Transform& caption = view->oneSpriteDes->gameObject()->transform();
  // The resting heights are read before any frame is stepped, because the jump moves the picture
  // away from them.
  const float restY = picture.localPosition().y;
  const float captionY = caption.localPosition().y;
  EXPECT_TRUE(view->panelOneSprite->activeSelf());
  EXPECT_EQ(view->oneSpriteImage->spriteName(), "gift-big-free50");
  app.StepSeconds(0.1);
  EXPECT_GT(picture.localPosition().y, restY + 1) << "the jump";
  EXPECT_GT(caption.localScale().x, 0.f);
  app.StepSeconds(0.9);  // 1 s: the hold
  EXPECT_NEAR(picture.localPosition().y, restY, 0.5f);
  EXPECT_FLOAT_EQ(caption.localScale().x, 1.f);
  EXPECT_FLOAT_EQ(view->oneSpriteImage->color.a, 1.f);
  // The steps add up: 0.1 + 0.9 + 1.4 = 2.4 s, just before the end at 2.5 s, so the fade is under
  // way and the end action must not have run.
  app.StepSeconds(1.4);  // 2.4 s: rising and fading
  EXPECT_LT(view->oneSpriteImage->color.a, 1.f);
  EXPECT_LT(view->oneSpriteDes->color.a, 1.f);
  const float rose = picture.localPosition().y - restY;
  // Only a movement is required, not its direction, as the end point's place comes from the view's
  // layout.
  EXPECT_NE(rose, 0.f);
  EXPECT_NEAR(caption.localPosition().y - captionY, rose, 0.5f) << "the caption follows the picture";
  EXPECT_EQ(ended, 0);
  app.StepSeconds(0.3);  // past 2.5 s
  EXPECT_EQ(ended, 1);
  EXPECT_FALSE(dynamic_cast<MissionPropAnimContext*>(Top())) << "the view closed itself";
}

TEST_F(MissionScreen, EntryButtonShowsItsBadgeWhileARewardWaits) {
  HomeView* home = HomeView::Current();
  ASSERT_NE(home, nullptr);
  // The MissionButton component sits on the parent of the clickable object, hence the step up.
  MissionButton* button = home->btnMission->gameObject()->transform().parent()->gameObject()->GetComponent<MissionButton>();
  ASSERT_NE(button, nullptr);
  // The glow follows a waiting reward, here the unlock reward for FILL, while the sweep depends on
  // whether the missions were ever opened. The two change independently below.
  EXPECT_TRUE(button->glowing());
  EXPECT_TRUE(button->coin->activeSelf());
  EXPECT_TRUE(button->sweeping()) << "the missions were never opened";
  // Claiming the one waiting reward stops the glow and puts the button at rest.
  TaskDataUnlock::claim(GameType::FILL);
  EXPECT_FALSE(button->glowing());
  EXPECT_FALSE(button->coin->activeSelf());
  // The scale must return to exactly 1; a glow stopped in mid-pulse would otherwise leave the
  // button at the wrong size.
  EXPECT_FLOAT_EQ(button->missionBtn->transform().localScale().x, 1);
  // A reward that becomes claimable starts it at once.
  TaskDataDailyHint::update();
  // The second update is the one that makes the hint reward claimable.
  TaskDataDailyHint::update();
  EXPECT_TRUE(button->glowing());
  MissionButton::OpenMissions();
  EXPECT_FALSE(button->sweeping());
  EXPECT_TRUE(OPrefs::GetValue<bool>(OPrefs::KEY_MISSION_CLICKED));
}

TEST_F(MissionScreen, VideoButtonPaysOnlyForACompletedMissionVideo) {
  RewardVideo::ResetForTests();
  MissionView* view = Open();
  // The true argument includes inactive objects, so the button is found even while it is hidden.
  auto* video = view->gameObject()->GetComponentInChildren<MissionVideoButton>(true);
  ASSERT_NE(video, nullptr);
  const int coins = GameData::GetPlayerData()->Coin();
  // A Close without a Complete before it means that the video was left early. The next pair is a
  // full view, but its source is another screen, so this button must ignore it too.
  RewardVideo::Close("mission");  // closed early
  RewardVideo::Complete("daily_complete");
  RewardVideo::Close("daily_complete");
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), coins);
  RewardVideo::Complete("mission");
  RewardVideo::Close("mission");
  // The expected amount comes from the loaded settings, so the test holds when they change.
  const int reward = ServerConfig::Instance()->GetServerData()->adsettings->videoReward;
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), coins + reward);
  // RewardVideo's state is static and would outlive this test, so it is reset at both ends.
  RewardVideo::ResetForTests();
}

}  // namespace
}  // namespace mission_test
