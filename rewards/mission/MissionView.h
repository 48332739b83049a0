// MissionView: the mission list (view type MissionView, opened by MissionContext), and the
// reward-picture animation of the half-price claims (MissionPropAnimView).
//
// Contract:
// - MissionView: on entry textGold shows the balance; one unlock row is made from
//   unlockPrefab under `content` (named "unlock_" + the game type's name) per entry of the settings' unlock list (after the six fixed
//   rows of the template: daily level, daily game time, daily video, daily hint, player
//   level, completed levels), each handed the coin flight's parts and its game; the content
//   is sized to 360 per row with 40 between rows. Then the list scrolls to the first
//   claimable row (TaskManager::getFirstRewardIndex): when it is above 0 the content moves
//   to y = min(i x 400, m) over y / m seconds, m being the content's height less the view
//   port's; a list no taller than the view port does not scroll. Before that the view port,
//   as laid out, is shortened from below to the most whole rows that fit (RowsHeight), so
//   the list stops with no row cut at its top. btnClose pops the view;
//   when the exit ends the view object is destroyed, so the list is made anew each time.
// - MissionPropAnimView (view type MissionPropAnimView, MissionPropAnimContext(sprite,
//   onEnd)): shows the sprite, which jumps, stays 2 s and fades while its caption rises;
//   at the end runs onEnd and pops itself; the object is destroyed on exit.
// Registered by RegisterMissionComponents(). Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "rewards/common/ClosableView.h"
#include "rewards/mission/MissionContext.h"

#include "shell/game/PlayerCounters.h"

class MissionPropAnimContext : public Orvo::BaseContext {
 public:
  MissionPropAnimContext(std::string sprite, std::function<void()> onEnd)
      : Orvo::BaseContext(Orvo::UIType::MissionPropAnimView), sprite(std::move(sprite)), onEnd(std::move(onEnd)) {}
  std::string sprite;
  std::function<void()> onEnd;
};

class MissionView : public ClosableView {
 public:
  static constexpr float itemHeight = 360;
  static constexpr float speceing = 40;

  engine::Ref<GoldInfoUI> goldInfoUI;
  engine::Ref<engine::ui::Text> textGold;
  engine::Ref<engine::GameObject> unlockPrefab;
  engine::Ref<engine::GameObject> content;
  engine::Ref<engine::GameObject> viewPort;
  engine::Ref<engine::GameObject> animSecondPos;
  engine::Ref<engine::GameObject> animEndpos;
  engine::Ref<engine::ui::Text> goldText;
  engine::Ref<engine::GameObject> interceptTouchObj;

  void OnEnter(Orvo::ContextPtr context) override;
  void OnExitAnimateEnd(Orvo::ContextPtr context) override;
  // The scroll target and its duration for the first claimable row `index`, n unlock rows
  // and a view port `height` high; duration < 0 when the list does not scroll.
  static std::pair<float, float> ScrollTo(int index, int n, float height);
  // The height of the most whole rows (with the gaps between them) that fit in `height`;
  // `height` itself when not even one row fits.
  static float RowsHeight(float height);
  const engine::TweenRef& scrollTween() const { return scroll_; }

  static void Describe(engine::TypeBuilder<MissionView>& t);

 private:
  engine::TweenRef scroll_;
};

class MissionPropAnimView : public Orvo::AnimateView {
 public:
  engine::Ref<engine::GameObject> panelOneSprite;
  engine::Ref<engine::ui::Image> oneSpriteImage;
  engine::Ref<engine::ui::Text> oneSpriteDes;
  engine::Ref<engine::GameObject> oneSpriteEndPos;

  void OnEnter(Orvo::ContextPtr context) override;
  void OnExit(Orvo::ContextPtr context) override;
  void OnExitAnimateEnd(Orvo::ContextPtr context) override;
  void doOneSpriteAnim(const std::string& sprite, std::function<void()> onComplete);

  static void Describe(engine::TypeBuilder<MissionPropAnimView>& t);

 private:
  engine::SequenceRef seq_;
};

// Registers the mission views, rows and buttons with the engine.
void RegisterMissionComponents();
