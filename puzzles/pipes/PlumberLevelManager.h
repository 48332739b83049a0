// PlumberLevelManager: the pipe puzzle's level manager. playGame reloads the board in place
// when "plumber_play" is the active scene, else loads that scene (whose board then loads
// LevelManager's current section and level). GetGameInfo answers all zeros. The level-manager
// factory does not make it: the play scene hands Shared() to the level flow. Main thread only.
#pragma once

#include <memory>

#include "data/flow/ILevelManager.h"

namespace Plumber {

class PlumberLevelManager : public ILevelManager {
 public:
  static constexpr const char* kSceneName = "plumber_play";
  static std::shared_ptr<PlumberLevelManager> Shared();
  // Set while a scene load started by playGame is on its way (the board then loads by itself).
  static inline bool loadingScene = false;

  void playGame(int section, int level, GameInfo::MODE mode) override;
  GameInfo GetGameInfo() override { return GameInfo{}; }
};

}  // namespace Plumber
