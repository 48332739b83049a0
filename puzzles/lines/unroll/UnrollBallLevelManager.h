// UnrollBallLevelManager: the unroll-ball level manager over the catalogue's section texts
// ({"list":[UnrollBallLevel, ...]}), the play scene "UnrollBallGame" and the guide level
// (the built-in resource "UnrollBall_guide_level", one UnrollBallLevel, read on each call).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/levels/BaseLevelHelper.h"
#include "puzzles/lines/unroll/rules/UnrollTypes.h"

namespace UnrollBall {

class UnrollBallLevelManager : public BaseLevelHelper<UnrollBallLevel> {
 public:
  static constexpr const char* kSceneName = "UnrollBallGame";
  static constexpr const char* kGuideResource = "UnrollBall_guide_level";
  UnrollBallLevelManager() : BaseLevelHelper<UnrollBallLevel>(GameType::UNROLLBALL) {}

  std::string GetSceneName() override { return kSceneName; }
  bool RefreshLevelData() override;

  // The guide level; null (with an error log) when the resource is missing or does not read.
  static std::shared_ptr<UnrollBallLevel> GetGuideLevel();
  // The game's catalogue sections as (id, level count), in order.
  static std::vector<std::pair<int, int>> Sections();
};

}  // namespace UnrollBall
