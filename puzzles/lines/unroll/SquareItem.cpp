/*
 * Draws the pictures of the unroll puzzle from distance formulas and builds the tiles that show
 * them. RegisterUnrollBallSprites registers a maker per picture, and the two sprite helpers map an
 * ItemType to the matching track or hint name. SquareItem::Make builds a tile with child objects
 * for lock, line, hint and hole, and the other methods switch, tint or animate those children. The
 * static overloads take a game object and do nothing when Of finds no SquareItem for it.
 */
#include "puzzles/lines/unroll/SquareItem.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "engine/render/Image.h"
#include "engine/render/Shapes.h"

namespace UnrollBall {

namespace {

// Side of a picture in pixels. The shape formulas below work in these pixels, with the centre at
// 64, 64.
constexpr int kSide = 128;
constexpr float kHalf = kSide / 2.f;

// Indexed by the numeric value of ItemType, so the order must follow the enum. The names also end
// up in the sprite names, both when registering and when looking up.
const char* const kNames[] = {
    "",        "PlaceHolder", "CircleLeftTop", "CircleLeftBottom", "CircleRightTop", "CircleRightBottom",
    "RayLeft", "RayRight",    "RayTop",        "RayBottom",        "LineVertical",   "LineHorizontal"};

float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }

// Distance from (px, py) to the segment a-b.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  const float dx = bx - ax, dy = by - ay;
  const float len2 = dx * dx + dy * dy;
  // Position of the nearest point along the segment, 0 at a and 1 at b; a segment of zero length
  // falls back to a. The clamp rounds off the ends: for RayLeft the point (100, 64) gives t =
  // -0.56, becomes 0, and lies 36 px from the centre.
  float t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
  t = std::clamp(t, 0.f, 1.f);
  const float cx = ax + t * dx - px, cy = ay + t * dy - py;
  return std::sqrt(cx * cx + cy * cy);
}

// Distance from a pixel centre to the centre line of a track kind (image rows from the top).
float TrackDistance(ItemType type, float x, float y) {
  switch (type) {
    case ItemType::LineVertical:
      return std::fabs(x - kHalf);
    case ItemType::LineHorizontal:
      return std::fabs(y - kHalf);
    case ItemType::CircleLeftTop:
      // A quarter circle around the tile's corner with radius 64. It meets the edges at (64, 0)
      // and (0, 64), their midpoints, where the straight pieces end too, so neighbouring tiles
      // join up. The other corners mirror x, y or both.
      return std::fabs(std::hypot(x, y) - kHalf);
    case ItemType::CircleRightTop:
      return std::fabs(std::hypot(kSide - x, y) - kHalf);
    case ItemType::CircleLeftBottom:
      return std::fabs(std::hypot(x, kSide - y) - kHalf);
    case ItemType::CircleRightBottom:
      return std::fabs(std::hypot(kSide - x, kSide - y) - kHalf);
    case ItemType::RayLeft:
      return SegmentDistance(x, y, kHalf, kHalf, 0, kHalf);
    case ItemType::RayRight:
      return SegmentDistance(x, y, kHalf, kHalf, kSide, kHalf);
    case ItemType::RayTop:
      return SegmentDistance(x, y, kHalf, kHalf, kHalf, 0);
    case ItemType::RayBottom:
      return SegmentDistance(x, y, kHalf, kHalf, kHalf, kSide);
    default:
      // Far larger than any half width, so the coverage clamps to 0 and the picture is
      // transparent.
      return 1e9f;
  }
}

// Registers a picture whose alpha is `coverage` at each pixel centre; drawn on its first use.
void RegisterImage(const std::string& name, std::function<float(float, float)> coverage) {
  // The maker runs after this call has returned, so it owns its copies of the name and the
  // coverage function.
  engine::Sprites::RegisterMaker(name, [name, coverage = std::move(coverage)] {
    auto image = std::make_shared<engine::Image>(kSide, kSide);
    uint8_t* px = image->pixels();
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x) {
        uint8_t* p = px + (static_cast<size_t>(y) * kSide + static_cast<size_t>(x)) * 4;
        p[0] = p[1] = p[2] = 255;
        // Samples at the pixel centre. Clamping comes before the cast, as coverage is often
        // negative or far above 1 and would not fit a byte. Colour stays white and alpha alone
        // carries the shape.
        p[3] = static_cast<uint8_t>(std::lround(Clamp01(coverage(x + 0.5f, y + 0.5f)) * 255));
      }
    engine::Sprite s;
    s.name = name;
    s.image = image;
    s.region = {0, 0, static_cast<float>(kSide), static_cast<float>(kSide)};
    return s;
  });
}

