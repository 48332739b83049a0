// TangramLevelGenerator: cuts the board square into polygon pieces, moves their corners onto
// the cell lattice and stores them as tangram levels; ShapAreaUtils: outline areas.
//
// Contract:
// - generate(pieceCount): a chapter of up to kLevelsPerRequest (200) levels of pieceCount
//   pieces on the N-cell board (N = TangramLayoutMath::CELL_COUNT, cellCount 10 stored as
//   OLD_CELL_COUNT). A level whose pieces fail the vertex step or the lattice conversion is
//   dropped. The batch is bounded: a piece count outside 1..N*N is refused at once, and the
//   batch stops after maxAttempts attempts (kMaxAttemptsPerLevel per requested level); either way error()
//   tells why and the chapter holds the levels made so far.
// - split / splitToTwo / the vertex step / convertLevelData / setPieceOutRectangle /
//   deleteUnNeededPos work as their comments say; all draws come from the generator's
//   random source in the documented order, so a seeded source repeats a batch.
// - An outline that cannot be triangulated: its area is 0 (so it is cut last), the
//   right-angled cut's inside test is false (the cut is abandoned), and the conversion's
//   final vertex step fails the level. A concave three-corner outline is not cut.
// - A failed conversion gives every piece back its corners, centre cell and triangles, so a
//   dropped level's pieces stay as they came in.
// - The steps log what they do through Log ("转换成功", "转换失败", the closing count, the
//   cut and conversion traces).
// Includes nothing of the engine.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "puzzles/shapes/tangram/rules/TangramRecords.h"

class ShapAreaUtils {
 public:
  static float computArea(const std::vector<TangramVec3>& vertexs);
};

class TangramLevelGenerator {
 public:
  static constexpr int kLevelsPerRequest = 200;
  static constexpr int kMaxAttemptsPerLevel = 50;
  static constexpr int kMaxCutsPerPiece = 200;
  using Source = std::function<int(int a, int b)>;
  using RealSource = std::function<float(float a, float b)>;

  TangramLevelGenerator(Source ints, RealSource reals);
  // Attempts allowed per batch (tools and tests may lower it).
  int maxAttempts = kLevelsPerRequest * kMaxAttemptsPerLevel;
  // A generator over one seeded generator of its own.
  static TangramLevelGenerator Seeded(uint32_t seed);
  // A generator over the shape puzzles' shared random stream (ShapeRandom: seeded from the
  // device once a run, repeatable after ShapeRandom::Seed).
  static TangramLevelGenerator Shared();

  TangramChapterData generate(int pieceCount);
  std::vector<TangramPieceData> split(int pieceCount);
  TangramPieceData getOriSquareData() const;
  std::vector<TangramPieceData> splitToTwo(const TangramPieceData& ori);
  std::vector<int> selectTwoNumber(int start, int end);
  TangramVec3 findRandomPosOnLine(const TangramVec3& duanDian1, const TangramVec3& duanDian2);
  int selectNumberExcept(int start, int end, int except);
  static int findConcaveIndex(const std::vector<TangramVec3>& vertices);
  static void resetPieceConcave(TangramPieceData& pieceData);
  static bool checkPointInPolgon(const std::vector<TangramVec3>& vertices, const TangramVec3& point);
  static bool IsConvex(const TangramVec3& a, const TangramVec3& b, const TangramVec3& c);
  static bool computeVertexs(TangramPieceData& piece);
  static bool convertLevelData(tangram::LevelData& levelData);
  static void setPieceOutRectangle(TangramPieceData& piece);
  static bool deleteUnNeededPos(std::vector<TangramVec3>& vertexs);

  // Receives the generator's log lines (unset: nothing).
  static inline std::function<void(const std::string&)> Log;

  const std::string& error() const { return error_; }
  int attempts() const { return attempts_; }
  int failures() const { return failures_; }

 private:
  Source ints_;
  RealSource reals_;
  std::string error_;
  int attempts_ = 0;
  int failures_ = 0;
};
