/*
 * Draws one board cell by switching and tinting its images, and hands touches to the controller,
 * which decides what they mean. The vertex is only read here; colour, cover and shine are set from
 * outside. The one part that runs by itself is the shine routine, which goes on for as long as
 * isShine is true.
 */
#include "puzzles/flow_onestroke/flow/VertexUI.h"

#include <random>

#include "puzzles/flow_onestroke/flow/FlowGameController.h"
#include "framework/util/PlayRandom.h"

namespace flow {

namespace {
std::mt19937& Rng() {
  static std::mt19937 rng{PlayRandom::NextSeed()};
  return rng;
}
void Show(const engine::Ref<engine::ui::Image>& img, bool visible) {
  if (engine::ui::Image* i = img.get()) i->gameObject()->SetActive(visible);
}
}  // namespace

void VertexUI::Awake() {
  Show(Cover, false);
  Show(unfill, false);
}

// The dot waits for Start because it depends on vertex, which is assigned from outside; without a
// vertex by then the dot is hidden.
void VertexUI::Start() { setDotVisibility(vertex && vertex->target); }

void VertexUI::OnPointerEnter(engine::ui::PointerEventData&) {
  if (FlowGameController* c = controller.get(); c && vertex) c->onVertexEnter(this, false);
}
void VertexUI::OnPointerUp(engine::ui::PointerEventData&) {
  if (FlowGameController* c = controller.get(); c && vertex) c->onVertexUp(this);
}
void VertexUI::OnPointerDown(engine::ui::PointerEventData&) {
  if (FlowGameController* c = controller.get(); c && vertex) c->onVertexDown(this, false);
}

bool VertexUI::coverShown() const { return Cover && Cover->gameObject()->activeSelf(); }

void VertexUI::setColor(engine::Color c, bool force) {
  if (!force && coverShown()) return;
  color = c;
  if (colorPair) colorPair->color = c;
  if (Cover) Cover->color = {c.r, c.g, c.b, 0.2f};
}

void VertexUI::setCoverVisibility(bool visible) { Show(Cover, visible); }
void VertexUI::setDotVisibility(bool visible) { Show(colorPair, visible); }

void VertexUI::shine() {
  isShine = true;
  Show(unfill, true);
  engine::StartRoutine(this, shineRoutine());
}

// The overlay goes at once, but the routine only sees the cleared flag when it next wakes, up to
// 0.15 s later.
void VertexUI::stopShine() {
  isShine = false;
  Show(unfill, false);
}

void VertexUI::reset() {
  isHint = false;
  stopShine();
  Show(Cover, false);
}

engine::Vec3 VertexUI::anchorPosition() const {
  const engine::GameObject* g = anchorGo ? anchorGo.get() : gameObject();
  const engine::Transform& t = g->transform();
  // The rect's centre is transformed rather than its origin, since a pivot need not lie in the
  // middle.
  const engine::Vec2 c = t.TransformPoint(t.isRect() ? t.rect().center() : engine::Vec2{0, 0});
  return {c.x, c.y, 0};
}

engine::Routine VertexUI::shineRoutine() {
  std::vector<engine::Color> colours;
  if (FlowGameController* c = FlowGameController::Instance.get()) colours = c->TargetColors;
  while (isShine) {
    // With no colours the loop just waits; size() - 1 would otherwise wrap round to a huge upper
    // bound.
    if (unfill && !colours.empty()) {
      std::uniform_int_distribution<size_t> pick(0, colours.size() - 1);
      unfill->color = colours[pick(Rng())];
    }
    co_await engine::WaitSeconds(0.15);
  }
}

void VertexUI::Describe(engine::TypeBuilder<VertexUI>& t) {
  t.Field("Cover", &VertexUI::Cover)
      .Field("colorPair", &VertexUI::colorPair)
      .Field("unfill", &VertexUI::unfill)
      .Field("anchor", &VertexUI::anchorGo);
}

}  // namespace flow
