// The pipe puzzle's pure model: compass directions and grid offsets, the five piece kinds with
// their open sides and display angles per front, the rotation step, the colours and the
// mixing rule. No board or view state; nothing of the engine.
//
// Contract:
// - Grid coordinates grow east in x (columns) and south in y (rows). Point::East/West/South/
//   North are the shared unit points; the side lists (EastSouth, ...) are shared list objects
//   that every piece of a kind uses; Point::ToString names only the shared unit points.
// - BasePipe: fronts 1..4, current front 1 and target front -1 after construction. DoNext
//   steps 1,2,3,4,1,... GetFront(directions) is the first front whose side list has exactly
//   those sides (-1 when none). Clone is a shallow copy: clones of one kind share the side
//   and angle tables and differ only in number, fronts and role.
// - Mixing (PipeColors::Mix): empty -> White (logged through the error hook), one colour ->
//   it, three or more -> the last, two -> the mixed colour whose primaries are exactly the two
//   (Blue+Yellow Green, Blue+Red Purple, Yellow+Red Orange), else the second.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Plumber {

enum class EDirection : int { East = 0, West = 1, South = 2, North = 3 };
const char* ToString(EDirection d);

class Point {
 public:
  int X = 0;
  int Y = 0;
  Point() = default;
  Point(int x, int y) : X(x), Y(y) {}
  bool operator==(const Point& o) const { return X == o.X && Y == o.Y; }
  bool operator!=(const Point& o) const { return !(*this == o); }
  size_t Hash() const { return std::hash<int>()(X) * 31u ^ std::hash<int>()(Y); }
  // "东", "西", "南", "北" for the shared unit points (by identity), else "".
  std::string ToString() const;

  using SideList = std::shared_ptr<const std::vector<Point>>;
  static const Point East, West, South, North;
  static const SideList EastSouth, EastNorth, WestSouth, WestNorth;
  static const SideList EastWest, SouthNorth;
  static const SideList NorthEastSouth, NorthEastWest, NorthWestSouth, SouthEastWest;
  static EDirection RelationPoint(const Point& unit);  // unit point -> direction
  static const Point& RelationDirection(EDirection d);  // direction -> shared unit point
  static EDirection OppositeDirection(EDirection d);
};

enum class EPipeType : int { Normal = 0, First = 1, Last = 2 };
const char* ToString(EPipeType t);

class BasePipe {
 public:
  using SideMap = std::map<int, Point::SideList>;
  using AngleMap = std::map<int, float>;

  int m_PipeNumber = 0;
  int m_CurrentFront = 1;
  int m_TargetFront = -1;
  EPipeType m_EPipeType = EPipeType::Normal;
  std::shared_ptr<const SideMap> ConnectedPoints;
  std::shared_ptr<const AngleMap> FrontEulerAngleZ;

  BasePipe(int number, EPipeType type);
  virtual ~BasePipe() = default;
  virtual std::unique_ptr<BasePipe> Clone() const;
  virtual int DoNext();

  int TargetFront() const { return m_TargetFront; }
  void SetTargetFront(int f) { m_TargetFront = f; }
  int CurrentFront() const { return m_CurrentFront; }
  void SetCurrentFront(int f) { m_CurrentFront = f; }
  int GetPipeNumber() const { return m_PipeNumber; }
  EPipeType GetPipeType() const { return m_EPipeType; }
  void SetPipeType(EPipeType t) { m_EPipeType = t; }

  // Throws std::out_of_range for a front the tables lack.
  float GetEulerZ(int front) const;
  std::vector<EDirection> GetDirections(int front) const;
  int FrontCount() const { return 4; }
  int GetFront(const std::vector<EDirection>& directions) const;
  bool IsFinished() const { return m_CurrentFront == m_TargetFront; }
  bool IsSourceOrDestination() const { return m_EPipeType != EPipeType::Normal; }
  bool IsSource() const { return m_EPipeType == EPipeType::First; }
  bool IsDestination() const { return m_EPipeType == EPipeType::Last; }
  bool IsNormal() const { return m_EPipeType == EPipeType::Normal; }
  static std::vector<EDirection> GetCanConnectDirections(const std::vector<EDirection>& directions);
  std::vector<EDirection> GetCurrentFrontConnectDirections() const {
    return GetCanConnectDirections(GetDirections(m_CurrentFront));
  }
  int GetCurrentToTargetTimes() const { return GetCursorCount(m_CurrentFront, m_TargetFront); }
  static int GetCursorCount(int from, int to, int count = 4) { return to < from ? to - from + count : to - from; }
  std::string GetDirectionReadableString() const;

