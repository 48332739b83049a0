/*
 * Draws the tutorial hand's two finger images pixel by pixel and plays looping demonstrations with
 * them. A start method shows the hand at once, builds a sequence of waits, finger changes and
 * moves, and stores it in currentSequence. When that sequence completes, OnDemonstrationEnd()
 * hides the hand and starts LoopRestart(), which replays the same sequence after a pause, so the
 * two call each other in turn until StopGuideAnim() breaks the cycle. The delayed forms wait in a
 * routine and then call the same start methods. currentCoroutine is shared by the delayed start
 * and the loop pause, and holds whichever was started last.
 */
#include "shell/guide/GuideHand.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Image.h"
#include "engine/render/Shapes.h"
#include "engine/ui/Graphic.h"
#include "engine/world/SpriteRenderer.h"

namespace {

// Passed to DelayedStart() as an int; its default branch serves kMoveOnly.
enum Kind { kTap = 0, kMove = 1, kMoveOnly = 2 };

// ---- The finger sprites, drawn by code: a white hand pointing up with a dark outline; the
// pressing finger also shows a ring around the fingertip. Pivot at the fingertip.

constexpr int kHandW = 120, kHandH = 150;
// Centre of the finger's round end, whose radius is 14, so at rest the finger reaches the top row
// of the image. HandSprite() derives the pivot from the same point.
constexpr float kTipX = 48, kTipY = 14;

// Signed distance from a point to a segment thickened by r: negative inside, 0 on the edge. t is
// the nearest spot on the segment, held to its ends; a segment of no length is treated as a
// circle.
float Capsule(float px, float py, float ax, float ay, float bx, float by, float r) {
  const float vx = bx - ax, vy = by - ay;
  const float wx = px - ax, wy = py - ay;
  const float len2 = vx * vx + vy * vy;
  const float t = len2 > 0 ? std::clamp((wx * vx + wy * vy) / len2, 0.f, 1.f) : 0.f;
  const float dx = wx - vx * t, dy = wy - vy * t;
  return std::sqrt(dx * dx + dy * dy) - r;
}

// Signed distance to a rounded box. The half sizes are first shrunk by r and the result is then
// lowered by r, which rounds the corners. For the palm, 30..104 by 64..140 with r 24, the centre
// gives qx -13 and qy -14, so -13 - 24 = -37, the distance to the nearer side.
float RoundBox(float px, float py, float x0, float y0, float x1, float y1, float r) {
  const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
  const float hx = (x1 - x0) / 2 - r, hy = (y1 - y0) / 2 - r;
  const float qx = std::abs(px - cx) - hx, qy = std::abs(py - cy) - hy;
  const float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - r;
}

std::shared_ptr<engine::Image> DrawHand(bool pressing) {
  auto image = std::make_shared<engine::Image>(kHandW, kHandH);
  // The pressing finger is drawn 6 pixels lower while the pivot stays put, so swapping the sprites
  // makes the finger dip.
  const float tipY = pressing ? kTipY + 6 : kTipY;
  const float outline = 5;
  uint8_t* px = image->pixels();
  for (int y = 0; y < kHandH; ++y) {
    for (int x = 0; x < kHandW; ++x) {
      const float fx = static_cast<float>(x) + 0.5f, fy = static_cast<float>(y) + 0.5f;
      float d = Capsule(fx, fy, kTipX, tipY, kTipX, 86, 14);
      // Taking the smallest distance merges the parts into one shape, so the outline follows the
      // whole hand and not each finger separately.
      d = std::min(d, RoundBox(fx, fy, 30, 64, 104, 140, 24));
      d = std::min(d, Capsule(fx, fy, 66, 70, 66, 90, 13));
      d = std::min(d, Capsule(fx, fy, 84, 76, 84, 92, 12));
      d = std::min(d, Capsule(fx, fy, 34, 102, 14, 78, 11));
      float r = 1, g = 1, b = 1, a = 0;
      if (d < 0.5f) {
        // The edge fades over one pixel: d = -0.5 is opaque, d = 0 is half covered and d = 0.5 is
        // empty. The inner white starts at d = -4.5 and is full at d = -5.5.
        a = std::clamp(0.5f - d, 0.f, 1.f);
        // Inside: white, with the outline band near the edge (anti-aliased).
        const float inner = std::clamp(-d - outline + 0.5f, 0.f, 1.f);
        r = 0.278f + (1 - 0.278f) * inner;
        g = 0.294f + (1 - 0.294f) * inner;
        b = 0.310f + (1 - 0.310f) * inner;
      }
      if (pressing) {
        // A ring around the fingertip, drawn where the hand is not.
        const float ring = std::abs(std::sqrt((fx - kTipX) * (fx - kTipX) + (fy - tipY) * (fy - tipY)) - 24) - 3;
        // The ring covers radii 21 to 27 around the fingertip, at 0.9 opacity at most.
        const float ra = std::clamp(0.5f - ring, 0.f, 1.f) * 0.9f;
        // The ring counts only where it is more opaque than the hand. The colours are mixed by
        // weight, the hand with its own alpha and the ring with the rest, then divided by ra,
        // which is above 0 here because a is never negative.
        if (ra > a) {
          const float keep = a;
          r = (r * keep + 0.278f * (ra - keep)) / ra;
          g = (g * keep + 0.294f * (ra - keep)) / ra;
          b = (b * keep + 0.310f * (ra - keep)) / ra;
          a = ra;
        }
      }
      uint8_t* p = px + (static_cast<size_t>(y) * kHandW + static_cast<size_t>(x)) * 4;
      p[0] = static_cast<uint8_t>(std::lround(r * 255));
      p[1] = static_cast<uint8_t>(std::lround(g * 255));
      p[2] = static_cast<uint8_t>(std::lround(b * 255));
      p[3] = static_cast<uint8_t>(std::lround(a * 255));
    }
  }
  return image;
}

// Both fingers share one size and pivot, so a change of sprite leaves the hand's anchor in place.
// The pivot's y is flipped because image rows count from the top: 14 of 150 becomes about 0.907.
engine::Sprite HandSprite(const char* name, bool pressing) {
  engine::Sprite s;
  s.name = name;
  s.image = DrawHand(pressing);
  s.region = {0, 0, static_cast<float>(kHandW), static_cast<float>(kHandH)};
  s.pivot = {kTipX / kHandW, 1.f - kTipY / kHandH};
  s.pixelsPerUnit = 100;
  return s;
}

// Point at a fraction of a polyline's length.
engine::Vec3 PointAlong(const std::vector<engine::Vec3>& path, const std::vector<float>& lengths, float total,
                        float fraction) {
  // The path must have a point, and lengths[i] must hold the distance travelled up to point i. A
  // path whose points all coincide stays at its first one.
  if (path.size() == 1 || total <= 0) return path.front();
  const float at = std::clamp(fraction, 0.f, 1.f) * total;
  for (size_t i = 1; i < path.size(); ++i) {
    // With lengths 0, 3, 4 and fraction 0.875, at is 3.5, which falls in the second segment with t
    // = 0.5. The last segment also takes whatever rounding leaves beyond its end.
    if (at <= lengths[i] || i + 1 == path.size()) {
      const float seg = lengths[i] - lengths[i - 1];
      const float t = seg > 0 ? (at - lengths[i - 1]) / seg : 1.f;
      return engine::Vec3::Lerp(path[i - 1], path[i], std::clamp(t, 0.f, 1.f));
    }
  }
  return path.back();
}

}  // namespace

