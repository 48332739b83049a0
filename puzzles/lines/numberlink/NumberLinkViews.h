// The number-link views, built by code inside the board's UI canvas: a number (NumberItem: a
// disc with its count, hidden at 0 or below, coloured by state) and a bridge (LineItem: a
// two-point UI line whose points can be shifted sideways by its width).
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "puzzles/lines/numberlink/rules/NumberLinkTypes.h"

namespace NumberLink {

class NumberItem : public engine::Component {
 public:
  engine::ui::Image* image = nullptr;
  engine::ui::Text* text = nullptr;
  engine::Color wrongColor{1.f, 0.404f, 0.404f, 1};      // FF6767
  engine::Color rightColor{0.333f, 0.753f, 0.322f, 1};   // 55C052
  engine::Color normalColor{0.392f, 0.435f, 0.875f, 1};  // 646FDF
  int value = 0;

  // A number view of `diameter` canvas units under `parent`.
  static NumberItem* Make(engine::GameObject* parent, const std::string& name, float diameter);
  void SetTextValue(int v);
  static void SetNumberValue(engine::GameObject* obj, int v);
};

class LineItem : public engine::Component {
 public:
  engine::ui::UILineRenderer* line = nullptr;
  float lineOffset = 0;

  static LineItem* Make(engine::GameObject* parent, const std::string& name);
  void SetLineWidth(float lineWidth);
  void SetPositions(const std::vector<engine::Vec2>& positions, engine::Color color);
  void SetPositions(const std::vector<engine::Vec2>& positions);
  void AdjustLinePosition(Direction direction);
  void SetLineColor(engine::Color color);
  bool HasSameColor(engine::Color color) const;
};

// Points moved by `offset` toward a side (Top is up on the screen).
std::vector<engine::Vec2> AdjustPositions(std::vector<engine::Vec2> positions, Direction direction,
                                          float offset);

}  // namespace NumberLink
