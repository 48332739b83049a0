/*
 * Hooks the world into the current engine and draws its renderers for each camera.
 * EnsureInstalled() obtains the engine binding, whose hooks simulate particles after the update
 * and, before rendering, make sure CollectWorld is registered with the current render system.
 * CollectWorld sorts the live renderers once by layer, order and hierarchy, then culls and draws
 * them for each camera through the mapping from MakeView. gRender remembers where the collector is
 * attached, so repeated calls do not add it twice.
 */
#include "engine/world/World.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

#include "engine/anim/AnimationProperties.h"
#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/scene/EngineBinding.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Canvas.h"
#include "engine/world/LineRenderer.h"
#include "engine/world/MeshRenderer2D.h"
#include "engine/world/ParticleSystem2D.h"
#include "engine/world/SpriteRenderer.h"

namespace engine::world {

namespace {

struct RenderAttachment {
  RenderSystem* system = nullptr;
  std::weak_ptr<int> token;  // alive while `system` holds the collector
};
RenderAttachment gRender;

void AttachRender() {
  RenderSystem* rs = RenderSystem::Get();
  if (!rs) return;
  // Comparing pointers is not enough, since a new render system can get the address of a destroyed
  // one. The expired token tells them apart.
  if (rs == gRender.system && !gRender.token.expired()) return;
  auto token = std::make_shared<int>(0);
  gRender = {rs, token};
  // The lambda's copy is what keeps the token alive after this function returns; gRender holds it
  // only weakly. When the collector is destroyed, the token expires with it.
  rs->AddCollector(kWorldCollectorOrder, [token](const RenderContext& ctx, DrawList& out) { CollectWorld(ctx, out); });
}

void SimulateParticles() {
  // Copy: a system may be disabled while others run (through its object's hierarchy).
  const std::vector<ParticleSystem2D*> systems = ParticleSystem2D::AllSystems();
  const float dt = Time::deltaTime();
  for (ParticleSystem2D* p : systems) {
    // Looked up again on each pass, because simulating one system may remove a later one. The
    // search compares pointers only, so it must come before p is used.
    const auto& now = ParticleSystem2D::AllSystems();
    if (std::find(now.begin(), now.end(), p) == now.end()) continue;
    if (p->IsDestroyed() || p->IsDestroyPending() || !p->isActiveAndEnabled()) continue;
    p->Simulate(dt);
  }
}

// The binding is created on first use. Its first callback installs the hooks on an engine, and its
// second forgets the attachment so that the next AttachRender() registers afresh.
engine::detail::EngineBinding& Binding() {
  static engine::detail::EngineBinding binding(
      [](Engine& e) {
        e.AddHook(FramePhase::AfterUpdate, [] { SimulateParticles(); }, kParticleHookOrder);
        // Before the render system's own hook (order 0): attach to a newly installed one.
        e.AddHook(FramePhase::Render, [] { AttachRender(); }, -100);
        // Covers a render system that is already there; the hook above then returns early while
        // nothing has changed.
        AttachRender();
      },
      [] { gRender = {}; });
  return binding;
}

// Position of a renderer in the hierarchy: scene, sibling indices from the root down, then
// the component's index on its object.
struct HierarchyKey {
  // The second child (1) of the third root object (2) in the first scene (0) has the path {0, 2,
  // 1}. It sorts after its parent {0, 2} and before the next root {0, 3}.
  std::vector<int> path;
  int component = 0;
  bool operator<(const HierarchyKey& o) const {
    if (path != o.path) return path < o.path;  // a prefix (an ancestor) comes first
    return component < o.component;
  }
};

// Sibling indices found so far in one sort: each parent's children (and each scene's roots)
// are listed once, so keys cost linear time even under parents with many children.
class SiblingIndex {
 public:
  // A miss stores the indices of all siblings at once, so later calls for them are plain lookups.
  // The map is not updated when the hierarchy changes, so an instance must not outlive one sort.
  int Of(const GameObject* g) {
    if (auto it = index_.find(g); it != index_.end()) return it->second;
    std::vector<GameObject*> siblings;
    if (const GameObject* p = g->parent()) siblings = p->children();
    else if (Scene* s = g->scene()) siblings = s->rootObjects();
    for (size_t i = 0; i < siblings.size(); ++i) index_.emplace(siblings[i], static_cast<int>(i));
    auto it = index_.find(g);
    if (it != index_.end()) return it->second;
    // Reached when neither a parent's nor a scene's list contained the object; its own answer is
    // stored too.
    return index_[g] = g->GetSiblingIndex();
  }

