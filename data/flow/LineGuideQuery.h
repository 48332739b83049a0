// The guide-level rules of the number-link and dot-line puzzles, as the level flow and the
// save root ask them, behind an interface so this layer does not depend on the puzzle
// modules.
//
// Contract (both rules answer false whenever LevelManager::gameType is not their game):
// - NumberLinkIsGuideLevel: NUMBERLINK, the game's first section, level index 0 or 1.
// - NumberLinkIsForceGuideLevel: NUMBERLINK, the first catalogue section, level index 1 and
//   number-link guide level 1 not done yet (GameData::IsNumberGuideLevelDone(1)).
// - DotLineIsGuideLevel: DOTLINE with a current dot-line level record (its mode comes from
//   CurrentDotLineMode, installed by the dot-line module; without it there is no record);
//   level order = currentLevel + 50 * IndexOfSection(); when the mode has no stored guide
//   level it stores this order and answers true, else whether the stored one equals it.
// - DotLineIsForceGuideLevel: as above (storing the order when none is stored), and true
//   when the order is the mode's guide level and GameData::IsDotLineGuideLevelDone(order) is
//   false.
// LineGuideRules implements these rules and is the query in force until a module replaces
// it with LineGuideQuery::Register. Main thread only.
#pragma once

#include <functional>
#include <optional>

class ILineGuideQuery {
 public:
  virtual ~ILineGuideQuery() = default;
  virtual bool NumberLinkIsGuideLevel() = 0;
  virtual bool NumberLinkIsForceGuideLevel() = 0;
  virtual bool DotLineIsGuideLevel() = 0;
  virtual bool DotLineIsForceGuideLevel() = 0;
};

class LineGuideRules : public ILineGuideQuery {
 public:
  bool NumberLinkIsGuideLevel() override;
  bool NumberLinkIsForceGuideLevel() override;
  bool DotLineIsGuideLevel() override;
  bool DotLineIsForceGuideLevel() override;

  // The mode of the current dot-line level record; empty when there is none or it cannot
  // be read. Installed by the dot-line module.
  static inline std::function<std::optional<int>()> CurrentDotLineMode;

 private:
  // The level order and the mode's guide level (stored first when none is); empty when
  // the rule does not apply.
  struct DotLineGuide {
    int order;
    int guideLevel;
    bool storedNow;
  };
  std::optional<DotLineGuide> FindDotLineGuide();
};

class LineGuideQuery {
 public:
  // The query in force (not owned; null restores LineGuideRules).
  static void Register(ILineGuideQuery* query);
  static ILineGuideQuery& Get();
};