void GuideHand::Awake() {
  finger_ = fingerNormal;
  SetFinger(fingerNormal);
}

void GuideHand::SetTint(engine::Color c) {
  if (auto* sr = GetComponent<engine::SpriteRenderer>()) sr->color = c;
  else if (auto* img = GetComponent<engine::ui::Image>()) img->color = c;
}

void GuideHand::SetFinger(const std::string& sprite) {
  finger_ = sprite;
  if (auto* sr = GetComponent<engine::SpriteRenderer>()) sr->SetSprite(sprite);
  else if (auto* img = GetComponent<engine::ui::Image>()) img->SetSpriteName(sprite);
}

void GuideHand::ShowHand() { SetTint(engine::Color::White()); }
void GuideHand::HideHand() { SetTint(engine::Color::Clear()); }
void GuideHand::ShowNormal() { SetFinger(fingerNormal); }
void GuideHand::ShowClick() { SetFinger(fingerClick); }

bool GuideHand::IsHandShown() const {
  if (auto* sr = GetComponent<engine::SpriteRenderer>()) return sr->color.a > 0;
  if (auto* img = GetComponent<engine::ui::Image>()) return img->color.a > 0;
  return false;
}

std::string GuideHand::CurrentFinger() const { return finger_; }

void GuideHand::PlaceAt(engine::Vec3 p) { transform().SetPosition(p); }

