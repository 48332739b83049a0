/*
 * Runs the UI's per-frame passes and turns the canvas hierarchy into draw commands and pointer
 * hits. Engine hooks drive events, layout and render attachment, while two render collectors build
 * and draw a frame for camera and overlay canvases. BuildFrame places the root canvases, walks
 * each one into a flat list of items and clip nodes, and sorts the resulting batches. DrawFrame
 * then reads the batches forwards and Raycast reads them backwards, so what is drawn last is hit
 * first. Items and clips refer to each other by index within one Frame, so a frame must be used as
 * a whole.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <typeinfo>
#include <unordered_map>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Screen.h"
#include "engine/scene/EngineBinding.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"
#include "engine/world/Camera.h"
#include "engine/world/ParticleSystem2D.h"

namespace engine::ui {

namespace {

void CollectPass(detail::Pass pass, const RenderContext& ctx, DrawList& out) {
  // One frame buffer per pass, reused so steady frames do not reallocate.
  static detail::Frame frames[2];
  // Camera and overlay passes get separate buffers; BuildFrame clears the vectors but they keep
  // their capacity.
  detail::Frame& f = frames[pass == detail::Pass::Camera ? 0 : 1];
  detail::BuildFrame(f, pass);
  detail::DrawFrame(f, ctx, out);
}

// Remembers which render system holds the collectors. The pointer alone is not enough, since a new
// system could be allocated at the address of a destroyed one; the expired token reveals that
// case.
struct RenderAttachment {
  RenderSystem* system = nullptr;
  std::weak_ptr<int> token;  // alive while the collectors are held by `system`
};
RenderAttachment gRender;

void AttachRender() {
  RenderSystem* rs = RenderSystem::Get();
  if (!rs) return;
  if (rs == gRender.system && !gRender.token.expired()) return;
  // After this function returns, the copies captured by the two collectors are what keeps the
  // token alive. Keeping another shared_ptr to it elsewhere would stop the expiry check from
  // working.
  auto token = std::make_shared<int>(0);
  gRender = {rs, token};
  rs->AddCollector(kUiCameraCollectorOrder, [token](const RenderContext& ctx, DrawList& out) {
    CollectPass(detail::Pass::Camera, ctx, out);
  });
  rs->AddCollector(kUiOverlayCollectorOrder, [token](const RenderContext& ctx, DrawList& out) {
    CollectPass(detail::Pass::Overlay, ctx, out);
  });
}

// Places the canvases before processing events, so pointer tests use the current screen size
// rather than the last frame's.
void EventPass() {
  detail::UpdateCanvasRoots();
  if (EventSystem* es = EventSystem::current()) es->Process();
}

engine::detail::EngineBinding& Binding() {
  static engine::detail::EngineBinding binding(
      [](Engine& e) {
        e.AddHook(
            FramePhase::Input, [] { EventPass(); }, kUiEventHookOrder);
        e.AddHook(
            FramePhase::AfterLateUpdate, [] { LayoutRebuilder::RebuildAll(); }, kUiLayoutHookOrder);
        // Before the render system's own hook (order 0): attach to a newly installed one.
        e.AddHook(
            FramePhase::Render, [] { AttachRender(); }, -100);
        // Attaches right away if a render system is already installed; otherwise AttachRender
        // returns and the Render hook above tries again each frame.
        AttachRender();
      },
      nullptr);
  return binding;
}

// Flattens the transform to 2D: depth is dropped and only the rotation about z is kept.
Affine2D LocalTRS(const Transform& t) {
  Vec3 p = t.localPosition();
  Vec3 s = t.localScale();
  return Affine2D::TRS({p.x, p.y}, t.localEulerAngles().z, {s.x, s.y});
}

// Transforms all four corners because rotation or mirroring can make any of them the extreme one.
// A 100x20 rect turned by 90 degrees gives bounds of 20x100.
Rect Bounds(const Affine2D& m, const Rect& r) {
  Vec2 c[4] = {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMin(), r.yMax()}), m.Apply({r.xMax(), r.yMax()}),
               m.Apply({r.xMax(), r.yMin()})};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y);
    y1 = std::max(y1, c[i].y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// The comparisons are strict, so rects that merely share an edge, such as x 0..10 and 10..20, do
// not overlap.
bool Overlaps(const Rect& a, const Rect& b) {
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// Also rejects objects whose destruction is still pending, so they leave the UI before they are
// actually freed.
bool Alive(const Object* o) { return o && !o->IsDestroyed() && !o->IsDestroyPending(); }

// What the walk looks for in a component, by its dynamic type: the casts are found once per
// type (dynamic_cast compares type names and the walk asks six times per component).
enum Kind : uint8_t {
  kCanvas = 1,
  kCanvasGroup = 2,
  kMask = 4,
  kRectMask = 8,
  kParticles = 16,
  kGraphic = 32,
};

// The cached bits depend only on the dynamic type, never on the instance. The map is per thread,
// so lookups need no lock. A component can carry several bits if its class derives from several of
// these types.
uint8_t KindsOf(Component* c) {
  thread_local std::unordered_map<const std::type_info*, uint8_t> known;
  const std::type_info* type = &typeid(*c);
  if (auto it = known.find(type); it != known.end()) return it->second;
  uint8_t kinds = 0;
  if (dynamic_cast<Canvas*>(c)) kinds |= kCanvas;
  if (dynamic_cast<CanvasGroup*>(c)) kinds |= kCanvasGroup;
  if (dynamic_cast<Mask*>(c)) kinds |= kMask;
  if (dynamic_cast<RectMask2D*>(c)) kinds |= kRectMask;
  if (dynamic_cast<ParticleSystem2D*>(c)) kinds |= kParticles;
  if (dynamic_cast<Graphic*>(c)) kinds |= kGraphic;
  known.emplace(type, kinds);
  return kinds;
}

// State inherited down the tree: accumulated group alpha, whether raycasts are accepted, and the
// index of the innermost clip node, or -1 for none.
struct WalkCtx {
  float alpha = 1;
  bool blocks = true;
  int clip = -1;
};

class Walker {
 public:
  Walker(detail::Frame& f, std::vector<detail::Batch>& queue, const detail::Batch& batch,
         const Affine2D& worldToScreen, bool forRaycast)
      : f_(f), queue_(queue), batch_(batch), worldToScreen_(worldToScreen), forRaycast_(forRaycast) {}

  // Visits an object before its children, so children draw over it. `ctx` is passed by value:
  // changes made here reach the descendants but not the siblings. A batch root takes its world
  // matrix from the transform because its parents were not walked in this call, and it skips the
  // active check, which was made before it was queued.
  void Walk(GameObject* g, const Affine2D& parentWorld, WalkCtx ctx, bool batchRoot) {
    if (!Alive(g) || (!batchRoot && !g->activeSelf())) return;
    const Transform& t = g->transform();
    Affine2D world = batchRoot ? t.localToWorld() : parentWorld * LocalTRS(t);

    Mask* mask = nullptr;
    bool clips = false;
    for (auto& up : g->components()) {
      Component* c = up.get();
      // At a batch root the canvas is the one that started this walk. Testing it again would queue
      // an override-sorting canvas forever.
      if (!Alive(c) || !(KindsOf(c) & kCanvas) || batchRoot) continue;
      auto* cv = static_cast<Canvas*>(c);
      if (!cv->enabled()) return;  // a disabled nested canvas hides its subtree
      if (cv->overrideSorting) {
        // Copies root, overlay, camera depth and base clip from the enclosing batch. The new batch
        // starts from baseClip instead of ctx.clip, so masks between the two canvases do not clip
        // it, while a camera's rectangle still does.
        detail::Batch nb = batch_;
        nb.canvas = cv;
        nb.object = g;
        nb.sortingLayer = cv->sortingLayerValue();
        nb.sortingOrder = cv->sortingOrder;
        // The large offset places nested canvases after root canvases, whose sequence counts up
        // from 0, when layer and order are equal. The queue size keeps nested ones in the order
        // they were found.
        nb.sequence = static_cast<int>(queue_.size()) + 1000000;
        nb.raycastable = batch_.raycastable || HasRaycaster(g);
        // This object's own CanvasGroup has not been applied yet; that happens when the queued
        // batch is walked, so its alpha counts once.
        nb.alpha = ctx.alpha;
        nb.blocks = ctx.blocks;
        queue_.push_back(nb);
        return;
      }
    }
    // Groups and masks are gathered before any item is emitted, so the order of components on the
    // object does not matter.
    for (auto& up : g->components()) {
      Component* c = up.get();
      if (!Alive(c) || !c->enabled()) continue;
      const uint8_t kinds = KindsOf(c);
      if (kinds & kCanvasGroup) {
        auto* grp = static_cast<CanvasGroup*>(c);
        if (grp->ignoreParentGroups) {
          ctx.alpha = grp->alpha;
          ctx.blocks = grp->blocksRaycasts;
        } else {
          // Alphas multiply down the tree: a group at 0.5 inside another at 0.5 gives 0.25. One
          // blocking-off group disables raycasts for everything below, unless a deeper group
          // ignores its parents.
          ctx.alpha *= grp->alpha;
          ctx.blocks = ctx.blocks && grp->blocksRaycasts;
        }
      } else if (kinds & kMask) {
        mask = static_cast<Mask*>(c);
        clips = true;
      } else if (kinds & kRectMask) {
        clips = true;
      }
    }
    const Affine2D toScreen = worldToScreen_ * world;
    const bool isRect = t.isRect();
    const Rect rect = isRect ? t.rect() : Rect{};
    for (auto& up : g->components()) {
      Component* c = up.get();
      if (!Alive(c) || !c->enabled()) continue;
      const uint8_t kinds = KindsOf(c);
      if (kinds & kParticles) {
        auto* ps = static_cast<ParticleSystem2D*>(c);
        // Particles inside a UI tree draw with it, here in hierarchy order (the world pass
        // leaves them out); they live in world space, hence the canvas's world mapping.
        detail::Item it;
        it.particles = ps;
        it.localToScreen = worldToScreen_;
        it.alpha = ctx.alpha;
        it.clip = ctx.clip;
        // Particles take no pointer hits, so a raycast frame leaves them out.
        if (!forRaycast_) f_.items.push_back(it);
        continue;
      }
      if (!(kinds & kGraphic)) continue;
      auto* gr = static_cast<Graphic*>(c);
      detail::Item it;
      it.graphic = gr;
      it.localToScreen = toScreen;
      it.alpha = ctx.alpha;
      // Uses the clip inherited from the parents. The object's own mask is added after this loop,
      // so it limits the children and not the mask's own graphic.
      it.clip = ctx.clip;
      // A mask with showMaskGraphic off hides its graphic from drawing, but the item stays in the
      // list and can still be hit.
      it.draw = !(mask && !mask->showMaskGraphic);
      it.raycast = forRaycast_ && batch_.raycastable && ctx.blocks && gr->raycastTarget && isRect;
      if (it.raycast) {
        // The inverse is computed for raycast targets alone, which saves the work for every other
        // item.
        it.screenToLocal = toScreen.Inverse();
        it.rect = rect;
      }
      f_.items.push_back(it);
    }
    if (clips && isRect) {
      detail::ClipNode n;
      n.parent = ctx.clip;
      n.local = rect;
      n.screenToLocal = toScreen.Inverse();
      n.screenBounds = Bounds(toScreen, rect);
      // Intersecting with the parent here means drawing needs just this one rect, not the whole
      // chain.
      if (ctx.clip >= 0) n.screenBounds = Rect::Intersect(n.screenBounds, f_.clips[ctx.clip].screenBounds);
      f_.clips.push_back(n);
      // Stored as an index because the vector may reallocate as deeper masks are added.
      ctx.clip = static_cast<int>(f_.clips.size()) - 1;
    }
    for (size_t i = 0, n = g->childCount(); i < n; ++i) Walk(g->GetChild(i), world, ctx, false);
  }

  static bool HasRaycaster(const GameObject* g) {
    for (auto* r : g->GetComponents<GraphicRaycaster>())
      if (r->enabled()) return true;
    return false;
  }

 private:
  detail::Frame& f_;
  std::vector<detail::Batch>& queue_;
  const detail::Batch& batch_;
  Affine2D worldToScreen_;
  bool forRaycast_;
};

}  // namespace

bool EnsureInstalled() { return Binding().Get() != nullptr; }

GameObject* CreateUiObject(std::string name, GameObject* parent) {
  GameObject* g = GameObject::Create(std::move(name), parent, true);
  int ui = Layers::NameToLayer("UI");
  if (ui >= 0) g->SetLayer(ui);
  return g;
}

// Keeps climbing after a match, so the outermost enabled canvas wins over nested ones.
Canvas* RootCanvasOf(const GameObject* obj) {
  Canvas* root = nullptr;
  for (const GameObject* g = obj; g; g = g->parent())
    for (auto* c : g->GetComponents<Canvas>())
      if (c->enabled()) {
        root = c;
        break;
      }
  return root;
}

Affine2D LocalToScreen(const GameObject* obj) {
  Affine2D m = obj->transform().localToWorld();
  if (Canvas* root = RootCanvasOf(obj)) m = root->worldToScreen() * m;
  return m;
}

bool ScreenPointToLocalPointInRectangle(const GameObject* obj, Vec2 screen, Vec2* local) {
  if (!obj) return false;
  Affine2D m = LocalToScreen(obj);
  // A zero determinant, for instance from a scale of 0 on one axis, leaves no inverse to map the
  // point with.
  if (m.a * m.d - m.b * m.c == 0) return false;
  if (local) *local = m.Inverse().Apply(screen);
  return true;
}

bool RectangleContainsScreenPoint(const GameObject* obj, Vec2 screen) {
  Vec2 local;
  if (!ScreenPointToLocalPointInRectangle(obj, screen, &local)) return false;
  return obj->transform().rect().Contains(local);
}

Rect ScreenRectOf(const GameObject* obj) { return Bounds(LocalToScreen(obj), obj->transform().rect()); }

namespace detail {

bool ShuttingDown() { return Binding().closing(); }

// Tests the point in each node's own space up the parent chain, so a rotated mask is matched
// exactly, whereas drawing clips to its screen-aligned bounds.
bool ClipNode::Contains(const std::vector<ClipNode>& all, Vec2 screen) const {
  for (const ClipNode* n = this;;) {
    if (!n->local.Contains(n->screenToLocal.Apply(screen))) return false;
    if (n->parent < 0) return true;
    n = &all[n->parent];
  }
}

void UpdateCanvasRoots() {
  auto all = Canvas::All();  // copy: placing a canvas never enables another, but be safe
  for (Canvas* c : all)
    if (c->isActiveAndEnabled() && c->isRootCanvas()) UpdateRootCanvas(c);
}

// Works in two stages: root canvases are queued first, then each queue entry is walked and may
// append override-sorting canvases of its own. Pass::All takes both camera and overlay canvases
// and marks raycast targets.
void BuildFrame(Frame& f, Pass pass, const Camera* only) {
  f.batches.clear();
  f.items.clear();
  f.clips.clear();
  UpdateCanvasRoots();
  const bool forRaycast = pass == Pass::All;
  std::vector<Batch> queue;
  int sequence = 0;
  for (Canvas* c : Canvas::All()) {
    if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
    Camera* cam = c->renderCamera();
    if (only && cam != only) continue;
    // A disabled camera hides its canvases, except when the caller asked for that camera by
    // `only`.
    if (cam && !only && !cam->isActiveAndEnabled()) continue;
    // A camera shows (and hit-tests) only the canvases whose layer is in its culling mask.
    if (cam && !cam->cullingMask.Contains(c->gameObject()->layer())) continue;
    const bool overlay = cam == nullptr;
    if ((pass == Pass::Camera && overlay) || (pass == Pass::Overlay && !overlay)) continue;
    Batch b;
    b.canvas = b.root = c;
    b.object = c->gameObject();
    b.overlay = overlay;
    b.cameraDepth = cam ? cam->depth : 0;
    b.sortingLayer = c->sortingLayerValue();
    b.sortingOrder = c->sortingOrder;
    b.sequence = sequence++;
    b.raycastable = Walker::HasRaycaster(c->gameObject());
    if (cam) {
      // Confines the canvas to its camera's rectangle. This node has no parent, and its local rect
      // is already in screen pixels.
      ClipNode n;
      n.local = n.screenBounds = cam->pixelRect();
      f.clips.push_back(n);
      b.baseClip = static_cast<int>(f.clips.size()) - 1;
    }
    queue.push_back(b);
  }
  // Loops by index and rereads the size because walking can add entries to the queue.
  for (size_t i = 0; i < queue.size(); ++i) {
    // Must be a copy: the walker keeps a reference to the batch, and a push to the queue could
    // move the stored one.
    Batch b = queue[i];
    b.begin = f.items.size();
    const Affine2D w2s = b.root->worldToScreen();
    Walker walker(f, queue, b, w2s, forRaycast);
    walker.Walk(b.object, {}, WalkCtx{b.alpha, b.blocks, b.baseClip}, true);
    b.end = f.items.size();
    f.batches.push_back(b);
  }
  // Camera canvases come before overlay ones. Camera depth is compared next, among camera canvases
  // alone, followed by layer, order and sequence. A nested canvas with order 5 therefore draws
  // above another root with order 3, even if its own root has order 0.
  std::stable_sort(f.batches.begin(), f.batches.end(), [](const Batch& a, const Batch& b) {
    if (a.overlay != b.overlay) return !a.overlay;
    if (!a.overlay && a.cameraDepth != b.cameraDepth) return a.cameraDepth < b.cameraDepth;
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    return a.sequence < b.sequence;
  });
}

// Maps screen pixels to the output area and emits items in batch order. A screen without size
// draws nothing, which also avoids dividing by zero below.
void DrawFrame(const Frame& f, const RenderContext& ctx, DrawList& out) {
  const float sw = static_cast<float>(Screen::width()), sh = static_cast<float>(Screen::height());
  if (sw <= 0 || sh <= 0) return;
  const Rect area = ctx.area();
  const float kx = area.width / sw, ky = area.height / sh;
  // Scales and turns the y axis over. With a 1080x1920 screen on a 540x960 area at the origin,
  // both factors are 0.5 and the screen point (200, 1900) lands at (100, 10).
  const Affine2D flip{kx, 0, 0, -ky, area.x, area.y + sh * ky};
  const Rect outputRect{0, 0, static_cast<float>(ctx.screenWidth), static_cast<float>(ctx.screenHeight)};
  const bool boxed = !(area == outputRect);
  // The flip makes the rect's upper edge its new origin, hence yMax. In the same example {200,
  // 1800, 100, 100} becomes {100, 10, 50, 50}.
  auto toOutputRect = [&](const Rect& s) {
    return Rect{area.x + s.x * kx, area.y + (sh - s.yMax()) * ky, s.width * kx, s.height * ky};
  };
  for (const Batch& b : f.batches) {
    for (size_t i = b.begin; i < b.end; ++i) {
      const Item& it = f.items[i];
      if (!it.draw) continue;
      if (it.particles) {
        Rect visible = boxed ? area : outputRect;
        if (it.clip >= 0) visible = Rect::Intersect(visible, toOutputRect(f.clips[it.clip].screenBounds));
        if (visible.width <= 0 || visible.height <= 0 || it.alpha <= 0) continue;
        WorldView view;
        view.worldToOutput = flip * it.localToScreen;
        view.clip = visible;
        view.outputPixelsPerUnit = std::fabs(view.worldToOutput.d);
        // Marks where this system's commands begin, so the clip and alpha below are not applied to
        // commands emitted earlier.
        const size_t before = out.commands().size();
        it.particles->Draw(view, out);
        auto& cmds = out.commands();
        for (size_t k = before; k < cmds.size(); ++k) {
          cmds[k].clip = visible;
          for (Vertex& v : cmds[k].vertices) v.color.a *= it.alpha;
        }
        continue;
      }
      Graphic* g = it.graphic;
      Color mult = g->tint();
      mult.a *= it.alpha;
      // Skips graphics that would be fully transparent once tint, group alpha and their own colour
      // alpha are combined.
      if (mult.a * g->color.a <= 0) continue;
      GraphicDrawArgs args;
      args.toOutput = flip * it.localToScreen;
      args.multiplier = mult;
      Rect visible = outputRect;
      if (boxed) args.clip = visible = area;  // nothing spills into the bars beside the screen
      if (it.clip >= 0) {
        Rect c = Rect::Intersect(visible, toOutputRect(f.clips[it.clip].screenBounds));
        if (c.width <= 0 || c.height <= 0) continue;
        args.clip = c;
        visible = c;
      }
      // Culls by the rect's bounds, which holds only for graphics that stay inside their rect; the
      // others are drawn regardless.
      if (!g->drawsOutsideRect() && !Overlaps(Bounds(args.toOutput, g->rect()), visible)) continue;
      // The square root of the area scale gives one factor for uneven scaling: 2 by 8 yields 4.
      // Taking the absolute value cancels the negative sign brought in by the y flip.
      args.pixelScale =
          std::sqrt(std::fabs(args.toOutput.a * args.toOutput.d - args.toOutput.b * args.toOutput.c));
      g->Draw(args, out);
    }
  }
}

// Walks batches and items from last to first, so hits come out topmost first. Depth counts every
// item, targets or not: with batches of 3 and 2 items the topmost has depth 4 and the bottom one
// 0. The hits point into `f`, which must stay alive and unchanged while they are used.
std::vector<RaycastHit> Raycast(const Frame& f, Vec2 screen, bool firstOnly) {
  std::vector<RaycastHit> hits;
  int depth = 0;
  for (const Batch& b : f.batches) depth += static_cast<int>(b.end - b.begin);
  for (size_t bi = f.batches.size(); bi-- > 0;) {
    const Batch& b = f.batches[bi];
    for (size_t i = b.end; i-- > b.begin;) {
      --depth;
      const Item& it = f.items[i];
      if (!it.raycast) continue;
      Vec2 local = it.screenToLocal.Apply(screen);
      if (!it.rect.Contains(local)) continue;
      // The clip chain is checked after the cheaper rect test, and the graphic's own test comes
      // last.
      if (it.clip >= 0 && !f.clips[it.clip].Contains(f.clips, screen)) continue;
      if (!it.graphic->RaycastLocal(local)) continue;
      hits.push_back({&it, &b, depth});
      if (firstOnly) return hits;
    }
  }
  return hits;
}

}  // namespace detail

// Swaps the screen size and camera viewport temporarily, records the draw list, and restores both
// before creating the target. A failure to create the target therefore leaves no changed state
// behind.
std::shared_ptr<engine::Image> RenderCameraToImage(Camera& camera, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  const int screenW = Screen::width(), screenH = Screen::height();
  const Rect viewport = camera.viewport;
  // The target stands in for the screen while the camera's canvases are placed and drawn.
  Screen::SetSize(width, height);
  camera.viewport = {0, 0, 1, 1};
  detail::Frame frame;
  detail::BuildFrame(frame, detail::Pass::Camera, &camera);
  DrawList list;
  detail::DrawFrame(frame, RenderContext{width, height}, list);
  camera.viewport = viewport;
  Screen::SetSize(screenW, screenH);
  // Building the frame placed the canvases for the temporary size, so they are placed again for
  // the real screen.
  detail::UpdateCanvasRoots();
  std::unique_ptr<RenderBackend> target = CreateOffscreenBackend(width, height);
  if (!target) return nullptr;
  const Color clear = camera.clearFlags == CameraClearFlags::SolidColor ? camera.backgroundColor : Color{0, 0, 0, 0};
  target->Draw(list, clear);
  return target->ReadPixels();
}

}  // namespace engine::ui
