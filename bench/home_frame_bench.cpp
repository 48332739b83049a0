// One frame of the real home screen, offscreen: the app is started headless over the real
// assets until home is on top (as in startup_bench), left to settle for two seconds, then
// each iteration either renders one frame (draw list and rasterising only) or steps one whole
// frame (update and render), at 1080x1920 and 540x960.
#include <benchmark/benchmark.h>

#include "engine/render/Renderer.h"
#include "tests/shell/road_reset.h"

namespace {

void HomeFrames(benchmark::State& state, bool wholeFrame) {
  engine::testing::TestAppOptions options;
  options.reachable = true;
  options.width = static_cast<int>(state.range(0));
  options.height = static_cast<int>(state.range(1));
  engine::testing::TestApp app(options);
  road::ResetRun();
  game::RegisterAll();
  if (road::RunStartUp([&app] { app.StepFrames(1); }, 20 * 30) < 0) {
    state.SkipWithError("the start-up never reached home");
    road::ResetRun();
    return;
  }
  app.StepSeconds(2);
  engine::RenderSystem* render = engine::RenderSystem::Get();
  if (render == nullptr) {
    state.SkipWithError("no renderer installed");
    road::ResetRun();
    return;
  }
  for (auto _ : state) {
    if (wholeFrame)
      app.StepFrames(1);
    else
      render->RenderFrame();
  }
  state.counters["drawCmds"] = static_cast<double>(render->lastList().commands().size());
  road::ResetRun();
}

void BM_HomeRender(benchmark::State& state) { HomeFrames(state, false); }
void BM_HomeStep(benchmark::State& state) { HomeFrames(state, true); }

BENCHMARK(BM_HomeRender)->Args({1080, 1920})->Args({540, 960})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HomeStep)->Args({1080, 1920})->Args({540, 960})->Unit(benchmark::kMillisecond);

}  // namespace
