/*
 * Models the rotating pieces as lookup tables: a front number leads to a list of open sides and a
 * display angle, so turning a piece changes one integer and computes no geometry. Pieces are
 * cloned from five templates built on first use; MakePipe picks one by number, FindPipe by the
 * sides it must open and its role, using GetFront to search the tables. The direction helpers
 * translate between offsets, directions and opposites. A separate part turns hex text into display
 * colours and applies the mixing rule.
 */
#include "puzzles/pipes/rules/PipeBase.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace Plumber {

const char* ToString(EDirection d) {
  switch (d) {
    case EDirection::East: return "East";
    case EDirection::West: return "West";
    case EDirection::South: return "South";
    case EDirection::North: return "North";
  }
  return "?";
}

const char* ToString(EPipeType t) {
  switch (t) {
    case EPipeType::Normal: return "Normal";
    case EPipeType::First: return "First";
    case EPipeType::Last: return "Last";
  }
  return "?";
}

const char* ToString(EColor c) {
  static const char* names[] = {"Blue", "Yellow", "Red", "Green", "Purple", "Orange", "White"};
  const int i = static_cast<int>(c);
  return i >= 0 && i < 7 ? names[i] : "?";
}

// The unit points stand before the side lists because objects in one source file are initialised
// in order and List copies these values. South adds 1 to Y: the southern neighbour of (2,1) is
// (2,2).
const Point Point::East{1, 0};
const Point Point::West{-1, 0};
const Point Point::South{0, 1};
const Point Point::North{0, -1};

namespace {
// The points are copied, so an entry of a side list equals East or South by value but is another
// object, and Point::ToString, which compares addresses, returns "" for it.
Point::SideList List(std::initializer_list<Point> points) { return std::make_shared<const std::vector<Point>>(points); }
}  // namespace

const Point::SideList Point::EastSouth = List({Point::East, Point::South});
const Point::SideList Point::EastNorth = List({Point::East, Point::North});
const Point::SideList Point::WestSouth = List({Point::West, Point::South});
const Point::SideList Point::WestNorth = List({Point::West, Point::North});
const Point::SideList Point::EastWest = List({Point::East, Point::West});
const Point::SideList Point::SouthNorth = List({Point::South, Point::North});
const Point::SideList Point::NorthEastSouth = List({Point::North, Point::East, Point::South});
const Point::SideList Point::NorthEastWest = List({Point::North, Point::East, Point::West});
const Point::SideList Point::NorthWestSouth = List({Point::North, Point::West, Point::South});
const Point::SideList Point::SouthEastWest = List({Point::South, Point::East, Point::West});

std::string Point::ToString() const {
  if (this == &East) return "东";
  if (this == &West) return "西";
  if (this == &South) return "南";
  if (this == &North) return "北";
  return "";
}

EDirection Point::RelationPoint(const Point& p) {
  if (p == East) return EDirection::East;
  if (p == West) return EDirection::West;
  if (p == South) return EDirection::South;
  if (p == North) return EDirection::North;
  throw std::out_of_range("not a unit point");
}

const Point& Point::RelationDirection(EDirection d) {
  switch (d) {
    case EDirection::East: return East;
    case EDirection::West: return West;
    case EDirection::South: return South;
    case EDirection::North: return North;
  }
  throw std::out_of_range("not a direction");
}

EDirection Point::OppositeDirection(EDirection d) {
  switch (d) {
    case EDirection::East: return EDirection::West;
    case EDirection::West: return EDirection::East;
    case EDirection::South: return EDirection::North;
    case EDirection::North: return EDirection::South;
  }
  throw std::out_of_range("not a direction");
}

// ---- BasePipe ----

BasePipe::BasePipe(int number, EPipeType type)
    : m_PipeNumber(number), m_EPipeType(type), ConnectedPoints(std::make_shared<SideMap>()),
      FrontEulerAngleZ(std::make_shared<AngleMap>()) {}

std::unique_ptr<BasePipe> BasePipe::Clone() const { return std::unique_ptr<BasePipe>(new BasePipe(*this)); }

// Wraps after the step: 4 becomes 5, exceeds FrontCount and returns to 1. Only this piece's number
// moves, so clones sharing the tables are unaffected.
int BasePipe::DoNext() {
  ++m_CurrentFront;
  if (m_CurrentFront > FrontCount()) m_CurrentFront = 1;
  return m_CurrentFront;
}

float BasePipe::GetEulerZ(int front) const { return FrontEulerAngleZ->at(front); }

std::vector<EDirection> BasePipe::GetDirections(int front) const {
  std::vector<EDirection> out;
  for (const Point& p : *ConnectedPoints->at(front)) out.push_back(Point::RelationPoint(p));
  return out;
}