 protected:
  BasePipe(const BasePipe&) = default;
};

class OnWayPipe : public BasePipe {
 public:
  bool m_IsIn;
  OnWayPipe(bool isIn, int number, EPipeType type);
  std::unique_ptr<BasePipe> Clone() const override { return std::unique_ptr<BasePipe>(new OnWayPipe(*this)); }
};
class OnWayPipeIn : public OnWayPipe {
 public:
  OnWayPipeIn() : OnWayPipe(true, 1, EPipeType::First) {}
  std::unique_ptr<BasePipe> Clone() const override { return std::unique_ptr<BasePipe>(new OnWayPipeIn(*this)); }
};
class OnWayPipeOut : public OnWayPipe {
 public:
  OnWayPipeOut() : OnWayPipe(false, 2, EPipeType::Last) {}
  std::unique_ptr<BasePipe> Clone() const override { return std::unique_ptr<BasePipe>(new OnWayPipeOut(*this)); }
};
class StraightPipe : public BasePipe {
 public:
  StraightPipe();
  std::unique_ptr<BasePipe> Clone() const override { return std::unique_ptr<BasePipe>(new StraightPipe(*this)); }
};
class SingleBentPipe : public BasePipe {
 public:
  SingleBentPipe();
  std::unique_ptr<BasePipe> Clone() const override { return std::unique_ptr<BasePipe>(new SingleBentPipe(*this)); }
};
class ThreePipe : public BasePipe {
 public:
  ThreePipe();
  std::unique_ptr<BasePipe> Clone() const override { return std::unique_ptr<BasePipe>(new ThreePipe(*this)); }
};

// A new piece of kind 1..5 (current front 1, target -1); null for any other number.
std::unique_ptr<BasePipe> MakePipe(int number);
// The first kind (in the order 1..5) with a front opening exactly `directions` and the role
// `type`: a clone with current and target front at that front; null and front -1 when none.
std::unique_ptr<BasePipe> FindPipe(const std::vector<EDirection>& directions, EPipeType type, int* front);

enum class EColor : int { Blue = 0, Yellow = 1, Red = 2, Green = 3, Purple = 4, Orange = 5, White = 6 };
const char* ToString(EColor c);

struct Rgba {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

namespace PipeColors {
inline constexpr const char* COLOR_BLUE = "0ec9ffff";
inline constexpr const char* COLOR_YELLOW = "ffdf07ff";
inline constexpr const char* COLOR_GREEN = "a4ea35ff";
inline constexpr const char* COLOR_RED = "fc4c4cff";
inline constexpr const char* COLOR_PURPLE = "d649ffff";
inline constexpr const char* COLOR_ORANGE = "ff9600ff";
inline constexpr const char* COLOR_WHITE = "EBEBEBFF";  // an enabled cell's background
inline constexpr const char* COLOR_GRAY = "ffffffff";   // a locked cell's background
inline constexpr const char* WHITE_PIPE = "dddcdcff";   // a piece no source reaches
// "RRGGBBAA" -> colour (bytes / 255); throws std::invalid_argument on bad text.
Rgba Hex(const std::string& hex);
// Display colour of a colour.
Rgba GetColor(EColor c);
// The hex text behind GetColor.
const char* HexOf(EColor c);
// The mixing rule (see above).
EColor Mix(const std::vector<EColor>& colors);
bool isMulColor(EColor c);
// Receives the mixing rule's error texts (the default writes nothing).
inline std::function<void(const std::string&)> ErrorLog;
}  // namespace PipeColors

// A cell met while dragging in the editor.
struct PathNode {
  int Value = 0;
  EColor eColor = EColor::White;
  EPipeType ePipeType = EPipeType::Normal;
  PathNode(EColor c, int value, EPipeType t) : Value(value), eColor(c), ePipeType(t) {}
  std::string ToString() const { return std::to_string(Value); }
};

}  // namespace Plumber
