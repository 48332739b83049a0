/*
 * Owns the scenes, the component list and the frame loop. Step advances the clock, runs the hooks
 * of each phase around FixedUpdate, Start, Update and LateUpdate, and ends with the destruction
 * pass. Destruction has two stages: RequestDestroy marks targets so that the loops skip them, and
 * DestroyNow calls their handlers and sets the memory aside in the graveyard until the pass ends.
 * One engine can exist at a time, and Get aborts when there is none.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Dispatcher.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

namespace engine {

std::vector<GameObject*> Scene::rootObjects() const {
  std::vector<GameObject*> out;
  for (auto& r : roots_)
    if (!r->IsDestroyed()) out.push_back(r.get());
  return out;
}

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
  if (current_) {
    std::fprintf(stderr, "engine: a second Engine was created while one exists\n");
    std::abort();
  }
  if (options_.assetRoot.empty()) options_.assetRoot = KIVORA_DEFAULT_ASSET_ROOT;
  current_ = this;
  Time::Reset();
  // The persistent scene is kept outside scenes_, so loadedScenes and FindScene do not report it
  // and UnloadScene refuses it.
  persistent_ = std::make_unique<Scene>();
  persistent_->name_ = "DontDestroyOnLoad";
  persistent_->handle_ = -1;
  active_ = CreateScene("Untitled");
  MainThread::Clear();
  MainThread::SetFixedDelivery(options_.fixedDelivery);
  // Order -1000 puts the drain ahead of BeginFrame hooks with a higher order, so they already see
  // the results it delivers.
  AddHook(FramePhase::BeginFrame, [] { MainThread::Drain(); }, -1000);
  Input::Reset();
  AddHook(FramePhase::Input, [] { Input::BeginFrame(); }, -1000);
}

Engine::~Engine() {
  shuttingDown_ = true;
  // The index loop and the copy of each function let a shutdown hook add another one: growth of
  // the vector cannot invalidate the call in progress, and the added hook runs too.
  for (size_t i = 0; i < shutdownHooks_.size(); ++i) {
    auto fn = shutdownHooks_[i];
    fn();
  }
  // Destroy every object while the engine is still current, so destroy handlers work.
  for (auto& s : scenes_)
    while (!s->roots_.empty()) DestroyNow(s->roots_.back().get());
  while (!persistent_->roots_.empty()) DestroyNow(persistent_->roots_.back().get());
  components_.clear();
  graveyard_.clear();
  scenes_.clear();
  hooks_.clear();
  MainThread::Clear();
  MainThread::SetFixedDelivery(true);
  current_ = nullptr;
}

Engine& Engine::Get() {
  if (!current_) {
    std::fprintf(stderr, "engine: used before an Engine was created\n");
    std::abort();
  }
  return *current_;
}

int Engine::AddHook(FramePhase phase, std::function<void()> fn, int order) {
  int id = nextHookId_++;
  hooks_.push_back(std::make_shared<Hook>(Hook{id, phase, order, std::move(fn)}));
  // Lower orders run first within a phase. The sort is stable, so hooks with equal order run as
  // they were added: orders 0, -1000, 0 run as -1000, the first 0, the second 0.
  std::stable_sort(hooks_.begin(), hooks_.end(), [](const auto& a, const auto& b) {
    if (a->phase != b->phase) return a->phase < b->phase;
    return a->order < b->order;
  });
  return id;
}

void Engine::RemoveHook(int id) {
  for (auto& h : hooks_)
    if (h->id == id) {
      // The hook is only marked here, so this may be called while hooks run. RunHooks checks the
      // mark again before each call, and the destruction pass erases the entry.
      h->removed = true;
      hooksDirty_ = true;
    }
}

void Engine::AddShutdownHook(std::function<void()> fn) { shutdownHooks_.push_back(std::move(fn)); }

void Engine::RunHooks(FramePhase phase) {
  // A snapshot of the phase: hooks added while it runs start with the next frame, and
  // re-sorting cannot make a hook run twice.
  std::vector<std::shared_ptr<Hook>> phaseHooks;
  for (auto& h : hooks_)
    if (h->phase == phase && !h->removed) phaseHooks.push_back(h);
  for (auto& h : phaseHooks)
    if (!h->removed) h->fn();
}

Scene* Engine::CreateScene(const std::string& name) {
  auto s = std::make_unique<Scene>();
  s->name_ = name;
  s->handle_ = nextSceneHandle_++;
  Scene* raw = s.get();
  scenes_.push_back(std::move(s));
  return raw;
}

void Engine::UnloadScene(Scene* scene) {
  if (!scene || scene == persistent_.get()) return;
  while (!scene->roots_.empty()) DestroyNow(scene->roots_.back().get());
  scene->loaded_ = false;
  for (size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].get() == scene) {
      auto keep = std::move(scenes_[i]);
      scenes_.erase(scenes_.begin() + static_cast<long>(i));
      // When the active scene goes, the oldest remaining one takes over, or null if none is left;
      // onActiveSceneChanged is not called for this.
      if (active_ == scene) active_ = scenes_.empty() ? nullptr : scenes_.front().get();
      // The Scene record itself is freed at once; callers hold no pointers past unload.
      break;
    }
}

void Engine::SetActiveScene(Scene* scene) {
  if (!scene || scene == active_) return;
  Scene* old = active_;
  // The switch is made before the callback, so a handler that asks for the active scene gets the
  // new one.
  active_ = scene;
  if (onActiveSceneChanged) onActiveSceneChanged(old, scene);
}

std::vector<Scene*> Engine::loadedScenes() const {
  std::vector<Scene*> out;
  for (auto& s : scenes_) out.push_back(s.get());
  return out;
}

Scene* Engine::FindScene(const std::string& name) const {
  for (auto& s : scenes_)
    if (s->name_ == name) return s.get();
  return nullptr;
}

GameObject* Engine::FindObject(std::string_view name) const {
  GameObject* found = nullptr;
  auto search = [&](Scene* s) {
    for (auto& r : s->roots_) {
      r->VisitTree(false, [&](const GameObject* g) {
        if (g->name() == name) found = const_cast<GameObject*>(g);
        return found == nullptr;
      });
      if (found) return;
    }
  };
  // Scenes are searched in creation order and the persistent scene last, so the first match in
  // that order wins when names repeat.
  for (auto& s : scenes_) {
    search(s.get());
    if (found) return found;
  }
  search(persistent_.get());
  return found;
}

std::vector<GameObject*> Engine::FindAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  auto search = [&](Scene* s) {
    for (auto& r : s->roots_)
      r->VisitTree(false, [&](const GameObject* g) {
        if (g->tag() == tag) out.push_back(const_cast<GameObject*>(g));
        return true;
      });
  };
  for (auto& s : scenes_) search(s.get());
  search(persistent_.get());
  return out;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  // Gathers every match just to return the first, so the cost is that of the full search.
  auto all = FindAllWithTag(tag);
  return all.empty() ? nullptr : all.front();
}

void Engine::QueueStart(Component* c) {
  if (c->started_ || c->startQueued_) return;
  // Keeps a component that is disabled and enabled again before its start from entering the queue
  // twice.
  c->startQueued_ = true;
  startQueue_.push_back(c);
}

void Engine::CallEnable(Component* c) {
  if (c->enabledCalled_ || c->IsDestroyed()) return;
  // Set before the handler runs, so an OnEnable that disables its own component still gets the
  // matching OnDisable.
  c->enabledCalled_ = true;
  c->OnEnable();
  QueueStart(c);
}

void Engine::CallDisable(Component* c) {
  if (!c->enabledCalled_ || c->IsDestroyed()) return;
  c->enabledCalled_ = false;
  c->OnDisable();
}

void Engine::Step(double realDelta) {
  if (realDelta < 0) realDelta = 0;
  Time::unscaledDeltaTime_ = static_cast<float>(realDelta);
  Time::unscaledTime_ += realDelta;
  // Only the scaled clock follows timeScale_. At scale 0 the unscaled time goes on, while time_,
  // fixed ticks and delayed destruction stand still.
  Time::deltaTime_ = static_cast<float>(realDelta * Time::timeScale_);
  Time::time_ += Time::deltaTime_;
  Time::frameCount_++;

  RunHooks(FramePhase::BeginFrame);
  RunHooks(FramePhase::Input);

  fixedAccumulator_ += Time::deltaTime_;
  int ticks = 0;
  // Runs as many whole ticks as the accumulated time holds and carries the remainder over: with a
  // 0.02 s tick, a 0.05 s frame gives two ticks and leaves 0.01 s. The 1e-9 absorbs rounding error
  // that would otherwise push a due tick into the next frame. This loop precedes the start pass,
  // so a component gets its first FixedUpdate in a later frame than its Start.
  while (fixedAccumulator_ + 1e-9 >= Time::fixedDeltaTime_ && ticks < 10) {
    fixedAccumulator_ -= Time::fixedDeltaTime_;
    Time::fixedTime_ += Time::fixedDeltaTime_;
    ++ticks;
    // The count is taken once, so components added by a handler are left out of this pass.
    // Indexing stays valid if the vector grows, and entries are erased only in Compact.
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = components_[i];
      if (c->started_ && !c->IsDestroyed() && !c->destroyPending_ && c->isActiveAndEnabled()) c->FixedUpdate();
    }
    RunHooks(FramePhase::FixedTick);
  }
  if (ticks == 10) fixedAccumulator_ = 0;  // a long stall does not replay forever

  // Start, for components queued before this pass.
  std::vector<Component*> starting;
  // Taking the whole queue means that components queued by a Start handler wait for the next
  // frame.
  starting.swap(startQueue_);
  for (Component* c : starting) {
    if (c->IsDestroyed()) continue;
    // Cleared before the checks below, or a component skipped as inactive could never be queued
    // again.
    c->startQueued_ = false;
    if (c->started_ || c->destroyPending_) continue;
    if (!c->isActiveAndEnabled()) continue;  // queued again on its next OnEnable
    c->started_ = true;
    c->Start();
  }

  // Components made during the start pass are counted here, but started_ is still false for them,
  // so they are passed over.
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c->started_ && !c->IsDestroyed() && !c->destroyPending_ && c->isActiveAndEnabled()) c->Update();
  }
  RunHooks(FramePhase::AfterUpdate);
  n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c->started_ && !c->IsDestroyed() && !c->destroyPending_ && c->isActiveAndEnabled()) c->LateUpdate();
  }
  RunHooks(FramePhase::AfterLateUpdate);
  RunHooks(FramePhase::Render);
  RunHooks(FramePhase::EndOfFrame);
  RunDestructionPass();
}

void Engine::RequestDestroy(Object* target, float delay) {
  if (target->IsDestroyed()) return;
  if (delay > 0) {
    // The due time is in scaled game time: a request at 2.0 with delay 0.5 is carried out at the
    // end of the first frame whose time reaches 2.5. Until then the target is not marked pending
    // and keeps getting its calls.
    delayedDestroy_.push_back({Time::time_ + delay, Ref<Object>(target)});
    return;
  }
  if (target->destroyPending_) return;
  target->destroyPending_ = true;
  if (auto* g = dynamic_cast<GameObject*>(target)) {
    // Marks the whole subtree and its components at once, so none of them gets another per-frame
    // call although their handlers run only at the end of the frame.
    g->VisitTree(true, [](const GameObject* o) {
      auto* m = const_cast<GameObject*>(o);
      m->destroyPending_ = true;
      for (auto& c : m->components_) c->destroyPending_ = true;
      return true;
    });
  }
  pendingDestroy_.push_back(Ref<Object>(target));
}

void Engine::RunDestructionPass() {
  if (!delayedDestroy_.empty()) {
    std::vector<DelayedDestroy> keep;
    std::vector<Ref<Object>> due;
    for (auto& d : delayedDestroy_) {
      if (!d.target) continue;
      if (d.at <= Time::time_ + 1e-9)
        due.push_back(d.target);
      else
        keep.push_back(d);
    }
    delayedDestroy_.swap(keep);
    for (auto& r : due)
      if (r) RequestDestroy(r.get(), 0);
  }
  // Destroy handlers may request more destruction; run until none is left.
  while (!pendingDestroy_.empty()) {
    std::vector<Ref<Object>> batch;
    // Swapped out because handlers run by DestroyNow may append to pendingDestroy_; the outer loop
    // picks up the additions.
    batch.swap(pendingDestroy_);
    for (auto& r : batch)
      if (r) DestroyNow(r.get());
  }
  // Must come before the graveyard is emptied: components_ and startQueue_ hold raw pointers, and
  // those to destroyed components have to go before the memory does.
  Compact();
  graveyard_.clear();
  if (hooksDirty_) {
    hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [](const auto& h) { return h->removed; }), hooks_.end());
    hooksDirty_ = false;
  }
}

void Engine::Compact() {
  components_.erase(std::remove_if(components_.begin(), components_.end(),
                                   [](Component* c) { return c->IsDestroyed(); }),
                    components_.end());
  startQueue_.erase(std::remove_if(startQueue_.begin(), startQueue_.end(),
                                   [](Component* c) { return c->IsDestroyed(); }),
                    startQueue_.end());
}

// Carries out destruction at once. A game object goes with its whole subtree and is then detached
// from its parent, while a component is taken out of its owner's list. A target already destroyed
// is ignored.
void Engine::DestroyNow(Object* target) {
  if (!target || target->IsDestroyed()) return;
  if (auto* g = dynamic_cast<GameObject*>(target)) {
    DestroyObjectTree(g);
    auto self = g->DetachFromParent();
    if (self) Bury(std::move(self));
  } else if (auto* c = dynamic_cast<Component*>(target)) {
    DestroyComponent(c, false);
    GameObject* owner = c->owner_;
    auto& list = owner->components_;
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].get() == c) {
        // Ownership is moved out before the erase, which would otherwise free the component while
        // callers may still be running in it.
        auto keep = std::move(list[i]);
        list.erase(list.begin() + static_cast<long>(i));
        Bury(std::move(keep));
        break;
      }
  }
  // Memory is kept until the end of the frame so running loops never see freed objects.
  if (!shuttingDown_ && Time::frameCount_ == 0) {
    // Outside of any frame the graveyard is emptied on the next Step.
  }
}

void Engine::DestroyComponent(Component* c, bool ownerGoing) {
  if (c->IsDestroyed()) return;
  // Keeps the handlers paired: OnDisable is called only if OnEnable was delivered, and OnDestroy
  // only if Awake has run.
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisable();
  }
  if (c->awoken_) c->OnDestroy();
  c->MarkDestroyed();
}

void Engine::DestroyObjectTree(GameObject* g) {
  if (g->IsDestroyed()) return;
  // Disable first (whole subtree), then destroy (whole subtree), both pre-order.
  g->VisitTree(true, [this](const GameObject* o) {
    for (auto& c : o->components_)
      if (c->enabledCalled_ && !c->IsDestroyed()) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
    return true;
  });
  // The order is recorded before any OnDestroy runs, so a handler that changes the hierarchy does
  // not disturb the walk.
  std::vector<GameObject*> order;
  g->VisitTree(true, [&](const GameObject* o) {
    order.push_back(const_cast<GameObject*>(o));
    return true;
  });
  for (GameObject* o : order) {
    // DestroyComponent looks at enabledCalled_ again, so a component enabled by a handler during
    // the disable step still gets its OnDisable.
    for (size_t i = 0; i < o->components_.size(); ++i) DestroyComponent(o->components_[i].get(), true);
    o->MarkDestroyed();
  }
}

void Engine::SendApplicationPause(bool paused) {
  // As in Step, the count is fixed up front, so components created by a handler do not get this
  // call.
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i)
    if (components_[i]->awoken_ && !components_[i]->IsDestroyed()) components_[i]->OnApplicationPause(paused);
}

void Engine::SendApplicationFocus(bool focused) {
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i)
    if (components_[i]->awoken_ && !components_[i]->IsDestroyed()) components_[i]->OnApplicationFocus(focused);
}

void Engine::Quit() {
  // Repeated calls do nothing, so OnApplicationQuit is sent once. Nothing is torn down here; that
  // is left to the destructor.
  if (quitting_) return;
  quitting_ = true;
  quitRequested_ = true;
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i)
    if (components_[i]->awoken_ && !components_[i]->IsDestroyed()) components_[i]->OnApplicationQuit();
}

}  // namespace engine
