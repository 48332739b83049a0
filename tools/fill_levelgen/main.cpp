// fill_levelgen: makes the fill puzzle's 1,370 levels in 22 worlds.
//
// Usage:
//   fill_levelgen [--seed N] [--out DIR]   generate DIR/levels.json (defaults: 1, content/fill)
//   fill_levelgen --check FILE             re-verify a generated file; exit code 1 on a fault
//   fill_levelgen --help
//
// Output (DIR/levels.json), readable JSON:
//   {
//     "worlds": [
//       {"uId": 1, "type": "world1", "levelCount": 20, "unlockCoins": 20,
//        "size": [3, 4], "features": ["plain"],
//        "levels": [{"uId": 1, "config": "<level record text>"}, ...]},
//       ...
//     ],
//     "seed": 1
//   }
// - uId of a world: 1..22, the section id; type: "world" + uId, the key its levels carry.
// - levelCount: the number of levels listed; unlockCoins: the world's unlock price in coins.
// - size: smallest and largest board side in the world; features: the special cells its
//   levels use ("plain" for none, else any of "blocked", "crossing", "portal").
// - Level uIds run 1..1370 without gaps in play order (world 1 first), so any id range
//   names existing levels. config is the level record's text form, its answer a path that
//   the fill solver returns for it.
// - Levels grow harder within and across worlds: board side, then the count of special
//   cells, then the solver's backtrack count.
// Generation is deterministic for a seed. No two levels share a record apart from answer.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/common/ToolCommon.h"
#include "tools/fill_levelgen/LevelGenerator.h"

