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
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include "puzzles/shapes/blocks/rules/BlocksLevelGenerator.h"
#include "puzzles/shapes/blocks/rules/BlocksRecords.h"
#include "puzzles/shapes/common/ShapeRandom.h"

namespace {

const char* kHelp =
    "Usage: blocks_levelgen --chapter N --seed S --from A --to B [--shape K] [--out FILE]\n"
    "       blocks_levelgen --check FILE\n"
    "Makes a chapter of 50 blocks levels; level i asks for A + (B - A) * i / 49 pieces.\n"
    "Output: the chapter's JSON text form, one level per line:\n"
    "  {\"chapterIndex\":N,\"levels\":[\n  {\"cellsStatusArray\":[...]},\n  ...]}\n"
    "--shape K uses board outline K (0..10) for every level; without it each level draws one.\n"
    "--check FILE prints \"level <i>: <pieces> pieces ok\" or \"level <i>: <reason>\" per level and\n"
    "\"<n> levels, <bad> bad\"; exit status 1 when a level is bad, 2 for bad arguments.\n";

bool ParseInt(const char* text, int& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!end || *end || end == text) return false;
  out = static_cast<int>(v);
  return true;
}

int Check(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto chapter = blocks::ParseChapter(text.str(), &error);
  if (!in || !chapter) {
    std::fprintf(stderr, "blocks_levelgen: %s does not read: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  int bad = 0;
  for (size_t i = 0; i < chapter->levels.size(); ++i) {
    const std::string why = blocks::ValidateLevel(chapter->levels[i]);
    if (why.empty()) {
      std::printf("level %zu: %zu pieces ok\n", i,
                  BlocksLevelGenerator::generatePieceData(chapter->levels[i]).size());
    } else {
      ++bad;
      std::printf("level %zu: %s\n", i, why.c_str());
    }
  }
  std::printf("%zu levels, %d bad\n", chapter->levels.size(), bad);
  return bad ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  int chapter = -1, seed = -1, from = -1, to = -1, shape = -1;
  std::string out, check;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    auto value = [&](int& v) { return i + 1 < argc && ParseInt(argv[++i], v); };
    if (a == "--help" || a == "-h") {
      std::fputs(kHelp, stdout);
      return 0;
    } else if (a == "--chapter") {
      if (!value(chapter)) return std::fputs(kHelp, stderr), 2;
    } else if (a == "--seed") {
      if (!value(seed)) return std::fputs(kHelp, stderr), 2;
    } else if (a == "--from") {
      if (!value(from)) return std::fputs(kHelp, stderr), 2;
    } else if (a == "--to") {
      if (!value(to)) return std::fputs(kHelp, stderr), 2;
    } else if (a == "--shape") {
      if (!value(shape)) return std::fputs(kHelp, stderr), 2;
    } else if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--check" && i + 1 < argc) {
      check = argv[++i];
    } else {
      std::fprintf(stderr, "blocks_levelgen: unknown argument %s\n%s", a.c_str(), kHelp);
      return 2;
    }
  }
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
    const std::string levelText = blocks::ChapterText(one);  // {"chapterIndex":0,"levels":[{...}]}
    const size_t open = levelText.find("[{");
    text += (i ? ",\n" : "\n") + levelText.substr(open + 1, levelText.size() - open - 3);
  }
  text += "]}\n";
  if (out.empty()) {
    std::fputs(text.c_str(), stdout);
    return 0;
  }
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  file << text;
  if (!file) {
    std::fprintf(stderr, "blocks_levelgen: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
