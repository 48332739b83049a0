/*
 * Swaps an image between its original sprite and named ones, and greys its colour on request.
 * Awake must run first, since it finds the image and saves the sprite to fall back on.
 */
#include "shell/widgets/StatuImage.h"

#include "engine/core/GameObject.h"
#include "engine/render/Shapes.h"

namespace {
std::string_view BaseName(std::string_view name) {
  size_t slash = name.rfind('/');
  return slash == std::string_view::npos ? name : name.substr(slash + 1);
}
}  // namespace

void StatuImage::Awake() {
  img = gameObject()->GetComponent<engine::ui::Image>();
  if (img) base_ = img->sprite();
}

std::shared_ptr<const engine::Sprite> StatuImage::GetSprite(std::string_view spriteName) const {
  for (const std::string& s : Sprites)
    if (BaseName(s) == spriteName) return engine::Sprites::Get(s);
  return nullptr;
}

void StatuImage::SetSprite(std::string_view spriteName) {
  if (!img) return;
  // A name that was not found is not remembered, so asking for it again searches the list again.
  if (override_ && overrideName_ == spriteName) return;
  override_ = GetSprite(spriteName);
  overrideName_ = override_ ? std::string(spriteName) : std::string();
  img->SetSprite(override_ ? override_ : base_);
}

void StatuImage::SetGray(bool value) {
  if (!img || value == gray_) return;
  gray_ = value;
  if (value) {
    // Saved only on the change to grey; the early return keeps a repeated call from saving the
    // grey itself.
    colorBeforeGray_ = img->color;
    const engine::Color c = img->color;
    // Pure red, for example, gives 0.299 in all three channels.
    const float l = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    img->color = {l, l, l, c.a};
  } else {
    img->color = colorBeforeGray_;
  }
}
