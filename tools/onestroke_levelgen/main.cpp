// onestroke_levelgen: makes the shipped one-stroke chapters with the seeded generator and checks
// every level by replaying its solution through the module's move rules.
#include <cstdio>
#include <string>
#include <vector>

#include "puzzles/flow_onestroke/onestroke/rules/OneStrokeGenerator.h"
#include "puzzles/flow_onestroke/onestroke/rules/OneStrokePlay.h"
#include "tools/common/ToolCommon.h"

namespace {

// Builds one chapter of twelve levels from a fixed table of generator options and writes it as
// JSON. main takes each row of Plan in turn, derives a seed for it, generates the level, replays
// its solution and only then adds it to the chapter. The text is written after the last level has
// passed, so a failure part way writes no chapter. Reports go to standard error, which keeps
// standard output free for the JSON.
const char* kHelp =
    "usage: onestroke_levelgen [--seed N] [--chapter 1|2] [--out FILE]\n"
    "Makes one chapter of one-stroke levels with seed N (0 to 4294967295, default 1). Chapter 1:\n"
    "plain strokes (levels 0-3), lines to pass twice (4-7), one-way lines (8-11). Chapter 2: wormholes (0-3),\n"
    "triggers (4-7), everything mixed (8-11). Level i is made from seed N * 1000 + chapter * 100 + i.\n"
    "  --out FILE   write the chapter JSON there (default: standard output)\n"
    "Output on standard error, one line per level:\n"
    "  level <index> strokes <n> nodes <n> parallel <0|1> oneway <0|1> wormhole <0|1> trigger <0|1>\n"
    "then \"ok <count> levels\". Exit status 0 on success, 1 when a level cannot be made or fails\n"
    "its replay, 2 on bad arguments.\n";

// A row's position is the level's index, which also enters its seed, so inserting or moving a row
// changes the levels after it.
std::vector<OneStrokeGenOptions> Plan(int chapter) {
  std::vector<OneStrokeGenOptions> p;
  // For example, add(14, false, 3, 0, 2) asks for 14 strokes, no line to pass twice, 3 one-way
  // lines, no wormhole and 2 triggers.
  auto add = [&p](int strokes, bool parallel, int oneWay, int holes, int triggers) {
    p.push_back({strokes, parallel, oneWay, holes, triggers});
  };
  if (chapter == 1) {
    add(4, false, 0, 0, 0), add(7, false, 0, 0, 0), add(10, false, 0, 0, 0), add(13, false, 0, 0, 0);
    add(6, true, 0, 0, 0), add(9, true, 0, 0, 0), add(12, true, 0, 0, 0), add(15, true, 0, 0, 0);
    add(6, false, 1, 0, 0), add(9, false, 2, 0, 0), add(12, true, 2, 0, 0), add(15, true, 3, 0, 0);
  } else {
    add(6, false, 0, 1, 0), add(9, false, 0, 1, 0), add(11, true, 0, 1, 0), add(14, false, 1, 2, 0);
    add(7, false, 1, 0, 1), add(9, false, 2, 0, 1), add(12, true, 2, 0, 1), add(14, false, 3, 0, 2);
    add(12, true, 2, 1, 1), add(14, true, 3, 1, 1), add(16, false, 3, 2, 1), add(18, true, 4, 1, 2);
  }
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  long seed = 1, chapter = 1;
  std::string out;
  const tool::ArgResult args = tool::ReadArgs(
      argc, argv,
      {tool::SeedFlag("--seed", seed), tool::WholeFlag("--chapter", chapter, 1, 2), tool::OutFileFlag("--out", out)});
  if (args.status == tool::ArgStatus::kHelp) return std::fputs(kHelp, stdout), 0;
  tool::PrintBadValue("onestroke_levelgen", args);
  if (args.status != tool::ArgStatus::kDone) return std::fputs(kHelp, stderr), 2;
  OneStrokeChapterData c;
  c.chapterIndex = static_cast<int32_t>(chapter);
  const std::vector<OneStrokeGenOptions> plan = Plan(static_cast<int>(chapter));
  for (size_t i = 0; i < plan.size(); ++i) {
    // Seed 1, chapter 2, level 3 gives 1203. The part below the thousands is at most 211, so
    // neighbouring seeds share no level seed until the cast to 32 bits wraps large values.
    const uint32_t s = static_cast<uint32_t>(seed * 1000 + chapter * 100 + static_cast<long>(i));
    auto level = GenerateOneStrokeLevel(s, plan[i], static_cast<int>(i));
    if (!level) return std::fprintf(stderr, "level %zu could not be made\n", i), 1;
    if (const std::string e = onestroke::ReplaySolution(*level); !e.empty())
      return std::fprintf(stderr, "level %zu fails its replay: %s\n", i, e.c_str()), 1;
    // Loaded only to read the feature flags for the report line; nothing of it enters the chapter.
    OneStrokePlay p;
    p.load(*level);
    std::fprintf(stderr, "level %zu strokes %zu nodes %zu parallel %d oneway %d wormhole %d trigger %d\n", i,
                 level->steps.size() - 1, level->nodes.size(), p.moreThanOneLine, p.hasDirectionLine, p.hasWormHole,
                 p.hasTrigger);
    // The move empties level, so it has to follow the replay and the report.
    c.levels.push_back(std::move(*level));
  }
  const std::string text = onestroke::ChapterText(c) + "\n";
  if (tool::WriteOutput("", out, text)) return 1;
  std::fprintf(stderr, "ok %zu levels\n", c.levels.size());
  return 0;
}