int BasePipe::GetFront(const std::vector<EDirection>& directions) const {
  for (int front = 1; front <= FrontCount(); ++front) {
    auto it = ConnectedPoints->find(front);
    if (it == ConnectedPoints->end()) continue;
    const std::vector<Point>& sides = *it->second;
    // Equal size plus containment means the same set, in whatever order, provided `directions` has
    // no repeats. {North, South} on a StraightPipe stops at front 2, though front 4 opens the same
    // sides.
    if (sides.size() != directions.size()) continue;
    bool all = true;
    for (EDirection d : directions)
      all = all && std::find(sides.begin(), sides.end(), Point::RelationDirection(d)) != sides.end();
    if (all) return front;
  }
  return -1;
}

std::vector<EDirection> BasePipe::GetCanConnectDirections(const std::vector<EDirection>& directions) {
  std::vector<EDirection> out;
  out.reserve(directions.size());
  for (EDirection d : directions) out.push_back(Point::OppositeDirection(d));
  return out;
}

std::string BasePipe::GetDirectionReadableString() const {
  std::ostringstream s;
  // Uses find rather than GetEulerZ because the target front is -1 until it is set, and `at` would
  // throw; such a front prints "?".
  auto angle = [&](int f) {
    auto it = FrontEulerAngleZ->find(f);
    return it == FrontEulerAngleZ->end() ? std::string("?") : std::to_string(static_cast<int>(it->second));
  };
  s << "[num:" << m_PipeNumber << "]" << "[cFront:" << m_CurrentFront << "]" << "(" << angle(m_CurrentFront) << ")"
    << "[tFront:" << m_TargetFront << "(" << angle(m_TargetFront) << ")" << "]";
  if (ConnectedPoints->count(m_CurrentFront))
    for (EDirection d : GetDirections(m_CurrentFront)) s << ToString(d) << " ";
  return s.str();
}

// The fronts run East, West, South, North, not round the compass, so DoNext from front 1 flips the
// opening to the opposite side.
OnWayPipe::OnWayPipe(bool isIn, int number, EPipeType type) : BasePipe(number, type), m_IsIn(isIn) {
  auto sides = std::make_shared<SideMap>();
  (*sides)[1] = List({Point::East});
  (*sides)[2] = List({Point::West});
  (*sides)[3] = List({Point::South});
  (*sides)[4] = List({Point::North});
  ConnectedPoints = sides;
  FrontEulerAngleZ = std::make_shared<AngleMap>(AngleMap{{1, 180.f}, {2, 0.f}, {3, 90.f}, {4, 270.f}});
}

// Fronts 3 and 4 open the same sides as 1 and 2 and differ only in angle, so GetFront answers 1 or
// 2 here while DoNext still steps through all four.
StraightPipe::StraightPipe() : BasePipe(3, EPipeType::Normal) {
  ConnectedPoints = std::make_shared<SideMap>(
      SideMap{{1, Point::EastWest}, {2, Point::SouthNorth}, {3, Point::EastWest}, {4, Point::SouthNorth}});
  FrontEulerAngleZ = std::make_shared<AngleMap>(AngleMap{{1, 0.f}, {2, -90.f}, {3, -180.f}, {4, -270.f}});
}

// Each front is the previous one turned a quarter clockwise: East+South becomes South+West while
// the angle drops from 0 to 270, that is -90. Change both tables together, or the drawn piece will
// disagree with its connections.
SingleBentPipe::SingleBentPipe() : BasePipe(4, EPipeType::Normal) {
  ConnectedPoints = std::make_shared<SideMap>(
      SideMap{{1, Point::EastSouth}, {2, Point::WestSouth}, {3, Point::WestNorth}, {4, Point::EastNorth}});
  FrontEulerAngleZ = std::make_shared<AngleMap>(AngleMap{{1, 0.f}, {2, 270.f}, {3, 180.f}, {4, 90.f}});
}

// The one closed side moves clockwise: North, East, South, West for fronts 1 to 4.
ThreePipe::ThreePipe() : BasePipe(5, EPipeType::Normal) {
  ConnectedPoints = std::make_shared<SideMap>(SideMap{
      {1, Point::SouthEastWest}, {2, Point::NorthWestSouth}, {3, Point::NorthEastWest}, {4, Point::NorthEastSouth}});
  FrontEulerAngleZ = std::make_shared<AngleMap>(AngleMap{{1, 0.f}, {2, 270.f}, {3, 180.f}, {4, 90.f}});
}

