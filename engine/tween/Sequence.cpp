/*
 * Plays tweens and callbacks placed on one timeline as a single tween, which can itself be nested.
 * The building calls record elements with a start and a span until Lock() sorts them and closes
 * the layout. AdvanceTo() turns an absolute position into passes over that timeline, and each pass
 * brings the inner tweens to a callback's time before firing it. Callbacks can re-enter the
 * sequence, so every advance takes a new epoch_ value and gives up once that value has changed.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Negative, NaN and infinite times become 0, which keeps element starts and length_ finite.
double NonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0; }
}  // namespace

SequenceRef Sequence::Create() {
  auto s = std::shared_ptr<Sequence>(new Sequence());
  Register(s);
  return s;
}

SequenceRef Sequence::Self() { return std::static_pointer_cast<Sequence>(shared_from_this()); }

// ---------------------------------------------------------------------------------------
// Building.

bool Sequence::CanAdd(const TweenRef& t, const char* what) {
  // After Lock() the elements are sorted and the timeline walks stop at the first start beyond
  // their target, so a late addition at the end of the list could be missed.
  if (locked_ || started_ || killed_) {
    Log::Warningf("sequence: {} after the sequence started, ended or was nested; ignored", what);
    return false;
  }
  if (!t) return true;  // callbacks and intervals
  const char* why = nullptr;
  if (t.get() == this)
    why = "a sequence cannot contain itself";
  else if (t->killed_)
    why = "the tween is killed";
  else if (t->inSequence_)
    why = "the tween is already in a sequence";
  else if (t->started_)
    why = "the tween already started";
  if (why) {
    Log::Warningf("sequence: {} refused: {}", what, why);
    return false;
  }
  return true;
}

// Leaves lastStart_ to the callers: Append and Prepend move it, while Insert does not, so a Join
// after an Insert still pairs with the last appended or prepended tween.
void Sequence::Place(double start, TweenRef t) {
  t->inSequence_ = true;
  if (t->loops_ < 0) {
    Log::Warning("sequence: a tween with infinite loops plays one pass inside a sequence");
    t->loops_ = 1;
  }
  // Locked before its span is read, because Lock() can still lengthen the inner sequence.
  if (auto* inner = dynamic_cast<Sequence*>(t.get())) inner->Lock();
  const double span = t->TotalSpan();
  elements_.push_back({start, span, std::move(t), nullptr, false});
  length_ = std::max(length_, start + span);
}

SequenceRef Sequence::Append(TweenRef t) {
  if (!t || !CanAdd(t, "Append")) return Self();
  // Taken before Place() grows length_. After appending 2 s and then 1 s, lastStart_ is 2, so
  // joining a 3 s tween starts it at 2 and makes the length 5.
  lastStart_ = length_;
  Place(length_, std::move(t));
  return Self();
}

SequenceRef Sequence::Join(TweenRef t) {
  if (!t || !CanAdd(t, "Join")) return Self();
  Place(lastStart_, std::move(t));
  return Self();
}

SequenceRef Sequence::Prepend(TweenRef t) {
  if (!t || !CanAdd(t, "Prepend")) return Self();
  if (t->loops_ < 0) t->loops_ = 1;  // Place warns; the span must be finite here
  const double span = t->TotalSpan();
  // Makes room at the front: with starts 0 and 2 and length 3, a 1.5 s tween moves them to 1.5 and
  // 3.5 and the length to 4.5.
  for (auto& el : elements_) el.start += span;
  length_ += span;
  lastStart_ = 0;
  Place(0, std::move(t));
  return Self();
}

SequenceRef Sequence::Insert(float at, TweenRef t) {
  if (!t || !CanAdd(t, "Insert")) return Self();
  Place(NonNegative(at), std::move(t));
  return Self();
}

SequenceRef Sequence::AppendInterval(float seconds) {
  // An interval has no element of its own; it is only extra length, so a trailing one still delays
  // the end of the pass.
  if (CanAdd(nullptr, "AppendInterval")) length_ += NonNegative(seconds);
  return Self();
}

SequenceRef Sequence::PrependInterval(float seconds) {
  if (!CanAdd(nullptr, "PrependInterval")) return Self();
  const double s = NonNegative(seconds);
  for (auto& el : elements_) el.start += s;
  length_ += s;
  // Moves along with the elements, so a following Join still starts beside the same tween.
  lastStart_ += s;
  return Self();
}

SequenceRef Sequence::AppendCallback(TweenCallback fn) {
  // A callback has no span and leaves length_ alone. One placed at the very end still fires, since
  // the timeline walk includes starts equal to its target.
  if (CanAdd(nullptr, "AppendCallback")) elements_.push_back({length_, 0, nullptr, std::move(fn), false});
  return Self();
}

SequenceRef Sequence::InsertCallback(float at, TweenCallback fn) {
  if (!CanAdd(nullptr, "InsertCallback")) return Self();
  const double t = NonNegative(at);
  elements_.push_back({t, 0, nullptr, std::move(fn), false});
  length_ = std::max(length_, t);
  return Self();
}

void Sequence::Lock() {
  if (locked_) return;
  locked_ = true;
  // Time order; insertion order among equal times.
  std::stable_sort(elements_.begin(), elements_.end(),
                   [](const Element& a, const Element& b) { return a.start < b.start; });
  // A tween configured after it was added still plays its whole span.
  for (auto& el : elements_)
    if (el.tween) {
      // Starts are not moved here. If a tween appended at 0 grew from 1 s to 2 s, the next element
      // stays at 1 and overlaps it.
      el.span = el.tween->TotalSpan();
      length_ = std::max(length_, el.start + el.span);
    }
}

// ---------------------------------------------------------------------------------------
// Settings.

SequenceRef Sequence::SetDelay(float s) { Tween::SetDelay(s); return Self(); }
// These setters wrap the base versions only to return the sequence type, so that Append and the
// like can follow in a chain.
SequenceRef Sequence::SetLoops(int n, LoopType type) { Tween::SetLoops(n, type); return Self(); }
SequenceRef Sequence::SetUpdate(bool realTime) { Tween::SetUpdate(realTime); return Self(); }
SequenceRef Sequence::SetTarget(Object* owner) { Tween::SetTarget(owner); return Self(); }
SequenceRef Sequence::SetAutoKill(bool a) { Tween::SetAutoKill(a); return Self(); }
SequenceRef Sequence::OnStart(TweenCallback fn) { Tween::OnStart(std::move(fn)); return Self(); }
SequenceRef Sequence::OnUpdate(TweenCallback fn) { Tween::OnUpdate(std::move(fn)); return Self(); }
SequenceRef Sequence::OnStepComplete(TweenCallback fn) { Tween::OnStepComplete(std::move(fn)); return Self(); }
SequenceRef Sequence::OnComplete(TweenCallback fn) { Tween::OnComplete(std::move(fn)); return Self(); }
SequenceRef Sequence::OnKill(TweenCallback fn) { Tween::OnKill(std::move(fn)); return Self(); }

// ---------------------------------------------------------------------------------------
// Playing.

void Sequence::AdvanceTo(double pos, bool silent) {
  if (killed_) return;
  if (TargetGone()) {
    KillNow();
    return;
  }
  // A nested AdvanceTo() on this sequence, for example from a callback that seeks, raises epoch_
  // again. The outer call then sees the mismatch and returns without overwriting the newer state.
  const uint64_t e = ++epoch_;
  Lock();
  const double d = length_;
  const int loops = EffectiveLoops();
  const double total = TotalSpan();
  pos = std::clamp(pos, 0.0, total);

  if (pos < position_) {
    // Backwards (Restart, Goto back, a parent's backward pass): rewind everything to the
    // start, then replay to the position without callbacks.
    RewindTweens();
    if (epoch_ != e) return;
    // The tweens were rewound just above, so only the fired flags are cleared.
    ResetPass(false);
    completedPasses_ = 0;
    complete_ = false;
    position_ = 0;
    if (pos <= 0) return;
    // Callbacks passed during the replay are still marked as fired, so playing on from here fires
    // only those after the position.
    silent = true;
  }
  position_ = pos;
  if (pos < delay_) return;
  if (!started_) {
    started_ = true;
    Fire(onStart_);
    if (epoch_ != e) return;
  }

  // Which callbacks already fired and which tweens completed is kept per pass, so only the
  // target time matters here.
  const double to = pos - delay_;
  // One step can cover several passes. With d = 2, three loops and to = 5 from the start, passes 0
  // and 1 run to their ends and pass 2 stops at b = 1. Landing exactly on a pass end with loops
  // left goes on into the next pass at b = 0, so its callbacks at that edge fire at once.
  for (;;) {
    if (loops > 0 && completedPasses_ >= loops) break;
    const double passStart = static_cast<double>(completedPasses_) * d;
    const double b = std::min(to - passStart, d);
    const bool backward = loopType_ == LoopType::Yoyo && (completedPasses_ & 1);
    // An odd Yoyo pass runs from d down to 0: b = 0.5 with d = 2 renders time 1.5.
    RenderTimeline(backward ? d - b : b, backward, silent, e);
    if (epoch_ != e) return;
    if (b < d) break;
    // The pass ended.
    ++completedPasses_;
    if (!silent) {
      Fire(onStepComplete_);
      if (epoch_ != e) return;
    }
    if (loops > 0 && completedPasses_ >= loops) break;
    // A Yoyo pass continues from where the last one ended, so its tweens must not be rewound; the
    // fired flags are cleared either way.
    ResetPass(loopType_ != LoopType::Yoyo);
    if (epoch_ != e) return;
  }
  if (!silent) {
    Fire(onUpdate_);
    if (epoch_ != e) return;
  }
  // complete_ keeps later steps at the end from completing again until a backward move clears it.
  if (loops > 0 && pos >= total && !complete_) Complete(silent, e);
}

void Sequence::RenderTimeline(double to, bool backward, bool silent, uint64_t e) {
  // Callbacks not yet fired in this pass up to `to`, in time order; the tweens are brought
  // to each callback's time before it fires.
  if (!backward) {
    for (size_t i = 0; i < elements_.size(); ++i) {
      Element& el = elements_[i];
      if (el.start > to) break;
      if (el.tween || el.fired) continue;
      // Everything placed before it in time order: tweens starting at the same time but
      // added after the callback start after it.
      if (!DriveTweens(el.start, false, i, silent, e)) return;
      // Set before the call, so a callback that advances the sequence again does not fire itself a
      // second time.
      el.fired = true;
      if (!silent && el.callback) {
        el.callback();
        if (epoch_ != e) return;
      }
    }
  } else {
    for (size_t i = elements_.size(); i-- > 0;) {
      Element& el = elements_[i];
      if (el.start < to) break;
      if (el.tween || el.fired) continue;
      // The limit plays no part in a backward drive, which visits the whole list.
      if (!DriveTweens(el.start, true, elements_.size(), silent, e)) return;
      el.fired = true;
      if (!silent && el.callback) {
        el.callback();
        if (epoch_ != e) return;
      }
    }
  }
  DriveTweens(to, backward, elements_.size(), silent, e);
}

// Brings the inner tweens to timeline time x and returns false once a newer advance has taken
// over, in which case the caller must stop too.
bool Sequence::DriveTweens(double x, bool backward, size_t limit, bool silent, uint64_t e) {
  if (!backward) {
    for (size_t i = 0; i < limit; ++i) {
      const Element& el = elements_[i];
      if (el.start > x) break;
      Tween* t = el.tween.get();
      if (!t || t->killed_ || t->complete_) continue;
      // Capped at the span so that a long step lands exactly on the tween's end: start 1, span 2
      // and x = 5 give 2, not 4.
      t->AdvanceTo(std::min(x - el.start, el.span), silent);
      if (epoch_ != e) return false;
    }
  } else {
    for (size_t i = elements_.size(); i-- > 0;) {
      const Element& el = elements_[i];
      Tween* t = el.tween.get();
      if (!t || t->killed_ || !t->started_) continue;
      // A tween whose start lies after x goes back to its own beginning: start 2 and x = 1 give
      // -1, clamped to 0.
      const double target = std::clamp(x - el.start, 0.0, el.span);
      if (t->position_ != target) t->AdvanceTo(target, silent);
      if (epoch_ != e) return false;
    }
  }
  return true;
}

void Sequence::RewindTweens() {
  // Latest first, so that of several tweens on one value the earliest start value wins.
  for (size_t i = elements_.size(); i-- > 0;) {
    Tween* t = elements_[i].tween.get();
    if (t && !t->killed_ && t->started_) t->AdvanceTo(0, true);
  }
}

void Sequence::ResetPass(bool rewind) {
  if (rewind) RewindTweens();
  for (auto& el : elements_) el.fired = false;
}

// ---------------------------------------------------------------------------------------
// Ending.

void Sequence::OnKilled() {
  // The size is read again at each step, so the loop stays in bounds even if a kill empties the
  // list.
  for (size_t i = 0; i < elements_.size(); ++i)
    if (Tween* t = elements_[i].tween.get()) t->KillNow();
}

void Sequence::KillInnerByTarget(Object* owner, bool complete, int& count) {
  for (size_t i = 0; i < elements_.size(); ++i) {
    Tween* t = elements_[i].tween.get();
    if (!t || t->killed_) continue;
    // A matching nested sequence is killed as a whole and counted once; only tweens that do not
    // match are searched further.
    if (t->hasTarget_ && t->target_.get() == owner) {
      t->Kill(complete);
      ++count;
    } else {
      t->KillInnerByTarget(owner, complete, count);
    }
  }
}

void Sequence::Release() {
  Tween::Release();
  std::vector<Element> gone;
  // Taken out of the member first, so anything reaching this sequence while the inner tweens are
  // released finds an empty list.
  gone.swap(elements_);
  for (auto& el : gone)
    if (el.tween) el.tween->Release();
}

}  // namespace engine
