/*
 * Plays a looping hint arrow from two images: the body stretches from the start to the end point,
 * the head fills in, and after a pause both go away towards the end before the loop begins again.
 * AnimIn and AnimOut call each other through a completed sequence followed by a delayed call. They
 * read the sizes and positions stored by SetPositions, so that has to run before StartAnimAndShow.
 */
#include "puzzles/lines/common/BaseHintArrow.h"

#include <cmath>

#include "engine/core/Screen.h"
#include "engine/tween/Tween.h"
#include "engine/world/Camera.h"
#include "framework/util/GameUtils.h"

namespace {

engine::TweenRef SizeTween(engine::ui::Image* img, engine::Vec2 to, float duration) {
  engine::Ref<engine::ui::Image> ref(img);
  return engine::Tween::To([ref] { return ref ? ref->transform().sizeDelta() : engine::Vec2{}; },
                           [ref](engine::Vec2 v) {
                             if (ref) ref->transform().SetSizeDelta(v);
                           },
                           to, duration);
}

engine::TweenRef FillTween(engine::ui::Image* img, float to, float duration) {
  engine::Ref<engine::ui::Image> ref(img);
  return engine::Tween::To([ref] { return ref ? ref->fillAmount : 0.f; },
                           [ref](float v) {
                             if (ref) ref->fillAmount = v;
                           },
                           to, duration);
}

}  // namespace

BaseHintArrow::BaseHintArrow()
    : ANIM_EMPTY_WAIT(1.f),
      ANIM_BODY_DURATION(0.6f),
      ANIM_HEAD_DURATION(0.15f),
      ANIM_OUT_DELAY_DURATION(0.02f),
      ANIM_IN_DELAY_DURATION(0.04f) {}

void BaseHintArrow::Describe(engine::TypeBuilder<BaseHintArrow>& t) {
  t.Field("head", &BaseHintArrow::head).Field("body", &BaseHintArrow::body).Field("panelTransform", &BaseHintArrow::panelTransform);
}

void BaseHintArrow::Start() { CalculateSize(); }

// The sequence and pause callbacks hold a plain this pointer, so they have to be stopped before
// the object goes.
void BaseHintArrow::OnDestroy() { StopAnimAndCoroutine(); }

void BaseHintArrow::CalculateSize() {
  // The mean of both ratios to a 1080 x 1920 screen: 1080 x 2400 gives (1 + 1.25) / 2 = 1.125. The
  // casts keep the divisions from being whole-number ones.
  scale = (static_cast<float>(engine::Screen::width()) / 1080.f + static_cast<float>(engine::Screen::height()) / 1920.f) / 2;
  if (panelTransform) panelTransform->transform().SetLocalScale(engine::Vec3{scale, scale, scale});
}

void BaseHintArrow::SetPositions(engine::Vec3 startPosition, engine::Vec3 endPosition) {
  if (!head || !body) return;
  const float angle = GameUtils::CalculateDegree(startPosition, endPosition);
  head->transform().SetPosition(endPosition);
  head->transform().SetLocalRotationZ(angle);
  float d = std::hypot(endPosition.x - startPosition.x, endPosition.y - startPosition.y);
  if (engine::Camera* cam = engine::Camera::main()) {
    const engine::Vec3 a = cam->WorldToScreenPoint(startPosition), b = cam->WorldToScreenPoint(endPosition);
    d = std::hypot(b.x - a.x, b.y - a.y);
  }
  // Screen pixels to the body's own units: the canvas scale times the panel scale.
  const float toLocal = std::max(1e-6f, body->transform().lossyScale().x * [&] {
    engine::Camera* cam = engine::Camera::main();
    return cam ? cam->pixelsPerUnit() : 1.f;
  }());
  const float height = body->transform().sizeDelta().y;
  // A distance of 300 pixels with lossy scale 0.015 and 100 pixels per unit gives a factor of 1.5
  // and a width of 200. The width is stored, so a later change of scale needs another
  // SetPositions.
  bodySize = {d / toLocal, height};
  body->transform().SetSizeDelta(bodySize);
  body->transform().SetPivot({1, 0.5f});
  bodySizeZero = {0, height};
  bodyStartPosition = startPosition;
  bodyEndPosition = endPosition;
}

