/*
 * Shows the coin balance and a video row, and staggers their entry and exit with delayed calls.
 * OnEnter fills the screen, starts the animations and subscribes to coin and close events, which
 * OnExit unsubscribes. Leaving goes through OnBack, whether by button or event: it plays the rows
 * out, pops the view and may schedule a further video offer. The flag isAnimRunning is set on
 * entry, cleared when the entry animation ends and set again by OnBack, so leaving works only
 * between the two animations.
 */
#include "rewards/shop/ShopView.h"

#include "data/save/GameData.h"
#include "engine/scene/Template.h"
#include "engine/time/Timers.h"
#include "engine/tween/Tween.h"
#include "framework/text/MultiText.h"
#include "framework/text/MultiUtils.h"
#include "framework/ui/ContextManager.h"
#include "framework/util/GameUtil.h"
#include "rewards/video/VideoADButton.h"
#include "rewards/video/VideoViews.h"
#include "shell/ext/UIExtension.h"

namespace {
std::string CoinText(int coins) { return GameUtil::Format("<color=#EC7E14FF>{0}</color>", coins); }
}  // namespace

// ---- rows ----

void BaseShopAnimItem::Start() {
  // An animator that is already assigned is kept. Until one is found, PlayAnimation does nothing.
  if (!animator) animator = engine::Ref<engine::Animator>(gameObject()->GetComponent<engine::Animator>());
}

void BaseShopAnimItem::PlayAnimation(const char* id) {
  if (animator) animator->Play(id);
}

// The delayed call holds a reference that is tested first, so a row destroyed during the wait is
// left alone.
void BaseShopAnimItem::StartEnterAnim(float delay) {
  engine::Ref<BaseShopAnimItem> self(this);
  engine::Invoke(this, delay, [self] {
    if (self) self->PlayEnterAnim();
  });
}

void BaseShopAnimItem::StartExitAnim(float delay) {
  engine::Ref<BaseShopAnimItem> self(this);
  engine::Invoke(this, delay, [self] {
    if (self) self->PlayExitAnim();
  });
}

// ---- ShopView ----

void ShopView::Describe(engine::TypeBuilder<ShopView>& t) {
  Orvo::AnimateView::Describe(t);
  t.Field("txtCoin", &ShopView::txtCoin)
      .Field("shopContent", &ShopView::shopContent)
      .Field("shopVideoItemPrefab", &ShopView::shopVideoItemPrefab)
      .Field("btnBack", &ShopView::btnBack);
}

void ShopView::OnAwake() {
  if (!btnBack) return;
  if (auto* button = btnBack->GetComponent<engine::ui::Button>()) {
    engine::Ref<ShopView> self(this);
    button->onClick.AddListener([self] {
      if (self) self->OnBack();
    });
  }
}

void ShopView::WriteCoinLine(int coins) {
  if (!txtCoin) return;
  // A MultiText gets the key and its argument and produces the line itself; without one, the text
  // is looked up and formatted here.
  if (auto* multi = txtCoin->gameObject()->GetComponent<MultiText>())
    multi->SetFormatText("str_Younowhave{0", std::vector<FormatArg>{FormatArg(CoinText(coins))});
  else
    txtCoin->text = GameUtil::Format(MultiUtils::GetString("str_Younowhave{0"), CoinText(coins));
}

// Entry and exit both use this list, and OnBack derives its timing from the size. It is empty when
// the row could not be made.
std::vector<BaseShopAnimItem*> ShopView::Rows() const {
  std::vector<BaseShopAnimItem*> rows;
  if (shopVideoADItem) rows.push_back(shopVideoADItem.get());
  return rows;
}

