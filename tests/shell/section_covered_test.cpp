// The world list under another view: the view over it leaves the list shown, and the list's
// celebrations (a world unlocking in place, the fireworks of a world just completed) wait
// for that view to close instead of playing unseen beneath it.
#include "tests/shell/select_fixture.h"

#include "shell/dialogs/CommonContexts.h"

namespace selecttest {
namespace {

class SectionCoveredTest : public SelectTest {
 protected:
  void SetUp() override {
    UseWorlds({{1, "Spring", 2, 0, true}, {2, "Summer", 2, 2, true}, {3, "Autumn", 2, 50, true}});
    Complete(1, 2);
    AddStars(2);  // world 2 needs 2
  }
  void Cover() { stack()->Push(std::make_shared<NetworkErrorContext>(nullptr, nullptr)); }
  void Uncover() { stack()->Pop(Orvo::UIType::NetworkErrorView, true); }
  static bool Locked(int uId) { return GameLockData::Instance()->IsLock(GameType::FILL, uId, false); }
};

TEST_F(SectionCoveredTest, CelebrationsWaitForTheViewOverTheListAndThenPlay) {
  auto context = std::make_shared<SectionSelectContext>(1, false);
  stack()->Push(context);
  Cover();  // pushed right after the list, as the completion badge is
  auto* view = View<SectionSelectView>(Orvo::UIType::SectionSelectView);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->Covered());

  app.StepSeconds(3);
  // Nothing played beneath the dialog, and the list was not faded or left half-entered.
  EXPECT_TRUE(Locked(2));
  EXPECT_TRUE(Active(view->ItemOf(2), "lock"));
  EXPECT_FALSE(view->p1->gameObject()->activeSelf());
  EXPECT_EQ(context->newAchSectionId, 1);
  EXPECT_FLOAT_EQ(view->gameObject()->GetComponent<engine::ui::CanvasGroup>()->GetAlpha(), 1);
  EXPECT_FLOAT_EQ(view->transform().localScale().x, 1);

  Uncover();
  EXPECT_FALSE(view->Covered());
  app.StepSeconds(0.1);
  // The fireworks at once, the unlock after its delay, both in sight.
  EXPECT_TRUE(view->p1->gameObject()->activeSelf());
  EXPECT_TRUE(Locked(2));
  app.StepSeconds(0.4);
  EXPECT_TRUE(view->p2->gameObject()->activeSelf());
  EXPECT_EQ(context->newAchSectionId, -1);
  app.StepSeconds(2);
  EXPECT_FALSE(Locked(2));
  EXPECT_FALSE(Active(view->ItemOf(2), "lock"));
  EXPECT_TRUE(Active(view->ItemOf(2), "current"));
  EXPECT_TRUE(Locked(3));  // 50 stars needed
}

TEST_F(SectionCoveredTest, AnUncoveredListUnlocksAfterItsDelayAsBefore) {
  SectionSelectView* view = OpenSections();
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->Covered());
  app.StepSeconds(0.5);
  EXPECT_TRUE(Locked(2));
  app.StepSeconds(1.5);
  EXPECT_FALSE(Locked(2));
}

TEST_F(SectionCoveredTest, ADialogDuringTheWaitHoldsTheUnlockUntilItCloses) {
  SectionSelectView* view = OpenSections();
  ASSERT_NE(view, nullptr);
  app.StepSeconds(0.5);
  Cover();
  app.StepSeconds(2);
  EXPECT_TRUE(Locked(2));
  Uncover();
  app.StepSeconds(0.5);
  EXPECT_TRUE(Locked(2));  // the full delay again, so the unlock is seen
  app.StepSeconds(1.5);
  EXPECT_FALSE(Locked(2));
}

TEST_F(SectionCoveredTest, LeavingWhileCoveredSkipsTheUnlock) {
  OpenSections();
  Cover();
  stack()->Pop(Orvo::UIType::SectionSelectView, true);
  Uncover();
  app.StepSeconds(3);
  EXPECT_TRUE(Locked(2));
}

}  // namespace
}  // namespace selecttest
