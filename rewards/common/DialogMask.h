// The mask over a reward dialog: clear while the dialog is open, filled in over 0.1 s when
// the dialog closes, so the dialog's content goes before the dialog itself.
//
// Contract:
// - Clear(mask): the mask is shown, fully transparent and lets touches through.
// - FillThen(mask, owner, then): the mask takes the touches (nothing under it is pressed while
//   the dialog goes) and its opacity rises linearly from where it is to 1 in kFillSeconds;
//   then `then` runs. The fade is a tween targeted at `owner`. Without a mask `then` runs at
//   once.
// The opacity is a CanvasGroup's alpha on the mask object (added when missing), so the mask
// image keeps its own (skinned) colour. Main thread only.
#pragma once

#include <functional>

#include "engine/core/GameObject.h"

namespace DialogMask {

constexpr float kFillSeconds = 0.1f;

void Clear(engine::GameObject* mask);
void FillThen(engine::GameObject* mask, engine::Component* owner, std::function<void()> then);
// The mask's opacity (0 without a mask).
float Opacity(const engine::GameObject* mask);

}  // namespace DialogMask
