/*
 * Carries the shell's widget animation and layout helpers. The number and bar tweens keep the
 * animated value in a shared float captured by their getter and setter, so it lives as long as the
 * tween does, while the widget is held through a Ref that is checked before a write. The
 * experience bar is a coroutine that starts such a bar tween and then waits 0.8 s, the tween's
 * default length, before it reports a level or the end.
 */
#include "shell/ext/UIExtension.h"

#include <cmath>
#include <memory>
#include <random>

#include "data/save/GameData.h"
#include "data/save/PlayerData.h"
#include "data/save/SaveConfig.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"
#include "framework/util/ColorUtil.h"

namespace {

using engine::Ref;
using engine::TweenRef;

// Guards the placement helpers: `what` names the calling helper in the log, and false tells it to
// return without touching the transform.
bool RequireRect(const engine::Transform& t, const char* what) {
  if (t.isRect()) return true;
  engine::Log::Error(std::string("UIExtension.") + what + ": the transform is not a rect transform");
  return false;
}

// The experience bar (see the header). Parameters are copied into the routine.
engine::Routine SliderLevelAndExp(Ref<engine::ui::Slider> slider, Ref<engine::ui::Text> txtLevel, float oldExp,
                                  float newExp, int currentLevel, std::function<void(int, int)> onLevelUp,
                                  std::function<void(bool)> onLevelUpEnd) {
  float exp = oldExp;
  float remaining = newExp;
  int next = currentLevel + 1;
  PlayerData* player = GameData::GetPlayerData();
  const int max = player ? player->GetMaxLevel() : PlayerData::kDefaultMaxLevel;
  // This exit calls neither callback, unlike the cap check inside the loop, which still reports
  // onLevelUpEnd(true).
  if (next >= max) {
    LogUtil::LogError("maxlevel");
    co_return;
  }
  float threshold = static_cast<float>(SaveConfig::LevelExp(next));
  if (slider) {
    slider->maxValue = threshold;
    slider->SetValue(exp);
  }
  // newExp is the total counted from the start of the current level, not the amount gained, so it
  // alone is compared with the level's cost.
  bool canUp = exp >= 0 && remaining >= threshold;
  if (!canUp) {
    if (slider) slider->SetValue(exp);
    UIExtension::DoSliderValueTween(slider.get(), exp, remaining);
    co_await engine::WaitSeconds(0.8);
    if (onLevelUpEnd) onLevelUpEnd(false);
    co_return;
  }
  // Each pass fills the bar for one level and pays its cost out of `remaining`. With oldExp 30,
  // newExp 130 and costs of 100 and then 120, the bar runs from 30 to 100, 30 is left, and the bar
  // then restarts at 0 and runs to 30.
  while (true) {
    // Only a repeated pass can stop here, because the check above already covered the starting
    // level.
    if (next >= max) {
      LogUtil::LogError("maxlevel");
      co_await engine::WaitSeconds(0.8);
      if (onLevelUpEnd) onLevelUpEnd(true);
      co_return;
    }
    UIExtension::DoSliderValueTween(slider.get(), exp, threshold);
    co_await engine::WaitSeconds(0.8);
    // The label, callback and sound come after the wait, when the bar has had time to fill.
    if (txtLevel) txtLevel->text = std::to_string(next);
    const int coins = SaveConfig::LevelUpCoin(next);
    if (onLevelUp) onLevelUp(next, coins);
    AudioManager::PlayOneShot(eAudioId::levelup);
    remaining -= threshold;
    next += 1;
    threshold = static_cast<float>(SaveConfig::LevelExp(next));
    canUp = exp >= 0 && remaining >= threshold;
    if (canUp) continue;
    if (slider) {
      slider->SetValue(0);
      slider->maxValue = threshold;
    }
    UIExtension::DoSliderValueTween(slider.get(), 0, remaining);
    co_await engine::WaitSeconds(0.8);
    if (onLevelUpEnd) onLevelUpEnd(true);
    co_return;
  }
}

}  // namespace

// The common body of the integer overloads. The setter only stores the float; the text is produced
// in OnUpdate, and goes either to the callback or to the label, never to both.
TweenRef UIExtension::IntTween(engine::ui::Text* text, int from, int to, float duration,
                               std::function<void(const std::string&)> onUpdate) {
  auto value = std::make_shared<float>(static_cast<float>(from));
  const float d = from == to ? 0.f : duration;
  Ref<engine::ui::Text> label(text);
  auto write = [value, label, onUpdate] {
    // nearbyint follows the current rounding mode, by default ties to even, so 2.5 shows as "2"
    // and 3.5 as "4".
    const std::string shown = std::to_string(static_cast<long long>(std::nearbyint(*value)));
    if (onUpdate) {
      onUpdate(shown);
    } else if (engine::ui::Text* t = label.get()) {
      t->text = shown;
    }
  };
  TweenRef tween = engine::Tween::To([value] { return *value; }, [value](float v) { *value = v; },
                                     static_cast<float>(to), d);
  tween->OnUpdate(write);
  return tween;
}

TweenRef UIExtension::DoIntValueTween(engine::ui::Text* text, int from, int to) {
  return IntTween(text, from, to, 1.f, nullptr);
}