// A track piece: a groove 30 px wide; end pieces add a round stop at the centre.
void RegisterTrack(const std::string& prefix, ItemType type, float halfWidth) {
  const bool ray = IsRayValue(static_cast<int>(type));
  RegisterImage(prefix + kNames[static_cast<int>(type)], [type, halfWidth, ray](float x, float y) {
    // The half pixel makes a soft edge one pixel wide: with halfWidth 15, a distance of 14.5 gives
    // 1, 15 gives 0.5 and 15.5 gives 0.
    float c = halfWidth - TrackDistance(type, x, y) + 0.5f;
    // The stop's radius is one and a half half-widths, 22.5 px for a track of 15. Taking the
    // larger coverage merges it with the groove.
    if (ray) c = std::max(c, halfWidth * 1.5f - std::hypot(x - kHalf, y - kHalf) + 0.5f);
    return c;
  });
}

}  // namespace

const char* ItemTypeName(ItemType type) {
  const int v = static_cast<int>(type);
  return v >= 0 && v <= 11 ? kNames[v] : "";
}

ItemSpriteHelper& ItemSpriteHelper::instance() {
  static ItemSpriteHelper helper = [] {
    ItemSpriteHelper h;
    // Value v is stored at index v - 1. PlaceHolder takes the first slot with an empty name, which
    // keeps the later ones aligned for GetSprite.
    for (int v = 1; v <= 11; ++v)
      h.itemSprites.push_back(v == 1 ? "" : std::string("UnrollBall/") + kNames[v]);
    return h;
  }();
  return helper;
}

std::string ItemSpriteHelper::GetSprite(ItemType type) const {
  const int v = static_cast<int>(type);
  if (v <= 1 || v > static_cast<int>(itemSprites.size())) return {};
  return itemSprites[static_cast<size_t>(v - 1)];
}

ItemHintSprites& ItemHintSprites::instance() {
  static ItemHintSprites hints = [] {
    ItemHintSprites h;
    // One hint sprite per track sprite: "UnrollBall_Hint/" followed by the sprite's name.
    for (const std::string& s : ItemSpriteHelper::instance().itemSprites)
      h.hintSprites.push_back(s.empty() ? "" : "UnrollBall_Hint/" + s.substr(s.find('/') + 1));
    return h;
  }();
  return hints;
}

std::string ItemHintSprites::GetSprite(ItemType type) const {
  const int v = static_cast<int>(type);
  if (v <= 1 || v > static_cast<int>(hintSprites.size())) return {};
  return hintSprites[static_cast<size_t>(v - 1)];
}

void RegisterUnrollBallSprites() {
  static bool done = false;
  if (done) return;
  done = true;
  for (int v = 2; v <= 11; ++v) {
    RegisterTrack("UnrollBall/", static_cast<ItemType>(v), 15);
    // The hint track is 38 px wide against 30, so it reaches 4 px further on each side.
    RegisterTrack("UnrollBall_Hint/", static_cast<ItemType>(v), 19);
  }
  // The lock: a small padlock (body and shackle) in the tile's corner area.
  RegisterImage("UnrollBall/lock", [](float x, float y) {
    // The smallest distance to the four sides of the box x 40..88, y 60..100; it is positive
    // inside and negative outside.
    const float body = std::min({x - 40.f, 88.f - x, y - 60.f, 100.f - y}) + 0.5f;
    // A ring from radius 10 to 22 around the middle of the body's top edge. Only rows above y = 60
    // use it, which leaves the arch of the shackle.
    const float ring = 6.f - std::fabs(std::hypot(x - 64.f, y - 60.f) - 16.f) + 0.5f;
    return std::max(body, y < 60.f ? ring : 0.f);
  });
  // The start's mark: a ring around the centre.
  RegisterImage("UnrollBall/start_lock", [](float x, float y) {
    // Covers radii 35 to 45 around the centre.
    return 5.f - std::fabs(std::hypot(x - kHalf, y - kHalf) - 40.f) + 0.5f;
  });
  // The end's hole: a disc.
  RegisterImage("UnrollBall/hole",
                [](float x, float y) { return 30.f - std::hypot(x - kHalf, y - kHalf) + 0.5f; });
  (void)ItemHintSprites::instance();
}

