// An empty scene of the test's own, for a test that leaves a play scene (the app's own scenes
// need the whole game registered); its name is registered while the object lives.
#pragma once

#include <string>
#include <utility>

#include "engine/scene/SceneManager.h"

class OtherScene {
 public:
  explicit OtherScene(std::string name = "PuzzleTestOther") : name_(std::move(name)) {
    engine::SceneManager::RegisterBuilder(name_, [](engine::Scene&) {});
  }
  ~OtherScene() { engine::SceneManager::UnregisterBuilder(name_); }
  OtherScene(const OtherScene&) = delete;
  OtherScene& operator=(const OtherScene&) = delete;

  // Loads it in place of the scenes loaded now; false when that fails.
  bool Load() const { return engine::SceneManager::LoadScene(name_) != nullptr; }

 private:
  std::string name_;
};
