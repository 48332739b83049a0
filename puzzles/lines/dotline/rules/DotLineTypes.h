// The dot-line puzzle's value types: dots, undirected segments, colour pairs, solution steps
// and the level record. Pure data; nothing of the engine.
//
// - Point: a dot (x column from the left, y row from the top). Ordered by x, then y.
// - PointPair: an undirected segment; the constructor normalises so that start <= end.
// - DotLineHint {p, k}: one stored solution step: p the dot code of the dot dropped on, k the
//   segment code of the bent line; p == 0 && k == 0 is a double tap (layer switch).
// - DotLineStep: one step of a history (and a replayable hint): the dot, the line before the
//   drop and the further splits the drop caused; no dot and no pair is a double tap.
// - DotLineLevel: the level record {"graphs","lines","extras","hints","m"}; hints newest first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace DotLine {

enum class GameMode : int { Classic = 0, Mirror = 1, Puzzle = 2 };
enum class MouseROption : int { AddLine = 0, DeleteDot = 1, DeleteLine = 2 };

struct Vec2f {
  float x = 0, y = 0;
  Vec2f() = default;
  Vec2f(float x_, float y_) : x(x_), y(y_) {}
  Vec2f operator+(Vec2f o) const { return {x + o.x, y + o.y}; }
  Vec2f operator-(Vec2f o) const { return {x - o.x, y - o.y}; }
  Vec2f operator*(float s) const { return {x * s, y * s}; }
  bool operator==(const Vec2f&) const = default;
};

struct Point {
  int x = 0, y = 0;
  Point() = default;
  Point(int x_, int y_) : x(x_), y(y_) {}
  bool operator==(const Point&) const = default;
  // The difference of the first differing coordinate (x first).
  int CompareTo(const Point& o) const { return x != o.x ? x - o.x : y - o.y; }
  bool operator<(const Point& o) const { return CompareTo(o) < 0; }
  int Hash() const { return x ^ y; }
  Vec2f ToVec2() const { return {static_cast<float>(x), static_cast<float>(y)}; }
  std::string ToString() const;
};

struct PointPair {
  Point start, end;
  PointPair() = default;
  PointPair(Point a, Point b) : start(a), end(b) {
    if (start.CompareTo(end) > 0) std::swap(start, end);
  }
  bool operator==(const PointPair&) const = default;
  int CompareTo(const PointPair& o) const {
    if (start == o.start) return end.CompareTo(o.end);
    return start.CompareTo(o.start);
  }
  bool operator<(const PointPair& o) const { return CompareTo(o) < 0; }
  int Hash() const { return start.Hash() ^ end.Hash(); }
  std::string ToString() const;
};

// A colour as four channels 0..1.
struct Rgba {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Rgba&) const = default;
};

struct ColorPair {
  Rgba mainColor, mirrorColor;
  Rgba GetColor(bool isActive) const { return isActive ? mainColor : mirrorColor; }
  bool operator==(const ColorPair&) const = default;
};

struct DotLineHint {
  int p = 0;
  int k = 0;
  bool operator==(const DotLineHint&) const = default;
  template <class V>
  void JsonFields(V& v) {
    v.Field("p", p);
    v.Field("k", k);
  }
};

struct DotLineStep {
  std::optional<Point> point;
  std::optional<PointPair> pointPair;
  std::vector<DotLineStep> subStepList;
  bool IsDoubleClick() const { return !point && !pointPair; }
};

struct DotLineLevel {
  std::vector<int> graphs;
  std::vector<int> lines;
  std::vector<int> extras;
  std::vector<DotLineHint> hints;
  int m = 0;
  template <class V>
  void JsonFields(V& v) {
    v.Field("graphs", graphs);
    v.Field("lines", lines);
    v.Field("extras", extras);
    v.Field("hints", hints);
    v.Field("m", m);
  }
};

}  // namespace DotLine
