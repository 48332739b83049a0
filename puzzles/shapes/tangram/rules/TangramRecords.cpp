/*
 * Reads chapter text into records, writes them back, and checks a level against fixed limits.
 * ParseChapter reports a failure as null plus a message and tests no bounds itself, so
 * BoundsProblem has to run before a level's indices are relied on. BoundsProblem stops at the
 * first fault it meets, taking the board first, then the pieces, then the obstacles.
 */
#include "puzzles/shapes/tangram/rules/TangramRecords.h"

#include <cmath>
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

std::string BoundsProblem(const LevelData& level) {
  if (level.cellCount < 0 || level.cellCount > kMaxCellCount)
    return "cellCount " + std::to_string(level.cellCount) + " is outside 0 to " + std::to_string(kMaxCellCount);
  if (level.pieces.size() > kMaxPieces || level.obstaclePieces.size() > kMaxPieces)
    return "more than " + std::to_string(kMaxPieces) + " pieces";
  // A cellCount of 0 passes the range test and counts as 10 here, which allows centre cells 0 to
  // 99.
  const int cells = CellsOf(level);
  // Corners are relative to the piece's centre cell, so this is a coarse limit of two board sides:
  // with 10 cells, 20 passes and 20.5 fails.
  const float reach = static_cast<float>(2 * cells);
  auto piece = [&](const TangramPieceData& p, const std::string& what) -> std::string {
    if (p.vertexs.size() < 3 || p.vertexs.size() > kMaxCorners)
      return what + " has " + std::to_string(p.vertexs.size()) + " corners (3 to " + std::to_string(kMaxCorners) + ")";
    for (const TangramVec3& v : p.vertexs)
      if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z) || std::fabs(v.x) > reach ||
          std::fabs(v.y) > reach)
        return what + " has a corner off the board";
    // An empty triangle list passes; the longest allowed has 192 indices.
    if (p.triangles.size() % 3 != 0 || p.triangles.size() > 3 * kMaxCorners)
      return what + " has a triangle list of " + std::to_string(p.triangles.size()) + " indices";
    for (int32_t t : p.triangles)
      if (t < 0 || static_cast<size_t>(t) >= p.vertexs.size()) return what + " names corner " + std::to_string(t);
    if (p.centerIndex < 0 || p.centerIndex >= cells * cells)
      return what + " has its centre cell " + std::to_string(p.centerIndex) + " off the board";
    return {};
  };
  for (size_t i = 0; i < level.pieces.size(); ++i)
    if (std::string why = piece(level.pieces[i], "piece " + std::to_string(i)); !why.empty()) return why;
  for (size_t i = 0; i < level.obstaclePieces.size(); ++i)
    if (std::string why = piece(level.obstaclePieces[i], "obstacle " + std::to_string(i)); !why.empty()) return why;
  return {};
}

}  // namespace tangram
