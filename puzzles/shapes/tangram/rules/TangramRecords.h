// Tangram level records: the chapter (one catalogue section), the level, the piece, and a
// list of chapters, with their JSON text form.
//
// Contract:
// - Lattice coordinates are in cells from the board's lower-left corner (x right, y up). A
//   piece's vertexs are relative to the centre of its centre cell (centerIndex = column +
//   row * cellCount), so stored corners are odd multiples of 0.5; triangles are index triples
//   into vertexs.
// - Text form (ParseChapter / ChapterText): chapter {"chapterIndex","levels"}, level
//   {"pieces","obstaclePieces","cellCount"}, piece {"vertexs","triangles","centerIndex"},
//   point {"x","y","z"}, in this order; no other field is written. A missing key keeps its
//   default (cellCount 0 = OLD_CELL_COUNT, absent lists empty); unknown keys are ignored.
// - The derived fields (maxCells, the shadow rectangle, horCells, verCells, isConcave,
//   concaveIndex, area, isObstacle) are working data and never stored.
// - LevelData lives in namespace tangram: another module owns a global record of that name.
// Includes nothing of the engine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct TangramVec3 {
  float x = 0, y = 0, z = 0;
  TangramVec3() = default;
  TangramVec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  TangramVec3 operator+(const TangramVec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  TangramVec3 operator-(const TangramVec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  TangramVec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  bool operator==(const TangramVec3& o) const { return x == o.x && y == o.y && z == o.z; }

  template <class V>
  void JsonFields(V& v) {
    v.Field("x", x);
    v.Field("y", y);
    v.Field("z", z);
  }
};

class TangramPieceData {
 public:
  bool isObstacle = false;
  std::vector<TangramVec3> vertexs;
  std::vector<int32_t> triangles;
  bool isConcave = false;
  int32_t concaveIndex = 0;
  int32_t centerIndex = 0;
  std::vector<TangramVec3> outRectangleVertexs;
  std::vector<int32_t> outRectangletriangles;
  int32_t horCells = 0;
  int32_t verCells = 0;
  float area = 0;

  bool getIsObstacle() const { return isObstacle; }
  void setIsObstacle(bool f) { isObstacle = f; }
  const std::vector<TangramVec3>& getVertexs() const { return vertexs; }
  void setVertexs(std::vector<TangramVec3> p) { vertexs = std::move(p); }
  const std::vector<int32_t>& getTriangles() const { return triangles; }
  void setTriangles(std::vector<int32_t> t) { triangles = std::move(t); }
  bool isConcavePolygon() const { return isConcave; }
  void setConcavePolygon(bool f) { isConcave = f; }
  int32_t getConcaveIndex() const { return concaveIndex; }
  void setConcaveIndex(int32_t i) { concaveIndex = i; }
  int32_t getCenterIndex() const { return centerIndex; }
  void setCenterIndex(int32_t i) { centerIndex = i; }
  const std::vector<TangramVec3>& getOutRectangleVertexs() const { return outRectangleVertexs; }
  void setOutRectangleVertexs(std::vector<TangramVec3> p) { outRectangleVertexs = std::move(p); }
  const std::vector<int32_t>& getOutRectangleTriangles() const { return outRectangletriangles; }
  void setOutRectangleTriangles(std::vector<int32_t> t) { outRectangletriangles = std::move(t); }
  int32_t getHorCells() const { return horCells; }
  void setHorCells(int32_t n) { horCells = n; }
  int32_t getVerCells() const { return verCells; }
  void setVerCells(int32_t n) { verCells = n; }
  float getArea() const { return area; }
  void setArea(float a) { area = a; }

  template <class V>
  void JsonFields(V& v) {
    v.Field("vertexs", vertexs);
    v.Field("triangles", triangles);
    v.Field("centerIndex", centerIndex);
  }
};

namespace tangram {

class LevelData {
 public:
  std::vector<TangramPieceData> pieces;
  std::vector<TangramPieceData> obstaclePieces;
  int32_t cellCount = 0;
  int32_t maxCells = 0;

  const std::vector<TangramPieceData>& getPieces() const { return pieces; }
  std::vector<TangramPieceData>& getPieces() { return pieces; }
  void setPieces(std::vector<TangramPieceData> p) { pieces = std::move(p); }
  const std::vector<TangramPieceData>& getObstaclePieces() const { return obstaclePieces; }
  std::vector<TangramPieceData>& getObstaclePieces() { return obstaclePieces; }
  void setObstaclePieces(std::vector<TangramPieceData> p) { obstaclePieces = std::move(p); }
  int32_t getCellCount() const { return cellCount; }
  void setCellCount(int32_t n) { cellCount = n; }
  int32_t getMaxCells() const { return maxCells; }
  void setMaxCells(int32_t n) { maxCells = n; }

  template <class V>
  void JsonFields(V& v) {
    v.Field("pieces", pieces);
    v.Field("obstaclePieces", obstaclePieces);
    v.Field("cellCount", cellCount);
  }
};

}  // namespace tangram

class TangramChapterData {
 public:
  int32_t chapterIndex = 0;
  std::vector<tangram::LevelData> levels;

  const std::vector<tangram::LevelData>& getLevels() const { return levels; }
  std::vector<tangram::LevelData>& getLevels() { return levels; }
  void setLevels(std::vector<tangram::LevelData> l) { levels = std::move(l); }
  int32_t getChapterIndex() const { return chapterIndex; }
  void setChapterIndex(int32_t i) { chapterIndex = i; }

  template <class V>
  void JsonFields(V& v) {
    v.Field("chapterIndex", chapterIndex);
    v.Field("levels", levels);
  }
};

class TChapters {
 public:
  std::vector<TangramChapterData> chapters;
  const std::vector<TangramChapterData>& getChapter() const { return chapters; }
  void setChapter(std::vector<TangramChapterData> c) { chapters = std::move(c); }

  template <class V>
  void JsonFields(V& v) {
    v.Field("chapters", chapters);
  }
};

namespace tangram {

// The chapter of a text; null (with `error` set) when it does not read.
std::shared_ptr<TangramChapterData> ParseChapter(const std::string& text, std::string* error = nullptr);
std::string ChapterText(const TangramChapterData& chapter);
// Cells per side of a level: its cellCount, or 10 when that is 0 or less.
int CellsOf(const LevelData& level);

// The bounds of a stored level: a board of at most kMaxCellCount cells per side (the
// editor's largest), at most kMaxPieces pieces and obstacles, each of 3 to kMaxCorners
// corners.
inline constexpr int kMaxCellCount = 100;
inline constexpr size_t kMaxPieces = 64;
inline constexpr size_t kMaxCorners = 64;
// Why a stored level lies outside those bounds ("" when it does not): a cellCount below 0 or
// past kMaxCellCount, too many pieces, a piece with too few or too many corners, a corner
// that is not finite or lies off the board, a triangle list whose length is not a multiple
// of three or that names a corner the piece lacks, or a centre cell off the board.
std::string BoundsProblem(const LevelData& level);

}  // namespace tangram
