/*
 * Builds the dots and lines of a board from code and switches their look between active, inactive
 * and success states. A dot keeps its parts as child objects and a line keeps a second renderer
 * for its shadow; the state flags decide sorting order, colour and whether the shadow shows.
 * Setters store the new state first and then refresh what depends on it, so the order of
 * statements matters in many of them. Short effects run as tweens, and some leave a part scaled to
 * zero or transparent until a later call restores it. DotLineConfigs supplies the colour pairs.
 */
#include "puzzles/lines/dotline/DotLineViews.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Shapes.h"
#include "engine/world/Camera.h"
#include "puzzles/lines/dotline/rules/GameUtils.h"

namespace DotLine {

namespace {

constexpr const char* kDotSprite = "builtin/circle";
constexpr const char* kRingSprite = "builtin/ring:12:200";
constexpr const char* kHaloSprite = "builtin/circle:256";

// The child takes the parent's layer so that the same camera draws both; parent must not be null
// here, unlike in the Make functions.
engine::GameObject* Child(engine::GameObject* parent, const std::string& name, const std::string& sprite,
                          engine::Color color, int order) {
  engine::GameObject* go = engine::GameObject::Create(name, parent);
  go->SetLayer(parent->layer());
  auto* r = go->AddComponent<engine::SpriteRenderer>();
  r->spriteName = sprite;
  r->color = color;
  r->sortingOrder = order;
  return go;
}

// Splits a 0xRRGGBB value into channels from 0 to 1: 0x6DD65B has red 0x6D = 109, which gives
// about 0.427.
Rgba Hex(unsigned v, float a = 1) {
  return {static_cast<float>((v >> 16) & 0xFF) / 255.f, static_cast<float>((v >> 8) & 0xFF) / 255.f,
          static_cast<float>(v & 0xFF) / 255.f, a};
}

Rgba Pale(const Rgba& c) {
  // The mirror colour: the main colour mixed with the screen background.
  const float k = 0.55f;
  // Each channel moves 55 percent of the way to 0.965, so 0 becomes about 0.531 and 1 becomes
  // about 0.981. The result is opaque whatever alpha came in.
  return {c.r + (0.965f - c.r) * k, c.g + (0.965f - c.g) * k, c.b + (0.965f - c.b) * k, 1};
}

}  // namespace

engine::Color ToColor(const Rgba& c) { return engine::Color{c.r, c.g, c.b, c.a}; }
Rgba FromColor(const engine::Color& c) { return Rgba{c.r, c.g, c.b, c.a}; }
engine::Vec3 V3(Vec2f v) { return engine::Vec3{v.x, v.y, 0}; }
Vec2f V2(engine::Vec3 v) { return Vec2f(v.x, v.y); }

// ---- DotItem

DotItem* DotItem::Make(engine::GameObject* parent, const std::string& name) {
  engine::GameObject* go = engine::GameObject::Create(name, parent);
  if (parent) go->SetLayer(parent->layer());
  auto* item = go->AddComponent<DotItem>();
  // The item's own sprite: the faint lattice dot shown on every cell.
  auto* lattice = go->AddComponent<engine::SpriteRenderer>();
  lattice->spriteName = "builtin/circle:48";
  lattice->color = engine::Color{0.784f, 0.792f, 0.8f, 1};  // C8CACC
  lattice->sortingOrder = 1;
  const engine::Color white = engine::Color::White();
  engine::GameObject* shadow = Child(go, "shadow", kDotSprite, engine::Color{0, 0, 0, 0.14f}, 19);
  shadow->transform().SetLocalPosition(engine::Vec3{0.06f, -0.1f, 0});
  item->shadow = engine::Ref<engine::GameObject>(shadow);
  item->dotWapper = engine::Ref<engine::GameObject>(Child(go, "dotWapper", kHaloSprite, white, 20));
  item->dotCircle = engine::Ref<engine::GameObject>(Child(go, "dotCircle", kRingSprite, white, 20));
  item->dot = engine::Ref<engine::GameObject>(Child(go, "dot", kDotSprite, white, 20));
  // Has to come after the children are assigned, since it hides and sorts them through these
  // references.
  item->ResetDot();
  return item;
}

engine::SpriteRenderer* DotItem::R(const engine::Ref<engine::GameObject>& o) const {
  return o ? o->GetComponent<engine::SpriteRenderer>() : nullptr;
}

bool DotItem::DotShown() const { return dot && dot->activeSelf(); }

void DotItem::SetItemColor(const engine::Color& color) {
  if (auto* r = GetComponent<engine::SpriteRenderer>()) r->color = color;
}

// HasLine follows this switch, whereas ShowDotWapper turns the dot on without touching HasLine.
void DotItem::SetDotEnable(bool enable) {
  if (dot) dot->SetActive(enable);
  HasLine = enable;
  RefreshShadow();
}

void DotItem::RefreshShadow() {
  if (shadow) shadow->SetActive(DotShown() && isActive);
}

// For order 20 the dot and ring get 20, and the shadow and halo get 19. The loop first gives the
// halo 20 too, so the last statement has to stay after it.
void DotItem::SetSortingOrder(int order) {
  for (auto* o : {&dot, &dotWapper, &dotCircle})
    if (auto* r = R(*o)) r->sortingOrder = order;
  if (auto* r = R(shadow)) r->sortingOrder = order - 1;
  // The halo sits under the dot, the ring over it.
  if (auto* r = R(dotWapper)) r->sortingOrder = order - 1;
}

void DotItem::SetDotActive(bool active) {
  SetSortingOrder(GameUtils::GetSortingOrder(active, activeSortingOrder));
  isActive = active;
  RefreshShadow();
}

void DotItem::SetDotColor(const Rgba& color) {
  dotColor = color;
  if (auto* r = R(dot)) r->color = ToColor(color);
  if (auto* r = R(dotCircle)) r->color = ToColor(color);
  // The halo shares the dot's colour but keeps its own alpha, 0.3 by default, whatever alpha the
  // colour carries.
  if (auto* r = R(dotWapper)) {
    engine::Color c = ToColor(color);
    c.a = dotWapperColorAlpha;
    r->color = c;
  }
}

// Lets an active line win a dot that several lines touch: an inactive colour is refused while the
// dot is active, and the other three combinations are applied.
void DotItem::OverrideDotColor(bool active, const Rgba& color) {
  if (isActive && !active) return;
  SetDotActive(active);
  SetDotColor(color);
}

// The halo and ring are hidden by a zero scale, not by deactivating them, so the Show methods only
// have to scale them up again.
void DotItem::ResetDot() {
  if (dotWapper) dotWapper->transform().SetLocalScale(engine::Vec3{0, 0, 0});
  if (dotCircle) dotCircle->transform().SetLocalScale(engine::Vec3{0, 0, 0});
  SetDotEnable(false);
  SetSortingOrder(GameUtils::GetSortingOrder(false, activeSortingOrder));
  isActive = false;
  RefreshShadow();
}

// Pops the ring in from 1.4 down to 1 in 0.4 seconds. A call during that time is ignored, while a
// later one plays the pop again.
void DotItem::ShowDotCircle() {
  if (dotCircleTween && dotCircleTween->IsPlaying()) return;
  // A shrink still running from HideDotCircle would fight the new tween over the same scale.
  if (dotCircleScaleOut) dotCircleScaleOut->Kill();
  dotCircle->transform().SetLocalScale(engine::Vec3{SCALE_ZOOM_IN, SCALE_ZOOM_IN, 1});
  dotCircleTween = engine::Tween::Scale(dotCircle.get(), 1.f, DURATION);
  // ZoomInAnim leaves the ring's alpha at 0, so the colour has to be set again for the ring to be
  // seen.
  if (auto* r = R(dotCircle)) r->color = ToColor(dotColor);
}

// The tween reference doubles as the mark that the ring was shown: it is reset here, so a second
// call does not start another shrink.
void DotItem::HideDotCircle() {
  if (!dotCircleTween) return;
  dotCircleTween->Kill();
  dotCircleTween.reset();
  dotCircleScaleOut = engine::Tween::Scale(dotCircle.get(), 0.f, DURATION);
}

// Grows the part to 1.4 while fading it out, then drops its scale to 0. Its alpha stays at 0
// afterwards, until a colour is set again.
void DotItem::ZoomInAnim(engine::GameObject* obj) {
  if (!obj) return;
  auto* r = obj->GetComponent<engine::SpriteRenderer>();
  // The callbacks hold a checked reference instead of the raw pointer, because the object may be
  // destroyed before the tween ends.
  engine::Ref<engine::GameObject> ref(obj);
  engine::Tween::Scale(obj, SCALE_ZOOM_IN, DURATION)->OnComplete([ref] {
    if (ref) ref->transform().SetLocalScale(engine::Vec3{0, 0, 0});
  });
  if (r) {
    engine::Ref<engine::SpriteRenderer> rr(r);
    engine::Tween::Fade([rr] { return rr ? rr->color.a : 0.f; },
                        [rr](float a) {
                          if (rr) rr->color.a = a;
                        },
                        0.f, DURATION)
        ->SetTarget(obj);
  }
}

void DotItem::ShowDotWapper() {
  if (dotWapperWween && dotWapperWween->IsPlaying()) dotWapperWween->Kill();
  if (dot) dot->SetActive(true);
  // Grows from the current scale, so a call that interrupts an earlier growth continues without a
  // jump.
  dotWapperWween = engine::Tween::Scale(dotWapper.get(), 1.f, 0.2f);
}

// Acts only after ShowDotWapper has stored a tween, and hides the halo at once, without a shrink.
void DotItem::HideDotWapper() {
  if (!dotWapperWween) return;
  dotWapperWween->Kill();
  dotWapperWween.reset();
  dotWapper->transform().SetLocalScale(engine::Vec3{0, 0, 0});
}

void DotItem::HideDotAndWapper() {
  HideDotWapper();
  SetDotEnable(false);
  SetSortingOrder(GameUtils::GetSortingOrder(false, activeSortingOrder));
  isActive = false;
  RefreshShadow();
}

// Spreads the halo from 0 to twice its size while it fades from dotWapperColorAlpha to 0. The
// colour is set first because an earlier fade may have left the halo transparent.
void DotItem::ShowSuccessAnim(float duration) {
  dotWapper->transform().SetLocalScale(engine::Vec3{0, 0, 0});
  auto* r = R(dotWapper);
  if (r) {
    engine::Color c = ToColor(dotColor);
    c.a = dotWapperColorAlpha;
    r->color = c;
  }
  engine::Tween::Scale(dotWapper.get(), 2.f, duration);
  if (r) {
    engine::Ref<engine::SpriteRenderer> rr(r);
    engine::Tween::Fade([rr] { return rr ? rr->color.a : 0.f; },
                        [rr](float a) {
                          if (rr) rr->color.a = a;
                        },
                        0.f, duration)
        ->SetTarget(dotWapper.get());
  }
}

void DotItem::ZoomDotAnim() {
  // Starting from 1 keeps the pulse the same size when an earlier one was cut short.
  dot->transform().SetLocalScale(engine::Vec3{1, 1, 1});
  auto seq = engine::Sequence::Create();
  seq->Append(engine::Tween::Scale(dot.get(), 1.2f, 0.15f));
  seq->Append(engine::Tween::Scale(dot.get(), 1.f, 0.15f));
  seq->SetTarget(dot.get());
}

// ---- DotLineItem

DotLineItem* DotLineItem::Make(engine::GameObject* parent, const std::string& name) {
  engine::GameObject* go = engine::GameObject::Create(name, parent);
  if (parent) go->SetLayer(parent->layer());
  auto* item = go->AddComponent<DotLineItem>();
  item->lineRenderer = go->AddComponent<engine::LineRenderer>();
  item->lineRenderer->numCapVertices = 6;
  item->lineRenderer->numCornerVertices = 4;
  engine::GameObject* sh = engine::GameObject::Create("shadow", go);
  sh->SetLayer(go->layer());
  item->shadowRenderer = sh->AddComponent<engine::LineRenderer>();
  item->shadowRenderer->numCapVertices = 6;
  item->shadowRenderer->numCornerVertices = 4;
  // The shadow stays off until RefreshShadowEnable finds the line both active and enabled.
  sh->SetActive(false);
  return item;
}

void DotLineItem::SetLineWith(float w) {
  lineRenderer->SetWidth(w);
  shadowRenderer->SetWidth(w);
}

// The pair and the points are stored before SetLineActive, which picks the colour from the pair
// and copies the line's points to the shadow.
void DotLineItem::SetupSimpleLine(engine::Vec3 start, engine::Vec3 end, const ColorPair& pair, bool active) {
  startPosition = start;
  endPosition = end;
  colorPair = pair;
  const std::vector<engine::Vec2> pts{{start.x, start.y}, {end.x, end.y}};
  lineRenderer->SetPositions(pts);
  SetLineActive(active);
  SetShadowPositions(pts);
}

void DotLineItem::SetLineActive(bool active) {
  isLineActive = active;
  // Set before the shadow is refreshed, which takes its order from the line: with sortingOrder 10,
  // an active line draws at 10 and its shadow at 9.
  lineRenderer->sortingOrder = GameUtils::GetSortingOrder(active, sortingOrder);
  lineRenderer->SetColor(ToColor(GetDotLineColor()));
  RefreshShadowEnable();
}

// Lasts only until the next SetLineActive, which colours the line from colorPair again.
void DotLineItem::SetLineColor(const Rgba& color) { lineRenderer->SetColor(ToColor(color)); }

void DotLineItem::SetLineEnable(bool enabled) {
  lineRenderer->SetEnabled(enabled);
  RefreshShadowEnable();
}

void DotLineItem::RefreshShadowEnable() {
  const bool shown = isLineActive && lineRenderer->enabled();
  shadowRenderer->gameObject()->SetActive(shown);
  if (shown) {
    shadowRenderer->sortingOrder = lineRenderer->sortingOrder - 1;
    shadowRenderer->SetColor(shadowColor);
    // Copies the points now because SetShadowPositions ignores changes made while the shadow is
    // hidden.
    SetShadowPositions(lineRenderer->points);
  }
}

void DotLineItem::SetShadowPositions(const std::vector<engine::Vec2>& positions) {
  if (!shadowRenderer->gameObject()->activeSelf()) return;
  std::vector<engine::Vec2> moved;
  moved.reserve(positions.size());
  // The offset is added to the points themselves: with the default offset, (1, 1) becomes (1.04,
  // 0.94).
  for (const auto& p : positions) moved.push_back({p.x + shadowOffset.x, p.y + shadowOffset.y});
  shadowRenderer->SetPositions(std::move(moved));
}

void DotLineItem::SetLinePositions(const std::vector<engine::Vec2>& positions) {
  lineRenderer->SetPositions(positions);
  lineRenderer->sortingOrder = GameUtils::GetSortingOrder(isLineActive, sortingOrder);
  SetShadowPositions(positions);
}

bool DotLineItem::IsLineEnabled() const { return lineRenderer->enabled(); }
int DotLineItem::LineSortingOrder() const { return lineRenderer->sortingOrder; }
engine::Color DotLineItem::LineColor() const { return lineRenderer->endColor; }

// ---- SpriteLine

SpriteLine* SpriteLine::Make(engine::GameObject* parent) {
  engine::GameObject* go = engine::GameObject::Create("SpriteLine", parent);
  if (parent) go->SetLayer(parent->layer());
  auto* s = go->AddComponent<SpriteLine>();
  s->spriteRenderer = go->AddComponent<engine::SpriteRenderer>();
  s->spriteRenderer->spriteName = "builtin/rounded:2";
  // Sliced drawing lets size stretch the sprite to the line's length without distorting its
  // rounded ends.
  s->spriteRenderer->drawMode = engine::SpriteDrawMode::Sliced;
  return s;
}

// Centres the sprite between the ends, turns it along the line and sets its length: (0, 0) to (3,
// 4) gives centre (1.5, 2) and length 5.
void SpriteLine::SetupSimpleLine(engine::Vec3 start, engine::Vec3 end, float lineWidth) {
  transform().SetPosition(engine::Vec3{(start.x + end.x) / 2, (start.y + end.y) / 2, 0});
  transform().SetLocalRotationZ(GameUtils::CalculateDegree(V2(start), V2(end)));
  spriteRenderer->size = {std::hypot(end.x - start.x, end.y - start.y), lineWidth};
}

void SpriteLine::SetLineSortingOrder(int order) {
  sortingOrder = order;
  spriteRenderer->sortingOrder = order;
}

void SpriteLine::SetLineColor(const engine::Color& color) {
  LineColor = color;
  spriteRenderer->color = color;
}

// Thickens the line to three times its width while it fades out. Only y is scaled, and since local
// x runs along the line, the length stays the same.
void SpriteLine::ShowSuccessAnim(float duration) {
  transform().SetLocalScale(engine::Vec3{1, 1, 1});
  engine::Tween::To([this] { return transform().localScale().y; },
                    [this](float y) {
                      auto s = transform().localScale();
                      s.y = y;
                      transform().SetLocalScale(s);
                    },
                    3.f, duration)
      ->SetTarget(gameObject());
  // The alpha ends at 0, so the line stays invisible until SetLineColor is called.
  engine::Tween::Fade([this] { return spriteRenderer->color.a; }, [this](float a) { spriteRenderer->color.a = a; }, 0.f,
                      duration)
      ->SetTarget(gameObject());
}

// ---- DotLineConfigs

std::vector<ColorPair> DotLineConfigs::DefaultPairs() {
  const unsigned colours[] = {0x6DD65B, 0x7C91F9, 0xB37550, 0x3FC59B, 0x50AEFE,
                              0xFF6767, 0xC67CFF, 0xFF72A4, 0xFDA945, 0x0ECBDC};
  std::vector<ColorPair> out;
  for (unsigned c : colours) out.push_back(ColorPair{Hex(c), Pale(Hex(c))});
  return out;
}

DotLineConfigs::DotLineConfigs() : colorPairs(DefaultPairs()) {}

void DotLineConfigs::OnEnable() {
  indexArray.clear();
  for (int i = 0; i < static_cast<int>(colorPairs.size()); ++i) indexArray.push_back(i);
}

// Draws without repeats, because each chosen index leaves the remaining list. When size exceeds
// the number of pairs, the rest are default pairs: 12 from the ten defaults gives ten different
// colours and two default-built ones.
std::vector<ColorPair> DotLineConfigs::RandomColor(int size) {
  std::vector<int> remaining;
  for (int i = 0; i < static_cast<int>(colorPairs.size()); ++i) remaining.push_back(i);
  std::vector<ColorPair> out;
  for (int i = 0; i < size && !remaining.empty(); ++i) {
    std::uniform_int_distribution<size_t> pick(0, remaining.size() - 1);
    // This is a position in remaining, not a colour index; the lookup goes through remaining[at],
    // and the erase uses the position.
    const size_t at = pick(random);
    out.push_back(colorPairs[static_cast<size_t>(remaining[at])]);
    remaining.erase(remaining.begin() + static_cast<long>(at));
  }
  while (static_cast<int>(out.size()) < size) out.push_back(ColorPair{});
  return out;
}

// Each call draws from the full list, so successive calls may return the same pair; an empty list
// gives a default-built pair.
ColorPair DotLineConfigs::RandomColor() {
  if (colorPairs.empty()) return ColorPair{};
  // The empty case has to return earlier, since size() - 1 would wrap around to a huge upper
  // bound.
  std::uniform_int_distribution<size_t> pick(0, colorPairs.size() - 1);
  return colorPairs[pick(random)];
}

}  // namespace DotLine