namespace {

using fill_levelgen::Budgets;
using fill_levelgen::GeneratedLevel;
using fill_levelgen::LevelShape;
using fill_levelgen::Rng;

struct WorldPlan {
  int id;
  int count;
  int unlockCoins;
  std::vector<std::string> features;
  LevelShape first;  // shape of the world's first level
  LevelShape last;   // shape of its last level; the levels between step evenly
};

const std::vector<WorldPlan>& Plans() {
  using F = std::vector<std::string>;
  const F plain{"plain"}, blocked{"blocked"}, crossing{"crossing"}, crossingBlocked{"blocked", "crossing"},
      portal{"portal"}, portalBlocked{"blocked", "portal"}, mixed{"blocked", "crossing", "portal"};
  // first/last: {size, blocks, crossings, portal pairs}
  static const std::vector<WorldPlan> plans = {
      {1, 20, 20, plain, {3, 0, 0, 0}, {4, 0, 0, 0}},
      {2, 30, 10, plain, {5, 0, 0, 0}, {6, 0, 0, 0}},
      {3, 40, 30, plain, {6, 0, 0, 0}, {7, 0, 0, 0}},
      {4, 40, 50, blocked, {5, 1, 0, 0}, {6, 3, 0, 0}},
      {5, 20, 70, blocked, {6, 2, 0, 0}, {6, 4, 0, 0}},
      {6, 20, 90, blocked, {7, 3, 0, 0}, {7, 5, 0, 0}},
      {7, 40, 100, blocked, {7, 4, 0, 0}, {8, 7, 0, 0}},
      {8, 50, 120, crossing, {5, 0, 1, 0}, {6, 0, 2, 0}},
      {9, 60, 140, crossingBlocked, {6, 1, 1, 0}, {7, 4, 2, 0}},
      {10, 60, 150, portal, {5, 0, 0, 1}, {6, 0, 0, 2}},
      {11, 50, 180, portalBlocked, {6, 1, 0, 1}, {7, 4, 0, 2}},
      {12, 40, 200, mixed, {7, 2, 1, 1}, {7, 4, 1, 1}},
      {13, 60, 220, mixed, {7, 3, 1, 1}, {7, 5, 2, 2}},
      {14, 60, 240, mixed, {7, 3, 1, 1}, {8, 5, 2, 2}},
      {15, 80, 300, mixed, {8, 3, 1, 1}, {8, 6, 2, 2}},
      {16, 100, 400, mixed, {8, 4, 1, 1}, {9, 6, 2, 2}},
      {17, 100, 580, mixed, {8, 4, 2, 1}, {9, 7, 3, 2}},
      {18, 100, 880, mixed, {9, 4, 2, 1}, {9, 8, 3, 3}},
      {19, 100, 1180, mixed, {9, 5, 2, 2}, {10, 8, 3, 3}},
      {20, 100, 1680, mixed, {9, 5, 2, 2}, {10, 9, 4, 3}},
      {21, 100, 2680, mixed, {10, 6, 2, 2}, {10, 10, 4, 3}},
      {22, 100, 4680, mixed, {10, 7, 3, 3}, {10, 12, 5, 4}},
  };
  return plans;
}

int Step(int first, int last, int index, int count) {
  int value = first + (last - first + 1) * index / count;
  return value > last ? last : value;
}

LevelShape ShapeAt(const WorldPlan& plan, int index) {
  return {Step(plan.first.size, plan.last.size, index, plan.count),
          Step(plan.first.blocks, plan.last.blocks, index, plan.count),
          Step(plan.first.crosses, plan.last.crosses, index, plan.count),
          Step(plan.first.pairs, plan.last.pairs, index, plan.count)};
}

std::string Key(FillGraphBuilder record) {
  record.answer.clear();
  return record.ToText();
}

struct World {
  const WorldPlan* plan;
  std::vector<GeneratedLevel> levels;
};

// A seed for one job, mixed from the run's seed and the job's coordinates (SplitMix64).
uint64_t JobSeed(uint64_t seed, uint64_t a, uint64_t b, uint64_t c) {
  uint64_t x = seed;
  for (uint64_t part : {a, b, c}) {
    x += 0x9E3779B97F4A7C15ULL + part;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
    x ^= x >> 31;
  }
  return x;
}

// Plain boards differ only by their start: every start of a side that the solver can
// fill, in a seeded order.
std::vector<GeneratedLevel> PlainStarts(int size, uint64_t seed, const Budgets& budgets) {
  Rng rng(JobSeed(seed, 0, static_cast<uint64_t>(size), 0));
  std::vector<int> starts;
  for (int cell = 0; cell < size * size; ++cell) {
    // odd sides: a path alternates colours, so it starts on the larger colour
    if (size % 2 == 1 && (cell / size + cell % size) % 2 == 1) continue;
    starts.push_back(cell);
  }
  rng.Shuffle(starts);
  std::vector<GeneratedLevel> pool;
  for (int start : starts) {
    GeneratedLevel level;
    level.record.length = size;
    level.record.start = start;
    level.shape = {size, 0, 0, 0};
    FillSolveStats stats;
    level.record.answer = fill_levelgen::SolveRecord(level.record, budgets.solverSteps, &stats);
    if (level.record.answer.empty()) continue;
    level.solverSteps = stats.steps;
    level.solverBacktracks = stats.backtracks;
    pool.push_back(std::move(level));
  }
  return pool;
}

// One level of a world: its shape, tried with fewer blocked cells should it not come out.
std::optional<GeneratedLevel> MakeJob(const WorldPlan& plan, int index, uint64_t seed, uint64_t round,
                                      const Budgets& budgets, const std::set<std::string>* taken) {
  LevelShape shape = ShapeAt(plan, index);
  Rng rng(JobSeed(seed, static_cast<uint64_t>(plan.id), static_cast<uint64_t>(index), round));
  for (int tries = 0; tries < 6; ++tries) {
    LevelShape tried = shape;
    tried.blocks = std::max(0, shape.blocks - tries / 2);
    auto level = fill_levelgen::MakeLevel(tried, rng, budgets, [&](const FillGraphBuilder& r) {
      return taken == nullptr || !taken->count(Key(r));
    });
    if (level) return level;
  }
  return std::nullopt;
}

// Levels are made in parallel, each from its own seed, then taken in play order; a level
// whose record an earlier level already has is made again from its next seed. The result
// depends on the seed only, not on the number of threads.
bool Generate(uint64_t seed, std::vector<World>* worlds) {
  Budgets budgets;
  const auto& plans = Plans();
  struct Job {
    const WorldPlan* plan;
    int index;
    std::optional<GeneratedLevel> level;
  };
  std::vector<Job> jobs;
  for (const WorldPlan& plan : plans) {
    if (plan.features == std::vector<std::string>{"plain"}) continue;
    for (int i = 0; i < plan.count; ++i) jobs.push_back({&plan, i, std::nullopt});
  }
  // Largest boards first, so the slow jobs do not come last.
  std::vector<size_t> order(jobs.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = jobs.size() - 1 - i;
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t k; (k = next.fetch_add(1)) < order.size();) {
      Job& job = jobs[order[k]];
      job.level = MakeJob(*job.plan, job.index, seed, 0, budgets, nullptr);
    }
  };
  unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(work);
  for (std::thread& t : pool) t.join();

