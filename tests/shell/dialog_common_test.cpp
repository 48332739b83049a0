// The common dialogs over the real templates: continuations after the exit animation, once;
// the coin compensation; the follow offer; the completion badge; the free-coins dialog.
#include <gtest/gtest.h>

#include "framework/audio/AudioManager.h"
#include "framework/events/UIEvent.h"
#include "framework/text/MultiText.h"
#include "services/ads/AdNetwork.h"
#include "services/support/CompensationManager.h"
#include "shell/dialogs/CommonDialogs.h"
#include "shell/game/CompleteBadgeView.h"
#include "shell/game/PlayDialogs.h"
#include "tests/shell/road_fixture.h"

namespace {

// Drives the common dialogs over a started home screen. Tests push a context, directly or through
// its manager, fetch the view that belongs to it, step the app's clock and then trigger a button
// or handler. They check both sides: the view's texts and buttons, and the context stack, coin
// balance or counters behind them. Steps of 0.4 s separate opening, tapping and checking wherever
// an animation has to finish first. Some tests change state held in singletons or static hooks,
// and they put it back at their end.
class Dialogs : public road::App {
 protected:
  // A fatal failure here makes gtest skip the test body, so the tests can rely on home being up.
  void SetUp() override { ASSERT_TRUE(StartToHome()); }
  void Push(Orvo::ContextPtr c) { Orvo::ContextManager::Instance()->Push(std::move(c)); }
  // The stack holds a context of class T.
  template <class T>
  static bool OnStack() {
    // Searches the whole stack, not just its top; the cast also matches classes derived from T.
    for (auto& c : Orvo::ContextManager::Instance()->_contextStack)
      if (dynamic_cast<T*>(c.get())) return true;
    return false;
  }
};

TEST_F(Dialogs, MessageDialogCallsItsContinuationOnceAfterTheExit) {
  // Both dialogs in this test share these counters, so the later checks are totals: after the
  // second dialog ok is still 1 and center becomes 1.
  int ok = 0, center = 0;
  Push(std::make_shared<GameDialogContext>("T", "C", [&] { ++ok; }, [&] { ++center; }, "Yes", "No"));
  GameDialogView* view = View<GameDialogView>(Orvo::UIType::GameDialogView);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->txtTitle->text, "T");
  EXPECT_EQ(view->txtContent->text, "C");
  EXPECT_EQ(view->txtOk->text, "Yes");
  EXPECT_EQ(view->txtCenter->text, "No");
  app.StepSeconds(0.4);
  view->btnOk->onClick.Invoke();
  EXPECT_EQ(ok, 0);  // not before the exit animation has ended
  // The other button is already disabled while the exit plays, so a quick second tap cannot run
  // the second continuation as well.
  EXPECT_FALSE(view->btnCenter->IsInteractable());
  app.StepSeconds(0.4);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(center, 0);
  EXPECT_FALSE(OnStack<GameDialogContext>());
  app.StepSeconds(0.4);
  EXPECT_EQ(ok, 1);

  // The view is not fetched again: the pointer from the first dialog must stay valid and show the
  // new context.
  Push(std::make_shared<GameDialogContext>("T", "C", [&] { ++ok; }, [&] { ++center; }, "Yes", "No"));
  app.StepSeconds(0.4);
  view->btnCenter->onClick.Invoke();
  app.StepSeconds(0.4);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(center, 1);
}

TEST_F(Dialogs, NetworkErrorConfirmAndCloseRunTheirContinuations) {
  int confirm = 0, close = 0;
  Push(std::make_shared<NetworkErrorContext>([&] { ++confirm; }, [&] { ++close; }));
  NetworkErrorView* view = View<NetworkErrorView>(Orvo::UIType::NetworkErrorView);
  ASSERT_NE(view, nullptr);
  app.StepSeconds(0.4);
  // Two confirms with no time between them must count as one.
  view->OnBtnPlay();
  view->OnBtnPlay();
  app.StepSeconds(0.4);
  EXPECT_EQ(confirm, 1);
  EXPECT_EQ(close, 0);

  Push(std::make_shared<NetworkErrorContext>([&] { ++confirm; }, [&] { ++close; }));
  app.StepSeconds(0.4);
  view->OnBtnCloseClicked();
  app.StepSeconds(0.4);
  EXPECT_EQ(confirm, 1);
  EXPECT_EQ(close, 1);
  EXPECT_TRUE(HomeOnTop());
}

