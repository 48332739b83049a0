// The whole start-up, headless, over the real assets: from a fresh engine with an empty data
// directory (a first start) to the home context on top of the view stack. Reports the frames
// it took (at the fixed 1/30 s frame clock) and the process's resident memory at that point.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "tests/shell/road_reset.h"

namespace {

// Resident set size of this process in MiB (from /proc/self/statm).
double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

void BM_StartUpToHome(benchmark::State& state) {
  int frames = -1;
  double resident = 0;
  for (auto _ : state) {
    engine::testing::TestAppOptions options;
    options.reachable = true;
    engine::testing::TestApp app(options);
    road::ResetRun();
    game::RegisterAll();
    frames = road::RunStartUp([&app] { app.StepFrames(1); }, 20 * 30);
    resident = ResidentMiB();
    state.PauseTiming();
    road::ResetRun();
    state.ResumeTiming();
  }
  if (frames < 0) state.SkipWithError("the start-up never reached home");
  state.counters["frames"] = frames;
  state.counters["resident_MiB"] = resident;
}
BENCHMARK(BM_StartUpToHome)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