void BaseHintArrow::StartAnimAndShow() {
  StopAnimAndCoroutine();
  HideAll();
  SetArrowEnable(true);
  AnimIn();
}

void BaseHintArrow::StopAnimAndCoroutine() {
  if (sequence && sequence->IsActive()) sequence->Kill();
  sequence.reset();
  // Between the two animations no sequence is running, only this pause; left alone, it would start
  // the loop again after a stop.
  pause_.Cancel();
  phase_ = 0;
}

void BaseHintArrow::StopAnimAndHide() {
  StopAnimAndCoroutine();
  HideAll();
}

void BaseHintArrow::SetArrowEnable(bool enable) {
  if (head) head->gameObject()->SetActive(enable);
  if (body) body->gameObject()->SetActive(enable);
}

void BaseHintArrow::HideAll() { SetArrowEnable(false); }

// Steps back from the end point by extra along the given direction: end (0, 100), 90 degrees and
// extra 10 give (0, 90). z is kept.
engine::Vec3 BaseHintArrow::CalculateBodyPosition(engine::Vec3 endPosition, float degree, float extra) {
  const float r = degree * 0.017453292f;
  return engine::Vec3{endPosition.x - std::cos(r) * extra, endPosition.y - std::sin(r) * extra, endPosition.z};
}

void BaseHintArrow::AnimIn() {
  if (!head || !body) return;
  phase_ = 1;
  body->transform().SetSizeDelta(bodySizeZero);
  // Pivot on the left edge, placed at the start point, so the growing width reaches towards the
  // end. AnimOut uses the right edge at the end point, so the body shrinks towards the head.
  body->transform().SetPivot({0, 0.5f});
  body->transform().SetPosition(bodyStartPosition);
  head->fillOrigin = 0;
  head->fillAmount = 0;
  sequence = engine::Sequence::Create();
  // With the constructor's values the head starts at 0.56 s, just before the body is done at 0.6
  // s, and the sequence ends at 0.71 s.
  sequence->Append(SizeTween(body.get(), bodySize, ANIM_BODY_DURATION)->SetEase(engine::Ease::InQuart));
  sequence->Insert(ANIM_BODY_DURATION - ANIM_IN_DELAY_DURATION,
                   FillTween(head.get(), 1, ANIM_HEAD_DURATION)->SetEase(engine::Ease::OutQuart));
  sequence->SetTarget(gameObject());
  sequence->OnComplete([this] {
    phase_ = 2;
    pause_ = engine::Invoke(this, ANIM_EMPTY_WAIT, [this] { AnimOut(); });
  });
}

void BaseHintArrow::AnimOut() {
  if (!head || !body) return;
  phase_ = 3;
  body->transform().SetSizeDelta(bodySize);
  body->transform().SetPivot({1, 0.5f});
  body->transform().SetPosition(bodyEndPosition);
  head->fillOrigin = 1;
  head->fillAmount = 1;
  sequence = engine::Sequence::Create();
  sequence->Append(SizeTween(body.get(), bodySizeZero, ANIM_BODY_DURATION)->SetEase(engine::Ease::InQuart));
  sequence->Insert(ANIM_BODY_DURATION - ANIM_OUT_DELAY_DURATION,
                   FillTween(head.get(), 0, ANIM_HEAD_DURATION)->SetEase(engine::Ease::OutQuart));
  sequence->SetTarget(gameObject());
  sequence->OnComplete([this] {
    phase_ = 4;
    pause_ = engine::Invoke(this, ANIM_EMPTY_WAIT, [this] { AnimIn(); });
  });
}
