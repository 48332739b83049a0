// Ties a subsystem's process-wide state to the Engine that is current, so the state is
// reset when that engine is destroyed and set up afresh for the next one.
//
// Get() attaches to Engine::Current() on first use (running onAttach, registering a
// shutdown hook that runs onShutdown) and returns it; it returns null when no engine
// exists and while the attached engine is shutting down (after its shutdown hooks ran), so
// calls made from destroy handlers during shutdown never register anything on a dying
// engine. A new engine, even one at the address of a destroyed one, is told apart by a
// token held in one of the engine's frame hooks: the token dies with the engine's hooks.
#pragma once

#include <functional>
#include <memory>

#include "engine/core/Engine.h"

namespace engine::detail {

class EngineBinding {
 public:
  EngineBinding(std::function<void(Engine&)> onAttach, std::function<void()> onShutdown)
      : onAttach_(std::move(onAttach)), onShutdown_(std::move(onShutdown)) {}

  Engine* Get() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    if (token_.expired()) {
      auto token = std::make_shared<int>(0);
      token_ = token;
      engine_ = e;
      closing_ = false;
      // The hook does nothing; it only keeps the token alive as long as this engine.
      e->AddHook(FramePhase::EndOfFrame, [token] {}, 1 << 30);
      e->AddShutdownHook([this] {
        closing_ = true;
        if (onShutdown_) onShutdown_();
      });
      if (onAttach_) onAttach_(*e);
    }
    return closing_ ? nullptr : engine_;
  }
  // True while the attached engine runs its shutdown (Engine::Current() is still set).
  bool closing() const { return closing_ && !token_.expired(); }

 private:
  std::function<void(Engine&)> onAttach_;
  std::function<void()> onShutdown_;
  std::weak_ptr<int> token_;
  Engine* engine_ = nullptr;
  bool closing_ = false;
};

}  // namespace engine::detail