void ShopView::OnEnter(Orvo::ContextPtr context) {
  SetActive(true);
  Orvo::AnimateView::OnEnter(context);
  const PlayerData* player = GameData::GetPlayerData();
  WriteCoinLine(player ? player->Coin() : 0);
  if (!shopVideoADItem && shopVideoItemPrefab && shopContent) {
    engine::GameObject* row = Instantiate(shopVideoItemPrefab.get(), shopContent.get());
    if (row) {
      row->SetActive(true);
      shopVideoADItem = engine::Ref<ShopVideoADItem>(row->GetComponent<ShopVideoADItem>());
      if (shopVideoADItem)
        shopVideoADItem->SetTitle(
            GameUtil::Format("{0} {1}", VideoADButton::VideoReward(), MultiUtils::GetString("str_coins")));
    }
  }
  // Starts at scale 0 so that the tween in the delayed call below can grow it.
  if (btnBack) btnBack->transform().SetLocalScale({0, 0, 0});
  isAnimRunning = true;
  engine::Ref<ShopView> self(this);
  // Two delays add up: the row's animation starts 0.2 + 0.08 = 0.28 s after entry, while the back
  // button starts growing at 0.2 s.
  engine::Invoke(this, ENTER_ANIM_DELAY, [self] {
    if (!self) return;
    for (BaseShopAnimItem* row : self->Rows()) row->StartEnterAnim(ITEM_DELAY);
    if (self->btnBack) engine::Tween::Scale(self->btnBack.get(), 1.0f, 0.5f)->SetTarget(self->btnBack.get());
  });
  auto ctx = std::dynamic_pointer_cast<ShopContext>(context);
  from = ctx ? ctx->from : ShopFrom::other;
  // Set on each entry, because the row is kept by the view while the place it was opened from
  // belongs to the context.
  if (shopVideoADItem) shopVideoADItem->SetFrom(from);
  OUIEventHelper::AddUIEventListener(enUIEventID::Data_PlayerCoin_Changed,
                                     OUIEventManager::OnUIEventHandler::Bind(this, &ShopView::OnCoinChanged));
  OUIEventHelper::AddUIEventListener(enUIEventID::UI_Close_Shop,
                                     OUIEventManager::OnUIEventHandler::Bind(this, &ShopView::OnCloseShop));
  // The flag is static and outlives the view, so a value left from an earlier opening would
  // suppress the video offer in ShouldOfferVideo.
  hasUserAction = false;
}

void ShopView::OnEnterAnimateEnd(Orvo::ContextPtr context) {
  Orvo::AnimateView::OnEnterAnimateEnd(context);
  isAnimRunning = false;
}

void ShopView::OnExit(Orvo::ContextPtr context) {
  Orvo::AnimateView::OnExit(context);
  // Removal passes a newly made binding, so it must name the same object and method as the one
  // added in OnEnter.
  OUIEventHelper::RemoveUIEventListener(
      enUIEventID::Data_PlayerCoin_Changed,
      OUIEventManager::OnUIEventHandler::Bind(this, &ShopView::OnCoinChanged));
  OUIEventHelper::RemoveUIEventListener(
      enUIEventID::UI_Close_Shop, OUIEventManager::OnUIEventHandler::Bind(this, &ShopView::OnCloseShop));
}

void ShopView::OnExitAnimateEnd(Orvo::ContextPtr) {
  isAnimRunning = false;
  engine::GameObject::Destroy(gameObject());
}

// Going through OnBack means that a close event during an animation is ignored, just like a press.
void ShopView::OnCloseShop(OUIEvent&) { OnBack(); }

void ShopView::OnCoinChanged(OUIEvent& e) {
  if (!txtCoin) return;
  // The event carries the old balance first and the new one second. This local hides the member of
  // the same name, which holds the opening place.
  const int from = e.m_eventParams.int_param1;
  const int to = e.m_eventParams.int_param2;
  engine::Ref<ShopView> self(this);
  UIExtension::DoIntValueTween(txtCoin.get(), from, to, [self](const std::string& value) {
    if (self) self->WriteCoinLine(std::atoi(value.c_str()));
  });
}

void ShopView::TitleExitAnim() { UIPopSelf(Orvo::UIType::ShopView); }

bool ShopView::ShouldOfferVideo() {
  const PlayerData* player = GameData::GetPlayerData();
  // The comparison is strict, so a balance equal to InitialCoin gets no offer; neither does a
  // missing player record.
  return GameData::GetVideoADCountForToday() > 0 && !hasUserAction && player &&
         player->Coin() < VideoADButton::InitialCoin();
}

void ShopView::OnBack() {
  if (isAnimRunning) return;
  isAnimRunning = true;
  if (btnBack) engine::Tween::Scale(btnBack.get(), 0.0f, 0.5f)->SetTarget(btnBack.get());
  const std::vector<BaseShopAnimItem*> rows = Rows();
  // Counts down so that the last row leaves first. Three rows would start at 0.16, 0.08 and 0 s
  // from top to bottom, with the pop at 0.24 s; the single row starts at once and the pop follows
  // at 0.08 s.
  for (size_t i = rows.size(); i-- > 0;)
    rows[i]->StartExitAnim(ITEM_DELAY * static_cast<float>(rows.size() - 1 - i));
  const float t = ITEM_DELAY * static_cast<float>(rows.size());
  engine::Ref<ShopView> self(this);
  engine::Invoke(this, t, [self] {
    if (self) self->TitleExitAnim();
  });
  // The condition is evaluated at the press, not when the timer fires. The timer captures nothing
  // of the view, which may be destroyed by then; with one row the offer comes after 0.08 + 0.8 =
  // 0.88 s.
  if (ShouldOfferVideo())
    engine::Timers::After(t + OFFER_DELAY, [] {
      if (auto* stack = Orvo::ContextManager::Instance())
        stack->Push(std::make_shared<VideoADPromoViewContext>());
    });
}
