// FillLevelManager: the fill puzzle's level manager (ILevelManager) over the world
// configuration (vantor::VantorConfig).
//
// Contract:
// - playGame(section, level, mode) stores the position in the class-wide gameInfo; when the
//   active scene is "FillGame" the running play controller reloads that level in place,
//   otherwise "FillGame" is loaded asynchronously through OrvoSceneManager (its controller
//   reads gameInfo when it starts). GetGameInfo() answers gameInfo.
// - getWorlds() lists the configuration's worlds; getWorld(section) is the first world whose
//   uId is `section`, or null.
// - getLevel(section, index) builds a new board graph of level `index` of that world on every
//   call (index clamped: past the end gives the last level, negative the first). A world's
//   levels are the configuration's levels whose type equals the world's type, in
//   configuration order; they are looked up once per world (levelConfigData, levelData) and
//   kept for the run. An unknown world or a world without levels gives an empty graph
//   (no cells, no start), logged. So does a record that does not read or fails
//   ValidateFillRecord (cells off the board, a start that is not plain, an odd portal
//   count, a stored answer that does not fill the board): it is refused with an error line.
// Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "data/config/proto/game_config.pb.h"
#include "data/flow/GameInfo.h"
#include "data/flow/ILevelManager.h"
#include "puzzles/fill/rules/FillGraph.h"

class FillLevelManager : public ILevelManager {
 public:
  static constexpr const char* kSceneName = "FillGame";
  std::string sceneName = kSceneName;

  static inline GameInfo gameInfo;
  static inline std::map<int, std::vector<GameConfigLevel>> levelConfigData;
  static inline std::map<int, std::vector<std::string>> levelData;

  void playGame(int section, int level, GameInfo::MODE mode) override;
  GameInfo GetGameInfo() override { return gameInfo; }

  static std::vector<const GameConfigWorld*> getWorlds();
  static const GameConfigWorld* getWorld(int section);
  static FillGraph getLevel(int section, int index);
  static std::vector<GameConfigLevel> getData(int section);
  static std::vector<std::string> getConfigList(const std::vector<GameConfigLevel>& levels);

  // Back to the first-use state: position 0/0/Normal and empty tables.
  static void ResetForTests();
};
