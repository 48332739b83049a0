// The world module: component registration, the per-engine passes and the world collector.
//
// Contract:
// - RegisterComponents() registers Camera, SpriteRenderer, LineRenderer, MeshRenderer2D and
//   ParticleSystem2D with the component registry under those names, with their fields, and
//   the animatable properties "orthographicSize" of Camera and "color.r", "color.g",
//   "color.b", "color.a" of SpriteRenderer. Idempotent.
// - EnsureInstalled() binds the world to Engine::Current() once per engine (cameras and
//   renderers call it when enabled): the particle pass (AfterUpdate, order
//   kParticleHookOrder) and the world collector on the installed RenderSystem (order
//   kWorldCollectorOrder), re-attached by a Render-phase check before the render system's
//   hook when a RenderSystem is installed later or replaced. Call it after installing a
//   RenderSystem when rendering a frame outside Engine::Step.
// - The collector draws, for every camera of Camera::AllCameras() in that order: its clear
//   (a backgroundColor quad over its rectangle for SolidColor), then its renderers (see
//   Renderer2D.h), each command clipped to the camera's rectangle. Screen pixels map onto
//   the whole output: an output of another size than Screen is scaled to fit. UI canvases,
//   camera-space ones included, are drawn by the UI collectors after the whole world.
#pragma once

#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/world/Camera.h"
#include "engine/world/Renderer2D.h"

namespace engine::world {

inline constexpr int kWorldCollectorOrder = 0;
inline constexpr int kParticleHookOrder = 500;

void RegisterComponents();
// False when no engine can take the passes.
bool EnsureInstalled();

// The mapping of one camera onto an output of this size.
WorldView MakeView(const Camera& camera, int outputWidth, int outputHeight);
// The same for a Screen drawn into `area` of the output (output pixels, origin top-left).
WorldView MakeView(const Camera& camera, Rect area);
// Every live renderer enabled on an active object, in drawing order (camera independent).
std::vector<Renderer2D*> SortedRenderers();
// The renderers one camera draws, in drawing order.
std::vector<Renderer2D*> RenderersFor(const Camera& camera);
// What the collector appends for one frame.
void CollectWorld(const RenderContext& ctx, DrawList& out);

}  // namespace engine::world

namespace engine {
// Same as world::RegisterComponents().
inline void RegisterWorldComponents() { world::RegisterComponents(); }
}  // namespace engine
