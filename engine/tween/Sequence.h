// Sequences: a timeline of tweens, intervals and callbacks played as one tween.
//
//   auto s = Sequence::Create();
//   s->Append(Tween::MoveX(card, 100, 0.3f))
//    ->Join(Tween::Scale(card, 1.2f, 0.3f))       // runs with the previous Append/Join
//    ->AppendInterval(0.1f)
//    ->AppendCallback([] { ... })
//    ->Insert(0.05f, Tween::RotateZ(card, 10, 0.2f))
//    ->SetLoops(2, LoopType::Yoyo);
//
// Contract:
//  - Build the sequence before it starts playing (its first frame after the delay);
//    additions after that, and adding a tween that already started, is in another sequence,
//    or is killed, are refused with a warning. Configure a tween before adding it.
//  - Append places at the current end; Join at the start of the last Append/Join (Prepend
//    also counts); Insert at an absolute time (it does not change what Join refers to);
//    Prepend/PrependInterval shift everything already placed. A tween occupies its delay plus
//    its passes; infinite loops inside a sequence count as one pass.
//  - The sequence drives its tweens: they start (read their start values) when the
//    sequence reaches them, and a Restart loop rewinds them to their start values, latest
//    first, before the next pass. Yoyo passes play the timeline backwards. Incremental
//    counts as Restart for sequences. Eases, SetRelative and From() do not apply to a
//    sequence itself (its tweens have their own).
//  - Callbacks (AppendCallback/InsertCallback) fire exactly once per pass, in time order,
//    interleaved correctly with the tweens' own callbacks, also when one frame crosses
//    several of them (the tweens are brought to each callback's time before it fires). In a
//    backward (Yoyo) pass they fire in reverse time order. A sequence inside another one
//    fires its callbacks only while it plays forward.
//  - Killing a sequence kills its tweens too (their OnKill fires); Kill(true) plays to the
//    end first, firing every callback still ahead.
#pragma once

#include <vector>

#include "engine/tween/Tween.h"

namespace engine {

using SequenceRef = std::shared_ptr<Sequence>;

class Sequence final : public Tween {
 public:
  static SequenceRef Create();

  SequenceRef Append(TweenRef tween);
  SequenceRef Join(TweenRef tween);
  SequenceRef Prepend(TweenRef tween);
  SequenceRef Insert(float atSeconds, TweenRef tween);
  SequenceRef AppendInterval(float seconds);
  SequenceRef PrependInterval(float seconds);
  SequenceRef AppendCallback(TweenCallback fn);
  SequenceRef InsertCallback(float atSeconds, TweenCallback fn);

  // Settings returning the sequence (same meaning as on Tween).
  SequenceRef SetDelay(float seconds);
  SequenceRef SetLoops(int count, LoopType type = LoopType::Restart);
  SequenceRef SetUpdate(bool realTime);
  SequenceRef SetTarget(Object* owner);
  SequenceRef SetAutoKill(bool autoKill);
  SequenceRef OnStart(TweenCallback fn);
  SequenceRef OnUpdate(TweenCallback fn);
  SequenceRef OnStepComplete(TweenCallback fn);
  SequenceRef OnComplete(TweenCallback fn);
  SequenceRef OnKill(TweenCallback fn);

  size_t elementCount() const { return elements_.size(); }

 protected:
  void AdvanceTo(double position, bool silent) override;
  double PassDuration() const override { return length_; }
  void Release() override;
  void KillInnerByTarget(Object* owner, bool complete, int& count) override;
  void OnKilled() override;

 private:
  Sequence() = default;
  struct Element {
    double start = 0;
    double span = 0;      // tweens: delay + passes
    TweenRef tween;       // either a tween
    TweenCallback callback;  // or a callback
    bool fired = false;   // callback fired in the current pass
  };

  SequenceRef Self();
  bool CanAdd(const TweenRef& t, const char* what);
  void Place(double start, TweenRef t);
  void Lock();
  void ResetPass(bool rewind);
  void RewindTweens();
  // Plays the pass timeline up to pass time `to` (down to it when backward).
  void RenderTimeline(double to, bool backward, bool silent, uint64_t epoch);
  // Brings the tweens (forward: those among the first `limit` elements) to pass time x;
  // false when the sequence was changed meanwhile.
  bool DriveTweens(double x, bool backward, size_t limit, bool silent, uint64_t epoch);

  std::vector<Element> elements_;
  double length_ = 0;
  double lastStart_ = 0;
  bool locked_ = false;
};

}  // namespace engine
