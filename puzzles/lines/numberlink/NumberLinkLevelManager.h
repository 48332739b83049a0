// NumberLinkLevelManager: the number-link level manager over the catalogue's section texts
// ({"list":[NumberLinkLevel, ...]}), the play scene's name and the two guide levels of the
// first section, which play the records of the resource "NumberLink_guide_level" instead.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/levels/BaseLevelHelper.h"
#include "puzzles/lines/numberlink/rules/NumberLinkTypes.h"

namespace NumberLink {

class NumberLinkLevelManager : public BaseLevelHelper<NumberLinkLevel> {
 public:
  static constexpr const char* kSceneName = "NumberLinkGame";
  static constexpr const char* kGuideResource = "NumberLink_guide_level";

  NumberLinkLevelManager() : BaseLevelHelper<NumberLinkLevel>(GameType::NUMBERLINK) {}
  explicit NumberLinkLevelManager(GameType type) : BaseLevelHelper<NumberLinkLevel>(type) {}

  std::string GetSceneName() override { return kSceneName; }
  bool RefreshLevelData() override;

  static inline std::vector<NumberLinkLevel> guideLevelList;

  // The game's catalogue sections as (id, level count), in order.
  static std::vector<std::pair<int, int>> Sections();
  static void InitGuideLevel();
  // The guide record of the current level; null when the resource has none for it.
  static std::shared_ptr<NumberLinkLevel> GetGuideLevelData();
  static int GetGuideLevelIndex();
  static bool IsGuideLevel();
  static bool IsForceGuideLevel();
  static void SetForceGuideLevelDone();
  static void ResetGuideForTests() { guideLevelList.clear(); }
};

}  // namespace NumberLink