bool GuideHand::IsAnimRunning() const { return currentSequence && currentSequence->IsPlaying(); }

// The routine has to stop along with the sequence: it may be a delayed start or a loop pause that
// would bring the hand back later. Works before any demonstration has begun, as a null sequence is
// skipped.
void GuideHand::StopGuideAnim() {
  if (currentSequence) currentSequence->Kill(false);
  HideHand();
  engine::StopRoutine(currentCoroutine);
}

void GuideHand::OnDemonstrationEnd() {
  HideHand();
  currentCoroutine = engine::StartRoutine(this, LoopRestart());
}

engine::Routine GuideHand::LoopRestart() {
  co_await engine::WaitSeconds(1);
  ShowHand();
  // Restarts whatever currentSequence holds when the pause is over, which needs a sequence that
  // was not auto-killed on completion.
  if (currentSequence) currentSequence->Restart();
}

void GuideHand::AppendMove(const engine::SequenceRef& s, const std::vector<engine::Vec3>& path, float seconds) {
  // The setter runs long after this call returns, so it holds its own copy of the points and
  // checks that the object still exists.
  auto points = std::make_shared<std::vector<engine::Vec3>>(path);
  auto lengths = std::make_shared<std::vector<float>>(path.size(), 0.f);
  for (size_t i = 1; i < path.size(); ++i)
    (*lengths)[i] = (*lengths)[i - 1] + (path[i] - path[i - 1]).Length();
  const float total = lengths->back();
  engine::Ref<engine::GameObject> self(gameObject());
  // One linear tween from 0 to 1 spans the whole path, so the speed does not change at corners,
  // however unequal the segments are.
  engine::TweenRef move = engine::Tween::To([] { return 0.f; },
                                            [self, points, lengths, total](float f) {
                                              if (engine::GameObject* g = self.get())
                                                g->transform().SetPosition(PointAlong(*points, *lengths, total, f));
                                            },
                                            1.f, seconds);
  move->SetEase(engine::Ease::Linear);
  s->Append(move);
}

engine::SequenceRef GuideHand::StartTapAnim(engine::Vec3 position, float duration) {
  const float t = duration / 3;
  auto begin = [this, position] {
    ShowHand();
    PlaceAt(position);
    ShowNormal();
  };
  // Run directly so that the hand appears at once, and again as the callback at time 0 so that
  // each replay starts from the same place and finger.
  begin();
  engine::SequenceRef s = engine::Sequence::Create();
  s->InsertCallback(0, begin);
  // With a duration of 1.5 s the finger presses at 0.5 s, lifts at 1.0 s and the sequence ends at
  // 1.5 s.
  s->AppendInterval(t);
  s->AppendCallback([this] { ShowClick(); });
  s->AppendInterval(t);
  s->AppendCallback([this] { ShowNormal(); });
  s->AppendInterval(t);
  s->SetAutoKill(false)->SetTarget(gameObject())->OnComplete([this] { OnDemonstrationEnd(); });
  currentSequence = s;
  return s;
}