// ---- SquareItem

void SquareItem::Describe(engine::TypeBuilder<SquareItem>& t) {
  t.Field("lineObj", &SquareItem::lineObj)
      .Field("lockObj", &SquareItem::lockObj)
      .Field("hintObj", &SquareItem::hintObj)
      .Field("holeObj", &SquareItem::holeObj)
      .Field("startColor", &SquareItem::startColor)
      .Field("endColor", &SquareItem::endColor)
      .Field("hintColor", &SquareItem::hintColor)
      .Field("normalColor", &SquareItem::normalColor)
      .Field("lockColor", &SquareItem::lockColor)
      .Field("startLockSprite", &SquareItem::startLockSprite);
}

namespace {
engine::GameObject* Child(engine::GameObject* parent, const std::string& name, const std::string& sprite,
                          const engine::Color& color, int order) {
  engine::GameObject* go = engine::GameObject::Create(name, parent);
  go->SetLayer(parent->layer());
  auto* r = go->AddComponent<engine::SpriteRenderer>();
  r->spriteName = sprite;
  r->color = color;
  r->sortingOrder = order;
  return go;
}
}  // namespace

SquareItem* SquareItem::Make(engine::GameObject* parent, const std::string& name, int sortingOrder) {
  engine::GameObject* go = engine::GameObject::Create(name, parent);
  if (parent) go->SetLayer(parent->layer());
  auto* tileRenderer = go->AddComponent<engine::SpriteRenderer>();
  tileRenderer->spriteName = "builtin/rounded:20";
  tileRenderer->drawMode = engine::SpriteDrawMode::Sliced;
  tileRenderer->size = {kTileSpriteSize, kTileSpriteSize};
  tileRenderer->sortingOrder = sortingOrder;
  auto* item = go->AddComponent<SquareItem>();
  // The default colour is a field of the component, so it can be read only after SquareItem has
  // been added.
  tileRenderer->color = item->normalColor;
  const engine::Color ink{0.278f, 0.294f, 0.31f, 1};  // 474B4F
  item->lockObj = engine::Ref<engine::GameObject>(
      Child(go, "lockObj", "UnrollBall/lock", ink.WithAlpha(0.55f), sortingOrder + 1));
  item->lineObj = engine::Ref<engine::GameObject>(Child(go, "lineObj", "", ink, sortingOrder + 2));
  item->hintObj =
      engine::Ref<engine::GameObject>(Child(go, "hintObj", "", item->hintColor, sortingOrder + 3));
  item->holeObj =
      engine::Ref<engine::GameObject>(Child(go, "holeObj", "UnrollBall/hole", ink, sortingOrder + 4));
  item->lockObj->SetActive(false);
  item->hintObj->SetActive(false);
  item->holeObj->SetActive(false);
  item->lineObj->SetActive(false);
  return item;
}

engine::SpriteRenderer* SquareItem::R(const engine::Ref<engine::GameObject>& o) const {
  return o ? o->GetComponent<engine::SpriteRenderer>() : nullptr;
}

engine::SpriteRenderer* SquareItem::tile() const {
  return gameObject()->GetComponent<engine::SpriteRenderer>();
}

void SquareItem::Start() {
  // A colour given between Make and Start must survive, so the default is applied only if SetColor
  // has not yet set one.
  if (!itemColorExist) {
    if (auto* r = tile()) r->color = normalColor;
  }
}

void SquareItem::OnDestroy() {
  // The hint fade loops, so it is killed here rather than left running after its tile is gone.
  if (hintTween) hintTween->Kill(false);
  hintTween.reset();
}

engine::Color SquareItem::color() const {
  auto* r = tile();
  return r ? r->color : engine::Color{};
}

