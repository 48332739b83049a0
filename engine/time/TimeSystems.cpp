#include "engine/time/TimeSystems.h"

#include <memory>

#include "engine/core/Engine.h"

namespace engine::detail {

namespace {
struct Binding {
  // Held only by the installed hooks: it expires when the engine clears its hooks at the
  // end of its destruction, which tells a later Engine (possibly at the same address) apart.
  std::weak_ptr<int> token;
  bool shuttingDown = false;
};
Binding& State() {
  static Binding* b = new Binding;  // never destroyed: usable from late static destructors
  return *b;
}
}  // namespace

bool EnsureTimeSystems() {
  Engine* eng = Engine::Current();
  if (!eng) return false;
  Binding& b = State();
  if (!b.token.expired()) return !b.shuttingDown;
  auto token = std::make_shared<int>(0);
  b.token = token;
  b.shuttingDown = false;
  eng->AddHook(
      FramePhase::AfterUpdate, [token] { RoutinePass(); }, kRoutineHookOrder);
  eng->AddHook(
      FramePhase::AfterUpdate, [token] { TimerPass(); }, kTimerHookOrder);
  eng->AddHook(
      FramePhase::EndOfFrame, [token] { RoutineSweep(); }, kRoutineSweepOrder);
  eng->AddShutdownHook([] {
    State().shuttingDown = true;
    RoutineShutdown();
    TimerShutdown();
  });
  return true;
}

}  // namespace engine::detail