 private:
  std::unordered_map<const GameObject*, int> index_;
};

// Needs a renderer that is on an object, which Draws() has checked. The path is gathered from the
// object up to its root, then the scene is added and the whole is reversed so that the scene is
// compared first.
HierarchyKey KeyOf(const Renderer2D* r, const std::vector<Scene*>& scenes, const Scene* persistent,
                   SiblingIndex& siblings) {
  HierarchyKey k;
  const GameObject* g = r->gameObject();
  const GameObject* root = g;
  for (const GameObject* o = g; o; o = o->parent()) {
    k.path.push_back(siblings.Of(o));
    root = o;
  }
  // Loaded scenes rank by their place in the list, then comes the persistent scene, then
  // everything else. With two loaded scenes these are 0 and 1, then 2, then 3.
  int scene = static_cast<int>(scenes.size()) + 1;
  if (const Scene* s = root->scene()) {
    auto it = std::find(scenes.begin(), scenes.end(), s);
    if (it != scenes.end()) scene = static_cast<int>(it - scenes.begin());
    else if (s == persistent) scene = static_cast<int>(scenes.size());
  }
  k.path.push_back(scene);
  std::reverse(k.path.begin(), k.path.end());
  const auto& comps = g->components();
  for (size_t i = 0; i < comps.size(); ++i)
    if (comps[i].get() == r) k.component = static_cast<int>(i);
  return k;
}

// Touching edges count as overlapping, so bounds with no width or height can still be seen.
bool Overlaps(const Rect& a, const Rect& b) {
  return a.xMax() >= b.xMin() && a.xMin() <= b.xMax() && a.yMax() >= b.yMin() && a.yMin() <= b.yMax();
}

// Particle systems inside a UI tree (a Canvas on the object or above it) are drawn by that
// canvas in hierarchy order, so they show over the UI around them.
bool InUiTree(const Renderer2D* r) {
  if (!dynamic_cast<const ParticleSystem2D*>(r)) return false;
  for (GameObject* g = r->gameObject(); g; g = g->parent())
    if (g->GetComponent<ui::Canvas>()) return true;
  return false;
}

// KeyOf and Sees use the renderer's object without checking it and rely on this filter. The walk
// up the parents comes last, after the cheaper tests.
bool Draws(const Renderer2D* r) {
  return !r->IsDestroyed() && !r->IsDestroyPending() && r->gameObject() && r->isActiveAndEnabled() && !InUiTree(r);
}

// The layer test comes first and spares computing bounds for a culled layer. A renderer without
// bounds, such as a sprite renderer with no sprite, is not drawn.
bool Sees(const Camera& cam, const WorldView& view, const Renderer2D* r) {
  if (!cam.cullingMask.Contains(r->gameObject()->layer())) return false;
  std::optional<Rect> b = r->bounds();
  return b && Overlaps(*b, view.visibleWorld);
}

}  // namespace

void RegisterComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  ComponentRegistry::Register<Camera>("Camera");
  ComponentRegistry::Register<SpriteRenderer>("SpriteRenderer");
  ComponentRegistry::Register<LineRenderer>("LineRenderer");
  ComponentRegistry::Register<MeshRenderer2D>("MeshRenderer2D");
  ComponentRegistry::Register<ParticleSystem2D>("ParticleSystem2D");

  AnimationProperties::Register<Camera>(
      "Camera", "orthographicSize", [](Camera& c) { return c.orthographicSize; },
      [](Camera& c, float v) { c.orthographicSize = v; });
  const char* channels[] = {"color.r", "color.g", "color.b", "color.a"};
  // The lambdas capture i by value, so each pair keeps its own channel after the loop has moved
  // on.
  for (int i = 0; i < 4; ++i) {
    AnimationProperties::Register<SpriteRenderer>(
        "SpriteRenderer", channels[i],
        [i](SpriteRenderer& s) {
          const float ch[4] = {s.color.r, s.color.g, s.color.b, s.color.a};
          return ch[i];
        },
        [i](SpriteRenderer& s, float v) {
          float* ch[4] = {&s.color.r, &s.color.g, &s.color.b, &s.color.a};
          *ch[i] = v;
        });
  }
}

bool EnsureInstalled() {
  if (!Binding().Get()) return false;
  // Done on every call, not just when binding, as the render system may have been installed or
  // replaced since.
  AttachRender();
  return true;
}

WorldView MakeView(const Camera& camera, int outputWidth, int outputHeight) {
  return MakeView(camera, Rect{0, 0, static_cast<float>(outputWidth), static_cast<float>(outputHeight)});
}

