// Geometry and encodings of the dot-line puzzle, shared by the board, the touch editing, the
// win test and the level tools. Plain functions over dot coordinates or 2D positions.
//
// Encodings (16 bits; dot indices take 8 bits, so boards up to 16 by 16 encode losslessly):
// - dot index = x * cellSize + y;
// - segment code = (min(i1, i2) << 8) | max(i1, i2) of the two dot indices;
// - dot code = (x << 8) | y (coordinates, not an index).
// Unit steps (SplitLineToList) step by the segment's direction divided by the greatest
// common divisor of its two coordinate differences, so every lattice dot inside a segment is
// a step boundary on any board size.
#pragma once

#include <optional>
#include <vector>

#include "puzzles/lines/dotline/rules/DotLineTypes.h"

namespace DotLine {

class GameUtils {
 public:
  static constexpr int COMBINE_SHIFT = 8;
  static constexpr int COMBINE_MASK = 255;

  // Angle of start->end in degrees, 0 <= angle < 360.
  static float CalculateDegree(Vec2f start, Vec2f end);
  static bool IsPointOnLine(Vec2f p1, Vec2f p2, Vec2f point);
  static bool IsPointOnLineInner(Vec2f p1, Vec2f p2, Vec2f point, float distance, float threshold);
  // Proper crossing; crossedPosition is the crossing point, (0, 0) otherwise.
  static bool IsLineCrossed(Vec2f p1, Vec2f p2, Vec2f q1, Vec2f q2, Vec2f& crossedPosition);
  static bool IsLineCrossedPerfer(Vec2f a, Vec2f b, Vec2f c, Vec2f d, Vec2f& crossedPosition);
  // Collinear overlap of positive length; position is its middle, (0, 0) otherwise.
  static bool IsLineOverLay(Vec2f a, Vec2f b, Vec2f c, Vec2f d, Vec2f& position);
  static void SplitLineToList(std::vector<PointPair>& lineList, const PointPair& pointPair);
  static std::vector<PointPair> SplitLinePoint(const std::vector<PointPair>& pointPairs);
  static std::vector<PointPair> CombindLinePoint(const std::vector<PointPair>& points);
  static int CombinePointToInt(int x, int y) { return ((x << COMBINE_SHIFT) & 0xFFFF) | (y & COMBINE_MASK); }
  static Point SplitIntToPoint(int value) {
    return Point((value >> COMBINE_SHIFT) & COMBINE_MASK, value & COMBINE_MASK);
  }
  static std::vector<Point> GetLinePoints(const std::vector<int>& linePoints);
  static Point GetMirrorPoint(Point point, int cellSize) { return Point(point.x, cellSize - 1 - point.y); }
  static GameMode ParseGameMode(int value) { return static_cast<GameMode>(value); }
  static Rgba GetDotLineColor(bool isActive, const ColorPair& colorPair) { return colorPair.GetColor(isActive); }
  static int GetSortingOrder(bool isActive, int sortingOrder) { return isActive ? sortingOrder : sortingOrder - 5; }
  static int GetShadowSortingOrder(int sortingOrder) { return sortingOrder - 1; }
  static bool Approximately(Vec2f point, Vec2f other);
  static bool Approximately(float a, float b, float threshold);
  static bool ApproximatelyZero(float a, float threshold);
  static Vec2f FixCrossPosition(Vec2f position);
  static bool IsIntersecting(Vec2f l1_start, Vec2f l1_end, Vec2f l2_start, Vec2f l2_end, Vec2f& intersectPoint);
  static bool IsBetween(Vec2f a, Vec2f b, Vec2f c);
  // Foot of the perpendicular from touchPosition onto start-end, kept within the segment.
  static Vec2f CaclulateEndPosition(Vec2f startPosition, Vec2f endPosition, Vec2f touchPosition);
  static float Distance(Vec2f a, Vec2f b);
  // Distance from point to the segment p1-p2 (to the nearer end past either end).
  static float DistanceToSegment(Vec2f p1, Vec2f p2, Vec2f point);
};

class BezierUtils {
 public:
  // Quadratic curve through one control point.
  static Vec2f CalculateCubicBezierPoint(float t, Vec2f p0, Vec2f p1, Vec2f p2);
  static std::vector<Vec2f> GetBeizerList(Vec2f startPoint, Vec2f controlPoint, Vec2f endPoint, int segmentNum);
};

// The encodings for one board size.
struct Codec {
  int cellSize = 5;
  int PointToIndex(Point p) const { return p.x * cellSize + p.y; }
  Point IndexToPoint(int index) const { return Point(index / cellSize, index % cellSize); }
  Point CombinePoint(Point point, Point other) const;
  PointPair SplitPoint(Point point) const { return PointPair(IndexToPoint(point.x), IndexToPoint(point.y)); }
  int SegmentCode(const PointPair& pair) const;
  PointPair DecodeSegment(int code) const { return SplitPoint(GameUtils::SplitIntToPoint(code)); }
  std::vector<PointPair> DecompressDotLinePoints(const std::vector<int>& linePoints) const;
  DotLineHint StepToHint(const DotLineStep& step) const;
  DotLineStep HintToStep(const DotLineHint& hint) const;
  bool Inside(Point p) const { return p.x >= 0 && p.y >= 0 && p.x < cellSize && p.y < cellSize; }
  // Whether a segment code names two different dots of this board.
  bool ValidSegment(int code) const;
};

// Why a level record cannot be played on a board of this size; empty when it can.
std::string ValidateLevel(const DotLineLevel& level, int cellSize);

}  // namespace DotLine
