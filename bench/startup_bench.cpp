// Start-up as a player waits for it: the built app is started as its own process, headless,
// on a fresh data folder (a first start), and the benchmark waits for it to exit.
//   BM_StartUpToHome: from exec to the first frame that shows home (the app runs frames until
//     CanvasRoot/HomeView is active, then exits).
//   BM_StartUpFirstFrame: from exec to the end of the first frame (`--frames 1`).
// Each reports the child's peak resident memory. BM_WarmInProcessStartUpToHome is the warm
// part alone: a fresh engine in this already loaded process, run frame by frame to home.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/shell/road_reset.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// A folder of its own below the system's temporary folder.
fs::path MakeTempFolder(const char* tag) {
  std::string pattern = (fs::temp_directory_path() / (std::string(tag) + "XXXXXX")).string();
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;
}

struct Run {
  bool ok = false;
  double residentMiB = 0;
};

// Runs the app with `args` and waits for it; its output goes to /dev/null.
Run RunApp(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  std::string app = KIVORA_APP_PATH;
  argv.push_back(app.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  Run run;
  if (posix_spawn(&pid, app.c_str(), &files, nullptr, argv.data(), environ) == 0) {
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) == pid) {
      run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      run.residentMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB
    }
  }
  posix_spawn_file_actions_destroy(&files);
  return run;
}

// Times whole runs of the app, each on a fresh data folder; `extra` follows the data folder.
void TimeProcess(benchmark::State& state, const std::vector<std::string>& extra) {
  ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  double resident = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const fs::path data = MakeTempFolder("kivora_startup_bench_");
    std::vector<std::string> args = {"--headless", "--data-dir", data.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    state.ResumeTiming();
    const Run run = RunApp(args);
    state.PauseTiming();
    std::error_code ec;
    fs::remove_all(data, ec);
    state.ResumeTiming();
    if (!run.ok) {
      state.SkipWithError("the app did not run to its end");
      break;
    }
    resident = std::max(resident, run.residentMiB);
  }
  state.counters["resident_MiB"] = resident;
}

void BM_StartUpToHome(benchmark::State& state) {
  const fs::path folder = MakeTempFolder("kivora_startup_script_");
  const std::string script = (folder / "until_home.txt").string();
  std::ofstream(script) << "wait-active CanvasRoot/HomeView 60\n";
  TimeProcess(state, {"--script", script});
  std::error_code ec;
  fs::remove_all(folder, ec);
}
BENCHMARK(BM_StartUpToHome)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

void BM_StartUpFirstFrame(benchmark::State& state) { TimeProcess(state, {"--frames", "1"}); }
BENCHMARK(BM_StartUpFirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

// Resident set size of this process in MiB (from /proc/self/statm).
double ResidentMiB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

void BM_WarmInProcessStartUpToHome(benchmark::State& state) {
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
BENCHMARK(BM_WarmInProcessStartUpToHome)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
