// Draws a sprite in the world.
//
// Contract:
// - The sprite is the value given to SetSprite(Sprite) when there is one, else the sprite
//   named by spriteName (Sprites::Get, looked up at every draw, so a name registered later
//   is found); no sprite draws nothing.
// - Simple: the sprite's region at its native size, region pixels / the sprite's
//   pixelsPerUnit world units. Sliced: `size` world units, with the sprite's 9-slice
//   borders kept at their native world size (scaled down together when the size is smaller
//   than two borders) and the middle parts stretched.
// - The sprite's pivot (fractions of its rectangle, origin bottom-left) sits at the object's
//   position; the object's transform places, rotates and scales the result. flipX and flipY
//   mirror the drawing about the pivot. `color` tints it (multiplies the texels).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/render/Image.h"
#include "engine/world/Renderer2D.h"

namespace engine {

enum class SpriteDrawMode { Simple, Sliced };

class SpriteRenderer : public Renderer2D {
 public:
  std::string spriteName;
  Color color = Color::White();
  bool flipX = false;
  bool flipY = false;
  SpriteDrawMode drawMode = SpriteDrawMode::Simple;
  Vec2 size{1, 1};  // world units, Sliced only

  // Uses the named sprite (drops a sprite value).
  void SetSprite(std::string name);
  // Uses this sprite (null: back to spriteName).
  void SetSprite(std::shared_ptr<const Sprite> sprite) { sprite_ = std::move(sprite); }
  void SetSprite(const Sprite& sprite) { sprite_ = std::make_shared<const Sprite>(sprite); }
  // The sprite drawn now; null when none.
  std::shared_ptr<const Sprite> sprite() const;

  // The drawn rectangle in the object's own space (pivot at the origin), before flipping;
  // empty without a sprite.
  std::optional<Rect> localRect() const;

  std::optional<Rect> bounds() const override;
  void Draw(const WorldView& view, DrawList& out) override;

  static void Describe(TypeBuilder<SpriteRenderer>& t);

 private:
  std::shared_ptr<const Sprite> sprite_;
};

}  // namespace engine