TweenRef UIExtension::DoIntValueTween(engine::ui::Text* text, int from, int to,
                                      std::function<void(const std::string&)> onUpdate) {
  // IntTween writes the label when it gets an empty callback, so an empty one is replaced by a
  // callback that does nothing.
  if (!onUpdate) onUpdate = [](const std::string&) {};
  return IntTween(text, from, to, 1.f, std::move(onUpdate));
}

TweenRef UIExtension::DoIntValueTween(engine::ui::Text* text, int from, int to, float animTime) {
  return IntTween(text, from, to, animTime, nullptr);
}

TweenRef UIExtension::DoSliderValueTween(engine::ui::Slider* slider, float from, float to) {
  return DoSliderValueTween(slider, from, to, 0.8f, nullptr);
}

TweenRef UIExtension::DoSliderValueTween(engine::ui::Slider* slider, float from, float to, float duration,
                                         std::function<void()> action) {
  auto value = std::make_shared<float>(from);
  Ref<engine::ui::Slider> target(slider);
  TweenRef tween = engine::Tween::To([value] { return *value; },
                                     [value, target](float v) {
                                       *value = v;
                                       if (engine::ui::Slider* s = target.get()) s->SetValue(v);
                                     },
                                     to, duration);
  if (action) tween->OnComplete(std::move(action));
  return tween;
}

void UIExtension::SetAnchoredPosition3D(engine::Transform& transform, engine::Vec3 pos) {
  if (!RequireRect(transform, "SetAnchoredPosition3D")) return;
  engine::Vec3 local = transform.localPosition();
  // The depth goes in through the local position, with x and y written back as read; the anchored
  // position then places x and y.
  transform.SetLocalPosition({local.x, local.y, pos.z});
  transform.SetAnchoredPosition({pos.x, pos.y});
}

void UIExtension::SetAnchoredPosition3D_Y(engine::Transform& transform, float y) {
  if (!RequireRect(transform, "SetAnchoredPosition3D_Y")) return;
  engine::Vec2 a = transform.anchoredPosition();
  transform.SetAnchoredPosition({a.x, y});
}

void UIExtension::SetHeight(engine::Transform& trans, float height) {
  if (!RequireRect(trans, "SetHeight")) return;
  trans.SetSizeDelta({trans.size().x, height});
}

engine::RoutineHandle UIExtension::DoSliderLevelAndExp(engine::Component* monoBehaviour,
                                                       engine::ui::Slider* sliderExp, engine::ui::Text* txtLevel,
                                                       float oldExp, float newExp, int currentLevel,
                                                       std::function<void(int, int)> onLevelUp,
                                                       std::function<void(bool)> onLevelUpEnd) {
  // The raw widget pointers become Refs here because the routine runs on after this call returns,
  // and it tests them again after its waits.
  return engine::StartRoutine(monoBehaviour,
                              SliderLevelAndExp(Ref<engine::ui::Slider>(sliderExp), Ref<engine::ui::Text>(txtLevel),
                                                oldExp, newExp, currentLevel, std::move(onLevelUp),
                                                std::move(onLevelUpEnd)));
}

engine::Transform* ComponentExtensions::rectTransform(engine::Component* cp) {
  // transform() yields a reference and so cannot report absence; a component without an object is
  // answered with null first.
  if (!cp || !cp->gameObject()) return nullptr;
  engine::Transform& t = cp->transform();
  return t.isRect() ? &t : nullptr;
}

// The names run one ahead of the keys in UIItemColors: Color1 is key 0 and Color8 is key 7. The
// values are written out in both places, so a changed colour has to be edited twice.
const engine::Color UIColorDefine::Color1 = ColorUtil::HexToColor("287edfff");
const engine::Color UIColorDefine::Color2 = ColorUtil::HexToColor("d63154ff");
const engine::Color UIColorDefine::Color3 = ColorUtil::HexToColor("f7ba00ff");
const engine::Color UIColorDefine::Color4 = ColorUtil::HexToColor("10c974ff");
const engine::Color UIColorDefine::Color5 = ColorUtil::HexToColor("c42298ff");
const engine::Color UIColorDefine::Color6 = ColorUtil::HexToColor("15a5c4ff");
const engine::Color UIColorDefine::Color7 = ColorUtil::HexToColor("62c31aff");
const engine::Color UIColorDefine::Color8 = ColorUtil::HexToColor("f38112ff");

const std::map<int, engine::Color>& UIColorDefine::UIItemColors() {
  // Built on the first call and kept. The texts are parsed here again instead of copying Color1 to
  // Color8, so the table does not depend on those constants being initialised first.
  static const std::map<int, engine::Color> colors = {
      {0, ColorUtil::HexToColor("287edfff")}, {1, ColorUtil::HexToColor("d63154ff")},
      {2, ColorUtil::HexToColor("f7ba00ff")}, {3, ColorUtil::HexToColor("10c974ff")},
      {4, ColorUtil::HexToColor("c42298ff")}, {5, ColorUtil::HexToColor("15a5c4ff")},
      {6, ColorUtil::HexToColor("62c31aff")}, {7, ColorUtil::HexToColor("f38112ff")}};
  return colors;
}

engine::Color UIColorDefine::GetRandomColor() {
  static std::mt19937 rng{std::random_device{}()};
  const auto& colors = UIItemColors();
  // Both bounds are inclusive, so eight entries give 0 to 7. The keys must stay contiguous from 0,
  // or at() throws std::out_of_range for a gap.
  std::uniform_int_distribution<int> pick(0, static_cast<int>(colors.size()) - 1);
  return colors.at(pick(rng));
}
