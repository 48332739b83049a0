// tangram_levelgen: makes one chapter of tangram levels with the tangram level generator and
// ships only the levels that pass the level check.
//
// Usage: tangram_levelgen --chapter N --seed S --from A --to B [--levels L] [--out FILE]
//        tangram_levelgen --check FILE
// Writes the chapter's text form - {"chapterIndex":N,"levels":[{"pieces":[...],
// "obstaclePieces":[],"cellCount":10}, ...]} with one level per line - to FILE (standard
// output without --out). Level i of the L (default 50) asks for A + (B - A) * i / (L - 1)
// pieces (rounded down). Each piece count is one generator request of 200 levels, seeded
// from S and the count; its levels are checked in order (tangram::ValidateLevel) and the
// passing ones are used, so the same arguments always give the same file. A request that
// yields too few passing levels fails with exit status 1. --check reads a chapter file and
// prints "level <i>: <pieces> pieces ok" or "level <i>: <reason>" per level, then
// "<n> levels, <bad> bad"; the exit status is 1 when a level is bad or the file does not
// read, 2 for bad arguments.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "puzzles/shapes/tangram/rules/TangramLevelCheck.h"
#include "puzzles/shapes/tangram/rules/TangramLevelGenerator.h"
#include "puzzles/shapes/tangram/rules/TangramRecords.h"

namespace {

const char* kHelp =
    "Usage: tangram_levelgen --chapter N --seed S --from A --to B [--levels L] [--out FILE]\n"
    "       tangram_levelgen --check FILE\n"
    "Makes a chapter of L (default 50) tangram levels; level i asks for A + (B - A) * i / (L - 1)\n"
    "pieces. Only levels that pass the level check (pieces at their solution places cover the\n"
    "board without overlap or gap and each is accepted there) are written.\n"
    "Output: the chapter's JSON text form, one level per line:\n"
    "  {\"chapterIndex\":N,\"levels\":[\n  {\"pieces\":[...],\"obstaclePieces\":[],\"cellCount\":10},\n  ...]}\n"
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
  auto chapter = tangram::ParseChapter(text.str(), &error);
  if (!in || !chapter) {
    std::fprintf(stderr, "tangram_levelgen: %s does not read: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  int bad = 0;
  for (size_t i = 0; i < chapter->levels.size(); ++i) {
    const std::string why = tangram::ValidateLevel(chapter->levels[i]);
    if (why.empty()) {
      std::printf("level %zu: %zu pieces ok\n", i, chapter->levels[i].pieces.size());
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
  int chapter = -1, seed = -1, from = -1, to = -1, count = 50;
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
    } else if (a == "--levels") {
      if (!value(count)) return std::fputs(kHelp, stderr), 2;
    } else if (a == "--out" && i + 1 < argc) {
      out = argv[++i];
    } else if (a == "--check" && i + 1 < argc) {
      check = argv[++i];
    } else {
      std::fprintf(stderr, "tangram_levelgen: unknown argument %s\n%s", a.c_str(), kHelp);
      return 2;
    }
  }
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
        if (tangram::ValidateLevel(level).empty()) {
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
    if (next >= pool.size()) {
      std::fprintf(stderr, "tangram_levelgen: level %d: too few sound levels of %d pieces\n", i, pieces);
      return 1;
    }
    TangramChapterData one;
    one.levels.push_back(pool[next++]);
    const std::string levelText = tangram::ChapterText(one);
    const size_t open = levelText.find("[{");
    text += (i ? ",\n" : "\n") + levelText.substr(open + 1, levelText.size() - open - 3);
  }
  text += "]}\n";
  if (out.empty()) {
    std::fputs(text.c_str(), stdout);
  } else {
    std::ofstream f(out, std::ios::binary | std::ios::trunc);
    f << text;
    if (!f) {
      std::fprintf(stderr, "tangram_levelgen: cannot write %s\n", out.c_str());
      return 1;
    }
  }
  return 0;
}
