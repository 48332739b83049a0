// The big-icon presentation of a reward that is not coins (slot machine, new-player days):
// the reward's picture jumps in, its caption grows under it, both hold for two seconds and
// then rise and fade away.
//
// Contract (PlayOneSpritePresentation):
// - At the start: the panel is shown, the image enabled with `sprite` at its native size, the
//   caption scaled to 0, the tool-reward sound played.
// - The image jumps in place (one jump of kOneSpriteJumpHeight, 0.25 s); from 0 s the
//   caption grows to scale 1 in 0.25 s; after a 2 s pause the image fades out in 0.25 s; at
//   2.25 s the image moves to endPos's height and the caption by the same amount, both in
//   0.25 s, while the caption fades out in 0.25 s.
// - At the end (2.5 s) the positions and colours are restored, the caption scaled to 0, the
//   panel hidden, then onEnd runs. The sequence has `owner` as target: killing the owner's
//   tweens drops it without onEnd.
// Any of panel, image, caption, endPos may be missing. Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

namespace OneSpritePresentation {

// The jump's height in the panel's local units.
constexpr float kOneSpriteJumpHeight = 160.f;
constexpr float kJumpSeconds = 0.25f;
constexpr float kHoldSeconds = 2.f;
constexpr float kFadeSeconds = 0.25f;
// Length of the whole presentation.
constexpr float kLength = kJumpSeconds + kHoldSeconds + kFadeSeconds;

engine::SequenceRef Play(engine::Object* owner, engine::GameObject* panel, engine::ui::Image* image,
                         engine::ui::Text* caption, engine::GameObject* endPos, const std::string& sprite,
                         std::function<void()> onEnd);

}  // namespace OneSpritePresentation
