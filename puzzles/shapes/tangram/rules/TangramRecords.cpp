#include "puzzles/shapes/tangram/rules/TangramRecords.h"

#include <exception>

#include "data/prefs/JsonHelper.h"

namespace tangram {

std::shared_ptr<TangramChapterData> ParseChapter(const std::string& text, std::string* error) {
  try {
    auto chapter = JsonHelper::Parse<TangramChapterData>(text);
    if (!chapter && error) *error = "no chapter";
    return chapter;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}

std::string ChapterText(const TangramChapterData& chapter) { return JsonHelper::SerializeObject(chapter); }

int CellsOf(const LevelData& level) { return level.cellCount > 0 ? level.cellCount : 10; }

}  // namespace tangram