  std::map<int, std::vector<GeneratedLevel>> plainPools;
  std::set<std::string> seen;
  bool ok = true;
  size_t j = 0;
  for (const WorldPlan& plan : plans) {
    World world{&plan, {}};
    if (plan.features == std::vector<std::string>{"plain"}) {
      for (int size = plan.first.size; size <= plan.last.size; ++size) {
        if (!plainPools.count(size)) plainPools[size] = PlainStarts(size, seed, budgets);
        auto& pool = plainPools[size];
        while (!pool.empty() && static_cast<int>(world.levels.size()) < plan.count) {
          seen.insert(Key(pool.back().record));
          world.levels.push_back(std::move(pool.back()));
          pool.pop_back();
        }
      }
    } else {
      for (int i = 0; i < plan.count; ++i, ++j) {
        std::optional<GeneratedLevel>& level = jobs[j].level;
        for (uint64_t round = 1; level && seen.count(Key(level->record)) && round < 50; ++round) {
          level = MakeJob(plan, i, seed, round, budgets, &seen);
        }
        if (!level || seen.count(Key(level->record))) {
          std::fprintf(stderr, "world %d level %d: no level for size %d\n", plan.id, i + 1, ShapeAt(plan, i).size);
          ok = false;
          continue;
        }
        seen.insert(Key(level->record));
        world.levels.push_back(std::move(*level));
      }
    }
    if (static_cast<int>(world.levels.size()) != plan.count) {
      std::fprintf(stderr, "world %d: %zu of %d levels\n", plan.id, world.levels.size(), plan.count);
      ok = false;
    }
    std::stable_sort(world.levels.begin(), world.levels.end(), [](const GeneratedLevel& a, const GeneratedLevel& b) {
      if (a.shape.size != b.shape.size) return a.shape.size < b.shape.size;
      if (a.shape.specials() != b.shape.specials()) return a.shape.specials() < b.shape.specials();
      return a.solverBacktracks < b.solverBacktracks;
    });
    worlds->push_back(std::move(world));
  }
  return ok;
}

std::string Quote(const std::string& text) { return nlohmann::json(text).dump(); }

