// Easing curves: maps linear progress t in [0, 1] to eased progress.
//
// Every built-in curve returns exactly 0 at t <= 0 and exactly 1 at t >= 1; in between the
// Back and Elastic curves overshoot below 0 or above 1. A custom curve is any callable
// float(float) and is used as given (no clamping).
#pragma once

#include <functional>
#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

using EaseFunction = std::function<float(float)>;

// Eased progress of `t` along `ease`.
float EaseValue(Ease ease, float t);

// "Linear", "OutBack", ... and back (exact, case-sensitive names of the enumerators).
const char* ToString(Ease ease);
std::optional<Ease> EaseFromName(std::string_view name);

}  // namespace engine
