// The coin shop: the player's coins and a row that pays coins for a rewarded video. The
// view stack never opens it in this configuration (ShopContext pushes are dropped); the
// view is complete all the same.
//
// Contract:
// - OnEnter: writes "str_Younowhave{0" with the coins in orange into txtCoin, makes the
//   video row once per view instance (title "{0} {1}": videoReward and "str_coins"),
//   shrinks the back button, and 0.2 s later starts the rows' enter (the row 0.08 s later,
//   the back button growing over 0.5 s); follows Data_PlayerCoin_Changed (the coin line
//   counts from the old to the new balance over 1 s) and UI_Close_Shop (leaves); clears
//   hasUserAction.
// - OnBack (ignored while rows animate): shrinks the back button, starts the rows' exits
//   (bottom first, 0.08 s apart), leaves after T = 0.08 s x rows, and offers one more
//   video (VideoADPromoViewContext) T + 0.8 s after the press when videos are left today,
//   the row's button was not pressed and the coins are below the settings' initialCoin.
// - Its exit end destroys it. Main thread only.
#pragma once

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Text.h"
#include "framework/events/UIEvent.h"
#include "framework/ui/AnimateView.h"
#include "rewards/shop/ShopContext.h"

class BaseShopItem : public engine::Component {
 public:
  ShopFrom from = ShopFrom::other;
  void SetFrom(ShopFrom place) { from = place; }
};

class BaseShopAnimItem : public BaseShopItem {
 public:
  static constexpr const char* ID_ENTER_ANIM = "ShopItemEnter";
  static constexpr const char* ID_EXIT_ANIM = "ShopItemExit";
  engine::Ref<engine::Animator> animator;
  void StartEnterAnim(float delay);
  void StartExitAnim(float delay);
  void PlayEnterAnim() { PlayAnimation(ID_ENTER_ANIM); }
  void PlayExitAnim() { PlayAnimation(ID_EXIT_ANIM); }
  void PlayAnimation(const char* id);

 protected:
  void Start() override;
};

class ShopVideoADItem : public BaseShopAnimItem {
 public:
  engine::Ref<engine::ui::Text> txtTitle;
  void SetTitle(const std::string& text) {
    if (txtTitle) txtTitle->text = text;
  }
  static void Describe(engine::TypeBuilder<ShopVideoADItem>& t) {
    t.Field("txtTitle", &ShopVideoADItem::txtTitle);
  }
};

class ShopView : public Orvo::AnimateView {
 public:
  static constexpr float ITEM_DELAY = 0.08f;
  static constexpr float ENTER_ANIM_DELAY = 0.2f;
  static constexpr float OFFER_DELAY = 0.8f;
  static inline bool hasUserAction = false;

  engine::Ref<engine::ui::Text> txtCoin;
  engine::Ref<engine::GameObject> shopContent;
  engine::Ref<engine::GameObject> shopVideoItemPrefab;
  engine::Ref<engine::GameObject> btnBack;
  engine::Ref<ShopVideoADItem> shopVideoADItem;
  bool isAnimRunning = false;
  ShopFrom from = ShopFrom::other;

  void OnAwake() override;
  void OnEnter(Orvo::ContextPtr context) override;
  void OnEnterAnimateEnd(Orvo::ContextPtr context) override;
  void OnExit(Orvo::ContextPtr context) override;
  void OnExitAnimateEnd(Orvo::ContextPtr context) override;
  void OnBack();
  void OnCloseShop(OUIEvent& e);
  void OnCoinChanged(OUIEvent& e);
  void TitleExitAnim();
  // Whether leaving now offers one more video.
  static bool ShouldOfferVideo();
  void WriteCoinLine(int coins);

  static void Describe(engine::TypeBuilder<ShopView>& t);

 private:
  std::vector<BaseShopAnimItem*> Rows() const;
};
