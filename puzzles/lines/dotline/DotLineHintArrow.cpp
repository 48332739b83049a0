/*
 * Runs two independent looping tweens for the hints: a caption that shrinks and grows, and a guide
 * ring that expands and fades around a dot. The caption uses the sequence inherited from
 * BaseHintArrow, while the ring keeps its own ciecleSequence, so each can be stopped on its own.
 * The text and guide graphics are optional, and the methods test the references they use.
 */
#include "puzzles/lines/dotline/DotLineHintArrow.h"

#include "engine/tween/Tween.h"

namespace DotLine {

void DotLineHintArrow::Describe(engine::TypeBuilder<DotLineHintArrow>& t) {
  t.Inherit<BaseHintArrow>()
      .Field("text", &DotLineHintArrow::text)
      .Field("guideCircle", &DotLineHintArrow::guideCircle)
      .Field("guideDot", &DotLineHintArrow::guideDot);
}

void DotLineHintArrow::HideAll() {
  BaseHintArrow::HideAll();
  SetTextEnable(false);
  HideGuideCircle();
}

void DotLineHintArrow::SetTextEnable(bool enable) {
  if (text) text->gameObject()->SetActive(enable);
}

void DotLineHintArrow::ShowDoubleClickAnim() {
  StopAnimAndCoroutine();
  SetArrowEnable(false);
  SetTextEnable(true);
  LoopTextScale();
}

void DotLineHintArrow::LoopTextScale() {
  if (!text) return;
  engine::GameObject* go = text->gameObject();
  go->SetActive(true);
  // Starting at 1.3 makes the loop seamless: a cycle goes 1.3 to 0.7 to 1.3 in 1.2 seconds and
  // ends at the size where the next one begins.
  go->transform().SetLocalScale(engine::Vec3{1.3f, 1.3f, 1.3f});
  sequence = engine::Sequence::Create();
  sequence->Append(engine::Tween::Scale(go, 0.7f, 0.6f)->SetEase(engine::Ease::Linear));
  sequence->Append(engine::Tween::Scale(go, 1.3f, 0.6f)->SetEase(engine::Ease::Linear));
  sequence->SetLoops(-1);
  sequence->SetTarget(go);
}

void DotLineHintArrow::ShowGuideCircle(engine::Vec3 position, engine::Color color) {
  if (!guideCircle || !guideDot) return;
  position.z = 0;
  guideCircle->transform().SetPosition(position);
  guideDot->transform().SetPosition(position);
  guideCircle->color = color;
  guideDot->color = color;
  // Kept for ShowGuideCircleAnim, which needs the unfaded colour because its tween changes the
  // alpha of guideCircle itself.
  GuideColor = color;
  ShowGuideCircleAnim();
}

// One cycle lasts 1.5 seconds: the ring grows from 0.5 to 1.2 while fading out for 1 second, then
// rests for 0.5.
void DotLineHintArrow::ShowGuideCircleAnim() {
  if (!guideCircle || !guideDot) return;
  // A loop still running must end first, or two sequences would drive the same ring's scale and
  // alpha.
  if (ciecleSequence && ciecleSequence->IsPlaying()) ciecleSequence->Kill();
  guideCircle->gameObject()->SetActive(true);
  guideDot->gameObject()->SetActive(true);
  engine::GameObject* ring = guideCircle->gameObject();
  ring->transform().SetLocalScale(engine::Vec3{0.5f, 0.5f, 0.5f});
  engine::Ref<engine::ui::Image> img = guideCircle;
  const engine::Color c = GuideColor;
  ciecleSequence = engine::Sequence::Create();
  ciecleSequence->Append(engine::Tween::Scale(ring, 1.2f, 1.f)->SetEase(engine::Ease::Linear));
  ciecleSequence->Join(engine::Tween::To([img] { return img ? img->color.a : 0.f; },
                                         [img, c](float a) {
                                           if (!img) return;
                                           img->color = engine::Color{c.r, c.g, c.b, a};
                                         },
                                         0.f, 1.f)
                           ->SetEase(engine::Ease::Linear)
                           ->OnStart([img, c] {
                             if (img) img->color = c;
                           }));
  // Tweening a throwaway value only adds the pause; the shared pointer keeps the float alive as
  // long as the lambdas hold it.
  auto dummy = std::make_shared<float>(0.f);
  ciecleSequence->Append(engine::Tween::To([dummy] { return *dummy; }, [dummy](float v) { *dummy = v; }, 1.f, 0.5f));
  ciecleSequence->SetLoops(-1);
  ciecleSequence->SetTarget(ring);
}

void DotLineHintArrow::HideGuideCircle() {
  if (guideCircle) guideCircle->gameObject()->SetActive(false);
  if (guideDot) guideDot->gameObject()->SetActive(false);
  if (ciecleSequence && ciecleSequence->IsPlaying()) ciecleSequence->Kill();
}

}  // namespace DotLine
