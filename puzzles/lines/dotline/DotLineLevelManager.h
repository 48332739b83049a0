// DotLineLevelManager: the dot-line level manager over the catalogue's section texts
// ({"list":[DotLineLevel, ...]}), the play scene's name and the guide levels.
//
// Guide levels (a fixed rule, the same whichever level is asked about first): the guide
// level of a mode is the first level of that mode in the game's sections, in catalogue order
// and level order. Level orders are currentLevel + IndexOfSection() * stride, where stride is
// 50, or the largest section's level count when a section holds more, so no two levels of the
// game share an order (and thus a "KEY_DOTLINE_GUIDE_LEVEL_DONE" key).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/flow/LineGuideQuery.h"
#include "data/levels/BaseLevelHelper.h"
#include "puzzles/lines/dotline/rules/DotLineTypes.h"

namespace DotLine {

class DotLineLevelManager : public BaseLevelHelper<DotLineLevel> {
 public:
  static constexpr const char* kSceneName = "DotLineGame";
  DotLineLevelManager() : BaseLevelHelper<DotLineLevel>(GameType::DOTLINE) {}

  std::string GetSceneName() override { return kSceneName; }
  bool RefreshLevelData() override;

  // The game's catalogue sections as (id, level count), in order.
  static std::vector<std::pair<int, int>> Sections();
  // Position of a section among them; -1 when absent.
  static int IndexOfSection(int sectionId);
  static int LevelStride();
  static int GetLevelOrder();
  static std::optional<GameMode> GetLevelMode();
  // The level order of a mode's guide level; empty when no level has that mode.
  static std::optional<int> GuideLevelOrder(GameMode mode);
  static bool IsGuideLevel();
  static bool IsForceGuideLevel();
  static void SetForceGuideLevelDone();
};

// The guide query the level flow asks while the dot-line module is registered: the dot-line
// rules above, the number-link ones from the query in force before.
class DotLineGuideQuery : public ILineGuideQuery {
 public:
  explicit DotLineGuideQuery(ILineGuideQuery* previous) : previous_(previous) {}
  bool NumberLinkIsGuideLevel() override { return previous_->NumberLinkIsGuideLevel(); }
  bool NumberLinkIsForceGuideLevel() override { return previous_->NumberLinkIsForceGuideLevel(); }
  bool DotLineIsGuideLevel() override { return DotLineLevelManager::IsGuideLevel(); }
  bool DotLineIsForceGuideLevel() override { return DotLineLevelManager::IsForceGuideLevel(); }

 private:
  ILineGuideQuery* previous_;
};

}  // namespace DotLine