engine::SequenceRef GuideHand::StartMoveAnim(const std::vector<engine::Vec3>& path, float moveDuration) {
  return StartDrag("GuideHand.StartMoveAnim", path, moveDuration, true);
}

engine::SequenceRef GuideHand::StartOnlyMoveAnim(const std::vector<engine::Vec3>& path, float moveDuration) {
  return StartDrag("GuideHand.StartOnlyMoveAnim", path, moveDuration, false);
}

engine::SequenceRef GuideHand::StartDrag(const char* what, const std::vector<engine::Vec3>& path, float moveDuration,
                                         bool press) {
  // Returns before touching currentSequence, so an earlier demonstration stays as it was.
  if (path.empty()) {
    engine::Log::Error(std::string(what) + ": the path has no point");
    return nullptr;
  }
  const engine::Vec3 first = path.front();
  auto begin = [this, first] {
    ShowHand();
    PlaceAt(first);
    ShowNormal();
  };
  begin();
  // For a 2 s move with press, the finger presses at 0.5 s, moves from 1.0 to 3.0 s, lifts at 3.5
  // s and ends at 4.0 s. Without press it moves from 0.5 to 2.5 s and ends at 3.0 s.
  engine::SequenceRef s = engine::Sequence::Create();
  s->InsertCallback(0, begin);
  s->AppendInterval(0.5f);
  // A press-and-drag presses half a second in and lifts half a second after the move.
  if (press) {
    s->AppendCallback([this] { ShowClick(); });
    s->AppendInterval(0.5f);
  }
  AppendMove(s, path, moveDuration);
  s->AppendInterval(0.5f);
  if (press) {
    s->AppendCallback([this] { ShowNormal(); });
    s->AppendInterval(0.5f);
  }
  s->SetAutoKill(false)->SetTarget(gameObject())->OnComplete([this] { OnDemonstrationEnd(); });
  currentSequence = s;
  return s;
}

// The path is taken by value because the routine outlives the caller's argument while it waits. A
// tap is passed as a path of one point.
engine::Routine GuideHand::DelayedStart(int kind, std::vector<engine::Vec3> path, float duration, float delay) {
  co_await engine::WaitSeconds(delay);
  switch (kind) {
    case kTap: StartTapAnim(path.front(), duration); break;
    case kMove: StartMoveAnim(path, duration); break;
    default: StartOnlyMoveAnim(path, duration); break;
  }
}

void GuideHand::StartTapAnimCoroutine(engine::Vec3 position, float duration, float delay) {
  currentCoroutine = engine::StartRoutine(this, DelayedStart(kTap, {position}, duration, delay));
}

void GuideHand::StartMoveAnimCoroutine(std::vector<engine::Vec3> path, float moveDuration, float delay) {
  // Checked before the wait, so the error is logged at the call and currentCoroutine keeps its
  // previous routine.
  if (path.empty()) {
    engine::Log::Error("GuideHand.StartMoveAnimCoroutine: the path has no point");
    return;
  }
  currentCoroutine = engine::StartRoutine(this, DelayedStart(kMove, std::move(path), moveDuration, delay));
}

void GuideHand::StartMoveOnlyAnimCoroutine(std::vector<engine::Vec3> path, float moveDuration, float delay) {
  if (path.empty()) {
    engine::Log::Error("GuideHand.StartMoveOnlyAnimCoroutine: the path has no point");
    return;
  }
  currentCoroutine = engine::StartRoutine(this, DelayedStart(kMoveOnly, std::move(path), moveDuration, delay));
}

void RegisterGuideHandComponents() {
  engine::ComponentRegistry::Register<GuideHand>("GuideHand");
  // Drawn the first time a guide shows a finger.
  engine::Sprites::RegisterMaker(GuideHand::kFingerNormalSprite,
                                 [] { return HandSprite(GuideHand::kFingerNormalSprite, false); });
  engine::Sprites::RegisterMaker(GuideHand::kFingerClickSprite,
                                 [] { return HandSprite(GuideHand::kFingerClickSprite, true); });
}
