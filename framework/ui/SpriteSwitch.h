// SpriteSwitch: an image component that shows one of its named sprites. The framework's
// cut-out strip switches its picture through it; the widget that does it (StatuImage) lives
// with the shell's widgets.
#pragma once

#include <string_view>

#include "engine/core/Component.h"

class SpriteSwitch : public engine::Component {
 public:
  virtual void SetSprite(std::string_view spriteName) = 0;
};
