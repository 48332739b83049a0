/*
 * Keeps the list of enabled canvases and works out where a root canvas sits, how large it is and
 * how its world space maps to screen pixels. Camera, drawing area and scale are read through the
 * topmost enabled canvas, so a nested canvas answers with its root's values. UpdateRootCanvas ties
 * these together: it takes the area, asks the scaler for a factor, stores it and writes the rect
 * transform. scaleFactor() returns what the last such update stored, so a changed screen or scaler
 * shows there after the next one.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Screen.h"
#include "engine/ui/UiSystem.h"
#include "engine/world/Camera.h"

namespace engine::ui {

namespace {
std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> all;
  return all;
}
}  // namespace

const std::vector<Canvas*>& Canvas::All() { return Registry(); }

// The search keeps a canvas from being listed twice. A canvas that is disabled and enabled again
// goes to the end, which changes its place among canvases with equal sorting keys.
void Canvas::OnEnable() {
  EnsureInstalled();
  auto& all = Registry();
  if (std::find(all.begin(), all.end(), this) == all.end()) all.push_back(this);
}

void Canvas::OnDisable() {
  auto& all = Registry();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

// Looks at ancestors only, so neither this canvas being disabled nor a second Canvas on the same
// object changes the answer.
bool Canvas::isRootCanvas() const {
  for (GameObject* p = gameObject()->parent(); p; p = p->parent())
    for (auto* c : p->GetComponents<Canvas>())
      if (c->enabled()) return false;
  return true;
}

// The walk goes on past the first match and lets the outermost canvas win: with enabled canvases A
// > B > C, C meets B, then A, and returns A.
Canvas* Canvas::rootCanvas() const {
  const Canvas* root = this;
  for (GameObject* p = gameObject()->parent(); p; p = p->parent())
    for (auto* c : p->GetComponents<Canvas>())
      if (c->enabled()) {
        root = c;
        break;
      }
  return const_cast<Canvas*>(root);
}

float Canvas::scaleFactor() const { return rootCanvas()->scaleFactor_; }

int Canvas::sortingLayerValue() const { return Layers::SortingLayerValue(sortingLayerName); }

// Mode and camera come from the root, so values set on a nested canvas have no effect here.
Camera* Canvas::renderCamera() const {
  const Canvas* root = rootCanvas();
  if (root->renderMode != RenderMode::ScreenSpaceCamera) return nullptr;
  return root->worldCamera.get();
}

Rect Canvas::screenArea() const {
  if (Camera* cam = renderCamera()) return cam->pixelRect();
  return {0, 0, static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

// Sends the origin and the two unit points through the camera: the differences form the matrix
// columns and the origin's image is the offset. If (0,0,0) lands on (400,300) and (1,0,0) on
// (500,300), the x column is (100,0).
Affine2D Canvas::worldToScreen() const {
  Camera* cam = renderCamera();
  if (!cam || !(cam->pixelsPerUnit() > 0)) return {};  // placed in screen pixels then
  Vec3 o = cam->WorldToScreenPoint({0, 0, 0});
  Vec3 x = cam->WorldToScreenPoint({1, 0, 0});
  Vec3 y = cam->WorldToScreenPoint({0, 1, 0});
  return {x.x - o.x, x.y - o.y, y.x - o.x, y.y - o.y, o.x, o.y};
}

void UpdateRootCanvas(Canvas* c) {
  Transform& t = c->transform();
  Rect area = c->screenArea();
  float s = 1;
  if (auto* scaler = c->GetComponent<CanvasScaler>(); scaler && scaler->enabled())
    s = scaler->ComputeScale(area.size());
  // The negated comparison also catches NaN, which s <= 0 would let through; s is a divisor below.
  if (!(s > 0) || !std::isfinite(s)) s = 1;
  c->scaleFactor_ = s;

  Vec2 center = area.center();
  float worldScale = s;
  if (Camera* cam = c->renderCamera()) {
    float ppu = cam->pixelsPerUnit();
    if (ppu > 0 && std::isfinite(ppu)) {
      Vec3 w = cam->ScreenToWorldPoint({center.x, center.y, 0});
      center = {w.x, w.y};
      // With s = 2 and 100 pixels per unit, a canvas unit becomes 0.02 world units, which is 2
      // pixels on screen.
      worldScale = s / ppu;
    }
  }
  t.SetIsRect(true);
  t.SetAnchors({0, 0}, {0, 0});
  t.SetPivot({0.5f, 0.5f});
  // An area of 1080x1920 at s = 1.5 gives a rect of 720x1280 canvas units.
  t.SetSizeDelta({area.width / s, area.height / s});
  t.SetLocalEulerAngles({0, 0, 0});
  Vec3 parentScale = t.parent() ? t.parent()->lossyScale() : Vec3{1, 1, 1};
  auto safeDiv = [](float a, float b) { return b != 0 ? a / b : a; };
  // Dividing by the parent's scale cancels it: under a parent scaled by 2, a world scale of 1
  // needs a local scale of 0.5. A zero parent scale leaves the value undivided.
  t.SetLocalScale({safeDiv(worldScale, parentScale.x), safeDiv(worldScale, parentScale.y), 1});
  if (t.parent())
    t.SetPosition({center.x, center.y, t.position().z});
  else
    t.SetAnchoredPosition(center);
}

void Canvas::Describe(TypeBuilder<Canvas>& t) {
  t.Field("renderMode", &Canvas::renderMode)
      .Field("worldCamera", &Canvas::worldCamera)
      .Field("sortingLayerName", &Canvas::sortingLayerName)
      .Field("sortingOrder", &Canvas::sortingOrder)
      .Field("overrideSorting", &Canvas::overrideSorting)
      .Field("planeDistance", &Canvas::planeDistance);
}

float CanvasScaler::ComputeScale(Vec2 area) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
  // Guards the divisions and the logarithms below against zero and negative sizes.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || area.x <= 0 || area.y <= 0) return 1;
  float rw = area.x / referenceResolution.x, rh = area.y / referenceResolution.y;
  switch (screenMatchMode) {
    case ScreenMatchMode::MatchWidthOrHeight: {
      // Blending logarithms makes doubling and halving cancel out. Ratios 2 and 0.5 at match 0.5
      // average 1 and -1 to 0, so the scale is 1, where a plain average would give 1.25.
      float lw = std::log2(rw), lh = std::log2(rh);
      return std::pow(2.f, Lerp(lw, lh, Clamp01(matchWidthOrHeight)));
    }
    case ScreenMatchMode::Expand:
      return std::min(rw, rh);
    case ScreenMatchMode::Shrink:
      return std::max(rw, rh);
  }
  return 1;
}

void CanvasScaler::Describe(TypeBuilder<CanvasScaler>& t) {
  t.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .Field("referenceResolution", &CanvasScaler::referenceResolution)
      .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
      .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .Field("scaleFactor", &CanvasScaler::scaleFactor)
      .Field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
}

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& t) {
  t.Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

}  // namespace engine::ui