namespace {
// One template per kind, in kind order; clones share their tables.
const std::vector<std::unique_ptr<BasePipe>>& Templates() {
  static const std::vector<std::unique_ptr<BasePipe>> list = [] {
    std::vector<std::unique_ptr<BasePipe>> v;
    v.push_back(std::make_unique<OnWayPipeIn>());
    v.push_back(std::make_unique<OnWayPipeOut>());
    v.push_back(std::make_unique<StraightPipe>());
    v.push_back(std::make_unique<SingleBentPipe>());
    v.push_back(std::make_unique<ThreePipe>());
    return v;
  }();
  return list;
}
}  // namespace

std::unique_ptr<BasePipe> MakePipe(int number) {
  for (const auto& t : Templates())
    if (t->m_PipeNumber == number) return t->Clone();
  return nullptr;
}

std::unique_ptr<BasePipe> FindPipe(const std::vector<EDirection>& directions, EPipeType type, int* front) {
  for (const auto& t : Templates()) {
    const int f = t->GetFront(directions);
    // Kinds 1 and 2 open the same single sides, so the role decides between them: {East} with Last
    // passes over kind 1 and takes kind 2 at front 1.
    if (f != -1 && t->m_EPipeType == type) {
      std::unique_ptr<BasePipe> p = t->Clone();
      p->m_CurrentFront = f;
      p->m_TargetFront = f;
      p->m_EPipeType = type;
      if (front) *front = f;
      return p;
    }
  }
  if (front) *front = -1;
  return nullptr;
}

// ---- Colours ----

namespace PipeColors {

Rgba Hex(const std::string& hex) {
  if (hex.size() != 8) throw std::invalid_argument("colour text needs RRGGBBAA: " + hex);
  float channels[4];
  for (int i = 0; i < 4; ++i) {
    size_t used = 0;
    const int v = std::stoi(hex.substr(static_cast<size_t>(i) * 2, 2), &used, 16);
    // stoi stops quietly at a bad character, so "1g" yields 1 with used = 1 and is refused here;
    // "gg" already throws inside stoi. A valid "96" is 150, giving a channel of about 0.588.
    if (used != 2) throw std::invalid_argument("colour text needs RRGGBBAA: " + hex);
    channels[i] = static_cast<float>(v) / 255.f;
  }
  return {channels[0], channels[1], channels[2], channels[3]};
}

const char* HexOf(EColor c) {
  switch (c) {
    case EColor::Blue: return COLOR_BLUE;
    case EColor::Yellow: return COLOR_YELLOW;
    case EColor::Green: return COLOR_GREEN;
    case EColor::Red: return COLOR_RED;
    case EColor::Purple: return COLOR_PURPLE;
    case EColor::Orange: return COLOR_ORANGE;
    case EColor::White: return WHITE_PIPE;
  }
  return WHITE_PIPE;
}

Rgba GetColor(EColor c) { return Hex(HexOf(c)); }

namespace {
struct Mixed {
  EColor mixed;
  EColor a, b;
};
constexpr std::array<Mixed, 3> kMulColors{{{EColor::Green, EColor::Blue, EColor::Yellow},
                                           {EColor::Purple, EColor::Blue, EColor::Red},
                                           {EColor::Orange, EColor::Yellow, EColor::Red}}};
}  // namespace

EColor Mix(const std::vector<EColor>& colors) {
  if (colors.empty()) {
    if (ErrorLog) ErrorLog("输入的颜色值为空");
    return EColor::White;
  }
  if (colors.size() == 1) return colors[0];
  // Longer lists end here, so the table below sees exactly two colours.
  if (colors.size() >= 3) return colors.back();
  // Repeats are dropped so that {Blue, Blue} does not score two hits in the Green row. As {Blue}
  // it scores at most 1, never the original size of 2, and falls through to colors[1], Blue.
  std::vector<EColor> distinct;
  for (EColor c : colors)
    if (std::find(distinct.begin(), distinct.end(), c) == distinct.end()) distinct.push_back(c);
  for (const Mixed& m : kMulColors) {
    size_t kept = 0;
    for (EColor c : distinct) kept += (c == m.a || c == m.b) ? 1 : 0;
    // {Red, Yellow} scores 1, 1, then 2 in the Orange row. {Blue, Green} reaches 2 in no row, so
    // the second colour, Green, wins.
    if (kept == colors.size()) return m.mixed;
  }
  return colors[1];
}

// Repeats the first column of kMulColors; a new mix has to be added in both places.
bool isMulColor(EColor c) { return c == EColor::Green || c == EColor::Purple || c == EColor::Orange; }

}  // namespace PipeColors

}  // namespace Plumber
