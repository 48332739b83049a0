// Animator: a component that plays states of an AnimatorController on its object's tree.
//
//   auto* anim = view->AddComponent<Animator>();
//   anim->SetController(ViewAnimations::Make("CanvasGroup", "alpha"));
//   anim->Play("OnEnter");
//   anim->Update(0);   // optional: apply the first frame now instead of at the end of the frame
//
// Contract:
//  - Each layer plays at most one state. While the animator is active and enabled it
//    advances every frame in FramePhase::AfterLateUpdate by Time::deltaTime (or the unscaled
//    delta with AnimatorUpdateMode::UnscaledTime) times speed() times the state's speed, and
//    writes every curve of the state's clip (layers in index order; a later layer wins on the
//    same property). Update(dt) does the same at once, also when disabled; Update(0) applies
//    the current frame.
//  - A looping state wraps; a non-looping one holds its last frame and keeps being written
//    (normalizedTime keeps growing past 1). Stop() releases the properties (nothing is
//    written until the next Play).
//  - Play binds the clip's curves to the objects found by path from this object ("" = this
//    object) and to components through AnimationProperties; missing objects, components or
//    properties are logged and skipped. Objects destroyed later are skipped. Objects created
//    after Play need a Play (or Rebind) to be animated.
//  - onStateFinished fires once when a non-looping state reaches its end (after the values of
//    that frame were written). It may call Play or destroy the object.
//  - SetController plays the layers' default states (if any) from time 0.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationProperties.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {

enum class AnimatorUpdateMode { GameTime, UnscaledTime };

struct AnimatorStateInfo {
  bool valid = false;           // false when the layer plays no state
  std::string name;
  float time = 0;               // seconds played (state speed included)
  float normalizedTime = 0;     // time / length; past 1 once a non-looping state ended
  float length = 0;             // clip length in seconds
  float speed = 1;              // state speed
  bool loop = false;
};

namespace detail {
struct AnimatorRunner;
}

class Animator : public Component {
 public:
  Animator() = default;
  ~Animator() override;

  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

  float speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }
  AnimatorUpdateMode updateMode() const { return updateMode_; }
  void SetUpdateMode(AnimatorUpdateMode mode) { updateMode_ = mode; }

  int layerCount() const;
  int GetLayerIndex(std::string_view layerName) const;  // -1 when none
  std::string GetLayerName(int layerIndex) const;      // empty when out of range
  // layerIndex -1: any layer.
  bool HasState(std::string_view stateName, int layerIndex = 0) const;

  // Plays a state from normalizedTime (0..1 of the clip) on a layer (-1: the first layer that
  // has it). False (and logged) when there is no controller or no such state.
  bool Play(std::string_view stateName, int layerIndex = -1, float normalizedTime = 0);
  // Stops a layer (-1: all layers); its properties keep their last values.
  void Stop(int layerIndex = -1);
  // Advances every playing layer by deltaSeconds * speed() * state speed and writes the values.
  void Update(float deltaSeconds);
  // Resolves the playing states' curves again (after the tree changed).
  void Rebind();

  AnimatorStateInfo GetCurrentStateInfo(int layerIndex = 0) const;
  bool IsInState(std::string_view stateName, int layerIndex = 0) const;
  // The controller's clips (name, length, loop, curves); empty without a controller.
  const std::deque<AnimationClip>& clips() const;

  std::function<void(const std::string& stateName, int layerIndex)> onStateFinished;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  enum class Prop { PosX, PosY, PosZ, AnchX, AnchY, SizeX, SizeY, ScaleX, ScaleY, ScaleZ, RotZ, Active, Custom };
  struct Binding {
    const AnimationCurve* curve = nullptr;
    Prop prop = Prop::Custom;
    Ref<GameObject> object;
    Ref<Component> component;
    std::shared_ptr<const AnimationProperties::Entry> entry;
  };
  struct LayerPlay {
    const AnimatorState* state = nullptr;
    const AnimationClip* clip = nullptr;
    double time = 0;
    bool finishReported = false;
    std::vector<Binding> bindings;
  };

  void Bind(LayerPlay& layer);
  // Writes a layer's values; false when the animator was changed meanwhile.
  bool Write(size_t layerIndex);
  float SampleTime(const LayerPlay& layer) const;

  friend struct detail::AnimatorRunner;
  std::shared_ptr<const AnimatorController> controller_;
  std::vector<LayerPlay> layers_;
  float speed_ = 1;
  AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::GameTime;
  bool registered_ = false;
  uint64_t serial_ = 0;  // bumped whenever bindings are rebuilt or dropped
};

}  // namespace engine
