// tangram_levelgen: makes one chapter of tangram levels with the tangram level generator and
// ships only the levels that pass the level check.
//
// Usage: tangram_levelgen --chapter N --seed S --from A --to B [--levels L] [--out FILE]
//        tangram_levelgen --check FILE
// Writes the chapter's text form - {"chapterIndex":N,"levels":[{"pieces":[...],
// "obstaclePieces":[],"cellCount":10}, ...]} with one level per line - to FILE (standard
// output without --out). Level i of the L (default 50) asks for A + (B - A) * i / (L - 1)
// pieces (rounded down). Each piece count is one generator request of 200 levels, seeded
// from S and the count; its levels are checked in order (tangram::ValidateShippedLevel: sound,
// no piece thinner than half a cell) and the passing ones are used, leaving out a level whose
// pieces repeat an earlier level's (also turned or mirrored), so the same arguments always
// give the same file. A request that
// yields too few passing levels fails with exit status 1. --check reads a chapter file and
// prints "level <i>: <pieces> pieces ok" or "level <i>: <reason>" per level, then
// "<n> levels, <bad> bad"; the exit status is 1 when a level is bad or the file does not
// read, 2 for bad arguments.
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "puzzles/shapes/tangram/rules/TangramLevelCheck.h"
#include "puzzles/shapes/tangram/rules/TangramLevelGenerator.h"
#include "puzzles/shapes/tangram/rules/TangramRecords.h"
#include "tools/common/ChapterTool.h"

namespace {

const char* kHelp =
    "Usage: tangram_levelgen --chapter N --seed S --from A --to B [--levels L] [--out FILE]\n"
    "       tangram_levelgen --check FILE\n"
    "Makes a chapter of L (default 50) tangram levels; level i asks for A + (B - A) * i / (L - 1)\n"
    "pieces (--chapter 0 to 1000000, --seed 0 to 2147483647, 1 <= A <= B <= 16, L 2 to 200).\n"
    "Only levels that pass the level check (pieces at their solution places cover the\n"
    "board without overlap or gap and each is accepted there; no piece thinner than half a cell)\n"
    "and repeat no earlier level's pieces (also turned or mirrored) are written.\n"
    "Output: the chapter's JSON text form, one level per line:\n"
    "  {\"chapterIndex\":N,\"levels\":[\n  {\"pieces\":[...],\"obstaclePieces\":[],\"cellCount\":10},\n  ...]}\n"
    "--check FILE prints \"level <i>: <pieces> pieces ok\" or \"level <i>: <reason>\" per level and\n"
    "\"<n> levels, <bad> bad\"; exit status 1 when a level is bad, 2 for bad arguments.\n";

int Check(const std::string& path) {
  return tool::CheckChapterFile(
      "tangram_levelgen", path, [](const std::string& text, std::string* error) { return tangram::ParseChapter(text, error); },
      [](const auto& level) {
        // The bounds first: the full check of a board two billion cells wide would not end.
        const std::string bounds = tangram::BoundsProblem(level);
        return bounds.empty() ? tangram::ValidateShippedLevel(level) : bounds;
      },
      [](const auto& level) { return level.pieces.size(); });
}

}  // namespace

int main(int argc, char** argv) {
  int chapter = -1, seed = -1, from = -1, to = -1, count = 50;
  std::string out, check;
  const tool::ArgResult args =
      tool::ReadArgs(argc, argv,
                     {tool::WholeFlag("--chapter", chapter, 0, 1000000), tool::WholeFlag("--seed", seed, 0, 2147483647),
                      tool::WholeFlag("--from", from, 1, 16), tool::WholeFlag("--to", to, 1, 16),
                      tool::WholeFlag("--levels", count, 2, 200), tool::OutFileFlag("--out", out),
                      tool::TextFlag("--check", check)});
  if (const auto code = tool::HelpOrFail(args, "tangram_levelgen", kHelp)) return *code;
  if (!check.empty()) return Check(check);
  if (chapter < 0 || seed < 0 || from < 1 || to < from || to > 16 || count < 2 || count > 200) {
    std::fprintf(stderr,
                 "tangram_levelgen: --chapter, --seed, 1 <= --from <= --to <= 16 and 2 <= --levels <= 200 are "
                 "needed\n%s",
                 kHelp);
    return 2;
  }
  std::map<int, std::vector<tangram::LevelData>> pools;
  std::map<int, size_t> used;
  std::set<std::string> shapes;
  std::string text = "{\"chapterIndex\":" + std::to_string(chapter) + ",\"levels\":[";
  for (int i = 0; i < count; ++i) {
    const int pieces = from + (to - from) * i / (count - 1);
    if (!pools.count(pieces)) {
      TangramLevelGenerator generator =
          TangramLevelGenerator::Seeded(static_cast<uint32_t>(seed) * 131u + static_cast<uint32_t>(pieces));
      TangramChapterData batch = generator.generate(pieces);
      if (!generator.error().empty())
        std::fprintf(stderr, "tangram_levelgen: %d pieces: %s\n", pieces, generator.error().c_str());
      auto& pool = pools[pieces];
      int rejected = 0;
      for (auto& level : batch.levels) {
        if (tangram::ValidateShippedLevel(level).empty()) {
          pool.push_back(std::move(level));
        } else {
          ++rejected;
        }
      }
      std::fprintf(stderr, "tangram_levelgen: %d pieces: %zu levels made, %d failed the check\n", pieces,
                   pool.size(), rejected);
    }
    auto& pool = pools[pieces];
    size_t& next = used[pieces];
    while (next < pool.size() && shapes.count(tangram::LevelShapeKey(pool[next]))) ++next;
    if (next >= pool.size()) {
      std::fprintf(stderr, "tangram_levelgen: level %d: too few sound levels of %d pieces\n", i, pieces);
      return 1;
    }
    TangramChapterData one;
    shapes.insert(tangram::LevelShapeKey(pool[next]));
    one.levels.push_back(pool[next++]);
    tool::AppendLevelLine(text, i, tangram::ChapterText(one));
  }
  text += "]}\n";
  return tool::WriteOutput("tangram_levelgen: ", out, text);
}
