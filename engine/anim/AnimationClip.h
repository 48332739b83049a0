// Animation clips: named, timed sets of keyframe curves, each animating one float property
// of one object of a tree.
//
// A curve addresses its object by a path of child names relative to the animating object
// ("" = the object itself, "panel/title"), and its property either as a built-in transform
// or activity property (component empty):
//   localPosition.x/y/z, anchoredPosition.x/y, sizeDelta.x/y, localScale.x/y/z,
//   localRotation.z (alias localEulerAngles.z), active (step: on at values >= 0.5)
// or as a component property registered in AnimationProperties (component = its registered
// type name, property = its registered name, e.g. "CanvasGroup" / "alpha"; colour channels
// are separate float properties such as "color.a").
//
// Keyframes are kept sorted by time. The segment after a key interpolates by that key's
// mode: Linear, Constant (holds the key's value until the next key) or Smooth (cubic
// Hermite using the key's out tangent and the next key's in tangent, in value per second;
// a NaN tangent is automatic: the slope between the neighbouring keys, flat at the ends).
// Before the first key the curve holds the first value, after the last key the last value.
// An empty curve evaluates to 0 and is skipped by the animator.
#pragma once

#include <deque>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class KeyMode { Linear, Constant, Smooth };

const char* ToString(KeyMode mode);

struct Keyframe {
  static constexpr float kAuto = std::numeric_limits<float>::quiet_NaN();
  float time = 0;
  float value = 0;
  KeyMode mode = KeyMode::Linear;
  float inTangent = kAuto;
  float outTangent = kAuto;
};

struct AnimationCurve {
  std::string path;       // object, relative to the animating object
  std::string component;  // registered component type name; empty for built-in properties
  std::string property;
  std::vector<Keyframe> keys;

  // Inserts keeping time order (after existing keys of the same time).
  AnimationCurve& AddKey(float time, float value, KeyMode mode = KeyMode::Linear);
  AnimationCurve& AddKey(const Keyframe& key);
  float Evaluate(float time) const;
  float endTime() const { return keys.empty() ? 0 : keys.back().time; }

  // True for the built-in property names listed above.
  static bool IsBuiltinProperty(std::string_view property);
};

struct AnimationClip {
  std::string name;
  float length = 0;  // seconds
  bool loop = false;
  std::deque<AnimationCurve> curves;  // deque: references stay valid while adding

  AnimationCurve& AddCurve(std::string path, std::string property, std::string component = {});
  // Last key time over all curves.
  float keysEnd() const;
};

}  // namespace engine
