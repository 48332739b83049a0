/*
 * Maps points between world, screen and viewport space for an orthographic view, and tracks which
 * cameras are enabled. The conversions start from pixelRect(), so the viewport and the current
 * screen size affect them all. Enabling a camera adds it to a shared list, and disabling or
 * destroying it takes it out. AllCameras() filters and sorts a copy of that list, and main()
 * searches the result.
 */
#include "engine/world/Camera.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/scene/Registry.h"
#include "engine/world/World.h"

namespace engine {

namespace {

// Cameras enabled on active objects, in the order they were enabled.
std::vector<Camera*>& EnabledCameras() {
  // Built on first use, so it doesn't depend on the initialization order of other statics. It
  // holds plain pointers without ownership, so a camera must leave the list before its memory
  // goes.
  static std::vector<Camera*> list;
  return list;
}

uint64_t gNextCameraSerial = 1;

void Forget(Camera* c) {
  auto& list = EnabledCameras();
  // Erasing a camera that isn't listed does nothing, so OnDisable() and the destructor may both
  // call this.
  list.erase(std::remove(list.begin(), list.end(), c), list.end());
}

// The order must match CameraClearFlags, because loading casts the array index to the enum.
const char* const kClearFlagNames[] = {"SolidColor", "Depth", "Nothing"};

}  // namespace

Camera::Camera() : creation_(gNextCameraSerial++) {}

Camera::~Camera() { Forget(this); }

void Camera::OnEnable() {
  auto& list = EnabledCameras();
  // The search keeps a camera from being listed twice, which would make AllCameras() return it
  // twice.
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
  world::EnsureInstalled();
}

void Camera::OnDisable() { Forget(this); }

Rect Camera::pixelRect() const {
  const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
  Rect r{viewport.x * w, viewport.y * h, viewport.width * w, viewport.height * h};
  // With a 800 by 600 screen, a viewport of (0.5, 0, 1, 1) gives (400, 0, 800, 600), which is
  // clipped to (400, 0, 400, 600).
  return Rect::Intersect(r, Rect{0, 0, w, h});
}

float Camera::aspect() const {
  Rect r = pixelRect();
  return r.height > 0 && r.width > 0 ? r.width / r.height : 1.f;
}

float Camera::pixelsPerUnit() const {
  if (!(orthographicSize > 0)) return 0;
  // The height spans twice orthographicSize: 600 pixels at size 5 give 60 pixels per unit. The
  // clipped height is used, so cutting the viewport at the top or bottom changes the scale.
  return pixelRect().height / (2 * orthographicSize);
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  const Rect r = pixelRect();
  const float ppu = pixelsPerUnit();
  const Vec3 eye = transform().position();
  const Vec2 c = r.center();
  return {c.x + (world.x - eye.x) * ppu, c.y + (world.y - eye.y) * ppu, world.z - eye.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const Rect r = pixelRect();
  const float ppu = pixelsPerUnit();
  const Vec3 eye = transform().position();
  // Without a positive scale the division below has no meaning, so every screen point maps to the
  // camera's own x and y.
  if (!(ppu > 0)) return {eye.x, eye.y, eye.z + screen.z};
  const Vec2 c = r.center();
  return {eye.x + (screen.x - c.x) / ppu, eye.y + (screen.y - c.y) / ppu, eye.z + screen.z};
}

Vec2 Camera::ScreenToViewportPoint(Vec2 screen) const {
  const Rect r = pixelRect();
  return {r.width > 0 ? (screen.x - r.x) / r.width : 0.f, r.height > 0 ? (screen.y - r.y) / r.height : 0.f};
}

Vec2 Camera::ViewportToScreenPoint(Vec2 v) const {
  const Rect r = pixelRect();
  return {r.x + v.x * r.width, r.y + v.y * r.height};
}

Rect Camera::visibleWorldRect() const {
  const Rect r = pixelRect();
  const Vec3 eye = transform().position();
  if (!(r.width > 0 && r.height > 0 && orthographicSize > 0)) return {eye.x, eye.y, 0, 0};
  // Size 5 in a 400 by 600 rectangle gives halfH 5 and halfW about 3.33.
  const float halfH = orthographicSize, halfW = orthographicSize * r.width / r.height;
  return {eye.x - halfW, eye.y - halfH, 2 * halfW, 2 * halfH};
}

std::vector<Camera*> Camera::AllCameras() {
  std::vector<Camera*> out;
  // A listed camera can already be marked for destruction or have lost its object, so each one is
  // checked again here.
  for (Camera* c : EnabledCameras())
    if (!c->IsDestroyed() && !c->IsDestroyPending() && c->gameObject() && c->isActiveAndEnabled()) out.push_back(c);
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) {
    if (a->depth != b->depth) return a->depth < b->depth;
    // Creation serials are unique, so equal depths still have a definite order, whatever order the
    // cameras were enabled in.
    return a->creation_ < b->creation_;
  });
  return out;
}

Camera* Camera::main() {
  // If several cameras carry the tag, the one with the lowest depth wins.
  for (Camera* c : AllCameras())
    if (c->gameObject()->tag() == "MainCamera") return c;
  return nullptr;
}

void Camera::Describe(TypeBuilder<Camera>& t) {
  t.Field("orthographicSize", &Camera::orthographicSize)
      .Field("viewport", &Camera::viewport)
      .Field("depth", &Camera::depth)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Custom(
          "clearFlags",
          [](Camera& c, const Json& j, LoadContext&) {
            if (j.is_number_integer()) {
              long long v = j.get<long long>();
              if (v >= 0 && v <= 2) {
                c.clearFlags = static_cast<CameraClearFlags>(v);
                return;
              }
            } else if (j.is_string()) {
              for (int i = 0; i < 3; ++i)
                if (j.get<std::string>() == kClearFlagNames[i]) {
                  c.clearFlags = static_cast<CameraClearFlags>(i);
                  return;
                }
            }
            // Reached for an out-of-range number, an unknown name or another type; the camera
            // keeps its previous clearFlags.
            Log::Warningf("Camera: unknown clearFlags {}", j.dump());
          },
          [](const Camera& c, SaveContext&) { return Json(static_cast<int>(c.clearFlags)); })
      .Custom(
          "cullingMask",
          // A number holds the bits; an array lists layers by name or index.
          [](Camera& c, const Json& j, LoadContext&) {
            if (j.is_number_integer()) {
              // Keeping the low 32 bits lets -1 stand for all 32 layers.
              c.cullingMask.bits = static_cast<uint32_t>(j.get<long long>() & 0xFFFFFFFFll);
            } else if (j.is_array()) {
              LayerMask m;
              // The array describes the whole mask, so it starts empty rather than from the
              // default. Bad entries are logged and skipped, and the others still count.
              m.bits = 0;
              for (const Json& e : j) {
                int layer = -1;
                if (e.is_number_integer()) layer = e.get<int>();
                else if (e.is_string()) layer = Layers::NameToLayer(e.get<std::string>());
                if (layer < 0 || layer >= 32)
                  Log::Warningf("Camera: unknown layer {} in cullingMask", e.dump());
                else
                  m.Add(layer);
              }
              c.cullingMask = m;
            } else {
              Log::Warningf("Camera: cullingMask must be a number or an array of layers, not {}", j.dump());
            }
          },
          [](const Camera& c, SaveContext&) { return Json(c.cullingMask.bits); });
}

}  // namespace engine
