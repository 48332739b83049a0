// Canvases: the roots of UI trees, how they map to the screen, their scaling, and canvas
// groups.
//
// Contract:
// - A Canvas on an object makes its subtree a UI tree. A root canvas (no enabled Canvas on
//   an ancestor) drives its own rect transform every frame: its rect is the drawing area
//   divided by the scale factor, centred on the area. The area is the screen (Screen size)
//   for ScreenSpaceOverlay; for ScreenSpaceCamera it is the pixelRect of worldCamera, and the
//   canvas is placed in the world in front of that camera so one canvas unit covers
//   scaleFactor screen pixels (planeDistance is kept for templates and not used). A camera
//   canvas whose camera is missing behaves as an overlay canvas; one whose camera is disabled
//   or inactive draws nothing and receives no pointer events.
// - Overlay canvases have world coordinates equal to screen pixels (origin bottom-left).
// - Drawing order: camera canvases (by camera depth, then sorting layer, then sortingOrder)
//   before overlay canvases (by sorting layer, then sortingOrder); equal keys keep the order
//   in which the canvases were enabled. A nested canvas with overrideSorting sorts on its own
//   among the canvases of its root's group and is not clipped by masks above it; a nested
//   canvas without it draws inline with its parent canvas. A disabled Canvas component hides
//   its subtree.
// - CanvasScaler (on a root canvas) "scale with screen size": MatchWidthOrHeight blends
//   log2(width ratio) and log2(height ratio) by matchWidthOrHeight (0 width, 1 height);
//   Expand takes the smaller ratio, Shrink the larger. ConstantPixelSize uses scaleFactor.
// - GraphicRaycaster marks a canvas (and the canvases nested in it) as a target for pointer
//   raycasts; a canvas tree without one is never hit.
// - CanvasGroup: alpha multiplies down the tree, interactable and blocksRaycasts are and-ed
//   down the tree; ignoreParentGroups starts afresh at that group.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/scene/Registry.h"

namespace engine {
class Camera;
}

namespace engine::ui {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

class Canvas : public Component {
 public:
  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;
  bool overrideSorting = false;
  float planeDistance = 100;

  bool isRootCanvas() const;
  // The topmost enabled canvas of this tree (this one for a root).
  Canvas* rootCanvas() const;
  // Canvas units to screen pixels: the root's CanvasScaler value (1 without a scaler).
  float scaleFactor() const;
  int sortingLayerValue() const;
  // The camera this canvas draws with: null for overlay canvases and camera canvases without
  // a camera.
  Camera* renderCamera() const;
  // Maps this canvas tree's world space to screen pixels (identity for overlay canvases).
  Affine2D worldToScreen() const;
  // The drawing area in screen pixels (the screen, or the camera's pixelRect).
  Rect screenArea() const;

  // Enabled canvases, in the order they were enabled.
  static const std::vector<Canvas*>& All();

  static void Describe(TypeBuilder<Canvas>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend void UpdateRootCanvas(Canvas* c);
  float scaleFactor_ = 1;
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

class CanvasScaler : public Component {
 public:
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1080, 1920};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;
  float scaleFactor = 1;  // ConstantPixelSize
  float referencePixelsPerUnit = 100;

  // The scale factor for a drawing area of this size (1 when it cannot be computed).
  float ComputeScale(Vec2 areaSize) const;

  static void Describe(TypeBuilder<CanvasScaler>& t);
};

class GraphicRaycaster : public Component {
 public:
  static void Describe(TypeBuilder<GraphicRaycaster>&) {}
};

class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  float GetAlpha() const { return alpha; }
  void SetAlpha(float a) { alpha = Clamp01(a); }

  static void Describe(TypeBuilder<CanvasGroup>& t);
};

// Places a root canvas for the current screen (called by the UI passes every frame).
void UpdateRootCanvas(Canvas* c);

}  // namespace engine::ui
