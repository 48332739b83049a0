// UI text: a Graphic that draws UTF-8 text laid out in its rect.
//
// Contract: the text is rasterised by RenderText (engine/render/Text.h) at the pixel size it
// covers on the output (canvas scale factor x screen mapping x the object's scale), and drawn
// as that cached image; an unchanged text costs a cache lookup per frame. The RGB of `color`
// is baked into the image (rich-text colour tags keep their own colour); its alpha, the
// cross-fade tint and canvas-group alpha apply as vertex colour. Preferred sizes for layout
// come from MeasureText: width unwrapped, height wrapped at the rect width (unwrapped with
// horizontal overflow), cached until a text or style field changes.
#pragma once

#include <string>

#include "engine/render/Text.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

class Text : public Graphic {
 public:
  Text() { color = Color(0.196f, 0.196f, 0.196f, 1); }

  std::string text;
  std::string font = "Arial";
  int fontSize = 44;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1;
  HorizontalWrap horizontalOverflow = HorizontalWrap::Wrap;
  VerticalWrap verticalOverflow = VerticalWrap::Truncate;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;
  bool supportRichText = true;

  // The layout style of the current fields (colour alpha forced to 1).
  TextStyle style() const;
  float preferredWidth() const;
  float preferredHeight() const;
  // The result drawn last (image null before the first draw or for empty text).
  const TextResult& lastResult() const { return last_; }

  float LayoutPreferredSize(int axis) const override;
  bool drawsOutsideRect() const override;
  void Draw(const GraphicDrawArgs& args, DrawList& out) override;

  static void Describe(TypeBuilder<Text>& t);

 private:
  struct MeasureCache {
    std::string text;
    TextStyle style;
    float wrap = -1;
    Vec2 size;
    bool valid = false;
  };
  Vec2 Measure(float wrapWidth) const;
  mutable MeasureCache measure_[2];
  TextResult last_;
};

}  // namespace engine::ui
