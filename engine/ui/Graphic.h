// UI graphics: the Graphic base and the image graphics (Image, RawImage).
//
// Contract:
// - A Graphic draws inside its object's rect, in the canvas walk (hierarchy order; later
//   siblings and children draw on top). Inactive objects and disabled graphics draw nothing
//   and are never hit. Vertex colour = color x the cross-fade tint x the canvas-group alpha.
// - raycastTarget: whether pointer raycasts can hit it (rect test in its local space,
//   honouring the masks above it).
// - Cross-fades (CrossFadeColor/CrossFadeAlpha) change a tint kept apart from `color`, so a
//   selectable transition and an animation of `color` do not overwrite each other. They run
//   on real time unless ignoreTimeScale is false.
// - Image: the sprite comes from Sprites::Get(spriteName) (resolved lazily, again after
//   SetSpriteName) or from SetSprite; without a sprite it draws flat colour. Types: Simple
//   (stretched, or fitted with preserveAspect), Sliced (9-slice from the sprite borders;
//   borders in canvas units are border pixels / (sprite.pixelsPerUnit / 100 *
//   pixelsPerUnitMultiplier), shrunk proportionally when the rect is smaller than both
//   borders; fillCenter), Filled (Horizontal: origin 0 left / 1 right; Vertical: 0 bottom /
//   1 top; Radial90: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right corner; Radial180:
//   0 bottom, 1 left, 2 top, 3 right edge; Radial360: 0 bottom, 1 right, 2 top, 3 left;
//   fillClockwise; fillAmount 0..1).
// - RawImage draws an Image (CPU pixel buffer) directly with a uvRect (origin bottom-left,
//   in 0..1 of the texture).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Image.h"
#include "engine/render/Material.h"
#include "engine/scene/Registry.h"

namespace engine::ui {

// What a graphic needs to emit its triangles.
struct GraphicDrawArgs {
  Affine2D toOutput;             // the graphic's local space -> output pixels (origin top-left)
  Color multiplier{1, 1, 1, 1};  // cross-fade tint x canvas-group alpha
  std::optional<Rect> clip;      // output pixels
  float pixelScale = 1;          // output pixels per local unit
};

// Gathers the triangles of one draw command, in the graphic's local space.
class MeshBuilder {
 public:
  MeshBuilder(const GraphicDrawArgs& args, std::shared_ptr<Image> image);
  // Adds a vertex (colour is multiplied by the args' multiplier); returns its index.
  int Vertex(Vec2 local, Vec2 uv, Color color);
  void Triangle(int a, int b, int c);
  // A rectangle with the UV at its bottom-left and top-right corners.
  void Quad(Rect local, Vec2 uvBottomLeft, Vec2 uvTopRight, Color color);
  bool empty() const { return cmd_.indices.empty(); }
  // Appends the command to the list (nothing when empty).
  void Commit(DrawList& out);

 private:
  const GraphicDrawArgs& args_;
  DrawCmd cmd_;
};

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  void CrossFadeColor(Color target, float duration, bool ignoreTimeScale = true, bool useAlpha = true);
  void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale = true);
  // The current cross-fade tint (white until a fade was asked for).
  Color tint() const;

  // The rect in local space.
  Rect rect() const;

  // Layout input along axis 0 (width) or 1 (height); negative means no opinion.
  virtual float LayoutMinSize(int axis) const { return -1; }
  virtual float LayoutPreferredSize(int axis) const { return -1; }
  // Sizes the rect to the graphic's natural size (no-op for graphics without one).
  virtual void SetNativeSize() {}
  // True when the graphic may draw outside its rect (no culling by rect).
  virtual bool drawsOutsideRect() const { return false; }
  // Extra hit test in local space after the rect test.
  virtual bool RaycastLocal(Vec2 local) const { return true; }
  // Appends the graphic's triangles. The base draws a flat quad over the rect.
  virtual void Draw(const GraphicDrawArgs& args, DrawList& out);

  template <class C>
  static void DescribeGraphic(TypeBuilder<C>& t) {
    t.template Field<Color>("color", &Graphic::color);
    t.template Field<bool>("raycastTarget", &Graphic::raycastTarget);
  }

 private:
  Color fadeFrom_{1, 1, 1, 1}, fadeTo_{1, 1, 1, 1};
  double fadeStart_ = 0;
  float fadeDuration_ = 0;
  bool fadeUnscaled_ = true;
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

class Image : public Graphic {
 public:
  ImageType type = ImageType::Simple;
  bool preserveAspect = false;
  bool fillCenter = true;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;
  float pixelsPerUnitMultiplier = 1;
  // The image's own material; null shares Material::DefaultUI().
  std::shared_ptr<Material> material;
  // The material it draws with: its own, else the shared default.
  const std::shared_ptr<Material>& materialForRendering() const {
    return material ? material : Material::DefaultUI();
  }

  const std::string& spriteName() const { return spriteName_; }
  void SetSpriteName(std::string name);
  void SetSprite(std::shared_ptr<const Sprite> sprite);
  void SetSprite(Sprite sprite) { SetSprite(std::make_shared<const Sprite>(std::move(sprite))); }
  // The sprite drawn (resolving the name on first use); null for flat colour.
  std::shared_ptr<const Sprite> sprite() const;

  float LayoutMinSize(int axis) const override;
  float LayoutPreferredSize(int axis) const override;
  void SetNativeSize() override;
  void Draw(const GraphicDrawArgs& args, DrawList& out) override;

  static void Describe(TypeBuilder<Image>& t);

 private:
  // Sprite size in canvas units.
  Vec2 NativeSize() const;
  float BorderScale() const;
  void DrawSimple(MeshBuilder& mb, const Sprite* sp, Rect r) const;
  void DrawSliced(MeshBuilder& mb, const Sprite* sp, Rect r) const;
  void DrawFilled(MeshBuilder& mb, const Sprite* sp, Rect r) const;

  std::string spriteName_;
  mutable std::shared_ptr<const Sprite> sprite_;
  mutable bool resolved_ = true;
};

class RawImage : public Graphic {
 public:
  std::shared_ptr<engine::Image> texture;
  Rect uvRect{0, 0, 1, 1};

  void SetNativeSize() override;
  float LayoutPreferredSize(int axis) const override;
  void Draw(const GraphicDrawArgs& args, DrawList& out) override;

  static void Describe(TypeBuilder<RawImage>& t);
};

// UV of a point of a sprite given in 0..1 of the sprite area (origin bottom-left).
Vec2 SpriteUv(const Sprite& sp, Vec2 normalized);

}  // namespace engine::ui