TEST_F(Dialogs, CompensationGrantsExactlyItsCoinsOnce) {
  const int before = GameData::GetPlayerData()->Coin();
  int claimed = 0;
  // Starts at a value other than the expected one, so the later check fails if the listener did
  // not run.
  enCoinChangeType kind = enCoinChangeType::video;
  // Only the address matters: together with the number 1 it identifies the listener, which lets
  // the removal below pass a different, empty lambda.
  const int key = 0;
  OUIEventManager::Instance()->AddUIEventListener(enUIEventID::Data_PlayerCoin_Changed,
                                                  OUIEventManager::OnUIEventHandler::Keyed(&key, 1, [&](OUIEvent& e) {
                                                    kind = e.m_eventParams.enCoinChangeType;
                                                  }));
  CompensationManager::Compensation record{7, 150, "coins"};
  Push(std::make_shared<CompensationCoinContext>(record, [&](const CompensationManager::Compensation& r) {
    EXPECT_EQ(r.id, 7);
    ++claimed;
  }));
  CompensationCoinView* view = View<CompensationCoinView>(Orvo::UIType::CompensationCoinView);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Coin->text, "+150");
  app.StepSeconds(0.4);
  // Both taps arrive before the exit can end. Coins and callback are checked at once: the balance
  // grows by 150, not 300.
  view->OnBtnOkClicked();
  view->OnBtnOkClicked();
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), before + 150);
  EXPECT_EQ(kind, enCoinChangeType::compensation);
  EXPECT_EQ(claimed, 1);
  // The listener refers to the local variable kind, so it must be gone before the test returns.
  OUIEventManager::Instance()->RemoveUIEventListener(enUIEventID::Data_PlayerCoin_Changed,
                                                     OUIEventManager::OnUIEventHandler::Keyed(&key, 1, [](OUIEvent&) {}));
}

TEST_F(Dialogs, CompensationManagerRecordsTheClaimedIdAndShowsTheNext) {
  auto* manager = CompensationManager::Instance();
  manager->pending = {{3, 10, "coins"}, {4, 20, "coins"}};
  manager->showCompensation();
  CompensationCoinView* view = View<CompensationCoinView>(Orvo::UIType::CompensationCoinView);
  ASSERT_NE(view, nullptr);
  app.StepSeconds(0.4);
  view->OnBtnOkClicked();
  // The id is recorded at the tap, before the exit is stepped; record 4 still waits for its own
  // tap.
  EXPECT_TRUE(CompensationManager::IsCompensated(3));
  EXPECT_FALSE(CompensationManager::IsCompensated(4));
  app.StepSeconds(0.4);
  // The second record opens after the first dialog's exit, in the same view.
  EXPECT_EQ(view->Coin->text, "+20");
  // The manager is a singleton, so its list is emptied for whatever runs next.
  manager->pending.clear();
}

TEST_F(Dialogs, CompensationRecordsWaitUntilADialogCanShowThem) {
  auto* manager = CompensationManager::Instance();
  auto installed = CompensationManager::ShowDialog;
  CompensationManager::ShowDialog = nullptr;
  manager->pending = {{5, 30, "coins"}};
  manager->showCompensation();
  // Without a hook the record must stay in the list. This check is fatal because front() on an
  // empty vector is undefined.
  ASSERT_EQ(manager->pending.size(), 1u);
  EXPECT_EQ(manager->pending.front().id, 5);
  EXPECT_FALSE(OnStack<CompensationCoinContext>());
  CompensationManager::ShowDialog = installed;
  manager->showCompensation();
  CompensationCoinView* view = View<CompensationCoinView>(Orvo::UIType::CompensationCoinView);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->Coin->text, "+30");
  // A record leaves the list when its dialog is shown, before OK is tapped.
  EXPECT_TRUE(manager->pending.empty());
}

