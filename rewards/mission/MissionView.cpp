/*
 * Builds the mission list when its view opens, scrolls it to the first waiting reward, and plays
 * the reward picture that half-price claims push as a view of their own. On entry the order is
 * fixed: the unlock rows are cloned, the content is sized for them, the view port is trimmed to
 * whole rows, and only then is the scroll distance worked out from the trimmed height. The cloned
 * rows receive the view's coin counter, flight positions and touch blocker, so all of them animate
 * towards the same objects. The registration function at the end makes these views, the rows and
 * the mission buttons known to the component registry.
 */
#include "rewards/mission/MissionView.h"

#include <algorithm>

#include "data/save/GameData.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Template.h"
#include "framework/LogUtil.h"
#include "framework/ui/ContextManager.h"
#include "rewards/common/OneSpritePresentation.h"
#include "rewards/daily/DailySprites.h"
#include "rewards/mission/MissionButton.h"
#include "rewards/mission/MissionItems.h"
#include "rewards/tasks/TaskDataUnlock.h"
#include "rewards/tasks/TaskManager.h"
#include "shell/game/PlayerCounters.h"

void MissionView::Describe(engine::TypeBuilder<MissionView>& t) {
  ClosableView::Describe(t);
  t.Field("goldInfoUI", &MissionView::goldInfoUI)
      .Field("textGold", &MissionView::textGold)
      .Field("unlockPrefab", &MissionView::unlockPrefab)
      .Field("content", &MissionView::content)
      .Field("viewPort", &MissionView::viewPort)
      .Field("animSecondPos", &MissionView::animSecondPos)
      .Field("animEndpos", &MissionView::animEndpos)
      .Field("goldText", &MissionView::goldText)
      .Field("interceptTouchObj", &MissionView::interceptTouchObj);
}

// The last row needs no gap after it, so one speceing is added before dividing and taken off again
// at the end. With an itemHeight of 100 and a speceing of 10, a height of 350 gives 360 / 110 = 3
// rows, or 320. A port too small for one row keeps its height.
float MissionView::RowsHeight(float height) {
  const int rows = static_cast<int>((height + speceing) / (itemHeight + speceing));
  return rows < 1 ? height : static_cast<float>(rows) * (itemHeight + speceing) - speceing;
}

// Returns the scroll offset and its duration; a duration of -1 means stay at the top. The list has
// n unlock rows plus 6 others, with one gap fewer than rows.
std::pair<float, float> MissionView::ScrollTo(int index, int n, float height) {
  if (index <= 0) return {0, -1};
  const float m = itemHeight * static_cast<float>(n + 6) + speceing * static_cast<float>(n + 5) - height;
  // A list that fits its view port has nothing to scroll.
  if (m <= 0) return {0, -1};
  // Capped at the list's end, so the duration is the scrolled share of the full distance and at
  // most 1. With rows of 100, gaps of 10, n = 4 and a height of 320, m is 770: index 3 gives 330
  // and about 0.43, while index 9 would be 990 and is cut to 770 and 1.
  const float target = std::min(static_cast<float>(index) * (itemHeight + speceing), m);
  return {target, target / m};
}

void MissionView::OnEnter(Orvo::ContextPtr context) {
  ClosableView::OnEnter(context);
  const int balance = GameData::GetPlayerData()->Coin();
  if (textGold) textGold->text = std::to_string(balance);
  // Both fields may point to the same text, in which case one write is enough.
  if (goldText && goldText.get() != textGold.get()) goldText->text = std::to_string(balance);
  if (interceptTouchObj) interceptTouchObj->SetActive(false);

  const std::vector<GameType> games = TaskDataUnlock::Games();
  if (unlockPrefab && content) {
    // The template row is hidden so that only its clones appear in the list.
    unlockPrefab->SetActive(false);
    for (GameType game : games) {
      engine::GameObject* row = engine::Template::Clone(unlockPrefab.get(), content.get(), false);
      row->SetName("unlock_" + ToString(game));
      if (auto* item = row->GetComponent<MissionItemUnlock>()) {
        item->animSecondPos = animSecondPos;
        item->animEndpos = animEndpos;
        item->goldText = goldText;
        item->goldInfoUI = goldInfoUI;
        item->interceptTouchObj = interceptTouchObj;
        // Set before the row is activated below, because the row's init looks up its name, icon
        // and status by this game.
        item->gameName = game;
      }
      row->SetActive(true);
    }
  }
  const int n = static_cast<int>(games.size());
  if (content) {
    // Must use the same row and gap counts as ScrollTo; if a fixed row is added, the 6 and the 5
    // change in both places or the scroll end will be wrong.
    const float h = itemHeight * static_cast<float>(n + 6) + speceing * static_cast<float>(n + 5);
    content->transform().SetSizeWithCurrentAnchors(1, h);
  }

  const int index = TaskManager::getFirstRewardIndex();
  // The view port shows whole rows, so every scroll stop (a row's top or the list's end)
  // leaves no row cut under the header; the room left over stays below the list.
  if (viewPort) {
    engine::Transform& port = viewPort->transform();
    const float laidOut = port.size().y;
    const float fitted = RowsHeight(laidOut);
    if (fitted < laidOut) {
      const float cut = laidOut - fitted;
      // The cut is subtracted from sizeDelta, which is relative to the anchors, so the fitted
      // height cannot simply be assigned to it.
      port.SetSizeDelta({port.sizeDelta().x, port.sizeDelta().y - cut});
      // Shrinking happens around the pivot, so the port is moved up to keep its top edge in place:
      // with a pivot of 0.5 and a cut of 30, each end loses 15 and the shift is 15.
      port.SetAnchoredPosition({port.anchoredPosition().x, port.anchoredPosition().y + cut * (1 - port.pivot().y)});
    }
  }
  // Read again after the trim, since the laid-out height would stop the scroll short of the list's
  // end.
  const float height = viewPort ? viewPort->transform().size().y : 0.f;
  const auto [target, duration] = ScrollTo(index, n, height);
  if (duration < 0 || !content) return;
  const engine::Vec2 at = content->transform().anchoredPosition();
  LogUtil::LogError("firstRewardIndex: " + std::to_string(index) + " positionX: " + std::to_string(at.x) +
                    " newNormalizedPosition: " + std::to_string(target));
  scroll_ = engine::Tween::MoveAnchoredY(content.get(), target, duration);
}

