// The engine instance: loaded scenes, the frame loop, live components and hooks that the
// engine's own systems (routines, timers, tweens, animation, UI, rendering) plug into.
//
// One Engine exists at a time (Engine::Get()); the app and the test harness create it.
// A frame (Step) runs, in order:
//   BeginFrame hooks (main-thread dispatcher)    Input hooks (pointer events)
//   fixed ticks: FixedUpdate on components, then FixedTick hooks, per 0.02 s of game time
//   Start on components queued for it            Update on components
//   AfterUpdate hooks (routines, timers, tweens)  LateUpdate on components
//   AfterLateUpdate hooks (animation, layout)    Render hooks
//   EndOfFrame hooks, then due delayed destroys and the destruction pass.
// Hooks of one phase run by ascending order value, then registration order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"

namespace engine {

class Scene {
 public:
  const std::string& name() const { return name_; }
  int handle() const { return handle_; }
  bool isLoaded() const { return loaded_; }
  std::vector<GameObject*> rootObjects() const;
  size_t rootCount() const { return roots_.size(); }

 private:
  friend class Engine;
  friend class GameObject;
  std::string name_;
  int handle_ = 0;
  bool loaded_ = true;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

enum class FramePhase { BeginFrame, Input, FixedTick, AfterUpdate, AfterLateUpdate, Render, EndOfFrame };

struct EngineOptions {
  std::string assetRoot;  // resource root; empty: the build's asset folder
  bool headless = true;
  // Results of other threads land at frames fixed by the frame count (MainThread); a real
  // window turns it off so that its frames never wait on a disk or a network.
  bool fixedDelivery = true;
};

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The current engine; aborts with a clear message when none exists.
  static Engine& Get();
  static Engine* Current() { return current_; }

  const EngineOptions& options() const { return options_; }
  const std::string& assetRoot() const { return options_.assetRoot; }

  // One frame advancing real time by realDeltaSeconds.
  void Step(double realDeltaSeconds);

  // Hooks. Returns an id for RemoveHook.
  int AddHook(FramePhase phase, std::function<void()> fn, int order = 0);
  void RemoveHook(int id);
  // Called when the engine shuts down, before objects are destroyed (systems release state).
  void AddShutdownHook(std::function<void()> fn);

  // Scenes.
  Scene* CreateScene(const std::string& name);
  // Destroys every object of the scene at once and removes it from the loaded scenes.
  void UnloadScene(Scene* scene);
  Scene* activeScene() const { return active_; }
  void SetActiveScene(Scene* scene);
  std::vector<Scene*> loadedScenes() const;
  Scene* persistentScene() const { return persistent_.get(); }
  Scene* FindScene(const std::string& name) const;
  // Notifications: called with (scene) or (old, new).
  std::function<void(Scene*, Scene*)> onActiveSceneChanged;

  // Finding.
  // First active object with this name among roots and descendants of the loaded scenes.
  GameObject* FindObject(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  template <class T> T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : components_)
      if (!c->IsDestroyed() && !c->IsDestroyPending())
        if (auto* t = dynamic_cast<T*>(c))
          if (includeInactive || c->gameObject()->activeInHierarchy()) return t;
    return nullptr;
  }
  template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (!c->IsDestroyed() && !c->IsDestroyPending())
        if (auto* t = dynamic_cast<T*>(c))
          if (includeInactive || c->gameObject()->activeInHierarchy()) out.push_back(t);
    return out;
  }
  size_t liveComponentCount() const { return components_.size(); }

  // Application events, delivered to every awoken live component.
  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);
  // Delivers OnApplicationQuit and sets isQuitting; the run loop ends after the frame.
  void Quit();
  bool isQuitting() const { return quitting_; }
  // True while the engine's destructor runs (objects are being torn down).
  bool isShuttingDown() const { return shuttingDown_; }
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }

 private:
  friend class GameObject;
  friend class Component;
  struct Hook {
    int id;
    FramePhase phase;
    int order;
    std::function<void()> fn;
    bool removed = false;
  };
  struct DelayedDestroy {
    double at;
    Ref<Object> target;
  };

  void RegisterComponent(Component* c) { components_.push_back(c); }
  void QueueStart(Component* c);
  void RequestDestroy(Object* target, float delay);
  void DestroyNow(Object* target);
  void DestroyObjectTree(GameObject* g);
  void DestroyComponent(Component* c, bool ownerGoing);
  void Bury(std::unique_ptr<Object> o) { graveyard_.push_back(std::move(o)); }
  void RunHooks(FramePhase phase);
  void RunDestructionPass();
  void Compact();
  void CallEnable(Component* c);
  void CallDisable(Component* c);

  static inline Engine* current_ = nullptr;
  EngineOptions options_;
  std::vector<std::shared_ptr<Hook>> hooks_;
  bool hooksDirty_ = false;
  int nextHookId_ = 1;
  std::vector<std::function<void()>> shutdownHooks_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> persistent_;
  Scene* active_ = nullptr;
  int nextSceneHandle_ = 1;
  std::vector<Component*> components_;
  std::vector<Component*> startQueue_;
  std::vector<Ref<Object>> pendingDestroy_;
  std::vector<DelayedDestroy> delayedDestroy_;
  std::vector<std::unique_ptr<Object>> graveyard_;
  uint64_t nextSerial_ = 1;
  double fixedAccumulator_ = 0;
  bool quitting_ = false;
  bool quitRequested_ = false;
  bool shuttingDown_ = false;
};

}  // namespace engine
