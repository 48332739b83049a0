// Honours as the shell reaches them: the honours view's context, the world-rank query and the
// honour button of the in-game frame.
//
// Contract:
// - HonorContext opens the honours view (view type HonorView).
// - HonorManager::getUserExceed(onFinish) is the world-rank query of this configuration: it
//   logs "跳过 获取世界排名数据出错" and calls onFinish(false) when a callback is given.
// - HonorButton (template component): showHonorChangedAnimIfNeed() shows the last seen
//   honour; when the current honour differs, turns on the change particles and plays the
//   change animation after 1 s. Honour levels are not tracked in this configuration, so the
//   current honour always equals the last seen one and nothing plays; calls are counted.
// Main thread only.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/scene/Registry.h"
#include "framework/ui/BaseContext.h"

class HonorContext : public Orvo::BaseContext {
 public:
  HonorContext() : Orvo::BaseContext(Orvo::UIType::HonorView) {}
};

class HonorManager {
 public:
  static void getUserExceed(std::function<void(bool)> onFinish = nullptr);
};

class HonorButton : public engine::Component {
 public:
  void showHonorChangedAnimIfNeed();
  int showCalls() const { return showCalls_; }

  static void Describe(engine::TypeBuilder<HonorButton>&) {}

 private:
  int showCalls_ = 0;
};
