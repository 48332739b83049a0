// GuideHand: the tutorial hand that demonstrates a tap, a press-and-drag or a plain drag over a
// board, in a loop, until it is stopped.
//
// Contract:
// - The hand is drawn by the sprite renderer on its object, or by a UI image there when it has
//   no sprite renderer (a hand inside a UI canvas); shown = tinted white, hidden = tinted fully
//   transparent; the finger image is fingerNormal at rest and fingerClick while pressing
//   (sprite names). Positions are world positions (for a hand in a UI canvas: the world space
//   of that canvas, the same as its cells' positions).
// - StartTapAnim(p, d): show at p at rest; after d/3 press; after d/3 rest; after d/3 hide.
//   StartMoveAnim(path, t): show at path[0] at rest; 0.5 s; press; 0.5 s; move along path at
//   constant speed in t seconds; 0.5 s; rest; 0.5 s; hide. StartOnlyMoveAnim(path, t): show at
//   path[0] at rest; 0.5 s; move in t seconds; 0.5 s; hide. Each builds a sequence kept in
//   currentSequence (not auto-killed, so it can restart), starts it at once and returns it.
//   When a demonstration ends, the loop restart waits 1 s of game time, shows the hand and
//   restarts the sequence from its beginning, for ever.
// - The Start*Coroutine forms wait `delay` seconds first; their routine, like the loop restart,
//   is kept in currentCoroutine.
// - StopGuideAnim() kills currentSequence without completing it, hides the hand and stops
//   currentCoroutine; IsAnimRunning() is true while currentSequence exists and plays. Starting a
//   new demonstration does not stop the previous one (callers stop the hand first).
// - A path needs at least one point; an empty path builds nothing (logged) and returns null.
// All waits are game time; the sequences and routines die with the hand's object.
// Registration: RegisterGuideHandComponents() registers "GuideHand" and the two finger sprites
// "guide/finger_normal" and "guide/finger_click" (drawn by code). Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Registry.h"
#include "engine/time/Routine.h"
#include "engine/tween/Sequence.h"

class GuideHand : public engine::Component {
 public:
  static constexpr const char* kFingerNormalSprite = "guide/finger_normal";
  static constexpr const char* kFingerClickSprite = "guide/finger_click";

  std::string fingerNormal = kFingerNormalSprite;
  std::string fingerClick = kFingerClickSprite;
  engine::SequenceRef currentSequence;
  engine::RoutineHandle currentCoroutine;

  void StartTapAnimCoroutine(engine::Vec3 position, float duration, float delay);
  void StartMoveAnimCoroutine(std::vector<engine::Vec3> path, float moveDuration, float delay);
  void StartMoveOnlyAnimCoroutine(std::vector<engine::Vec3> path, float moveDuration, float delay);
  engine::SequenceRef StartTapAnim(engine::Vec3 position, float duration);
  engine::SequenceRef StartMoveAnim(const std::vector<engine::Vec3>& path, float moveDuration);
  engine::SequenceRef StartOnlyMoveAnim(const std::vector<engine::Vec3>& path, float moveDuration);
  void StopGuideAnim();
  bool IsAnimRunning() const;

  void ShowHand();
  void HideHand();
  void ShowNormal();
  void ShowClick();
  // Whether the hand is shown now (its tint is opaque).
  bool IsHandShown() const;
  // The finger sprite shown now.
  std::string CurrentFinger() const;

  static void Describe(engine::TypeBuilder<GuideHand>& t) {
    t.Field("fingerNormal", &GuideHand::fingerNormal).Field("fingerClick", &GuideHand::fingerClick);
  }

 protected:
  void Awake() override;

 private:
  void SetTint(engine::Color c);
  void SetFinger(const std::string& sprite);
  void PlaceAt(engine::Vec3 p);
  // Appends a linear move along the points, at constant speed over `seconds`.
  void AppendMove(const engine::SequenceRef& s, const std::vector<engine::Vec3>& path, float seconds);
  engine::SequenceRef StartDrag(const char* what, const std::vector<engine::Vec3>& path, float moveDuration, bool press);
  void OnDemonstrationEnd();
  engine::Routine DelayedStart(int kind, std::vector<engine::Vec3> path, float duration, float delay);
  engine::Routine LoopRestart();
  std::string finger_;
};

void RegisterGuideHandComponents();
