/*
 * Works the mask through the CanvasGroup on its object: Clear makes it transparent and open to
 * touches, while FillThen blocks touches at once and fades it to opaque before the callback runs.
 */
#include "rewards/common/DialogMask.h"

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"

namespace DialogMask {

namespace {
engine::ui::CanvasGroup* Group(engine::GameObject* mask) { return mask->GetOrAddComponent<engine::ui::CanvasGroup>(); }
}  // namespace

void Clear(engine::GameObject* mask) {
  if (!mask) return;
  mask->SetActive(true);
  auto* group = Group(mask);
  group->SetAlpha(0);
  group->blocksRaycasts = false;
}

void FillThen(engine::GameObject* mask, engine::Component* owner, std::function<void()> then) {
  if (!mask) {
    if (then) then();
    return;
  }
  mask->SetActive(true);
  auto* group = Group(mask);
  group->blocksRaycasts = true;
  // The mask may be destroyed during the fade, so the lambdas test a Ref at each step; a lost
  // group reads as 1, the fade's end value.
  engine::Ref<engine::ui::CanvasGroup> ref(group);
  engine::Tween::Fade([ref] { return ref ? ref->GetAlpha() : 1.f; },
                      [ref](float a) {
                        if (ref) ref->SetAlpha(a);
                      },
                      1.f, kFillSeconds)
      ->SetEase(engine::Ease::Linear)
      ->SetTarget(owner)
      ->OnComplete([then = std::move(then)] {
        if (then) then();
      });
}

float Opacity(const engine::GameObject* mask) {
  // Reading adds no CanvasGroup, unlike Group, so a mask without one reports 0.
  const auto* group = mask ? mask->GetComponent<engine::ui::CanvasGroup>() : nullptr;
  return group ? group->GetAlpha() : 0.f;
}

}  // namespace DialogMask
