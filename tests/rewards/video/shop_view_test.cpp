// The coin shop shell (never opened by the view stack here, so its view is made directly):
// the coin line and its count, the one video row, and when leaving offers one more video.
#include <gtest/gtest.h>

#include <memory>

#include "data/save/GameData.h"
#include "framework/events/UIEvent.h"
#include "framework/ui/UIManager.h"
#include "rewards/shop/ShopView.h"
#include "rewards/video/VideoADButton.h"
#include "tests/shell/road_fixture.h"

namespace {

// Tests the coin shop's rule for offering a video on leaving, then the view itself, whose entry
// and back handlers are called by hand. Coins, the daily video count and the user-action flag live
// outside the view, so the tests set them before reading a result.
class Shop : public road::App {
 protected:
  void SetUp() override { ASSERT_TRUE(StartToHome()); }
  static int Coins() { return GameData::GetPlayerData()->Coin(); }
  static void SetCoins(int coins) {
    GameData::GetPlayerData()->AddCoin(coins - Coins(), enCoinChangeType::shop, false, 0);
  }
};

// The first row meets all three conditions for an offer, and each later row breaks just one of
// them. With a start amount of 100, for example, 99 coins would bring the offer and 100 would not.
TEST_F(Shop, LeavingOffersOneMoreVideoOnlyToAPlayerLowOnCoinsWhoDidNotAskAndHasVideosLeft) {
  const int initial = VideoADButton::InitialCoin();
  ASSERT_GT(initial, 0);
  struct Case {
    const char* name;
    int coins;
    bool userAction;
    bool videosLeft;
    bool offer;
  } cases[] = {
      {"low on coins", initial - 1, false, true, true},
      {"coins at the start amount", initial, false, true, false},
      {"pressed the video row", initial - 1, true, true, false},
      {"no videos left today", initial - 1, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetCoins(c.coins);
    ShopView::hasUserAction = c.userAction;
    // Uses up the day's videos and never gives them back, so the row without videos has to stay
    // last in the table.
    if (!c.videosLeft)
      while (GameData::GetVideoADCountForToday() > 0) GameData::DecreaseVideoADCount();
    EXPECT_EQ(ShopView::ShouldOfferVideo(), c.offer);
  }
  ShopView::hasUserAction = false;
}

TEST_F(Shop, TheViewWritesItsCoinsMakesOneVideoRowAndCountsTheCoinLine) {
  engine::GameObject* go = Orvo::UIManager::Instance()->GetSingleUI(Orvo::UIType::ShopView);
  ASSERT_NE(go, nullptr);
  ShopView* view = go->GetComponent<ShopView>();
  ASSERT_NE(view, nullptr);
  // Set beforehand so that the check after entry proves the flag was cleared and not merely false
  // already.
  ShopView::hasUserAction = true;
  view->OnEnter(std::make_shared<ShopContext>(ShopFrom::homepage));
  EXPECT_FALSE(ShopView::hasUserAction) << "cleared on entry";
  ASSERT_TRUE(view->shopVideoADItem);
  ASSERT_TRUE(view->shopVideoADItem->txtTitle);
  EXPECT_NE(view->shopVideoADItem->txtTitle->text.find(std::to_string(VideoADButton::VideoReward())),
            std::string::npos);
  EXPECT_NE(view->txtCoin->text.find(std::to_string(Coins())), std::string::npos);
  ShopVideoADItem* row = view->shopVideoADItem.get();
  view->OnEnter(std::make_shared<ShopContext>(ShopFrom::homepage));
  EXPECT_EQ(view->shopVideoADItem.get(), row) << "one row per view";
  const int before = Coins();
  GameData::GetPlayerData()->AddCoin(50, enCoinChangeType::shop, true, 0);
  // The coin line counts up to its new value, so the text is read only after 1.2 s: with 200 coins
  // before, it must then contain 250.
  app.StepSeconds(1.2);
  EXPECT_NE(view->txtCoin->text.find(std::to_string(before + 50)), std::string::npos) << view->txtCoin->text;
  // A back press while the rows animate is ignored.
  view->isAnimRunning = true;
  view->OnBack();
  app.StepSeconds(0.5);
  EXPECT_TRUE(go->activeInHierarchy());
}

}  // namespace
