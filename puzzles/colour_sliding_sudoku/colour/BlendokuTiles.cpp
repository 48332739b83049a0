/*
 * Paints and animates the puzzle's tiles and draws the line that follows a dragging finger. A tile
 * holds a plain pointer to its level record, changes that record and redraws itself from it.
 * Pointer events go to the listeners set on the tile, and press and release also reach the touch
 * manager. While the finger is down, the touch manager asks the play controller each frame for the
 * drag source and passes its position and colour to the finger line. A release clears the line and
 * the drag source, after the tile's own listener has run.
 */
#include "puzzles/colour_sliding_sudoku/colour/BlendokuTiles.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/UiSystem.h"
#include "puzzles/colour_sliding_sudoku/colour/BlendokuController.h"

engine::Color BlendokuColour(const std::string& hex, float alpha) {
  const auto c = Blendoku::ColorUtil::HexToColor(hex);
  if (!c) return engine::Color{0, 0, 0, 0};
  return engine::Color{c->r, c->g, c->b, alpha};
}

// ---- GameItemController ----

void GameItemController::Describe(engine::TypeBuilder<GameItemController>& t) {
  t.Field("image", &GameItemController::image)
      .Field("lockImage", &GameItemController::lockImage)
      .Field("cloneImage", &GameItemController::cloneImage)
      .Field("bg", &GameItemController::bg)
      .Field("animImage", &GameItemController::animImage)
      .Field("contentObject", &GameItemController::contentObject)
      .Field("cloneSprite", &GameItemController::cloneSprite)
      .Field("cloneWhiteSprite", &GameItemController::cloneWhiteSprite)
      .Field("bgSprite", &GameItemController::bgSprite);
}

// The tile stays unseen at zero scale until a scale animation such as doInitAnimation brings it to
// full size.
void GameItemController::Awake() { gameObject()->transform().SetLocalScale({0, 0, 1}); }

// Stops the appearance and the bounce, which both target the tile's own object. Shake and zoom
// target contentObject when there is one, so they run on.
void GameItemController::KillScaleTweens() { engine::Tween::KillAll(gameObject()); }

void GameItemController::setCellSize(int cellSize) {
  // Whole-number division: a cell size of 100 gives 33. setSelectAreaBg reads this value, so the
  // cell size has to be set before it.
  SELECT_BG_SIZE = cellSize / 3;
  if (lockImage) {
    const float s = static_cast<float>(cellSize) / 2.17f;
    lockImage->gameObject()->transform().SetSizeDelta({s, s});
  }
}

// Sets the marks only; the face keeps its old look until Refresh or setImageColor runs. The
// pointer is kept, so the record must live as long as the tile uses it. Null hides both marks.
void GameItemController::setColorItem(Blendoku::Level* record) {
  colorItem = record;
  if (lockImage) lockImage->gameObject()->SetActive(record && record->defaultShow);
  if (cloneImage) cloneImage->gameObject()->SetActive(record && record->cloneIndex != -1);
}

void GameItemController::setImageColor(const std::string& color, bool anim) {
  if (!colorItem) {
    if (image) {
      image->color = BlendokuColour(color);
      image->gameObject()->SetActive(!color.empty());
    }
    return;
  }
  if (!colorItem->defaultShow) colorItem->filledColor = color;
  Refresh(anim);
}

void GameItemController::Refresh(bool bounce) {
  if (!colorItem) return;
  const std::string filled = getFilledColor();
  std::string mark;
  if (filled.empty()) {
    if (image) image->gameObject()->SetActive(false);
    mark = cloneWhiteSprite;
  } else {
    if (image) {
      image->color = BlendokuColour(filled);
      image->gameObject()->SetActive(true);
    }
    // A tile that has just lost its colour does not bounce, even when bounce is true.
    if (bounce) doBounceAnimation();
    mark = cloneSprite;
  }
  if (cloneImage && colorItem->cloneIndex != -1) {
    cloneImage->SetSpriteName(mark);
    // The twin mark stays readable on dark and light faces alike.
    cloneImage->color = filled.empty() ? engine::Color{0.6f, 0.62f, 0.64f, 1} : engine::Color{1, 1, 1, 0.9f};
  }
  if (lockImage) lockImage->gameObject()->SetActive(colorItem->defaultShow);
}

// Writes into the record too, so from then on setImageColor leaves a fixed tile's shown colour
// alone.
void GameItemController::setFixed(bool isFix) {
  if (lockImage) lockImage->gameObject()->SetActive(isFix);
  if (colorItem) colorItem->defaultShow = isFix;
}