void SquareItem::SetColor(const engine::Color& c) {
  // Start and end tiles keep their colour: after SetupStart or SetupEnd, calls from EnableLock or
  // elsewhere leave the tint alone.
  if (isItemColorLocked) return;
  if (auto* r = tile()) r->color = c;
  itemColorExist = true;
}

void SquareItem::SetItemType(ItemType type) {
  itemType = type;
  if (!lineObj) return;
  if (type == ItemType::PlaceHolder) {
    lineObj->SetActive(false);
    return;
  }
  lineObj->SetActive(true);
  if (auto* r = R(lineObj)) r->spriteName = ItemSpriteHelper::instance().GetSprite(type);
}

// On a tile with a locked colour this still shows or hides the lock object; just the tint stays as
// it was.
void SquareItem::EnableLock(bool enable) {
  if (lockObj) lockObj->SetActive(enable);
  SetColor(enable ? lockColor : normalColor);
}

// Changes only the picture and tint of the lock object. Whether it is visible remains up to
// EnableLock.
void SquareItem::EnableLockForStart() {
  if (!lockObj) return;
  if (auto* r = R(lockObj)) {
    r->spriteName = startLockSprite;
    r->color = engine::Color::White();
  }
}

void SquareItem::EnableHole() {
  if (holeObj) holeObj->SetActive(true);
}

void SquareItem::ShowHint(ItemType type) {
  if (lineObj) lineObj->SetActive(false);
  if (!hintObj) return;
  hintObj->SetActive(true);
  if (auto* r = R(hintObj)) {
    r->spriteName = ItemHintSprites::instance().GetSprite(type);
    // Restores the full hint colour, because an earlier fade may have left the alpha partway.
    r->color = hintColor;
  }
  StartHintAnim();
}

void SquareItem::StartHintAnim() {
  auto* r = R(hintObj);
  if (!r) return;
  // A repeated hint would otherwise leave two tweens writing the same alpha.
  if (hintTween) hintTween->Kill(false);
  // The callbacks hold this reference instead of the tile, and look the renderer up again on each
  // call, so a missing hint object or renderer is simply skipped.
  engine::Ref<engine::GameObject> hint = hintObj;
  hintTween = engine::Tween::Fade(
                  [hint] {
                    auto* rr = hint ? hint->GetComponent<engine::SpriteRenderer>() : nullptr;
                    return rr ? rr->color.a : 1.f;
                  },
                  [hint](float a) {
                    if (auto* rr = hint ? hint->GetComponent<engine::SpriteRenderer>() : nullptr)
                      rr->color.a = a;
                  },
                  0.1f, 0.7f)
                  ->SetEase(engine::Ease::Linear)
                  ->SetLoops(-1, engine::LoopType::Yoyo)
                  ->SetTarget(hintObj.get());
}

void SquareItem::SetColor(engine::GameObject* obj, const engine::Color& c) {
  if (auto* s = Of(obj)) s->SetColor(c);
}
void SquareItem::SetItemType(engine::GameObject* obj, ItemType type) {
  if (auto* s = Of(obj)) s->SetItemType(type);
}
void SquareItem::EnableLock(engine::GameObject* obj, bool enable) {
  if (auto* s = Of(obj)) s->EnableLock(enable);
}
void SquareItem::ShowHint(engine::GameObject* obj, ItemType type) {
  if (auto* s = Of(obj)) s->ShowHint(type);
}
void SquareItem::SetupStart(engine::GameObject* obj) {
  auto* s = Of(obj);
  if (!s) return;
  // Must precede the lock flag, since SetColor returns early once isItemColorLocked is set.
  s->SetColor(s->startColor);
  s->isItemColorLocked = true;
  s->EnableLockForStart();
}
void SquareItem::SetupEnd(engine::GameObject* obj) {
  auto* s = Of(obj);
  if (!s) return;
  // Same order as in SetupStart: paint first, then lock the colour. The end also shows its hole,
  // drawn above the track.
  s->SetColor(s->endColor);
  s->isItemColorLocked = true;
  s->EnableLockForStart();
  s->EnableHole();
}

}  // namespace UnrollBall