void MissionView::OnExitAnimateEnd(Orvo::ContextPtr) { DestroySelf(); }

// ---- MissionPropAnimView ----

void MissionPropAnimView::Describe(engine::TypeBuilder<MissionPropAnimView>& t) {
  Orvo::AnimateView::Describe(t);
  t.Field("panelOneSprite", &MissionPropAnimView::panelOneSprite)
      .Field("oneSpriteImage", &MissionPropAnimView::oneSpriteImage)
      .Field("oneSpriteDes", &MissionPropAnimView::oneSpriteDes)
      .Field("oneSpriteEndPos", &MissionPropAnimView::oneSpriteEndPos);
}

void MissionPropAnimView::OnEnter(Orvo::ContextPtr context) {
  SetActive(true);
  Orvo::AnimateView::OnEnter(context);
  // A context of another type gives null, and the animation then plays with the image's own sprite
  // and no callback.
  auto prop = std::dynamic_pointer_cast<MissionPropAnimContext>(context);
  doOneSpriteAnim(prop ? prop->sprite : std::string(), prop ? prop->onEnd : nullptr);
}

void MissionPropAnimView::doOneSpriteAnim(const std::string& sprite, std::function<void()> onComplete) {
  engine::Ref<MissionPropAnimView> self(this);
  // An empty name falls back to the picture already on the image, if there is one.
  const std::string shown = !sprite.empty() || !oneSpriteImage ? sprite : oneSpriteImage->spriteName();
  seq_ = OneSpritePresentation::Play(this, panelOneSprite.get(), oneSpriteImage.get(), oneSpriteDes.get(),
                                     oneSpriteEndPos.get(), shown, [self, onComplete] {
                                       // The callback runs first and does not depend on this view
                                       // still existing, so the claiming row can lower its touch
                                       // blocker even if the view is gone. Only the pop needs
                                       // self.
                                       if (onComplete) onComplete();
                                       if (self) self->UIPopSelf(Orvo::UIType::MissionPropAnimView);
                                     });
}

void MissionPropAnimView::OnExit(Orvo::ContextPtr context) { Orvo::AnimateView::OnExit(context); }

void MissionPropAnimView::OnExitAnimateEnd(Orvo::ContextPtr) { DestroySelf(); }

// ---- registration ----

void RegisterMissionComponents() {
  RegisterDailySprites();
  using engine::ComponentRegistry;
  ComponentRegistry::Register<MissionView>("MissionView");
  ComponentRegistry::Register<MissionPropAnimView>("MissionPropAnimView");
  // Only the concrete row kinds are registered; MissionItemDailyBase is abstract and cannot be
  // created. A new kind needs its own line here.
  ComponentRegistry::Register<MissionItemDailyLevelComplete>("MissionItemDailyLevelComplete");
  ComponentRegistry::Register<MissionItemDailyGameTime>("MissionItemDailyGameTime");
  ComponentRegistry::Register<MissionItemDailyVideo>("MissionItemDailyVideo");
  ComponentRegistry::Register<MissionItemDailyHint>("MissionItemDailyHint");
  ComponentRegistry::Register<MissionItemLevelUp>("MissionItemLevelUp");
  ComponentRegistry::Register<MissionItemLevelComplete>("MissionItemLevelComplete");
  ComponentRegistry::Register<MissionItemUnlock>("MissionItemUnlock");
  ComponentRegistry::Register<MissionButton>("MissionButton");
  ComponentRegistry::Register<MissionVideoButton>("MissionVideoButton");
}
