// The UI passes bound to the current engine, the walk over canvases they share, and
// helpers between screen points and rect space.
//
// Contract:
// - EnsureInstalled() binds the UI to Engine::Current() once per engine (canvases, event
//   systems and layout components call it when enabled): the pointer-event pass (Input
//   phase, order kUiEventHookOrder, after Input::BeginFrame), the layout pass
//   (AfterLateUpdate, order kUiLayoutHookOrder, after animation), and the render collectors
//   on the installed RenderSystem (order 100 for camera canvases, 200 for overlay canvases),
//   re-attached by a Render-phase check when a RenderSystem is installed later or replaced.
// - Screen points are pixels with the origin bottom-left (as Input reports them). Output
//   pixels (DrawList) have the origin top-left; the screen maps onto the whole output, so
//   an output of another size than Screen is scaled to fit.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"

namespace engine {
class Camera;
class ParticleSystem2D;
}

namespace engine::ui {

class Canvas;
class Graphic;

inline constexpr int kUiEventHookOrder = 0;
inline constexpr int kUiLayoutHookOrder = 1000;
inline constexpr int kUiCameraCollectorOrder = 100;
inline constexpr int kUiOverlayCollectorOrder = 200;

// Binds the UI passes to the current engine (idempotent; false when no engine can take them).
bool EnsureInstalled();

// Renders the canvases of one camera (camera-space canvases whose camera it is, whether or
// not the camera component is enabled) into an offscreen target of width x height pixels and
// reads it back: the camera's rectangle is the whole target while it renders, its clear is
// its backgroundColor (SolidColor) or transparent, and the screen's layout is restored after.
// Null when the size is not positive. A camera kept disabled draws nothing on the screen.
std::shared_ptr<engine::Image> RenderCameraToImage(Camera& camera, int width, int height);

// A new active object with a rect transform on the "UI" layer.
GameObject* CreateUiObject(std::string name, GameObject* parent);

// The root canvas above (or on) an object; null outside any enabled canvas.
Canvas* RootCanvasOf(const GameObject* obj);
// The object's local space to screen pixels.
Affine2D LocalToScreen(const GameObject* obj);
// Screen point to the object's local space; false when outside any canvas or degenerate.
bool ScreenPointToLocalPointInRectangle(const GameObject* obj, Vec2 screen, Vec2* local);
bool RectangleContainsScreenPoint(const GameObject* obj, Vec2 screen);
// Screen-aligned bounds of the object's rect in screen pixels.
Rect ScreenRectOf(const GameObject* obj);

namespace detail {

// A clipping rect: bounds in screen pixels for drawing, exact rect for point tests.
struct ClipNode {
  int parent = -1;
  Rect screenBounds;  // intersected with the parents'
  Affine2D screenToLocal;
  Rect local;
  bool Contains(const std::vector<ClipNode>& all, Vec2 screen) const;
};

struct Item {
  Graphic* graphic = nullptr;
  ParticleSystem2D* particles = nullptr;  // set instead of graphic: drawn from canvas world space
  Affine2D localToScreen;
  float alpha = 1;
  int clip = -1;
  bool draw = true;
  bool raycast = false;
  Affine2D screenToLocal;  // raycast targets only
  Rect rect;               // raycast targets only
};

struct Batch {
  Canvas* canvas = nullptr;  // root canvas or override-sorting canvas
  Canvas* root = nullptr;
  GameObject* object = nullptr;
  bool overlay = true;
  float cameraDepth = 0;
  int sortingLayer = 0;
  int sortingOrder = 0;
  int sequence = 0;
  bool raycastable = false;
  float alpha = 1;
  bool blocks = true;
  int baseClip = -1;
  size_t begin = 0, end = 0;  // item range
};

struct Frame {
  std::vector<Batch> batches;  // sorted in drawing order after Build
  std::vector<Item> items;
  std::vector<ClipNode> clips;
};

enum class Pass { Camera, Overlay, All };

// True while the engine the UI is bound to runs its shutdown (no events are sent then).
bool ShuttingDown();

// Places every root canvas for the current screen.
void UpdateCanvasRoots();
// Walks the canvases of a pass in drawing order; with `only`, the canvases of that camera
// alone (also while the camera is disabled).
void BuildFrame(Frame& frame, Pass pass, const Camera* only = nullptr);
// Emits the frame's draw commands.
void DrawFrame(const Frame& frame, const RenderContext& ctx, DrawList& out);
struct RaycastHit {
  const Item* item;
  const Batch* batch;
  int depth;
};
// Hits at a screen point, topmost first.
std::vector<RaycastHit> Raycast(const Frame& frame, Vec2 screen, bool firstOnly = false);

}  // namespace detail
}  // namespace engine::ui
