// Reward flights: coins that jump out of a point and fly one after another to a counter,
// reporting each arrival; a single picture that flies to a point; a picture that jumps,
// stays and fades; and StarAnim, a self-destroying star burst placed in templates.
//
// Contract:
// - Every static entry point copies a panel template ("Prefabs/FlyPanel", a panel with its
//   own canvas above the views, or "Prefabs/FlyLevelsPanel" inside a given parent) and runs
//   one animation on the copy, which destroys itself when the animation ends; flights may
//   overlap. Points are world positions.
// - The amount only selects a coin group: up to 100 Level_1, up to 1000 Level_2, above
//   Level_3; the number of flying coins is the number of children of that group.
// - Jump phase: the group moves to the start point; each coin (child order i) starts at the
//   start point and jumps twice (JUMP_DURATION) to its layout place shifted by
//   secondPoint - startPoint, the i-th starting at i x 0.02 s; "coin_drop" plays as it
//   starts; 0.1 s later the fly phase starts.
// - Fly phase: coin i moves to the end point over FLY_DURATION, starting at i x FLY_DELAY;
//   at its arrival it is hidden and reported: coin 0 First (and the looping "coin_collect"
//   starts), the last (i > 0) Last, the others Normal (a single coin reports First, then
//   Last), each with animTime = FLY_DELAY x
//   (coins - 1). An exception in a report is logged ("FlyPanelAnim: ...") and the flight goes
//   on. The loop sound then fades out over 0.2 s and stops; the copy destroys itself.
// - Single-picture flight: the picture moves from start to end over 1 s (ease in expo);
//   onStart when it starts, onFinish at the end. Jump-stay-fade and jump-in-place as named.
// Main thread only.
#pragma once

#include <functional>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/core/Math.h"
#include "engine/scene/Registry.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

class GoldInfoUI;

enum class FlyLevel : int { Level_1 = 0, Level_2 = 1, Level_3 = 2 };
enum class CoinType : int { First = 0, Normal = 1, Last = 2 };

using FlyPanelCoinCallback = std::function<void(CoinType coinType, float animTime)>;
using FlyPanelCallback = std::function<void()>;

class FlyPanelController : public engine::Component {
 public:
  static constexpr float JUMP_DURATION = 0.5f;
  static constexpr float STAY_DURATION = 2.0f;
  static constexpr float FADEOUT_DURATION = 0.5f;
  static constexpr float FLY_DELAY = 0.02f;
  static constexpr float FLY_DURATION = 0.6f;
  static constexpr const char* FLY_PANEL = "Prefabs/FlyPanel";
  static constexpr const char* FLY_LEVELS_PANEL = "Prefabs/FlyLevelsPanel";

  engine::Ref<engine::GameObject> panelLevel1;
  engine::Ref<engine::GameObject> panelLevel2;
  engine::Ref<engine::GameObject> panelLevel3;
  engine::Ref<engine::GameObject> goldEndPos;
  engine::Ref<engine::GameObject> goldTabPanel;
  engine::Ref<engine::ui::Text> goldText;
  engine::Ref<engine::ui::Image> oneSprite;
  engine::Ref<GoldInfoUI> goldInfoUI;

  engine::Ref<engine::AudioSource> audioSource;
  engine::Vec3 endPoint{};

  // Static entry points; each answers the panel copy's controller (null when the template
  // cannot be loaded, which is logged).
  static FlyPanelController* showFlyAnim(int number, FlyPanelCoinCallback coinCallback, engine::Vec3 startPoint,
                                         engine::Vec3 secondPoint, engine::Vec3 endPoint);
  static FlyPanelController* showFlyAnimInTargetPanel(engine::GameObject* parentPanel, int number,
                                                      FlyPanelCoinCallback coinCallback, engine::Vec3 startPoint,
                                                      engine::Vec3 secondPoint, engine::Vec3 endPoint);
  static FlyPanelController* showFlyAnimWithGold(engine::Vec3 startPoint, int oriGold, int number,
                                                 FlyPanelCoinCallback coinCallback);
  static FlyPanelController* showFlySprite(const std::string& sprite, engine::Vec3 fromPoint, engine::Vec3 endPoint,
                                           FlyPanelCallback onStart, FlyPanelCallback onFinish);
  static FlyPanelController* showOneSpriteJumpAndFadeOutAnim(const std::string& sprite, engine::Vec3 point,
                                                             engine::Vec3 endPoint, FlyPanelCallback onStart,
                                                             FlyPanelCallback onFinish);
  static FlyLevel getFlyLevelByNumber(int number);

  void showAnim(FlyLevel level, FlyPanelCoinCallback coinCallback, engine::Vec3 startPoint, engine::Vec3 secondPoint,
                engine::Vec3 endPoint);
  void flyAnim(FlyLevel level, FlyPanelCoinCallback coinCallback);
  void showAnimWithGold(engine::Vec3 startPoint, int oriGold, int number, FlyPanelCoinCallback coinCallback);
  void flyOneSprite(const std::string& sprite, engine::Vec3 fromPoint, engine::Vec3 endPoint, FlyPanelCallback onStart,
                    FlyPanelCallback onFinish);
  void showOneSpriteJumpAndFadeOut(const std::string& sprite, engine::Vec3 point, engine::Vec3 endPoint,
                                   FlyPanelCallback onStart, FlyPanelCallback onFinish);
  void showOneSprite(const std::string& sprite, engine::Vec3 point, FlyPanelCallback firstFlyReach,
                     FlyPanelCallback lastFlyReach);
  engine::GameObject* getLevelPanel(FlyLevel level) const;
  int getFlyObjectCount(FlyLevel level) const;
  int get(FlyLevel level) const { return getFlyObjectCount(level); }
  void stopLoopAudio();

  // The running sequence (for tests: its end can be awaited).
  const engine::SequenceRef& sequence() const { return sequence_; }

  static void Describe(engine::TypeBuilder<FlyPanelController>& t);

 protected:
  void OnDestroy() override;

 private:
  static FlyPanelController* MakePanel(const char* templatePath, engine::GameObject* parent);
  // Shows the single picture at a point; null (and the panel destroyed) without one.
  engine::GameObject* ShowOneSpriteAt(engine::Vec3 point);
  // The single-picture sequence's ends: the sprite and onStart when it starts, onFinish and
  // the panel's destruction when it ends.
  void AttachSpriteCallbacks(const std::string& sprite, FlyPanelCallback onStart, FlyPanelCallback onFinish);
  // One world unit of jump height in this panel's world space.
  float JumpHeight() const;
  engine::TweenRef Jump(engine::GameObject* obj, engine::Vec3 from, engine::Vec3 to, float height, int jumps,
                        float duration);
  void DestroyPanel();
  engine::SequenceRef sequence_;
};

class StarAnim : public engine::Component {
 public:
  std::vector<engine::Ref<engine::ui::Image>> stars;
  std::vector<engine::Ref<engine::GameObject>> endPoints;

  static void Describe(engine::TypeBuilder<StarAnim>& t) { t.Field("stars", &StarAnim::stars).Field("endPoints", &StarAnim::endPoints); }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  std::vector<engine::SequenceRef> sequences_;
};
