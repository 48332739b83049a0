/*
 * Evaluates keyframe curves and builds the clips that hold them. AddKey keeps the keys in time
 * order and Evaluate relies on that order for its binary search, so code that fills keys directly
 * has to sort them itself.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

const char* ToString(KeyMode mode) {
  switch (mode) {
    case KeyMode::Linear: return "linear";
    case KeyMode::Constant: return "constant";
    case KeyMode::Smooth: return "smooth";
  }
  return "linear";
}

AnimationCurve& AnimationCurve::AddKey(float time, float value, KeyMode mode) {
  Keyframe k;
  k.time = time;
  k.value = value;
  k.mode = mode;
  return AddKey(k);
}

AnimationCurve& AnimationCurve::AddKey(const Keyframe& key) {
  // upper_bound puts a key after those with the same time. With keys at 0, 1, 1 and 2, Evaluate(1)
  // uses the second key at 1, which allows an instant step.
  auto at = std::upper_bound(keys.begin(), keys.end(), key.time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  keys.insert(at, key);
  return *this;
}

namespace {

// Automatic tangent of key i: slope between its neighbours, flat at the ends.
float AutoTangent(const std::vector<Keyframe>& keys, size_t i) {
  if (i == 0 || i + 1 >= keys.size()) return 0;
  const Keyframe& a = keys[i - 1];
  const Keyframe& b = keys[i + 1];
  float dt = b.time - a.time;
  // Keys (0, 0), (1, 4) and (2, 6) give the middle one (6 - 0) / 2 = 3; neighbours at the same
  // time give 0 instead of a division by zero.
  return dt > 0 ? (b.value - a.value) / dt : 0;
}

}  // namespace

float AnimationCurve::Evaluate(float t) const {
  if (keys.empty()) return 0;
  if (!(t > keys.front().time)) return keys.front().value;  // also NaN
  if (t >= keys.back().time) return keys.back().value;
  // Last key at or before t; the next one is strictly later.
  auto next = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float time, const Keyframe& k) { return time < k.time; });
  // The two returns above leave t strictly between the first and last key, so next is neither
  // begin nor end and dt is above zero.
  size_t i = static_cast<size_t>(next - keys.begin()) - 1;
  const Keyframe& a = keys[i];
  const Keyframe& b = keys[i + 1];
  const float dt = b.time - a.time;
  const float s = (t - a.time) / dt;
  switch (a.mode) {
    case KeyMode::Constant: return a.value;
    case KeyMode::Linear: return a.value + (b.value - a.value) * s;
    case KeyMode::Smooth: {
      float m0 = std::isnan(a.outTangent) ? AutoTangent(keys, i) : a.outTangent;
      float m1 = std::isnan(b.inTangent) ? AutoTangent(keys, i + 1) : b.inTangent;
      float s2 = s * s, s3 = s2 * s;
      // With flat tangents, a segment from 0 to 10 gives 1.5625 at s = 0.25, where h01 is 0.15625;
      // Linear would give 2.5.
      float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
      return h00 * a.value + h10 * dt * m0 + h01 * b.value + h11 * dt * m1;
    }
  }
  return a.value;
}

bool AnimationCurve::IsBuiltinProperty(std::string_view p) {
  static constexpr std::string_view kNames[] = {
      "localPosition.x", "localPosition.y", "localPosition.z", "anchoredPosition.x",
      "anchoredPosition.y", "sizeDelta.x", "sizeDelta.y", "localScale.x", "localScale.y",
      "localScale.z", "localRotation.z", "localEulerAngles.z", "active"};
  for (auto n : kNames)
    if (n == p) return true;
  return false;
}

AnimationCurve& AnimationClip::AddCurve(std::string path, std::string property, std::string component) {
  AnimationCurve& c = curves.emplace_back();
  c.path = std::move(path);
  c.property = std::move(property);
  c.component = std::move(component);
  return c;
}

float AnimationClip::keysEnd() const {
  float end = 0;
  for (auto& c : curves) end = std::max(end, c.endTime());
  return end;
}

}  // namespace engine
