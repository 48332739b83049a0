// What the shape modules' level generators (blocks_levelgen, tangram_levelgen) share: the
// --check of a chapter file and the chapter text written one level per line.
#pragma once

#include <cstdio>
#include <string>

#include "tools/common/ToolCommon.h"

namespace tool {

// Reads the chapter file at `path` with `parse(text, &error)` and prints one line per level,
// "level <i>: <pieces(level)> pieces ok" or "level <i>: <validate(level)>", then
// "<n> levels, <bad> bad". 1 when a level is bad or the file does not read
// ("<tool>: <path> does not read: <error>" on standard error), else 0.
template <class Parse, class Validate, class Pieces>
int CheckChapterFile(const char* tool, const std::string& path, Parse parse, Validate validate, Pieces pieces) {
  const auto text = ReadWholeFile(path);
  std::string error;
  auto chapter = parse(text.value_or(std::string()), &error);
  if (!text || !chapter) {
    std::fprintf(stderr, "%s: %s does not read: %s\n", tool, path.c_str(), error.c_str());
    return 1;
  }
  int bad = 0;
  for (size_t i = 0; i < chapter->levels.size(); ++i) {
    const std::string why = validate(chapter->levels[i]);
    if (why.empty()) {
      std::printf("level %zu: %zu pieces ok\n", i, static_cast<size_t>(pieces(chapter->levels[i])));
    } else {
      ++bad;
      std::printf("level %zu: %s\n", i, why.c_str());
    }
  }
  std::printf("%zu levels, %d bad\n", chapter->levels.size(), bad);
  return bad ? 1 : 0;
}

// Appends level `index` to a chapter text opened with {"chapterIndex":N,"levels":[ on a line
// of its own; `oneLevelChapter` is the text of a chapter holding just that level,
// {"chapterIndex":0,"levels":[{...}]}.
inline void AppendLevelLine(std::string& text, int index, const std::string& oneLevelChapter) {
  const size_t open = oneLevelChapter.find("[{");
  text += (index ? ",\n" : "\n") + oneLevelChapter.substr(open + 1, oneLevelChapter.size() - open - 3);
}

}  // namespace tool
