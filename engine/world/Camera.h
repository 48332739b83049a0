// Orthographic camera.
//
// A camera looks at the world plane from its object's position. orthographicSize is half
// the visible height in world units; the visible width follows the aspect of the camera's
// pixel rectangle. viewport is the part of the screen it draws into, as fractions
// (x, y, width, height; origin bottom-left), clipped to the screen. The object's rotation
// and scale do not affect the view. Screen coordinates are pixels with the origin at the
// bottom-left (as Input reports them); a screen point's z is the distance in front of the
// camera (world z minus camera z).
//
// Drawing (the world collector, RenderSystem order 0, see World.h): cameras draw in
// ascending depth, equal depths in the order the cameras were created. Each clears its pixel
// rectangle as clearFlags says (SolidColor: a quad of backgroundColor; Depth and Nothing
// leave the pixels, there is no depth buffer in 2D), then draws the world renderers whose
// object layer is in cullingMask. Camera-space UI canvases are drawn (and hit-tested) only
// when their object's layer is in their camera's cullingMask, by the UI collector
// (order 100), so the UI of every camera comes after the world of every camera.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"

namespace engine {

template <class C>
class TypeBuilder;

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
 public:
  Camera();
  ~Camera() override;

  float orthographicSize = 5.f;
  Rect viewport{0, 0, 1, 1};
  float depth = 0;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  LayerMask cullingMask;

  // The camera's rectangle in screen pixels (origin bottom-left): the viewport times the
  // Screen size, clipped to the screen.
  Rect pixelRect() const;
  // Width over height of pixelRect (1 when the rectangle is empty).
  float aspect() const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  // Screen point as fractions of pixelRect (0..1 inside it).
  Vec2 ScreenToViewportPoint(Vec2 screen) const;
  Vec2 ViewportToScreenPoint(Vec2 viewportPoint) const;
  // Screen pixels per world unit (0 when orthographicSize is not positive).
  float pixelsPerUnit() const;
  // The world rectangle the camera shows.
  Rect visibleWorldRect() const;

  // Every enabled camera on an active object, by ascending depth; equal depths keep the
  // order of creation.
  static std::vector<Camera*> AllCameras();
  // The first camera of AllCameras() tagged "MainCamera", else null.
  static Camera* main();

  static void Describe(TypeBuilder<Camera>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  uint64_t creation_ = 0;
};

}  // namespace engine