void GameItemController::setSelectAreaBg() {
  if (!bg) return;
  bg->SetSpriteName(bgSprite);
  bg->type = engine::ui::ImageType::Sliced;
  bg->color = engine::Color::FromHex("232323FF").value_or(engine::Color{0.137f, 0.137f, 0.137f, 1});
  engine::Transform& t = bg->gameObject()->transform();
  t.SetAnchors({0, 0}, {1, 1});
  const float s = static_cast<float>(SELECT_BG_SIZE);
  // With the anchors on the parent's corners, the size is relative to the parent: an inset of 33
  // makes the background 66 units narrower and lower than the tile.
  t.SetSizeDelta({-2 * s, -2 * s});
  t.SetAnchoredPosition({0, 0});
  bg->gameObject()->SetActive(true);
}

void GameItemController::showCycle(engine::ui::Image* cycleImage, bool isShow) {
  if (!cycleImage) return;
  if (isShow) {
    const engine::Color c = BlendokuColour(getFilledColor());
    // Adds 100 on the 0 to 255 scale and stops at 255: 0.2 is 51, becomes 151 and ends near 0.59,
    // while 0.8 is 204 and ends at 1. An empty tile gives a dark grey ring, since its colour reads
    // as black.
    auto lighten = [](float v) { return std::min(v * 255 + 100, 255.f) / 255; };
    cycleImage->color = engine::Color{lighten(c.r), lighten(c.g), lighten(c.b), 1};
  }
  engine::Transform& ring = cycleImage->gameObject()->transform();
  ring.SetPosition(gameObject()->transform().position());
  const engine::Vec2 size = gameObject()->transform().size();
  ring.SetSizeDelta({size.x * 1.1f, size.y * 1.1f});
  cycleImage->gameObject()->SetActive(isShow);
}

void GameItemController::doInitAnimation() {
  // A bounce still running would write the same scale as the new tween, so it is stopped first.
  KillScaleTweens();
  engine::GameObject* go = gameObject();
  go->transform().SetLocalScale({0, 0, 1});
  engine::Tween::Scale(go, engine::Vec3{1, 1, 1}, 0.25f)->SetEase(engine::Ease::OutBack)->SetTarget(go);
}

// Calls during a running shake are ignored, so the turns do not pile up. Five turns of 0.05 s take
// 0.25 s, and the last one brings the angle back to 0.
void GameItemController::doShakeAnimation() {
  if (isAnimation) return;
  isAnimation = true;
  engine::GameObject* go = contentObject ? contentObject.get() : gameObject();
  // The tile can be destroyed before the shake ends; the callback tests this reference instead of
  // using a bare pointer.
  engine::Ref<GameItemController> self(this);
  auto seq = engine::Sequence::Create();
  for (float z : {10.f, -10.f, 6.f, -6.f, 0.f}) seq->Append(engine::Tween::RotateZ(go, z, 0.05f));
  seq->OnComplete([self] {
    if (self) self->shakeEnd();
  });
  seq->SetTarget(go);
}

// Four steps of 0.067 s, about 0.27 s in all. The last step is scale 1, so a tile whose appearance
// was cut short by the kill still ends at full size.
void GameItemController::doBounceAnimation() {
  KillScaleTweens();
  engine::GameObject* go = gameObject();
  auto seq = engine::Sequence::Create();
  for (engine::Vec3 s : {engine::Vec3{0.8f, 1.2f, 1}, engine::Vec3{1.1f, 1.1f, 1},
                         engine::Vec3{0.9f, 1.1f, 1}, engine::Vec3{1, 1, 1}})
    seq->Append(engine::Tween::Scale(go, s, 0.067f));
  seq->SetTarget(go);
}

