// Cost of one engine frame with many running tweens, and heap allocations per frame in the
// steady state (counted by replacing the global allocation functions of this program).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"

namespace {
std::atomic<long long> gAllocations{0};
}

// All kept out of line so the compiler pairs new with delete instead of seeing malloc/free.
[[gnu::noinline]] void* operator new(std::size_t n) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

namespace {

constexpr int kCount = 2000;
constexpr double kFrame = 1.0 / 60;

// Runs frames and reports time per frame plus allocations per frame.
void RunFrames(benchmark::State& state, Engine& eng) {
  eng.Step(kFrame);  // new tweens join the running list
  eng.Step(kFrame);
  long long before = gAllocations.load();
  for (auto _ : state) eng.Step(kFrame);
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(gAllocations.load() - before) / static_cast<double>(state.iterations()));
  state.counters["tweens"] = Tween::ActiveCount();
}

void BM_EmptyFrame(benchmark::State& state) {
  Engine eng;
  RunFrames(state, eng);
}
BENCHMARK(BM_EmptyFrame);

void BM_FloatTweens(benchmark::State& state) {
  Engine eng;
  std::vector<float> values(kCount);
  for (auto& v : values)
    Tween::To([&v] { return v; }, [&v](float x) { v = x; }, 1.f, 1.f)->SetLoops(-1, LoopType::Yoyo)->SetEase(Ease::InOutSine);
  RunFrames(state, eng);
  benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_FloatTweens);

void BM_WorldPositionTweensOnObjects(benchmark::State& state) {
  Engine eng;
  for (int i = 0; i < kCount; ++i) {
    auto* g = GameObject::Create("o");
    Tween::Move(g, {100, 50, 0}, 1)->SetLoops(-1, LoopType::Yoyo);
  }
  RunFrames(state, eng);
}
BENCHMARK(BM_WorldPositionTweensOnObjects);

// Children one level deep: the world position goes through the parent's transform.
void BM_WorldPositionTweensOnChildren(benchmark::State& state) {
  Engine eng;
  auto* parent = GameObject::Create("parent");
  parent->transform().SetLocalPosition({10, 10, 0});
  for (int i = 0; i < kCount; ++i) {
    auto* g = GameObject::Create("o", parent);
    Tween::Move(g, {100, 50, 0}, 1)->SetLoops(-1, LoopType::Yoyo);
  }
  RunFrames(state, eng);
}
BENCHMARK(BM_WorldPositionTweensOnChildren);

void BM_LocalPositionTweensOnObjects(benchmark::State& state) {
  Engine eng;
  for (int i = 0; i < kCount; ++i) {
    auto* g = GameObject::Create("o");
    Tween::MoveLocal(g, {100, 50, 0}, 1)->SetLoops(-1, LoopType::Yoyo);
  }
  RunFrames(state, eng);
}
BENCHMARK(BM_LocalPositionTweensOnObjects);

// 500 sequences of four elements each (two tweens, an interval, a callback).
void BM_Sequences(benchmark::State& state) {
  Engine eng;
  std::vector<float> values(1000);
  int calls = 0;
  for (int i = 0; i < 500; ++i) {
    float& a = values[2 * i];
    float& b = values[2 * i + 1];
    Sequence::Create()
        ->Append(Tween::To([&a] { return a; }, [&a](float x) { a = x; }, 1.f, 0.5f))
        ->Join(Tween::To([&b] { return b; }, [&b](float x) { b = x; }, 1.f, 0.25f))
        ->AppendInterval(0.1f)
        ->AppendCallback([&calls] { ++calls; })
        ->SetLoops(-1);
  }
  RunFrames(state, eng);
  benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_Sequences);

}  // namespace
