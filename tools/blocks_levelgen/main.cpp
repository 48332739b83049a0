// blocks_levelgen: makes one chapter of blocks levels with the blocks level generator.
//
// Usage: blocks_levelgen --chapter N --seed S --from A --to B [--shape K] [--out FILE]
//        blocks_levelgen --check FILE
// Writes the chapter's text form - {"chapterIndex":N,"levels":[{"cellsStatusArray":[...]},
// ...]} with one level per line - to FILE (standard output without --out). Level i of the
// 50 asks for A + (B - A) * i / 49 pieces (rounded down), so the piece count grows from A
// to B; every level draws its own outline unless --shape K is given. The same arguments
// always give the same file. --check reads a chapter file and prints one line per level,
// "level <i>: <pieces> pieces ok" or "level <i>: <reason>", then "<n> levels, <bad> bad";
// the exit status is 1 when a level is bad or the file does not read, 2 for bad arguments.
#include <cstdio>
#include <string>

#include "puzzles/shapes/blocks/rules/BlocksLevelGenerator.h"
#include "puzzles/shapes/blocks/rules/BlocksRecords.h"
#include "puzzles/shapes/common/ShapeRandom.h"
#include "tools/common/ChapterTool.h"

namespace {

const char* kHelp =
    "Usage: blocks_levelgen --chapter N --seed S --from A --to B [--shape K] [--out FILE]\n"
    "       blocks_levelgen --check FILE\n"
    "Makes a chapter of 50 blocks levels; level i asks for A + (B - A) * i / 49 pieces.\n"
    "Output: the chapter's JSON text form, one level per line:\n"
    "  {\"chapterIndex\":N,\"levels\":[\n  {\"cellsStatusArray\":[...]},\n  ...]}\n"
    "--chapter N from 0 to 1000000, --seed S from 0 to 2147483647, 1 <= A <= B <= 18.\n"
    "--shape K uses board outline K (0..10) for every level; without it each level draws one.\n"
    "--check FILE prints \"level <i>: <pieces> pieces ok\" or \"level <i>: <reason>\" per level and\n"
    "\"<n> levels, <bad> bad\"; exit status 1 when a level is bad, 2 for bad arguments.\n";

int Check(const std::string& path) {
  return tool::CheckChapterFile(
      "blocks_levelgen", path, [](const std::string& text, std::string* error) { return blocks::ParseChapter(text, error); },
      [](const auto& level) { return blocks::ValidateLevel(level); },
      [](const auto& level) { return BlocksLevelGenerator::generatePieceData(level).size(); });
}

}  // namespace

int main(int argc, char** argv) {
  int chapter = -1, seed = -1, from = -1, to = -1, shape = -1;
  std::string out, check;
  const tool::ArgResult args =
      tool::ReadArgs(argc, argv,
                     {tool::WholeFlag("--chapter", chapter, 0, 1000000), tool::WholeFlag("--seed", seed, 0, 2147483647),
                      tool::WholeFlag("--from", from, 1, 18), tool::WholeFlag("--to", to, 1, 18),
                      tool::WholeFlag("--shape", shape, 0, 10), tool::OutFileFlag("--out", out),
                      tool::TextFlag("--check", check)});
  if (const auto code = tool::HelpOrFail(args, "blocks_levelgen", kHelp)) return *code;
  if (!check.empty()) return Check(check);
  if (chapter < 0 || seed < 0 || from < 1 || to < from || to > 18) {
    std::fprintf(stderr, "blocks_levelgen: --chapter, --seed and 1 <= --from <= --to <= 18 are needed\n%s",
                 kHelp);
    return 2;
  }
  BlocksLevelGenerator generator(ShapeRandom::Seeded(static_cast<uint32_t>(seed)));
  generator.oriShap = shape;
  std::string text = "{\"chapterIndex\":" + std::to_string(chapter) + ",\"levels\":[";
  for (int i = 0; i < BlocksLevelGenerator::kLevelsPerRequest; ++i) {
    generator.spliteCount = from + (to - from) * i / (BlocksLevelGenerator::kLevelsPerRequest - 1);
    BlocksLevelData level;
    if (!generator.generate(level)) {
      std::fprintf(stderr, "blocks_levelgen: level %d: %s\n", i, generator.error().c_str());
      return 1;
    }
    BlocksChapterData one;
    one.levels.push_back(level);
    tool::AppendLevelLine(text, i, blocks::ChapterText(one));
  }
  text += "]}\n";
  return tool::WriteOutput("blocks_levelgen: ", out, text);
}