// Pops the content from small to slightly too large and back to 1. The glow takes the record's
// target colour, not the shown one, and starts at alpha 0.6.
void GameItemController::doZoomAnimation() {
  engine::GameObject* content = contentObject ? contentObject.get() : gameObject();
  engine::Tween::KillAll(content);
  auto seq = engine::Sequence::Create();
  for (engine::Vec3 s : {engine::Vec3{0.2f, 0.2f, 1}, engine::Vec3{1.2f, 1.2f, 1}, engine::Vec3{1, 1, 1}})
    seq->Append(engine::Tween::Scale(content, s, 0.067f));
  seq->SetTarget(content);
  if (engine::ui::Image* glow = animImage.get()) {
    glow->color = BlendokuColour(getColor(), 0.6f);
    glow->gameObject()->SetActive(true);
    glow->gameObject()->transform().SetLocalScale({1, 1, 1});
    engine::Ref<engine::ui::Image> g(glow);
    auto fade = engine::Sequence::Create();
    fade->Append(engine::Tween::Scale(glow->gameObject(), engine::Vec3{2, 2, 1}, 0.3f));
    // Joined to the scale step, so the glow fades out during the same 0.3 s in which it doubles in
    // size. Both functions test the reference, as the glow may be gone before the tween ends.
    fade->Join(engine::Tween::Fade([g] { return g ? g->color.a : 0.f; },
                                   [g](float a) {
                                     if (g) g->color.a = a;
                                   },
                                   0, 0.3f));
    fade->SetTarget(glow->gameObject());
  }
}

void GameItemController::OnClick() {
  if (onClickListener) onClickListener(this);
}

// Hiding the tile first takes it off the screen without depending on when the engine removes the
// object.
void GameItemController::Destroy() {
  gameObject()->SetActive(false);
  engine::GameObject::Destroy(gameObject());
}

void GameItemController::OnPointerDown(engine::ui::PointerEventData&) {
  if (OnPointerDownListener) OnPointerDownListener(this);
  if (BlendokuTouchManager* t = BlendokuTouchManager::instance.get()) t->setPointDown(true);
}

void GameItemController::OnPointerUp(engine::ui::PointerEventData&) {
  // The listener has to run before setPointDown(false), which resets the controller's
  // downController; in the other order a release handler would find no drag source.
  if (OnPointerUpListener) OnPointerUpListener(this);
  if (BlendokuTouchManager* t = BlendokuTouchManager::instance.get()) t->setPointDown(false);
}

void GameItemController::OnPointerEnter(engine::ui::PointerEventData&) {
  if (OnPointerEnterListener) OnPointerEnterListener(this);
}

// ---- BlendokuTouchManager ----

void BlendokuTouchManager::setPointDown(bool pointDown) {
  down = pointDown;
  // A press only sets the flag. The rest is the end of a drag: the line goes and the source is
  // forgotten.
  if (pointDown) return;
  if (FingerLineController* f = FingerLineController::instance.get()) f->clearLineRenderPos();
  if (BlendokuController* c = BlendokuController::Instance.get()) c->downController.reset();
}

void BlendokuTouchManager::OnPointerEnter(engine::ui::PointerEventData&) {
  if (!down) return;
  if (BlendokuController* c = BlendokuController::Instance.get()) c->currentController.reset();
}

void BlendokuTouchManager::Update() {
  if (!down) return;
  BlendokuController* c = BlendokuController::Instance.get();
  GameItemController* source = c ? c->downController.get() : nullptr;
  FingerLineController* line = FingerLineController::instance.get();
  // A finger that is down without a drag source draws nothing.
  if (!source || !line) return;
  const engine::Vec3 p1 = source->gameObject()->transform().position();
  line->setLineRender({p1.x, p1.y}, engine::Input::pointerPosition(), source->getFilledColor(),
                      source->gameObject()->transform().size());
}

// ---- FingerLineController ----

void FingerLineController::setLineRender(engine::Vec2 pos1, engine::Vec2 pos2, const std::string& filledColor,
                                         engine::Vec2 size) {
  // After complete() new positions are refused until init() is called.
  if (completed) return;
  const engine::Vec2 from = gameObject()->transform().InverseTransformPoint(pos1);
  engine::Vec2 to;
  // The finger's position may fail to convert; the line and the dot then keep their last state.
  if (!engine::ui::ScreenPointToLocalPointInRectangle(gameObject(), pos2, &to)) return;
  const engine::Color colour = BlendokuColour(filledColor);
  if (lineRender) {
    lineRender->points = {from, to};
    lineRender->color = colour;
    lineRender->gameObject()->SetActive(true);
  }
  if (fingerPoint) {
    engine::Transform& t = fingerPoint->gameObject()->transform();
    t.SetSizeDelta(size);
    fingerPoint->color = colour;
    fingerPoint->gameObject()->SetActive(true);
    t.SetLocalPosition({to.x, to.y, 0});
  }
}

// Without points the line has nothing to draw, while the dot has to be hidden. This works after
// complete() as well, so a last line can still be removed.
void FingerLineController::clearLineRenderPos() {
  if (lineRender) lineRender->points.clear();
  if (fingerPoint) fingerPoint->gameObject()->SetActive(false);
}
