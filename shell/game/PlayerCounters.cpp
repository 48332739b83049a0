/*
 * Copies the player's saved coins, stars and level into on-screen text and runs the coin effects
 * around them. The counter widget pulls its numbers from GameData when it starts or is enabled,
 * provided isRefresh is set, so a change made in between shows at the next Refresh(). The level
 * dialog reads its number on each entry, its buttons ask the view stack to pop it, and its object
 * is switched off once the exit animation ends. The coin pulse is a looping scale sequence held by
 * its widget, which kills it before starting another and on destruction.
 */
#include "shell/game/PlayerCounters.h"

#include <cmath>
#include <memory>

#include "data/save/GameData.h"
#include "engine/tween/Tween.h"
#include "framework/ui/ContextManager.h"
#include "shell/game/FlyPanelController.h"
#include "shell/game/PlayDialogs.h"

// ---- PlayerInfoUI ----

void PlayerInfoUI::Describe(engine::TypeBuilder<PlayerInfoUI>& t) {
  t.Field("txtCoin", &PlayerInfoUI::txtCoin)
      .Field("txtStar", &PlayerInfoUI::txtStar)
      .Field("btnAddGold", &PlayerInfoUI::btnAddGold)
      .Field("animator", &PlayerInfoUI::animator)
      .Field("isRefresh", &PlayerInfoUI::isRefresh);
}

void PlayerInfoUI::Refresh() {
  PlayerData* player = GameData::GetPlayerData();
  if (txtCoin) txtCoin->text = std::to_string(player->Coin());
  if (txtStar) txtStar->text = std::to_string(player->GetAllStar());
}

void PlayerInfoUI::Start() {
  if (isRefresh) Refresh();
  // bound_ keeps a repeated Start() from adding a second listener, which would push the dialog
  // twice per click. The listener tests its Ref at click time in case this component has gone by
  // then.
  if (btnAddGold && !bound_) {
    bound_ = true;
    engine::Ref<PlayerInfoUI> self(this);
    btnAddGold->onClick.AddListener([self] {
      if (self) self->OnBtnAddGold();
    });
  }
}

void PlayerInfoUI::OnEnable() {
  if (isRefresh) Refresh();
}

void PlayerInfoUI::OnBtnAddGold() { Orvo::ContextManager::Instance()->Push(std::make_shared<FreeHintContext>()); }

void PlayerInfoUI::PlayEnter() {
  if (animator && animator->HasState("OnEnter", -1)) animator->Play("OnEnter", -1, 0);
}

void PlayerInfoUI::PlayExit() {
  if (animator && animator->HasState("OnExit", -1)) animator->Play("OnExit", -1, 0);
}

// ---- GoldInfoUI ----

int GoldInfoUI::PulseCount(float animTime) {
  // The negated comparison also catches NaN, which gives one pulse just as zero and negative times
  // do.
  if (!(animTime > 0)) return 1;
  // Whole tenths of a second, counted in milliseconds so 0.3 s is three, not two.
  const long long ms = std::llround(static_cast<double>(animTime) * 1000.0);
  // Rounds up to the next tenth: 0.25 s is 250 ms, so whole is 2, rest is 50 and the count is 3. A
  // time that rounds to 0 ms still gives 1.
  const long long whole = ms / 100;
  const long long rest = ms % 100;
  const long long count = whole + (rest > 0 ? 1 : 0);
  return static_cast<int>(count < 1 ? 1 : count);
}

void GoldInfoUI::showCoinReachAnim(float animTime) {
  engine::GameObject* icon = goldImage ? goldImage->gameObject() : gameObject();
  // The old pulse has to stop before the scale is reset, or two sequences would drive the same
  // icon; one killed halfway leaves it enlarged, hence the reset.
  if (pulse_ && pulse_->IsActive()) pulse_->Kill();
  icon->transform().SetLocalScale({1, 1, 1});
  pulse_ = engine::Sequence::Create();
  pulse_->Append(engine::Tween::Scale(icon, 1.4f, 0.05f)->SetEase(engine::Ease::Linear))
      ->Append(engine::Tween::Scale(icon, 1.0f, 0.05f)->SetEase(engine::Ease::Linear))
      ->SetLoops(PulseCount(animTime), engine::LoopType::Restart)
      ->SetTarget(icon);
}

void GoldInfoUI::OnDestroy() {
  if (pulse_ && pulse_->IsActive()) pulse_->Kill();
}

// ---- PlayerLevelView ----

void PlayerLevelView::Describe(engine::TypeBuilder<PlayerLevelView>& t) {
  Orvo::AnimateView::Describe(t);
  t.Field("playerLevel", &PlayerLevelView::playerLevel).Field("btnOk", &PlayerLevelView::btnOk)
      .Field("btnClose", &PlayerLevelView::btnClose);
}

void PlayerLevelView::OnAwake() {
  for (auto* b : {btnOk.get(), btnClose.get()})
    if (b) b->onClick.AddListener([this] { UIPopSelf(Orvo::UIType::PlayerLevelView); });
}

void PlayerLevelView::OnEnter(Orvo::ContextPtr context) {
  SetActive(true);
  Orvo::AnimateView::OnEnter(context);
  if (playerLevel) playerLevel->text = std::to_string(GameData::GetPlayerData()->Level());
}

void PlayerLevelView::OnExit(Orvo::ContextPtr context) { Orvo::AnimateView::OnExit(context); }

void PlayerLevelView::OnExitAnimateEnd(Orvo::ContextPtr) { SetActive(false); }

// ---- UIActGameDataChanged ----

void UIActGameDataChanged::DoCoinChanged(int from, int to) {
  // Equal amounts pass this test and ask for a flight of 0.
  if (to < from) return;
  FlyPanelController::showFlyAnim(to - from, [](CoinType, float) {}, flyStartPoint, flyStartPoint, flyEndPoint);
}
