// Shared fixture of the start-up and road tests: a headless app (540 x 960) over the build's
// real asset root, with every run-wide state of the game reset before and after, the game's
// components registered, and helpers that run the start-up chain to the home screen and
// step until a condition holds.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "tests/shell/road_reset.h"

namespace road {

inline engine::testing::TestAppOptions Options() {
  engine::testing::TestAppOptions o;
  o.width = 540;
  o.height = 960;
  o.reachable = true;
  return o;
}

class App : public ::testing::Test {
 protected:
  App() : app(Options()) {
    ResetRun();
    game::RegisterAll();
  }
  ~App() override { ResetRun(); }

  // Steps frames until pred() holds; false after maxSeconds of frames.
  bool StepUntil(const std::function<bool()>& pred, double maxSeconds = 20) {
    const int frames = static_cast<int>(maxSeconds * 30);
    for (int i = 0; i < frames; ++i) {
      if (pred()) return true;
      app.StepFrames(1);
    }
    return pred();
  }

  static bool HomeOnTop() { return road::HomeOnTop(); }

  // Loads the first scene and runs the start-up chain until the home screen is up and its
  // entry animation has ended.
  bool StartToHome() {
    const bool ok = road::RunStartUp([this] { app.StepFrames(1); }, 20 * 30) >= 0;
    if (ok) app.StepSeconds(0.5);
    return ok;
  }

  template <class T>
  static T* View(Orvo::UIType* type) {
    if (!Orvo::UIManager::HasInstance()) return nullptr;
    auto& dict = Orvo::UIManager::Instance()->_UIDict;
    auto it = dict.find(type);
    if (it == dict.end() || !it->second) return nullptr;
    return it->second->GetComponent<T>();
  }

  static Orvo::BaseContext* Top() {
    return Orvo::ContextManager::HasInstance() ? Orvo::ContextManager::Instance()->PeekOrNull().get() : nullptr;
  }

  engine::testing::TestApp app;
};

}  // namespace road
