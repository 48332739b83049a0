// DotLineHintArrow: the hint arrow of the dot-line game, with the pulsing caption of a
// double-tap hint and the pulsing guide ring of the first-level guide.
#pragma once

#include "engine/tween/Sequence.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "puzzles/lines/common/BaseHintArrow.h"

namespace DotLine {

class DotLineHintArrow : public BaseHintArrow {
 public:
  engine::Ref<engine::ui::Text> text;
  engine::Ref<engine::ui::Image> guideCircle;
  engine::Ref<engine::ui::Image> guideDot;
  engine::SequenceRef ciecleSequence;
  engine::Color GuideColor = engine::Color::White();

  static void Describe(engine::TypeBuilder<DotLineHintArrow>& t);

  void HideAll() override;
  void SetTextEnable(bool enable);
  void ShowDoubleClickAnim();
  void LoopTextScale();
  void ShowGuideCircle(engine::Vec3 position, engine::Color color);
  void ShowGuideCircleAnim();
  void HideGuideCircle();
  bool TextShown() const { return text && text->gameObject()->activeSelf(); }
  bool GuideShown() const { return guideCircle && guideCircle->gameObject()->activeSelf(); }
  bool ArrowShown() const { return head && head->gameObject()->activeSelf(); }
};

}  // namespace DotLine
