// Shared UI helpers of the shell: number and bar tweens, rect-transform placement, the
// experience bar that runs through level-ups, and the eight shell colours.
//
// Contract:
// - Every tween helper starts its tween at once and returns it, so callers can chain or kill
//   it. Integer tweens last 1 s by default (0 s when from equals to) and write the rounded
//   value as decimal text on every update; the label overload skips the write once the label
//   is destroyed, the callback overload never touches the label. Slider tweens last 0.8 s by
//   default and write the value into the slider on every update; the completion action runs
//   once at the end when given. Tweens are not bound to the widget: a destroyed label or
//   slider is skipped while the tween runs out.
// - The placement helpers need rect transforms; a plain transform is logged and left as it is.
// - DoSliderLevelAndExp runs the experience-bar routine on the given component (it stops with
//   it): bar tweens of 0.8 s, one onLevelUp(level, coins) and one "levelup" sound per level
//   gained against the settings' level table, then onLevelUpEnd(levelled up). At the level cap
//   "maxlevel" is logged (error level) and the routine ends; below the cap a bar that cannot
//   level up just tweens to the new experience.
// - ColorUtil (framework/util) parses and writes "RRGGBBAA" texts; UIColorDefine holds the
//   eight shell colours keyed 0..7 in UIItemColors and draws one at random.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/time/Routine.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

class UIExtension {
 public:
  UIExtension() = delete;

  static engine::TweenRef DoIntValueTween(engine::ui::Text* text, int from, int to);
  static engine::TweenRef DoIntValueTween(engine::ui::Text* text, int from, int to,
                                          std::function<void(const std::string&)> onUpdate);
  static engine::TweenRef DoIntValueTween(engine::ui::Text* text, int from, int to, float animTime);

  static engine::TweenRef DoSliderValueTween(engine::ui::Slider* slider, float from, float to);
  static engine::TweenRef DoSliderValueTween(engine::ui::Slider* slider, float from, float to, float duration,
                                             std::function<void()> action);

  static void SetAnchoredPosition3D(engine::Transform& transform, engine::Vec3 pos);
  static void SetAnchoredPosition3D_Y(engine::Transform& transform, float y);
  static void SetHeight(engine::Transform& trans, float height);

  static float GetItemPosition(int index, float startPosition, float itemHeight, float spacing) {
    return static_cast<float>(index) * itemHeight + startPosition + static_cast<float>(index) * spacing;
  }
  // The same value; the collection is not read.
  template <class Collection>
  static float GetItemPosition(const Collection&, int index, float startPosition, float itemHeight, float spacing) {
    return GetItemPosition(index, startPosition, itemHeight, spacing);
  }

  static engine::RoutineHandle DoSliderLevelAndExp(engine::Component* monoBehaviour, engine::ui::Slider* sliderExp,
                                                   engine::ui::Text* txtLevel, float oldExp, float newExp,
                                                   int currentLevel, std::function<void(int, int)> onLevelUp,
                                                   std::function<void(bool)> onLevelUpEnd);

 private:
  static engine::TweenRef IntTween(engine::ui::Text* text, int from, int to, float duration,
                                   std::function<void(const std::string&)> onUpdate);
};

class ComponentExtensions {
 public:
  ComponentExtensions() = delete;
  // The component's transform when it is a rect transform, else null.
  static engine::Transform* rectTransform(engine::Component* cp);
  static float Remap(float value, float from1, float to1, float from2, float to2) {
    return (value - from1) / (to1 - from1) * (to2 - from2) + from2;
  }
};

class UIColorDefine {
 public:
  UIColorDefine() = delete;
  static const engine::Color Color1;  // 287edfff
  static const engine::Color Color2;  // d63154ff
  static const engine::Color Color3;  // f7ba00ff
  static const engine::Color Color4;  // 10c974ff
  static const engine::Color Color5;  // c42298ff
  static const engine::Color Color6;  // 15a5c4ff
  static const engine::Color Color7;  // 62c31aff
  static const engine::Color Color8;  // f38112ff
  static const std::map<int, engine::Color>& UIItemColors();
  static engine::Color GetRandomColor();
};
