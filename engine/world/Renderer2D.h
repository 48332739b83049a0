// Base of the components that draw in the world for cameras.
//
// Contract:
// - A renderer draws while it is enabled on an active object, for every camera whose
//   cullingMask holds the object's layer and whose visible world rectangle overlaps the
//   renderer's bounds().
// - Within a camera, renderers draw by sorting layer value (Layers::SortingLayerValue of
//   sortingLayerName; unknown names count as "Default"), then sortingOrder, then hierarchy
//   order: scenes in load order (the persistent scene last), objects depth first with a
//   parent before its children and siblings by index, components in their order on the
//   object.
// - Draw() appends commands in output pixels (DrawList, origin top-left) through the view
//   the world collector gives; the collector clips every command to the camera's rectangle.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/scene/Registry.h"

namespace engine {

class Camera;

// How one camera maps the world onto the output for one frame.
struct WorldView {
  const Camera* camera = nullptr;
  Affine2D worldToOutput;  // world units to output pixels (origin top-left)
  Rect clip;               // the camera's pixel rectangle in output pixels
  Rect visibleWorld;       // the world rectangle the camera shows
  float outputPixelsPerUnit = 0;  // output pixels per world unit (vertically)
};

class Renderer2D : public Component {
 public:
  ~Renderer2D() override;

  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  int sortingLayerValue() const { return Layers::SortingLayerValue(sortingLayerName); }
  // Sets sortingLayerName to the sorting layer of this value.
  void SetSortingLayerValue(int value) { sortingLayerName = Layers::SortingLayerName(value); }

  // World-space axis-aligned bounds of what it draws; empty when it draws nothing.
  virtual std::optional<Rect> bounds() const = 0;
  // Appends this renderer's commands for one camera.
  virtual void Draw(const WorldView& view, DrawList& out) = 0;

  // Renderers enabled on active objects, in the order they were enabled.
  static const std::vector<Renderer2D*>& All();

  // Registers the base fields (sortingLayerName, sortingOrder) on a derived type.
  template <class C>
  static void DescribeBase(TypeBuilder<C>& t) {
    t.Field("sortingLayerName", static_cast<std::string C::*>(&Renderer2D::sortingLayerName))
        .Field("sortingOrder", static_cast<int C::*>(&Renderer2D::sortingOrder));
  }

 protected:
  Renderer2D() = default;
  void OnEnable() override;
  void OnDisable() override;
};

// Bounds of a local rectangle placed by an affine map.
Rect TransformedBounds(const Affine2D& m, const Rect& local);

}  // namespace engine
