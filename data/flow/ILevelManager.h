// ILevelManager: the contract of one game's level manager, the only way the level flow
// (LevelManager) starts a puzzle.
//
// Contract: playGame(section, level, mode) starts that level of the game (loads its scene or
// reloads the running one) and remembers the position; GetGameInfo() answers the position
// handed to the last playGame. One instance per game type lives for the whole run.
// Main thread only.
#pragma once

#include "data/flow/GameInfo.h"

class ILevelManager {
 public:
  virtual ~ILevelManager() = default;
  virtual void playGame(int section, int level, GameInfo::MODE mode) = 0;
  virtual GameInfo GetGameInfo() = 0;
};