WorldView MakeView(const Camera& camera, Rect area) {
  WorldView v;
  v.camera = &camera;
  const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
  // Without a usable screen or area only the camera is filled in. CollectWorld tests the clip size
  // before it draws with a view.
  if (!(sw > 0 && sh > 0) || area.width <= 0 || area.height <= 0) return v;
  // Each axis scales separately: an 800 by 600 screen in a 1600 by 600 area gives kx = 2 and ky =
  // 1.
  const float kx = area.width / sw, ky = area.height / sh, ox = area.x, oy = area.y;
  const Rect r = camera.pixelRect();
  const float ppu = camera.pixelsPerUnit();
  const Vec3 eye = camera.transform().position();
  // For a camera filling a 200 by 100 screen at 10 pixels per unit, with the eye at (0, 0) and an
  // equal output, world (1, 1) lands at (110, 40): 100 + 10 across and 100 - 50 - 10 down.
  const Vec2 c = r.center();
  // screen = c + (world - eye) * ppu (origin bottom-left); output = (x * kx, (sh - y) * ky).
  v.worldToOutput = {ppu * kx, 0, 0, -ppu * ky, ox + (c.x - eye.x * ppu) * kx, oy + (sh - c.y + eye.y * ppu) * ky};
  // The flipped y axis makes the rectangle's upper edge the clip's start: the lower half of a 100
  // pixel high screen starts at 100 - 50 = 50.
  v.clip = {ox + r.x * kx, oy + (sh - r.yMax()) * ky, r.width * kx, r.height * ky};
  v.visibleWorld = camera.visibleWorldRect();
  // Takes the vertical scale, which differs from the horizontal one when the output is stretched.
  v.outputPixelsPerUnit = ppu * ky;
  return v;
}

std::vector<Renderer2D*> SortedRenderers() {
  // Holds the sort values, worked out once per renderer, because building a key walks the
  // hierarchy and would be costly in every comparison.
  struct Entry {
    Renderer2D* r;
    int layer;
    int order;
    HierarchyKey key;
  };
  std::vector<Entry> entries;
  Engine* e = Engine::Current();
  const std::vector<Scene*> scenes = e ? e->loadedScenes() : std::vector<Scene*>{};
  const Scene* persistent = e ? e->persistentScene() : nullptr;
  SiblingIndex siblings;
  for (Renderer2D* r : Renderer2D::All())
    if (Draws(r)) entries.push_back({r, r->sortingLayerValue(), r->sortingOrder, KeyOf(r, scenes, persistent, siblings)});
  // Lower values come first and are therefore drawn beneath later ones. Equal entries keep their
  // order from Renderer2D::All().
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.key < b.key;
  });
  std::vector<Renderer2D*> out;
  out.reserve(entries.size());
  for (const Entry& en : entries) out.push_back(en.r);
  return out;
}

std::vector<Renderer2D*> RenderersFor(const Camera& camera) {
  const WorldView view = MakeView(camera, std::max(1, Screen::width()), std::max(1, Screen::height()));
  std::vector<Renderer2D*> out;
  for (Renderer2D* r : SortedRenderers())
    if (Sees(camera, view, r)) out.push_back(r);
  return out;
}

void CollectWorld(const RenderContext& ctx, DrawList& out) {
  const std::vector<Camera*> cameras = Camera::AllCameras();
  if (cameras.empty()) return;
  // One sort serves all cameras; only the Sees() test below depends on the camera.
  const std::vector<Renderer2D*> renderers = SortedRenderers();
  for (Camera* cam : cameras) {
    const WorldView view = MakeView(*cam, ctx.area());
    // Negated so that a NaN size is skipped along with an empty one.
    if (!(view.clip.width > 0 && view.clip.height > 0)) continue;
    if (cam->clearFlags == CameraClearFlags::SolidColor) {
      const Rect& c = view.clip;
      const Vec2 corners[4] = {{c.xMin(), c.yMin()}, {c.xMax(), c.yMin()}, {c.xMax(), c.yMax()}, {c.xMin(), c.yMax()}};
      // Added before the renderers so that it lies behind them, yet over what earlier cameras drew
      // in the same area.
      out.AddQuad(nullptr, corners, {0, 0}, {1, 1}, cam->backgroundColor, view.clip);
    }
    for (Renderer2D* r : renderers) {
      if (!Sees(*cam, view, r)) continue;
      // Marks where this renderer's commands begin, as Draw may append none or several. This
      // relies on Draw adding only at the end.
      const size_t before = out.commands().size();
      r->Draw(view, out);
      auto& cmds = out.commands();
      // A command with a clip of its own is narrowed to the camera's rectangle; one without takes
      // the rectangle itself.
      for (size_t i = before; i < cmds.size(); ++i)
        cmds[i].clip = cmds[i].clip ? Rect::Intersect(*cmds[i].clip, view.clip) : view.clip;
    }
  }
}

}  // namespace engine::world
