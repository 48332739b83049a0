// The older overlap test of the tangram board: rotated world corners, the corner-inside and
// crossing verdicts with their log lines, and the board-edge fall-back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzles/shapes/tangram/rules/TangramChcekCollisionUtils.h"

namespace {

using Utils = TangramChcekCollisionUtils;

// The origin is the rectangle's first corner, so pos places that corner and the rotation turns the
// piece about it, not about its middle.
Utils::Piece Rect(int index, float w, float h, TangramVec3 pos, float rotation) {
  Utils::Piece p;
  p.index = index;
  p.rotation = rotation;
  p.position = pos;
  p.vertexs = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  p.triangles = {0, 1, 2, 0, 2, 3};
  return p;
}

class TangramOldCollision : public ::testing::Test {
 protected:
  void SetUp() override {
    // The hook is static and captures this fixture, so TearDown must clear it; a later log line
    // would otherwise call into a destroyed object.
    Utils::ErrorLog = [this](const std::string& line) { log.push_back(line); };
  }
  void TearDown() override { Utils::ErrorLog = nullptr; }
  bool Logged(const std::string& text) const {
    for (const auto& l : log)
      if (l == text) return true;
    return false;
  }
  std::vector<std::string> log;
  TangramLayoutMath::Board board{0, 0, 10, 10};
};

TEST_F(TangramOldCollision, TheRotationDecidesWhetherTheTwoPiecesOverlap) {
  struct Case {
    const char* name;
    float rotation;
    int result;
  };
  // A 2x1 bar at (2, 0.5): unturned it lies right of the unit square on cell (0, 0); turned
  // half round it reaches back over the square (and below the board).
  const std::vector<Case> cases = {
      {"unturned", 0, Utils::COLLISION_NO},
      {"a quarter turn", 90, Utils::COLLISION_NO},
      {"half round", 180, 0},
  };
  // Unturned, the bar spans x 2 to 4. A quarter turn brings it to x 1 to 2, touching the square
  // only along x = 1. Half round it spans x 0 to 2 and y -0.5 to 0.5, over the square's lower
  // half. It also leaves the board there, yet the overlap is reported and not the edge.
  for (const Case& c : cases) {
    // Clearing the log for each case means the line checks after the loop see only what the
    // half-round case wrote.
    log.clear();
    const std::vector<Utils::Piece> all = {Rect(0, 1, 1, {0, 0}, 0), Rect(1, 2, 1, {2, 0.5f}, c.rotation)};
    EXPECT_EQ(Utils::checkCollision(all[1], all, board), c.result) << c.name;
  }
  // The bar's edge from (2, 0.5) to (0, 0.5) meets the square's edge from (1, 0) to (1, 1) at (1,
  // 0.5).
  EXPECT_TRUE(Logged("============== 相交：1 : 2")) << "the bar's first edge crosses the square's second";
  EXPECT_TRUE(Logged("============1 rotation:180 A1:(2.00, 0.50, 0.00) A2:(0.00, 0.50, 0.00) A3:(0.00, -0.50, 0.00)"));
  EXPECT_TRUE(Logged("============0 rotation:0 B1:(0.00, 0.00, 0.00) B2:(1.00, 0.00, 0.00) B3:(1.00, 1.00, 0.00)"));
}

TEST_F(TangramOldCollision, ACornerStrictlyInsideTheOtherTriangleIsNamed) {
  Utils::Piece small;
  small.index = 3;
  // The small corners land on (1.2, 0.4), (1.4, 0.4) and (1.2, 0.6), all inside the big piece's
  // first triangle (0,0), (2,0), (2,2). No edges cross, so the corner test alone can find this
  // overlap.
  small.position = {1.2f, 0.4f};
  small.vertexs = {{0, 0}, {0.2f, 0}, {0, 0.2f}};
  small.triangles = {0, 1, 2};
  const Utils::Piece big = Rect(0, 2, 2, {0, 0}, 0);
  EXPECT_TRUE(Utils::checkTrangleCollision(small, big));
  EXPECT_EQ(log.back(), "============== A顶点1");
}

TEST_F(TangramOldCollision, NeighboursSharingAnEdgeAreFreeAndACornerBeyondTheBoardIsTheEdge) {
  const std::vector<Utils::Piece> side = {Rect(0, 1, 1, {0, 0}, 0), Rect(1, 1, 1, {1, 0}, 0)};
  EXPECT_EQ(Utils::checkCollision(side[1], side, board), Utils::COLLISION_NO);
  // Turned half round about (0.5, 0.5), the piece reaches (-0.5, -0.5). The other piece is far
  // away at (5, 5), so there is no overlap to report ahead of the edge.
  const std::vector<Utils::Piece> out = {Rect(0, 1, 1, {5, 5}, 0), Rect(1, 1, 1, {0.5f, 0.5f}, 180)};
  EXPECT_EQ(Utils::checkCollision(out[1], out, board), Utils::COLLISION_EDGE);
  // The piece ends exactly at (10, 10); a corner on the boundary still counts as on the board.
  EXPECT_FALSE(Utils::checkOutSideEdge(Rect(0, 1, 1, {9, 9}, 0), board)) << "against the board's far corner";
}

}  // namespace
