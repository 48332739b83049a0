// Components: behaviour attached to a GameObject.
//
// Lifecycle, in this order (the engine documents and tests it):
//  1. Awake       once, when the component's object is first active in the hierarchy: at
//                 once inside AddComponent/Instantiate when it is, else on first activation.
//  2. OnEnable    after Awake, and on every later change to "active and enabled".
//  3. Start       once, before the first Update it takes part in: at the start pass of the
//                 next frame's update phase (a component made during Update, LateUpdate or
//                 later hooks starts next frame; one made in a BeginFrame or Input hook, e.g.
//                 by a scene activation, starts in that same frame before its first Update).
//  4. FixedUpdate on every fixed tick (50 Hz of game time), before Update.
//     Update      every frame, while active and enabled and started.
//     LateUpdate  every frame after all Updates, routines, timers and tweens.
//  5. OnDisable   when it stops being active and enabled (also before destruction).
//  6. OnDestroy   when destruction is carried out (end of frame, or at once).
// Application calls (OnApplicationPause, OnApplicationFocus, OnApplicationQuit) go to every
// live component whose Awake has run, in creation order.
// Components created during a frame get their first Update on the next frame; components
// destroyed during a frame get no further per-frame calls after the destroy request.
#pragma once

#include <string>

#include "engine/core/Object.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
 public:
  ~Component() override = default;

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool isActiveAndEnabled() const;
  bool awoken() const { return awoken_; }
  bool started() const { return started_; }
  // The component's place in the engine's creation order: the same in every run that
  // creates the same components, unlike its address.
  uint64_t serial() const { return serial_; }

  // Type name used by the component registry and by diagnostics (typeid based when the
  // type is not registered).
  std::string TypeName() const;

  // Convenience forwarding to the owner.
  template <class T> T* GetComponent() const;

 protected:
  Component() = default;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationFocus(bool focused) {}
  virtual void OnApplicationQuit() {}

 private:
  friend class GameObject;
  friend class Engine;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
  uint64_t serial_ = 0;         // creation order
};

}  // namespace engine
