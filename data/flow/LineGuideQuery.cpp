/*
 * Answers whether the current number-link or dot-line level is a guide level, from LevelManager's
 * static position and the guide records in GameData. Callers go through LineGuideQuery::Get, which
 * hands out a registered query or else the built-in rules. Asking a dot-line question can write:
 * FindDotLineGuide stores the current level as the mode's guide level when none is stored.
 */
#include "data/flow/LineGuideQuery.h"

#include "data/flow/LevelManager.h"
#include "data/save/GameData.h"
#include "data/save/SaveConfig.h"

namespace {
// Not owned: whoever registers a query must pass null to Register before destroying it.
ILineGuideQuery* gQuery = nullptr;
}

void LineGuideQuery::Register(ILineGuideQuery* query) { gQuery = query; }

ILineGuideQuery& LineGuideQuery::Get() {
  static LineGuideRules rules;
  return gQuery ? *gQuery : rules;
}

bool LineGuideRules::NumberLinkIsGuideLevel() {
  if (LevelManager::gameType != GameType::NUMBERLINK) return false;
  return LevelManager::IsFirstSection() && (LevelManager::currentLevel == 0 || LevelManager::currentLevel == 1);
}

bool LineGuideRules::NumberLinkIsForceGuideLevel() {
  if (LevelManager::gameType != GameType::NUMBERLINK) return false;
  const std::optional<SaveSectionInfo> first = SaveConfig::GetFirstSection(GameType::NUMBERLINK);
  if (!first || first->Id != LevelManager::currentSection) return false;
  return LevelManager::currentLevel == 1 && !GameData::IsNumberGuideLevelDone(1);
}

std::optional<LineGuideRules::DotLineGuide> LineGuideRules::FindDotLineGuide() {
  if (LevelManager::gameType != GameType::DOTLINE) return std::nullopt;
  if (!CurrentDotLineMode) return std::nullopt;
  const std::optional<int> mode = CurrentDotLineMode();
  if (!mode) return std::nullopt;
  // Section position 2 with level index 7 gives 107. Orders stay distinct only while sections hold
  // at most 50 levels.
  const int order = LevelManager::currentLevel + 50 * LevelManager::IndexOfSection();
  const int stored = GameData::GetDotLineGuideLevel(*mode);
  // -1 stands for no stored guide level, so the first level asked about becomes the guide.
  if (stored == -1) {
    GameData::SetDotLineGuideLevel(*mode, order);
    return DotLineGuide{order, order, true};
  }
  return DotLineGuide{order, stored, false};
}

bool LineGuideRules::DotLineIsGuideLevel() {
  const auto g = FindDotLineGuide();
  if (!g) return false;
  return g->storedNow || g->guideLevel == g->order;
}

bool LineGuideRules::DotLineIsForceGuideLevel() {
  const auto g = FindDotLineGuide();
  if (!g) return false;
  return g->order == g->guideLevel && !GameData::IsDotLineGuideLevelDone(g->order);
}