std::string Render(const std::vector<World>& worlds, uint64_t seed) {
  std::ostringstream out;
  out << "{\n  \"worlds\": [\n";
  int uId = 0;
  for (size_t w = 0; w < worlds.size(); ++w) {
    const World& world = worlds[w];
    int lo = 1000, hi = 0;
    for (const GeneratedLevel& level : world.levels) {
      lo = std::min(lo, level.record.length);
      hi = std::max(hi, level.record.length);
    }
    out << "    {\n      \"uId\": " << world.plan->id << ",\n      \"type\": \"world" << world.plan->id
        << "\",\n      \"levelCount\": " << world.levels.size() << ",\n      \"unlockCoins\": "
        << world.plan->unlockCoins << ",\n      \"size\": [" << lo << ", " << hi << "],\n      \"features\": [";
    for (size_t f = 0; f < world.plan->features.size(); ++f) {
      out << (f ? ", " : "") << Quote(world.plan->features[f]);
    }
    out << "],\n      \"levels\": [\n";
    for (size_t i = 0; i < world.levels.size(); ++i) {
      out << "        {\"uId\": " << ++uId << ", \"config\": " << Quote(world.levels[i].record.ToText()) << "}"
          << (i + 1 < world.levels.size() ? "," : "") << "\n";
    }
    out << "      ]\n    }" << (w + 1 < worlds.size() ? "," : "") << "\n";
  }
  out << "  ],\n  \"seed\": " << seed << "\n}\n";
  return out.str();
}

// Re-verifies a generated file: format, counts, unique ids and records, canonical record
// text, and that each answer is the solver's path and fills its board.
int Check(const std::string& file) {
  std::string why;
  const std::optional<std::string> text = tool::ReadWholeFile(file, &why);
  if (!text) {
    std::fprintf(stderr, "cannot read %s: it %s\n", file.c_str(), why.c_str());
    return 1;
  }
  nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("worlds") || !doc["worlds"].is_array()) {
    std::fprintf(stderr, "%s: not a levels file\n", file.c_str());
    return 1;
  }
  int faults = 0, levels = 0;
  auto fault = [&](const std::string& what) {
    if (++faults <= 20) std::fprintf(stderr, "%s\n", what.c_str());
  };
  std::set<int> ids;
  std::set<std::string> records;
  const auto& plans = Plans();
  const auto& worlds = doc["worlds"];
  if (worlds.size() != plans.size()) fault("expected " + std::to_string(plans.size()) + " worlds");
  for (size_t w = 0; w < worlds.size(); ++w) {
    const auto& world = worlds[w];
    if (!world.is_object() || !world.contains("levels") || !world["levels"].is_array() ||
        !world.value("levelCount", nlohmann::json()).is_number_integer()) {
      fault("world " + std::to_string(w + 1) + ": malformed");
      continue;
    }
    const auto& list = world["levels"];
    int count = world["levelCount"].get<int>();
    if (count != static_cast<int>(list.size())) fault("world " + std::to_string(w + 1) + ": levelCount differs from its levels");
    if (w < plans.size() && count != plans[w].count) fault("world " + std::to_string(w + 1) + ": wrong level count");
    for (const auto& level : list) {
      ++levels;
      if (!level.is_object() || !level.value("uId", nlohmann::json()).is_number_integer() ||
          !level.value("config", nlohmann::json()).is_string()) {
        fault("malformed level in world " + std::to_string(w + 1));
        continue;
      }
      int id = level["uId"].get<int>();
      std::string where = "level " + std::to_string(id) + ": ";
      if (!ids.insert(id).second) fault(where + "duplicate uId");
      std::string config = level["config"].get<std::string>();
      std::string error;
      std::optional<FillGraphBuilder> record = FillGraphBuilder::FromText(config, &error);
      if (!record) {
        fault(where + error);
        continue;
      }
      if (record->ToText() != config) fault(where + "record text is not in canonical form");
      if (!records.insert(Key(*record)).second) fault(where + "duplicate record");
      if (record->answer.empty()) fault(where + "no answer");
      std::string bad = fill_levelgen::CheckPath(*record, record->answer);
      if (!bad.empty()) fault(where + "answer invalid: " + bad);
      FillSolveStats stats;
      std::vector<int32_t> solved = fill_levelgen::SolveRecord(*record, 50'000'000, &stats);
      if (solved != record->answer) fault(where + "answer is not the solver's path");
    }
  }
  for (int id = 1; id <= levels; ++id) {
    if (!ids.count(id)) {
      fault("level uIds are not 1.." + std::to_string(levels));
      break;
    }
  }
  if (faults > 0) {
    std::fprintf(stderr, "%s: %d fault(s) in %d levels\n", file.c_str(), faults, levels);
    return 1;
  }
  std::printf("%s: %d levels in %zu worlds OK\n", file.c_str(), levels, worlds.size());
  return 0;
}

