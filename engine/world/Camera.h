// Orthographic camera.
//
// A camera looks at the world plane from its object's position. orthographicSize is half
// the visible height in world units; the visible width follows the aspect of the camera's
// pixel rectangle. viewport is the part of the screen it draws into, as fractions
// (x, y, width, height; origin bottom-left). Cameras draw in ascending depth; each clears
// its pixel rectangle first as clearFlags says, then draws the world objects whose layer is
// in cullingMask, then the camera-space UI canvases that name it. Screen coordinates are
// pixels with the origin at the bottom-left (as Input reports them).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Layers.h"
#include "engine/core/Math.h"

namespace engine {

enum class CameraClearFlags { SolidColor, Depth, Nothing };

class Camera : public Component {
 public:
  float orthographicSize = 5.f;
  Rect viewport{0, 0, 1, 1};
  float depth = 0;
  Color backgroundColor{0.19f, 0.3f, 0.47f, 1};
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  LayerMask cullingMask;

  // The camera's rectangle in screen pixels (origin bottom-left).
  Rect pixelRect() const;
  float aspect() const;
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;
  Vec2 ScreenToViewportPoint(Vec2 screen) const;
  // Screen pixels per world unit.
  float pixelsPerUnit() const;

  // Every enabled camera on an active object, by ascending depth.
  static std::vector<Camera*> AllCameras();
  // The first enabled camera tagged "MainCamera", else null.
  static Camera* main();

  static void Describe(class TypeBuilder<Camera>& t);
};

}  // namespace engine
