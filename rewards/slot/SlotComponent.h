// SlotComponent: one reel of the slot machine: a vertical strip of one item per reward that
// runs down through a window and stops with a chosen item on the pay line.
//
// Contract:
// - InitUI(rewards) rebuilds the strip: one copy of prefabItem per reward under content, in
//   order, its child "Image" showing the reward's icon; then the strip check.
// - AutoScroll(index, onFinished, autoOver, useAudio) starts a run: state up (speed from 0 to
//   loopSpeed over upTime), loop (loopSpeed; leaves after loopTime only once autoOver is set,
//   see BeginOver), slow (loopSpeed to minSpeed over slowTime), to (minSpeed until item
//   `index` reaches the pay line: it is put exactly on the line in the frame it would pass
//   it), over (onFinished(index), onSlotFinished). Every state change resets the state time
//   and raises onStateChanged(old, new). Nothing moves in state over.
// - Each frame (LateUpdate) the strip moves down by speed x frame time; the strip check moves
//   the last item to the top once it has left the window by more than an item's height, so a
//   run of any length makes no objects. Items are placed top to bottom in strip order. A
//   strip of one item re-enters from the window's top once it has left its bottom; a strip
//   too short to fill the window wraps early enough that every item crosses the pay line,
//   so a run on any list stops.
// - InitUI ends a run still going without its finish call (Stop).
// - With useAudio, an item on the pay line plays the tick sound, at most once per 0.1 s of
//   real time over all reels (ticks counts them).
// Main thread only.
#pragma once

#include <functional>
#include <vector>

#include "data/config/ServerDataSections.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "framework/core/Delegate.h"

enum class SlotState : int { up = 0, loop = 1, slow = 2, to = 3, over = 4 };

class SlotComponent : public engine::Component {
 public:
  engine::Ref<engine::GameObject> content;
  engine::Ref<engine::GameObject> viewContent;
  engine::Ref<engine::GameObject> prefabItem;
  std::vector<engine::Ref<engine::GameObject>> caches;
  std::vector<TimeRewardItem> listData;

  float upTime = 2, loopTime = 3, slowTime = 2;
  float loopSpeed = 1000, minSpeed = 100;
  float time = 0, speed = 0;
  int selectIndex = 0;
  bool isTo = false;
  bool autoOver = false;
  bool useAudio = false;

  Orvo::MulticastDelegate<void(SlotState, SlotState)> onStateChanged;
  Orvo::MulticastDelegate<void(int)> onSlotFinished;
  static inline float lastAudio = -1;
  static inline int ticks = 0;

  SlotState mSlotState() const { return _slotState; }
  void SetSlotState(SlotState state);

  void InitUI(const std::vector<TimeRewardItem>& rewards);
  void AutoScroll(int selectIndex, std::function<void(int)> onFinished, bool autoOver, bool useAudio);
  // Ends a run where it stands, without its finish call (state over, speed 0).
  void Stop();
  void BeginOver() { autoOver = true; }
  void SetUseAudio(bool flag) { useAudio = flag; }
  void Reset() { UpdateCorners(); }
  void UpdateCorners();
  // Height of one item of the strip.
  float ItemHeight() const;
  // Signed distance of an item's centre above the pay line (strip units).
  float DistanceToPayLine(int index) const;
  // The strip's items in their current top-to-bottom order.
  const std::vector<int>& order() const { return order_; }
  // One frame of motion of dt seconds (LateUpdate uses the frame time).
  void Step(float dt);

  static void Describe(engine::TypeBuilder<SlotComponent>& t) {
    t.Field("content", &SlotComponent::content)
        .Field("viewContent", &SlotComponent::viewContent)
        .Field("prefabItem", &SlotComponent::prefabItem)
        .Field("upTime", &SlotComponent::upTime)
        .Field("loopTime", &SlotComponent::loopTime)
        .Field("slowTime", &SlotComponent::slowTime)
        .Field("loopSpeed", &SlotComponent::loopSpeed)
        .Field("minSpeed", &SlotComponent::minSpeed);
  }

 protected:
  void LateUpdate() override;

 private:
  float WindowHeight() const;
  void Place();
  void Tick();
  SlotState _slotState = SlotState::over;
  std::function<void(int)> onFinished_;
  std::vector<int> order_;  // caches indices, top to bottom
  float offset_ = 0;        // the strip's top above the window's top
};
