/*
 * Turns UI graphics into coloured, textured triangles and keeps their fade tint, sprite lookup and
 * natural sizes. A Draw call takes the object's local rect, works out positions and UVs in 0..1 of
 * that rect, and hands them to a MeshBuilder, which applies the output transform and colour
 * multiplier and commits one command to the DrawList. Local space has y up while UVs have v down,
 * so the vertical flip happens wherever UVs are made. Sprite resolution is lazy and shared by
 * drawing and layout, so a size query can trigger the lookup too. The tint is computed from the
 * clock when asked for, so a fade needs no per-frame update.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/render/Shapes.h"

namespace engine::ui {

namespace {

constexpr float kPi = 3.14159265358979f;

// Fades store their start on one of these two clocks, so the same flag must be used to start a
// fade and to read it; mixing them would give a meaningless elapsed time.
double Now(bool unscaled) {
  return unscaled ? static_cast<double>(Time::unscaledTime()) : Time::timeAsDouble();
}

// An empty region means the whole image. With no image either, a unit rect keeps later divisions
// by the region size away from zero.
Rect EffectiveRegion(const Sprite& sp) {
  if (sp.region.width > 0 && sp.region.height > 0) return sp.region;
  if (sp.image) return {0, 0, static_cast<float>(sp.image->width()), static_cast<float>(sp.image->height())};
  return {0, 0, 1, 1};
}

// Fits a rect of the given aspect inside r, placed by the pivot.
Rect FitAspect(Rect r, Vec2 size, Vec2 pivot) {
  // Empty sizes come back unchanged, which also keeps the two ratios below from dividing by zero.
  if (size.x <= 0 || size.y <= 0 || r.width <= 0 || r.height <= 0) return r;
  float ratio = size.x / size.y;
  // The wider shape is limited by width, the other by height, and the pivot shares out the spare
  // space. A 50x50 sprite in a 200x100 rect has ratio 1 against 2, so it becomes 100 wide and
  // pivot.x 0.5 shifts it right by 50.
  if (ratio > r.width / r.height) {
    float h = r.width / ratio;
    return {r.x, r.y + (r.height - h) * pivot.y, r.width, h};
  }
  float w = r.height * ratio;
  return {r.x + (r.width - w) * pivot.x, r.y, w, r.height};
}

// Finds where a ray from c leaves the unit square, as the smallest distance to a side the ray is
// heading for. c must lie inside the square or on its edge.
Vec2 RayToSquare(Vec2 c, float angle) {
  Vec2 d{std::cos(angle), std::sin(angle)};
  float t = 1e9f;
  // The 1e-6 cutoff matters when c sits on an edge and the ray runs along it. For c = (0, 0) at 90
  // degrees, rounding can make cos slightly negative; without the cutoff the left side would give
  // t = 0 and the ray would end at c instead of at (0, 1).
  if (d.x > 1e-6f) t = std::min(t, (1 - c.x) / d.x);
  if (d.x < -1e-6f) t = std::min(t, -c.x / d.x);
  if (d.y > 1e-6f) t = std::min(t, (1 - c.y) / d.y);
  if (d.y < -1e-6f) t = std::min(t, -c.y / d.y);
  if (t > 1e8f) t = 0;
  Vec2 p = c + d * t;
  return {Clamp01(p.x), Clamp01(p.y)};
}

// Boundary of the part of the unit square swept from `start` by `sweep` radians around c
// (positive counterclockwise, y up), in order; the fan centre c is not included.
std::vector<Vec2> RadialBoundary(Vec2 c, float start, float sweep) {
  std::vector<Vec2> pts;
  pts.push_back(RayToSquare(c, start));
  // Angles are measured from start in the direction of the sweep, so one sorted pass serves both
  // clockwise and counterclockwise fills.
  const float dir = sweep >= 0 ? 1.f : -1.f, span = std::fabs(sweep);
  struct Corner {
    float delta;
    Vec2 p;
  };
  std::vector<Corner> corners;
  const Vec2 sq[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (Vec2 q : sq) {
    // A corner that is the fan centre itself has no direction from c, as in Radial90 fills.
    if (Vec2::Distance(q, c) < 1e-6f) continue;
    float phi = std::atan2(q.y - c.y, q.x - c.x);
    float delta = std::fmod((phi - start) * dir, 2 * kPi);
    if (delta < 0) delta += 2 * kPi;
    // Corners at either end of the sweep are dropped because the end points are added separately;
    // keeping them would produce zero-area triangles. With c = (0, 0), start 90 and sweep -45
    // degrees, the corner (1, 1) lies exactly at the end and appears once, as the last ray's hit.
    if (delta > 1e-5f && delta < span - 1e-5f) corners.push_back({delta, q});
  }
  std::sort(corners.begin(), corners.end(),
            [](const Corner& a, const Corner& b) { return a.delta < b.delta; });
  for (auto& k : corners) pts.push_back(k.p);
  pts.push_back(RayToSquare(c, start + sweep));
  return pts;
}

}  // namespace

// Maps through the sprite's region to UVs of the whole image, turning y over. For a 64x64 region
// at (0, 0) of a 128x128 image, the bottom-left point (0, 0) gives (0, 0.5). Without an image the
// region itself serves as the full extent.
Vec2 SpriteUv(const Sprite& sp, Vec2 n) {
  Rect reg = EffectiveRegion(sp);
  float w = sp.image ? static_cast<float>(sp.image->width()) : reg.width;
  float h = sp.image ? static_cast<float>(sp.image->height()) : reg.height;
  if (w <= 0 || h <= 0) return n;
  return {(reg.x + n.x * reg.width) / w, (reg.y + (1 - n.y) * reg.height) / h};
}

// ---------------------------------------------------------------------------------------
// MeshBuilder

MeshBuilder::MeshBuilder(const GraphicDrawArgs& args, std::shared_ptr<engine::Image> image) : args_(args) {
  // The builder keeps only a reference to args, so the args must outlive it.
  cmd_.image = std::move(image);
  cmd_.clip = args.clip;
  // Room for one quad, the usual command; a second makes room for the nine of a sliced image.
  cmd_.vertices.reserve(4);
  cmd_.indices.reserve(6);
}

// Indices count from the start of this command, so an index is valid only for triangles of the
// same builder before Commit.
int MeshBuilder::Vertex(Vec2 local, Vec2 uv, Color color) {
  cmd_.vertices.push_back({args_.toOutput.Apply(local), uv, color * args_.multiplier});
  return static_cast<int>(cmd_.vertices.size()) - 1;
}

void MeshBuilder::Triangle(int a, int b, int c) {
  cmd_.indices.push_back(a);
  cmd_.indices.push_back(b);
  cmd_.indices.push_back(c);
}

void MeshBuilder::Quad(Rect r, Vec2 uvBL, Vec2 uvTR, Color color) {
  // Top-left, top-right, bottom-right, bottom-left (on the output, y down) with triangles
  // (0 1 2) (0 2 3): the software renderer draws quads in this form as rectangle copies,
  // many times faster than as triangles.
  if (cmd_.vertices.size() == 4 && cmd_.vertices.capacity() < 36) {
    // Growing once to 9 x 4 vertices and 9 x 6 indices spares a sliced image repeated
    // reallocations, while single-quad commands keep their small buffers.
    cmd_.vertices.reserve(36);
    cmd_.indices.reserve(54);
  }
  int a = Vertex({r.xMin(), r.yMax()}, {uvBL.x, uvTR.y}, color);
  int b = Vertex({r.xMax(), r.yMax()}, uvTR, color);
  int c = Vertex({r.xMax(), r.yMin()}, {uvTR.x, uvBL.y}, color);
  int d = Vertex({r.xMin(), r.yMin()}, uvBL, color);
  Triangle(a, b, c);
  Triangle(a, c, d);
}

void MeshBuilder::Commit(DrawList& out) {
  if (cmd_.indices.empty()) return;
  out.Add(std::move(cmd_));
  // The reset also drops the image and clip set by the constructor, so use a new builder for a
  // further command. A second Commit straight away adds nothing.
  cmd_ = {};
}

// ---------------------------------------------------------------------------------------
// Graphic

Color Graphic::tint() const {
  // A zero duration means the target applies at once, and it also guards the division below. After
  // a timed fade ends, the clamp holds the result at fadeTo_.
  if (fadeDuration_ <= 0) return fadeTo_;
  float t = static_cast<float>((Now(fadeUnscaled_) - fadeStart_) / fadeDuration_);
  return Color::Lerp(fadeFrom_, fadeTo_, Clamp01(t));
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
  // The tint must be read before the fade fields change: a fade that interrupts another then
  // starts from the colour on screen instead of jumping.
  Color cur = tint();
  // Without useAlpha the alpha keeps heading for its previous target, not for its current
  // in-between value.
  Color to{target.r, target.g, target.b, useAlpha ? target.a : fadeTo_.a};
  // Repeating a request with the same target does not restart the fade, even if the duration
  // differs. A zero duration passes through, so it can cut a running fade short.
  if (to == fadeTo_ && duration > 0) return;  // already heading there
  fadeFrom_ = cur;
  fadeTo_ = to;
  fadeUnscaled_ = ignoreTimeScale;
  fadeStart_ = Now(ignoreTimeScale);
  fadeDuration_ = std::max(0.f, duration);
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
  // Taking the colour channels from the target, not the current tint, lets a running colour fade
  // still reach its goal, though all four channels now share the new start and duration.
  CrossFadeColor({fadeTo_.r, fadeTo_.g, fadeTo_.b, alpha}, duration, ignoreTimeScale, true);
}

Rect Graphic::rect() const { return transform().rect(); }

void Graphic::Draw(const GraphicDrawArgs& args, DrawList& out) {
  MeshBuilder mb(args, nullptr);
  mb.Quad(rect(), {0, 1}, {1, 0}, color);
  mb.Commit(out);
}

// ---------------------------------------------------------------------------------------
// Image

void Image::SetSpriteName(std::string name) {
  spriteName_ = std::move(name);
  sprite_.reset();
  // An empty name counts as resolved, so no lookup is made for it.
  resolved_ = spriteName_.empty();
}

void Image::SetSprite(std::shared_ptr<const Sprite> sprite) {
  sprite_ = std::move(sprite);
  // The name follows the sprite because Describe saves only the name; a null sprite clears it.
  spriteName_ = sprite_ ? sprite_->name : std::string();
  resolved_ = true;
}

std::shared_ptr<const Sprite> Image::sprite() const {
  if (!resolved_) {
    sprite_ = Sprites::Get(spriteName_);
    // Whatever the lookup returned is kept, null included, so a name that was not found is not
    // looked up again until SetSpriteName is called.
    resolved_ = true;
  }
  return sprite_;
}

// Border pixels per canvas unit. With pixelsPerUnit 200 and multiplier 1 the result is 2, so a
// 20-pixel border takes 10 units. Non-positive inputs fall back to 100 and 1, which keeps the
// result usable as a divisor.
float Image::BorderScale() const {
  auto sp = sprite();
  float ppu = sp && sp->pixelsPerUnit > 0 ? sp->pixelsPerUnit : 100.f;
  float s = ppu / 100.f * (pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.f);
  return s > 0 ? s : 1.f;
}

Vec2 Image::NativeSize() const {
  auto sp = sprite();
  if (!sp) return {};
  Rect reg = EffectiveRegion(*sp);
  float ppu = sp->pixelsPerUnit > 0 ? sp->pixelsPerUnit : 100.f;
  // The size ignores pixelsPerUnitMultiplier, which affects borders only.
  return reg.size() / (ppu / 100.f);
}

float Image::LayoutMinSize(int axis) const {
  if (type != ImageType::Sliced) return 0;
  auto sp = sprite();
  if (!sp) return 0;
  float bs = BorderScale();
  // Borders are stored as left, bottom, right, top. The minimum is the size at which the opposite
  // borders just meet without being shrunk.
  return axis == 0 ? (sp->border[0] + sp->border[2]) / bs : (sp->border[1] + sp->border[3]) / bs;
}

float Image::LayoutPreferredSize(int axis) const {
  Vec2 n = NativeSize();
  return axis == 0 ? n.x : n.y;
}

void Image::SetNativeSize() {
  Vec2 n = NativeSize();
  if (n.x <= 0 || n.y <= 0) return;
  Transform& t = transform();
  // Bringing the anchors together makes the size delta the full size rather than an offset to a
  // stretched span.
  t.SetAnchorMax(t.anchorMin());
  t.SetSizeDelta(n);
}

void Image::Draw(const GraphicDrawArgs& args, DrawList& out) {
  auto sp = sprite();
  // The raw pointer is passed to the helpers below; sp holds the sprite alive until drawing is
  // done.
  const Sprite* s = sp.get();
  Rect r = rect();
  if (r.width <= 0 || r.height <= 0) return;
  MeshBuilder mb(args, s ? s->image : nullptr);
  switch (type) {
    case ImageType::Simple:
      DrawSimple(mb, s, r);
      break;
    case ImageType::Sliced:
      if (s && s->hasBorder())
        DrawSliced(mb, s, r);
      else
        DrawSimple(mb, s, r);
      break;
    case ImageType::Filled:
      DrawFilled(mb, s, r);
      break;
  }
  mb.Commit(out);
}

void Image::DrawSimple(MeshBuilder& mb, const Sprite* s, Rect r) const {
  if (preserveAspect && s) r = FitAspect(r, EffectiveRegion(*s).size(), transform().pivot());
  Vec2 uv0 = s ? SpriteUv(*s, {0, 0}) : Vec2{0, 1};
  Vec2 uv1 = s ? SpriteUv(*s, {1, 1}) : Vec2{1, 0};
  mb.Quad(r, uv0, uv1, color);
}

void Image::DrawSliced(MeshBuilder& mb, const Sprite* s, Rect r) const {
  Rect reg = EffectiveRegion(*s);
  const float bs = BorderScale();
  float l = s->border[0] / bs, b = s->border[1] / bs, rr = s->border[2] / bs, t = s->border[3] / bs;
  // With borders 30 and 10 in a width of 20, k is 0.5 and they become 15 and 5, leaving no middle
  // column. The UVs below still use the unshrunk borders, so the corners are squeezed, not
  // cropped.
  if (l + rr > r.width && l + rr > 0) {
    float k = r.width / (l + rr);
    l *= k;
    rr *= k;
  }
  if (b + t > r.height && b + t > 0) {
    float k = r.height / (b + t);
    b *= k;
    t *= k;
  }
  const float xs[4] = {r.xMin(), r.xMin() + l, r.xMax() - rr, r.xMax()};
  const float ys[4] = {r.yMin(), r.yMin() + b, r.yMax() - t, r.yMax()};
  const float us[4] = {0, s->border[0] / reg.width, 1 - s->border[2] / reg.width, 1};
  const float vs[4] = {0, s->border[1] / reg.height, 1 - s->border[3] / reg.height, 1};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && !fillCenter) continue;
      float w = xs[i + 1] - xs[i], h = ys[j + 1] - ys[j];
      // Skips cells with no area, such as those of a missing border or a middle squeezed out by
      // the shrinking above.
      if (w <= 0 || h <= 0) continue;
      mb.Quad({xs[i], ys[j], w, h}, SpriteUv(*s, {us[i], vs[j]}), SpriteUv(*s, {us[i + 1], vs[j + 1]}),
              color);
    }
}

void Image::DrawFilled(MeshBuilder& mb, const Sprite* s, Rect r) const {
  if (preserveAspect && s) r = FitAspect(r, EffectiveRegion(*s).size(), transform().pivot());
  const float amount = Clamp01(fillAmount);
  if (amount <= 0) return;
  // Positions and UVs are both taken from the same 0..1 points, so a partial fill crops the sprite
  // instead of squashing it.
  auto uvAt = [&](Vec2 n) { return s ? SpriteUv(*s, n) : Vec2{n.x, 1 - n.y}; };
  auto posAt = [&](Vec2 n) { return Vec2{r.x + n.x * r.width, r.y + n.y * r.height}; };
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    Vec2 n0{0, 0}, n1{1, 1};
    int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    float& lo = axis == 0 ? n0.x : n0.y;
    float& hi = axis == 0 ? n1.x : n1.y;
    // Any origin other than 1 fills from the left or bottom. Horizontal with origin 1 and amount
    // 0.25 sets lo to 0.75, which shows the right quarter.
    if (fillOrigin == 1)
      lo = 1 - amount;
    else
      hi = amount;
    Vec2 p0 = posAt(n0), p1 = posAt(n1);
    mb.Quad({p0.x, p0.y, p1.x - p0.x, p1.y - p0.y}, uvAt(n0), uvAt(n1), color);
    return;
  }
  // Each radial fill sweeps `range` degrees around `center`; clockwise it starts at
  // inward + range/2 and turns clockwise, counterclockwise at inward - range/2.
  Vec2 center{0.5f, 0.5f};
  float startDeg = 0, range = 360;
  const int origin = std::clamp(fillOrigin, 0, 3);
  if (fillMethod == FillMethod::Radial90) {
    const Vec2 c[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const float inward[4] = {45, -45, -135, 135};
    center = c[origin];
    range = 90;
    startDeg = inward[origin] + (fillClockwise ? 45.f : -45.f);
  } else if (fillMethod == FillMethod::Radial180) {
    const Vec2 c[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
    const float inward[4] = {90, 0, -90, 180};
    center = c[origin];
    range = 180;
    startDeg = inward[origin] + (fillClockwise ? 90.f : -90.f);
  } else {
    const float dirs[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    startDeg = dirs[origin];
  }
  // Angles are counterclockwise-positive, hence the minus for clockwise. Radial180 from the
  // bottom, clockwise, at amount 0.5 starts at 180 degrees and sweeps -90: the boundary is (0, 0),
  // (0, 1), (0.5, 1) around (0.5, 0), which covers the left half.
  float sweepDeg = (fillClockwise ? -1.f : 1.f) * range * amount;
  std::vector<Vec2> boundary = RadialBoundary(center, startDeg * kPi / 180.f, sweepDeg * kPi / 180.f);
  int c0 = mb.Vertex(posAt(center), uvAt(center), color);
  int prev = mb.Vertex(posAt(boundary[0]), uvAt(boundary[0]), color);
  // Neighbouring boundary points form a fan around c0. This works because the boundary is in sweep
  // order and holds at least its two end points.
  for (size_t i = 1; i < boundary.size(); ++i) {
    int cur = mb.Vertex(posAt(boundary[i]), uvAt(boundary[i]), color);
    mb.Triangle(c0, prev, cur);
    prev = cur;
  }
}

void Image::Describe(TypeBuilder<Image>& t) {
  DescribeGraphic(t);
  t.Custom(
      "sprite",
      [](Image& i, const Json& j, LoadContext&) {
        // A value that is not a string leaves the current sprite in place.
        if (j.is_string()) i.SetSpriteName(j.get<std::string>());
      },
      [](const Image& i, SaveContext&) { return Json(i.spriteName()); });
  // "type" names the component in templates, so the image type is "imageType".
  t.Field("imageType", &Image::type)
      .Field("preserveAspect", &Image::preserveAspect)
      .Field("fillCenter", &Image::fillCenter)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillAmount", &Image::fillAmount)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier);
}

// ---------------------------------------------------------------------------------------
// RawImage

void RawImage::SetNativeSize() {
  if (!texture) return;
  Transform& t = transform();
  t.SetAnchorMax(t.anchorMin());
  // A uvRect wider or taller than 1 gives a size larger than the texture, in proportion to the
  // part of UV space shown.
  t.SetSizeDelta({texture->width() * uvRect.width, texture->height() * uvRect.height});
}

float RawImage::LayoutPreferredSize(int axis) const {
  if (!texture) return 0;
  return axis == 0 ? texture->width() * uvRect.width : texture->height() * uvRect.height;
}

void RawImage::Draw(const GraphicDrawArgs& args, DrawList& out) {
  Rect r = rect();
  if (r.width <= 0 || r.height <= 0) return;
  MeshBuilder mb(args, texture);
  // uvRect counts from the bottom and v from the top, so y is turned over. A uvRect of y 0.5 and
  // height 0.5 gives v 0.5 at the bottom and 0 at the top, the upper half of the texture.
  Vec2 uv0{uvRect.x, 1 - uvRect.y}, uv1{uvRect.xMax(), 1 - uvRect.yMax()};
  mb.Quad(r, uv0, uv1, color);
  mb.Commit(out);
}

void RawImage::Describe(TypeBuilder<RawImage>& t) {
  DescribeGraphic(t);
  // Only uvRect and the shared Graphic fields are registered here; the texture is a pixel buffer
  // with no name to save, so it has to be assigned in code.
  t.Field("uvRect", &RawImage::uvRect);
}

}  // namespace engine::ui
