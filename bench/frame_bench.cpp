// Cost of one engine frame (Engine::Step) with 5,000 updating components spread over 500
// objects, alone and with 1,000 routines or timers on top.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/time/Routine.h"
#include "engine/time/Timers.h"

using namespace engine;

namespace {

// 500 x 10 gives the 5,000 updates in the benchmark names, so those names depend on both numbers.
constexpr int kObjects = 500;
constexpr int kPerObject = 10;
constexpr double kFrame = 1.0 / 60;

class Spinner : public Component {
 public:
  float angle = 0;

 protected:
  void Update() override {
    angle += 90.0f * Time::deltaTime();
    // A 1/60 s frame adds 1.5 degrees, so one subtraction is enough to wrap.
    if (angle >= 360.0f) angle -= 360.0f;
  }
};

// Never finishes: it works once, then suspends until the next frame. Both pointers are used after
// each resume, so the spinner and the counter must outlive the routine.
Routine EveryFrame(Spinner* s, uint64_t* resumes) {
  for (;;) {
    s->angle += 1.0f;
    ++*resumes;
    co_await NextFrame{};
  }
}

// 3,600 s is 216,000 frames of 1/60 s, so the cost measured is that of keeping a routine waiting,
// not of resuming it.
Routine Sleeping(uint64_t* resumes) {
  for (;;) {
    co_await WaitSeconds{3600};
    ++*resumes;
  }
}

std::vector<Spinner*> Populate() {
  std::vector<Spinner*> out;
  out.reserve(kObjects * kPerObject);
  for (int i = 0; i < kObjects; ++i) {
    auto* g = GameObject::Create("obj");
    for (int j = 0; j < kPerObject; ++j) out.push_back(g->AddComponent<Spinner>());
  }
  return out;
}

enum class Extra { None, RunningRoutines, WaitingRoutines, Timers };

void RunFrames(benchmark::State& state, Extra extra) {
  uint64_t resumes = 0, fires = 0;  // before the engine: routines and timers outlive nothing
  Engine eng;
  auto spinners = Populate();
  // The plain benchmark is registered without an Arg, so range(0) may be read only for the other
  // kinds.
  const int extras = extra == Extra::None ? 0 : static_cast<int>(state.range(0));
  for (int i = 0; i < extras; ++i) {
    // The stride of 5 gives 1,000 extras an owner each (0, 5, up to 4995), two per object; beyond
    // 1,000 the modulo reuses owners.
    Spinner* owner = spinners[static_cast<size_t>(i * 5) % spinners.size()];
    switch (extra) {
      case Extra::RunningRoutines:
        StartRoutine(owner, EveryFrame(owner, &resumes));
        break;
      case Extra::WaitingRoutines:
        StartRoutine(owner, Sleeping(&resumes));
        break;
      case Extra::Timers:
        // The interval equals the frame step, so the timers come due at the pace of the frames.
        Timers::Every(
            kFrame, [&fires] { ++fires; }, TimeKind::Game, owner);
        break;
      case Extra::None:
        break;
    }
  }
  eng.Step(kFrame);  // Start pass
  // Drops what the untimed step counted, so the ratios below cover timed frames only.
  resumes = fires = 0;
  for (auto _ : state) eng.Step(kFrame);
  benchmark::DoNotOptimize(spinners.front()->angle);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(spinners.size()));
  // Summed over all routines: with 1,000 of them, 1,000 means one resume each per frame.
  if (extra == Extra::RunningRoutines)
    state.counters["resumes/frame"] = static_cast<double>(resumes) / static_cast<double>(state.iterations());
  if (extra == Extra::Timers)
    state.counters["fires/frame"] = static_cast<double>(fires) / static_cast<double>(state.iterations());
}

void BM_Frame5000Updates(benchmark::State& state) { RunFrames(state, Extra::None); }
void BM_Frame5000UpdatesRunningRoutines(benchmark::State& state) { RunFrames(state, Extra::RunningRoutines); }
void BM_Frame5000UpdatesWaitingRoutines(benchmark::State& state) { RunFrames(state, Extra::WaitingRoutines); }
void BM_Frame5000UpdatesTimers(benchmark::State& state) { RunFrames(state, Extra::Timers); }

BENCHMARK(BM_Frame5000Updates)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame5000UpdatesRunningRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame5000UpdatesWaitingRoutines)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Frame5000UpdatesTimers)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
