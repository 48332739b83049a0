// BaseHintArrow: a UI arrow from a start point to an end point (world positions) that grows
// in, waits, shrinks away towards the end, waits and grows again until stopped.
//
// Contract:
// - Start: scale = (screen width / 1080 + screen height / 1920) / 2 becomes the panel's
//   uniform local scale.
// - SetPositions(start, end): the head sits at `end`, turned to the angle of start->end;
//   the body (a child of the head, so it turns with it) is as long as the two points are
//   apart on screen.
// - Cycle: grow (body 0.6 s in-quart; the head fills in 0.15 s out-quart from 0.56 s), pause
//   1 s, shrink towards the end (0.6 s; the head unfills from 0.58 s), pause 1 s, repeat.
// - StopAnimAndCoroutine kills the running phase and cancels a pending pause (nothing comes
//   back); StopAnimAndHide also hides the arrow.
// Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/scene/Registry.h"
#include "engine/time/Timers.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Graphic.h"

class BaseHintArrow : public engine::Component {
 public:
  BaseHintArrow();

  engine::Ref<engine::ui::Image> head;
  engine::Ref<engine::ui::Image> body;
  engine::Ref<engine::GameObject> panelTransform;
  float ANIM_EMPTY_WAIT;
  float ANIM_BODY_DURATION;
  float ANIM_HEAD_DURATION;
  float ANIM_OUT_DELAY_DURATION;
  float ANIM_IN_DELAY_DURATION;
  engine::SequenceRef sequence;
  float scale = 1;
  engine::Vec2 bodySize, bodySizeZero;
  engine::Vec3 bodyStartPosition, bodyEndPosition;

  static void Describe(engine::TypeBuilder<BaseHintArrow>& t);

  void CalculateSize();
  void SetPositions(engine::Vec3 startPosition, engine::Vec3 endPosition);
  void StartAnimAndShow();
  void StopAnimAndCoroutine();
  void StopAnimAndHide();
  void SetArrowEnable(bool enable);
  virtual void HideAll();
  static engine::Vec3 CalculateBodyPosition(engine::Vec3 endPosition, float degree, float extra);

  // Which phase runs (for tests): 0 hidden/stopped, 1 growing, 2 paused after growing,
  // 3 shrinking, 4 paused after shrinking.
  int phase() const { return phase_; }

 protected:
  void Start() override;
  void OnDestroy() override;
  void AnimIn();
  void AnimOut();

 private:
  engine::TimerHandle pause_;
  int phase_ = 0;
};