void Usage() {
  std::printf(
      "usage: fill_levelgen [--seed N] [--out DIR]   (N from 0 to 4294967295)\n"
      "       fill_levelgen --check FILE\n"
      "Generates the fill levels into DIR/levels.json (defaults: seed 1, DIR content/fill),\n"
      "or re-verifies a generated file.\n");
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t seed = 1;
  std::string out = "content/fill";
  std::string check;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (arg == "--help" || arg == "-h") {
      Usage();
      return 0;
    } else if (arg == "--seed") {
      const char* v = value();
      long long n = 0;
      if (v == nullptr || !tool::ParseWhole(v, 0, 4294967295LL, n)) {
        std::fprintf(stderr, "--seed needs a non-negative integer (0 to 4294967295)%s%s%s\n", v ? ", not '" : "",
                     v ? v : "", v ? "'" : "");
        return 2;
      }
      seed = static_cast<uint64_t>(n);
    } else if (arg == "--out") {
      const char* v = value();
      if (v == nullptr) {
        std::fprintf(stderr, "--out needs a folder\n");
        return 2;
      }
      out = v;
    } else if (arg == "--check") {
      const char* v = value();
      if (v == nullptr) {
        std::fprintf(stderr, "--check needs a file\n");
        return 2;
      }
      check = v;
    } else {
      std::fprintf(stderr, "unknown argument %s\n", arg.c_str());
      Usage();
      return 2;
    }
  }
  if (!check.empty()) {
    const int code = Check(check);
    return tool::FlushStdout("fill_levelgen: ") ? code : 1;
  }
  const std::string path = (std::filesystem::path(out) / "levels.json").string();
  if (tool::OutputRefused("fill_levelgen", path, tool::OutputFileProblem(path, true))) return 2;

  auto began = std::chrono::steady_clock::now();
  std::vector<World> worlds;
  bool complete = Generate(seed, &worlds);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();

  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << Render(worlds, seed);
  file.close();
  if (!file) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  size_t total = 0;
  int uId = 0;
  for (const World& world : worlds) {
    struct Span {
      int lo = 1 << 30, hi = 0;
      void Add(int v) { lo = std::min(lo, v), hi = std::max(hi, v); }
    } side, blocks, crosses, pairs, backtracks;
    for (const GeneratedLevel& level : world.levels) {
      side.Add(level.record.length);
      blocks.Add(static_cast<int>(level.record.unfill.size()));
      crosses.Add(static_cast<int>(level.record.cross.size()));
      pairs.Add(static_cast<int>(level.record.hole.size() / 2));
      backtracks.Add(static_cast<int>(level.solverBacktracks));
    }
    total += world.levels.size();
    std::printf("world %2d: %3zu levels (uId %4d-%4d), side %2d-%2d, blocked %2d-%2d, crossings %d-%d, "
                "portal pairs %d-%d, solver backtracks %d-%d\n",
                world.plan->id, world.levels.size(), uId + 1, uId + static_cast<int>(world.levels.size()), side.lo,
                side.hi, blocks.lo, blocks.hi, crosses.lo, crosses.hi, pairs.lo, pairs.hi, backtracks.lo, backtracks.hi);
    uId += static_cast<int>(world.levels.size());
  }
  std::printf("%zu levels written to %s in %.2f s\n", total, path.c_str(), seconds);
  if (!tool::FlushStdout("fill_levelgen: ")) return 1;
  return complete ? 0 : 1;
}
