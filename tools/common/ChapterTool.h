// What the shape modules' level generators (blocks_levelgen, tangram_levelgen) share: the
// --check of a chapter file and the chapter text written one level per line.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>

#include <nlohmann/json.hpp>

#include "tools/common/ToolCommon.h"

namespace tool {

// The deepest nesting of arrays and objects a chapter text may have (a chapter needs 4).
inline constexpr int kMaxChapterDepth = 16;

// Why `text` is not a chapter's JSON form ("" when it is one): nested deeper than
// kMaxChapterDepth, not JSON, or not an object with a "levels" list.
inline std::string ChapterShapeProblem(const std::string& text) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  if (deepest > kMaxChapterDepth) return "it is nested " + std::to_string(deepest) + " deep (a chapter is at most " +
                                         std::to_string(kMaxChapterDepth) + ")";
  const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded()) return "it is not JSON";
  if (!doc.is_object() || !doc.contains("levels") || !doc["levels"].is_array())
    return "it is not a chapter (an object with a \"levels\" list)";
  return {};
}

// Reads the chapter file at `path` with `parse(text, &error)` and prints one line per level,
// "level <i>: <pieces(level)> pieces ok" or "level <i>: <validate(level)>", then
// "<n> levels, <bad> bad". 1 when a level is bad, the chapter holds no level or the file does
// not read (too large, not a chapter: "<tool>: <path> does not read: <error>" on standard
// error) or standard output cannot be written, else 0.
template <class Parse, class Validate, class Pieces>
int CheckChapterFile(const char* tool, const std::string& path, Parse parse, Validate validate, Pieces pieces) {
  std::string error;
  const auto text = ReadWholeFile(path, &error);
  if (text) error = ChapterShapeProblem(*text);
  auto chapter = text && error.empty() ? parse(*text, &error) : nullptr;
  if (!text || !chapter) {
    std::fprintf(stderr, "%s: %s does not read: %s\n", tool, path.c_str(), error.c_str());
    return 1;
  }
  if (chapter->levels.empty()) {
    std::fprintf(stderr, "%s: %s holds no level\n", tool, path.c_str());
    std::printf("0 levels, 0 bad\n");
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
  if (!FlushStdout((std::string(tool) + ": ").c_str())) return 1;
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
