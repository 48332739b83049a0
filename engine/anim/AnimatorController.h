// Animator controllers: layers of named states, each playing a clip, plus the clips.
//
// Built in code or parsed from JSON; shared read-only by any number of Animators. The JSON
// form (all fields but names optional):
//
//   {"layers": [{"name": "Base Layer", "defaultState": "Idle",
//                "states": [{"name": "OnEnter", "clip": "OnEnter", "speed": 1}]}],
//    "clips": [{"name": "OnEnter", "length": 0.3, "loop": false,
//               "curves": [{"path": "", "component": "", "property": "localScale.x",
//                           "mode": "linear",
//                           "keys": [[0, 0.92], [0.3, 1]]}]}]}
//
//  - layers[].defaultState: played when the controller is set on an animator; none when
//    absent (the layer idles until Play).
//  - states[].clip names a clip of "clips"; speed multiplies the animator's speed (default 1).
//  - clips[].length: seconds (default: the last key time of its curves); loop default false.
//  - curves[]: path ("" = the animator's object), component (empty for built-in properties,
//    else a type name registered in AnimationProperties), property (see AnimationClip.h),
//    mode: default key mode "linear" | "constant" | "smooth".
//  - keys: [time, value], [time, value, inTangent, outTangent], or
//    {"t": time, "v": value, "mode": "smooth", "in": tangent, "out": tangent}; sorted by time
//    on load.
// FromJson rejects (returns null, logs and reports the reason) a malformed document: wrong
// types, missing names, duplicate layer/state/clip names, a state naming an unknown clip,
// a negative or non-finite number, a built-in curve with an unknown property. Unknown
// component properties are accepted (they may be registered later) and reported by the
// animator when it binds them. ToJson writes the same format; FromJson(ToJson()) is equal.
#pragma once

#include <deque>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "engine/anim/AnimationClip.h"

namespace engine {

struct AnimatorState {
  std::string name;
  std::string clip;
  float speed = 1;
};

struct AnimatorLayer {
  std::string name;
  std::string defaultState;
  std::deque<AnimatorState> states;

  AnimatorState& AddState(std::string name, std::string clip, float speed = 1);
  const AnimatorState* FindState(std::string_view name) const;
};

class AnimatorController {
 public:
  std::deque<AnimatorLayer> layers;
  std::deque<AnimationClip> clips;

  AnimatorLayer& AddLayer(std::string name);
  AnimationClip& AddClip(std::string name, float length, bool loop = false);
  const AnimationClip* FindClip(std::string_view name) const;
  int FindLayer(std::string_view name) const;  // -1 when none

  // Null (with the reason in *error when given, and logged) on a malformed document.
  static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& j, std::string* error = nullptr);
  nlohmann::json ToJson() const;
};

// The standard view animations of the app's look, on one layer ("Base Layer" by default):
//   OnEnter  0.30 s  localScale.x/y 0.92 -> 1 (an out-back curve as keys), alpha 0 -> 1
//   OnExit   0.20 s  localScale.x/y 1 -> 0.92 (smooth), alpha 1 -> 0
//   OnPause  0.15 s  alpha held at 1
//   OnResume 0.15 s  alpha held at 1
// A paused view stays drawn: under a dialog or an overlay it shows through, and under a
// full-screen view the view stack hides it by its layer.
// The alpha is the registered component property (alphaComponent, alphaProperty), e.g.
// ("CanvasGroup", "alpha"). The scale curves drive the animator's own object.
struct ViewAnimations {
  static constexpr const char* kEnter = "OnEnter";
  static constexpr const char* kExit = "OnExit";
  static constexpr const char* kPause = "OnPause";
  static constexpr const char* kResume = "OnResume";
  static constexpr float kEnterSeconds = 0.3f;
  static constexpr float kExitSeconds = 0.2f;
  static constexpr float kFadeSeconds = 0.15f;
  static constexpr float kEnterScale = 0.92f;

  // Adds the four clips and states to `controller` (the layer is created when missing).
  static void AddTo(AnimatorController& controller, const std::string& alphaComponent,
                    const std::string& alphaProperty, const std::string& layerName = "Base Layer");
  static std::shared_ptr<AnimatorController> Make(const std::string& alphaComponent,
                                                  const std::string& alphaProperty);
};

}  // namespace engine
