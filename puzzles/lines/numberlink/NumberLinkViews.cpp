/*
 * Builds and updates the two board views, number discs and bridge lines. Each Make creates the UI
 * object, attaches the view component and stores pointers to the renderers it drives, which the
 * setters check before use. A line's width doubles as its sideways shift, so the width has to be
 * set before the line is adjusted.
 */
#include "puzzles/lines/numberlink/NumberLinkViews.h"

#include "engine/ui/UiSystem.h"

namespace NumberLink {

NumberItem* NumberItem::Make(engine::GameObject* parent, const std::string& name, float diameter) {
  engine::GameObject* go = engine::ui::CreateUiObject(name, parent);
  go->transform().SetSizeDelta({diameter, diameter});
  auto* item = go->AddComponent<NumberItem>();
  item->image = go->AddComponent<engine::ui::Image>();
  item->image->SetSpriteName("builtin/circle");
  item->image->raycastTarget = false;
  engine::GameObject* label = engine::ui::CreateUiObject("text", go);
  label->transform().SetAnchors({0, 0}, {1, 1});
  label->transform().SetSizeDelta({0, 0});
  item->text = label->AddComponent<engine::ui::Text>();
  // The font follows the disc but never drops below 30: a diameter of 80 gives 44, while 40 would
  // give 22 and is raised to 30.
  item->text->fontSize = std::max(30, static_cast<int>(diameter * 0.55f));
  item->text->fontStyle = engine::FontStyle::Bold;
  item->text->alignment = engine::TextAnchor::MiddleCenter;
  item->text->horizontalOverflow = engine::HorizontalWrap::Overflow;
  item->text->verticalOverflow = engine::VerticalWrap::Overflow;
  item->text->color = engine::Color::White();
  item->text->raycastTarget = false;
  // Comes last because it writes through the image and text pointers assigned above.
  item->SetTextValue(1);
  return item;
}

// The sign selects the look: above 0 shows the count in normalColor, 0 hides it and uses
// rightColor, and below 0 hides it and uses wrongColor. The raw value is kept even while the label
// is hidden.
void NumberItem::SetTextValue(int v) {
  value = v;
  if (text) {
    text->gameObject()->SetActive(v > 0);
    text->text = v > 0 ? std::to_string(v) : std::string();
  }
  if (image) image->color = v == 0 ? rightColor : (v < 0 ? wrongColor : normalColor);
}

void NumberItem::SetNumberValue(engine::GameObject* obj, int v) {
  if (!obj) return;
  if (auto* item = obj->GetComponent<NumberItem>()) item->SetTextValue(v);
}

LineItem* LineItem::Make(engine::GameObject* parent, const std::string& name) {
  engine::GameObject* go = engine::ui::CreateUiObject(name, parent);
  go->transform().SetSizeDelta({0, 0});
  auto* item = go->AddComponent<LineItem>();
  item->line = go->AddComponent<engine::ui::UILineRenderer>();
  item->line->roundCaps = true;
  item->line->roundJoints = false;
  return item;
}

void LineItem::SetLineWidth(float lineWidth) {
  if (line) line->lineWidth = lineWidth;
  lineOffset = lineWidth;
}

void LineItem::SetPositions(const std::vector<engine::Vec2>& positions, engine::Color color) {
  SetLineColor(color);
  SetPositions(positions);
}

void LineItem::SetPositions(const std::vector<engine::Vec2>& positions) {
  if (line) line->points = positions;
}

// Shifts the points the line has now, so repeated calls add up; call SetPositions again to return
// to the unshifted line.
void LineItem::AdjustLinePosition(Direction direction) {
  if (line) line->points = AdjustPositions(line->points, direction, lineOffset);
}

void LineItem::SetLineColor(engine::Color color) {
  if (line) line->color = color;
}

bool LineItem::HasSameColor(engine::Color color) const { return line && line->color == color; }

// Works on its own copy of the points. With offset 4, the point (10, 20) becomes (10, 24) for Top
// and (6, 20) for Left.
std::vector<engine::Vec2> AdjustPositions(std::vector<engine::Vec2> positions, Direction direction,
                                          float offset) {
  for (auto& p : positions) {
    switch (direction) {
      case Direction::Left:
        p.x -= offset;
        break;
      case Direction::Top:
        p.y += offset;
        break;
      case Direction::Right:
        p.x += offset;
        break;
      case Direction::Bottom:
        p.y -= offset;
        break;
    }
  }
  return positions;
}

}  // namespace NumberLink
