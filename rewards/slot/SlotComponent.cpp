#include "rewards/slot/SlotComponent.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/scene/Template.h"
#include "engine/ui/Graphic.h"
#include "framework/audio/AudioManager.h"
#include "framework/util/CoreExtension.h"

namespace {
constexpr float kPayLineTolerance = 0.03f;
constexpr float kTickSeconds = 0.1f;

// The icons are white shapes: each reward kind has its colour.
engine::Color KindColor(const std::string& reward) {
  if (reward.rfind("coin", 0) == 0) return {0.949f, 0.710f, 0.071f, 1};     // F2B512
  if (reward.rfind("xp", 0) == 0) return {0.314f, 0.682f, 0.996f, 1};       // 50AEFE
  if (reward.rfind("halfOff", 0) == 0) return {0.333f, 0.753f, 0.322f, 1};  // 55C052
  return {1.f, 0.447f, 0.643f, 1};                                         // FF72A4
}
}  // namespace

void SlotComponent::SetSlotState(SlotState state) {
  const SlotState old = _slotState;
  _slotState = state;
  time = 0;
  onStateChanged.Invoke(old, state);
}

float SlotComponent::ItemHeight() const {
  if (prefabItem) return std::max(1.f, prefabItem->transform().sizeDelta().y);
  return 1.f;
}

float SlotComponent::WindowHeight() const {
  return viewContent ? viewContent->transform().sizeDelta().y : ItemHeight();
}

void SlotComponent::InitUI(const std::vector<TimeRewardItem>& rewards) {
  // A run that was still going (the dialog closed mid-spin) ends here without its call: the
  // new strip starts at rest.
  Stop();
  for (auto& item : caches)
    if (item) engine::GameObject::Destroy(item.get());
  caches.clear();
  order_.clear();
  listData = rewards;
  offset_ = 0;
  if (prefabItem) prefabItem->SetActive(false);
  for (size_t i = 0; i < rewards.size(); ++i) {
    if (!prefabItem || !content) break;
    engine::GameObject* item = engine::Template::Clone(prefabItem.get(), content.get(), false);
    if (!item) continue;
    item->SetName(std::to_string(i));
    item->transform().SetLocalScale({1, 1, 1});
    item->SetActive(true);
    if (engine::GameObject* image = item->Find("Image"))
      if (auto* img = image->GetComponent<engine::ui::Image>()) {
        img->SetSpriteName(CoreExtension::GetRewardIco(rewards[i].rewardStr, false));
        img->color = KindColor(rewards[i].rewardStr);
      }
    caches.emplace_back(item);
    order_.push_back(static_cast<int>(i));
  }
  UpdateCorners();
  // At rest an item sits on the pay line.
  if (!order_.empty()) {
    float nearest = DistanceToPayLine(order_.front());
    for (int i : order_)
      if (std::fabs(DistanceToPayLine(i)) < std::fabs(nearest)) nearest = DistanceToPayLine(i);
    offset_ -= nearest;
    UpdateCorners();
  }
}

void SlotComponent::Stop() {
  onFinished_ = nullptr;
  _slotState = SlotState::over;
  time = 0;
  speed = 0;
  autoOver = false;
  useAudio = false;
}

void SlotComponent::AutoScroll(int index, std::function<void(int)> onFinished, bool over, bool audio) {
  selectIndex = index;
  onFinished_ = std::move(onFinished);
  autoOver = over;
  useAudio = audio;
  SetSlotState(SlotState::up);
}

float SlotComponent::DistanceToPayLine(int index) const {
  const float h = ItemHeight();
  for (size_t k = 0; k < order_.size(); ++k)
    if (order_[k] == index) {
      const float centre = offset_ - (static_cast<float>(k) + 0.5f) * h;
      return centre + WindowHeight() * 0.5f;
    }
  return 0;
}

void SlotComponent::LateUpdate() { Step(engine::Time::deltaTime()); }

void SlotComponent::Step(float dt) {
  if (_slotState == SlotState::over) return;
  time += dt;
  switch (_slotState) {
    case SlotState::up:
      if (time >= upTime) SetSlotState(SlotState::loop);
      else speed = loopSpeed * (time / upTime);
      break;
    case SlotState::loop:
      if (time >= loopTime && autoOver) SetSlotState(SlotState::slow);
      else speed = loopSpeed;
      break;
    case SlotState::slow:
      if (time >= slowTime) SetSlotState(SlotState::to);
      else speed = loopSpeed + (minSpeed - loopSpeed) * (time / slowTime);
      break;
    case SlotState::to: {
      // Stops on the line in the frame the chosen item would reach or pass it.
      const float d = DistanceToPayLine(selectIndex);
      if (std::fabs(d) <= kPayLineTolerance || (d >= 0 && d <= speed * dt) || caches.empty()) {
        offset_ -= d;
        Place();
        SetSlotState(SlotState::over);
        if (onFinished_) onFinished_(selectIndex);
        onSlotFinished.Invoke(selectIndex);
        UpdateCorners();
        return;
      }
      break;
    }
    case SlotState::over:
      return;
  }
  offset_ -= speed * dt;
  UpdateCorners();
}

void SlotComponent::UpdateCorners() {
  const float h = ItemHeight();
  const float n = static_cast<float>(order_.size());
  const float w = WindowHeight();
  if (order_.size() == 1) {
    // A single item leaves the window's bottom entirely and comes back in from its top, so
    // it crosses the pay line on every turn.
    if (offset_ - h < -w - h) offset_ += w + h;
  } else {
    // The last item has left the window's bottom by more than its height: it goes on top.
    // A strip too short to reach that far wraps earlier, while its items still cross the
    // pay line, so every item passes the line on every turn.
    const float threshold = std::max(-w - h, -w * 0.5f - n * h);
    for (size_t guard = 0; guard < order_.size(); ++guard) {
      const float lastBottom = offset_ - n * h;
      if (lastBottom >= threshold) break;
      std::rotate(order_.rbegin(), order_.rbegin() + 1, order_.rend());
      offset_ += h;
    }
  }
  Place();
  if (useAudio) Tick();
}

void SlotComponent::Place() {
  const float h = ItemHeight();
  if (content) content->transform().SetAnchoredPosition({0, offset_});
  for (size_t k = 0; k < order_.size(); ++k) {
    const auto& item = caches[static_cast<size_t>(order_[k])];
    if (!item) continue;
    item->transform().SetAnchoredPosition({0, -(static_cast<float>(k) + 0.5f) * h});
    item->SetSiblingIndex(static_cast<int>(k));
  }
}

void SlotComponent::Tick() {
  const float h = ItemHeight();
  const float window = std::max(0.1f, speed * engine::Time::deltaTime() * 0.5f);
  for (size_t k = 0; k < order_.size(); ++k) {
    const float d = offset_ - (static_cast<float>(k) + 0.5f) * h + WindowHeight() * 0.5f;
    if (std::fabs(d) > window) continue;
    const float now = engine::Time::realtimeSinceStartup();
    if (lastAudio >= 0 && now - lastAudio <= kTickSeconds) return;
    lastAudio = now;
    ++ticks;
    AudioManager::PlayOneShot(eAudioId::slotmachine_uniform_01);
    return;
  }
}