TEST_F(Dialogs, FollowOfferOpensNothingThatIsNotAWebAddress) {
  int opened = 0;
  FaceboolFollowView::OpenUrl = [&](const std::string&) { ++opened; };
  auto context = std::make_shared<FaceboolFollowContext>();
  Push(context);
  FaceboolFollowView* view = View<FaceboolFollowView>(Orvo::UIType::FaceboolFollowView);
  ASSERT_NE(view, nullptr);
  view->OnBtnLikeClicked();
  view->OnBtnLikeClicked();
  // The context notes the tap although nothing is opened.
  EXPECT_TRUE(context->likeClicked);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(FaceboolFollowView::PageUrl(), "");
  // The hook refers to the local counter, so it is cleared before that goes out of scope.
  FaceboolFollowView::OpenUrl = nullptr;
}

TEST_F(Dialogs, CompletionBadgeClosesWithOnePopPerTapAfterReopening) {
  // The second round reopens the badge and uses the other button. If each entry added its handlers
  // again, that tap would pop twice and the count would fall by more than one.
  for (int round = 0; round < 2; ++round) {
    Push(std::make_shared<CompleteBadgeContext>("World 1"));
    CompleteBadgeView* view = View<CompleteBadgeView>(Orvo::UIType::CompleteBadgeView);
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->txtContext->text.find("World 1"), std::string::npos);
    app.StepSeconds(0.4);
    const int count = Orvo::ContextManager::Instance()->GetCount();
    (round == 0 ? view->btnClose : view->btnComplete)->onClick.Invoke();
    EXPECT_EQ(Orvo::ContextManager::Instance()->GetCount(), count - 1);
    EXPECT_TRUE(HomeOnTop());
    app.StepSeconds(0.4);
  }
}

TEST_F(Dialogs, FreeCoinsDialogShowsItsRewardAndNeedsAVideo) {
  // Set before the push, because the ad button's state is read right after the dialog opens.
  adnet::AdNetwork::Get().SetNextOutcome(adnet::Outcome::NeverLoads);  // no video ready
  Push(std::make_shared<FreeHintContext>());
  FreeHintView* view = View<FreeHintView>(Orvo::UIType::FreeHintView);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->content->text, "+20");
  EXPECT_FALSE(view->btnAd->IsInteractable());
  const int before = GameData::GetPlayerData()->Coin();
  view->onOkClicked();  // no video ready: a toast, nothing granted, the dialog stays
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), before);
  EXPECT_TRUE(Orvo::ContextManager::Instance()->IsTargetContext<FreeHintContext>());
  // Calls the reward handler directly, without playing an ad. The amount matches the "+20" shown,
  // and the context is off the stack without any step of the clock.
  view->OnReward();  // a watched video
  EXPECT_EQ(GameData::GetPlayerData()->Coin(), before + 20);
  EXPECT_FALSE(OnStack<FreeHintContext>());
}

TEST_F(Dialogs, PauseSoundToggleKeepsLabelIconAndSwitchInStep) {
  Push(std::make_shared<PauseContext>());
  PauseView* view = View<PauseView>(Orvo::UIType::PauseView);
  ASSERT_NE(view, nullptr);
  auto* label = view->txtSound->gameObject()->GetComponent<MultiText>();
  ASSERT_NE(label, nullptr);
  // The toggle is on when the sound is muted. The label names the opposite state: true gives
  // str_SoundOn with the icon off, false gives str_SoundOff with it on.
  for (bool muted : {true, false, true}) {
    view->soundToggle->SetIsOn(muted);
    EXPECT_EQ(AudioManager::IsMuted(), muted);
    EXPECT_EQ(label->MultiKey, muted ? "str_SoundOn" : "str_SoundOff");
    EXPECT_EQ(view->soundImg->enabled(), !muted);
  }
  // The loop ends muted and the mute state is static, so it is switched back here.
  AudioManager::IsMuted(false);
}

}  // namespace
