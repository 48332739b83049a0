// The widgets that show the player's coins, stars and level.
//
// Contract:
// - PlayerInfoUI: Refresh() writes the coins and the star total; it refreshes itself when it
//   starts and whenever it becomes active (while isRefresh); its add button opens the
//   free-coins dialog. PlayEnter()/PlayExit() play its "OnEnter"/"OnExit" states from their
//   start. Between refreshes it does not follow coin events.
// - GoldInfoUI::showCoinReachAnim(animTime): the coin icon pulses (to 1.4 in 0.05 s and back
//   in 0.05 s), once per whole 0.1 s in animTime plus once for a remainder (at least once).
// - PlayerLevelView: shows the player's level; closed through the view stack.
// - UIActGameDataChanged::DoCoinChanged(from, to): nothing when to < from, else a coin flight
//   of to - from from flyStartPoint to flyEndPoint.
// Main thread only.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Math.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/ui/AnimateView.h"
#include "framework/ui/BaseContext.h"

class PlayerInfoUI : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> txtCoin;
  engine::Ref<engine::ui::Text> txtStar;
  engine::Ref<engine::ui::Button> btnAddGold;
  engine::Ref<engine::Animator> animator;
  bool isRefresh = true;

  void Refresh();
  void OnBtnAddGold();
  void PlayEnter();
  void PlayExit();

  static void Describe(engine::TypeBuilder<PlayerInfoUI>& t);

 protected:
  void Start() override;
  void OnEnable() override;

 private:
  bool bound_ = false;
};

class GoldInfoUI : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> goldImage;

  // Number of pulses for an arrival time.
  static int PulseCount(float animTime);
  void showCoinReachAnim(float animTime);

  static void Describe(engine::TypeBuilder<GoldInfoUI>& t) { t.Field("goldImage", &GoldInfoUI::goldImage); }

 protected:
  void OnDestroy() override;

 private:
  engine::SequenceRef pulse_;
};

class PlayerLevelContext : public Orvo::BaseContext {
 public:
  PlayerLevelContext() : Orvo::BaseContext(Orvo::UIType::PlayerLevelView) {}
};

class PlayerLevelView : public Orvo::AnimateView {
 public:
  engine::Ref<engine::ui::Text> playerLevel;
  // The dialog's OK button and its close mark; either closes it.
  engine::Ref<engine::ui::Button> btnOk;
  engine::Ref<engine::ui::Button> btnClose;

  void OnAwake() override;
  void OnEnter(Orvo::ContextPtr context) override;
  void OnExit(Orvo::ContextPtr context) override;
  void OnExitAnimateEnd(Orvo::ContextPtr context) override;

  static void Describe(engine::TypeBuilder<PlayerLevelView>& t);
};

class UIActGameDataChanged {
 public:
  static inline engine::Vec3 flyStartPoint{};
  static inline engine::Vec3 flyEndPoint{};
  static inline bool showFlyCoin = false;
  static void DoCoinChanged(int from, int to);
};
