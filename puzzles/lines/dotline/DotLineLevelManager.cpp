/*
 * Works out which level introduces each mode and whether the current level is that one. The
 * section list gives each section an index, and index times stride plus the position in the
 * section makes one number. GetLevelOrder and GuideLevelOrder both build it this way, so their
 * results can be compared directly. The answers rest on LevelManager's current section and level
 * and on the flags kept in GameData.
 */
#include "puzzles/lines/dotline/DotLineLevelManager.h"

#include <algorithm>

#include "data/flow/LevelManager.h"
#include "data/levels/BaseGameController.h"
#include "data/save/GameData.h"
#include "data/config/GameConfig.h"

namespace DotLine {

bool DotLineLevelManager::RefreshLevelData() { return BaseGameController::RefreshLevelData(); }

std::vector<std::pair<int, int>> DotLineLevelManager::Sections() {
  std::vector<std::pair<int, int>> out;
  if (!Orvo::GameConfig::IsInitialized()) return out;
  // Null entries are left out, so a section's index counts only the usable ones.
  for (const auto& s : Orvo::GameConfig::GetSections(GameType::DOTLINE))
    if (s) out.emplace_back(s->Id, s->Count);
  return out;
}

int DotLineLevelManager::IndexOfSection(int sectionId) {
  const auto sections = Sections();
  for (size_t i = 0; i < sections.size(); ++i)
    if (sections[i].first == sectionId) return static_cast<int>(i);
  return -1;
}

int DotLineLevelManager::LevelStride() {
  int stride = 50;
  for (const auto& [id, count] : Sections()) stride = std::max(stride, count);
  return stride;
}

// With a stride of 50, currentLevel 3 in the section at index 2 gives 3 + 2 * 50 = 103. A section
// that is not found counts as index 0.
int DotLineLevelManager::GetLevelOrder() {
  return LevelManager::currentLevel + std::max(0, IndexOfSection(LevelManager::currentSection)) * LevelStride();
}

std::optional<GameMode> DotLineLevelManager::GetLevelMode() {
  auto level = GetLevelData();
  if (!level) return std::nullopt;
  return static_cast<GameMode>(level->m);
}

std::optional<int> DotLineLevelManager::GuideLevelOrder(GameMode mode) {
  DotLineLevelManager reader;
  const int stride = LevelStride();
  int index = 0;
  for (const auto& [id, count] : Sections()) {
    const std::vector<DotLineLevel> list = reader.GetLevelList(id);
    for (size_t i = 0; i < list.size(); ++i)
      if (list[i].m == static_cast<int>(mode)) return static_cast<int>(i) + index * stride;
    // Advances even when the section has no level of this mode, which keeps index in step with
    // IndexOfSection.
    ++index;
  }
  return std::nullopt;
}

bool DotLineLevelManager::IsGuideLevel() {
  if (LevelManager::gameType != GameType::DOTLINE) return false;
  const std::optional<GameMode> mode = GetLevelMode();
  if (!mode) return false;
  const std::optional<int> guide = GuideLevelOrder(*mode);
  if (!guide) return false;
  const int m = static_cast<int>(*mode);
  // The stored guide level follows the rule, so the key names the level the rule chose.
  if (GameData::GetDotLineGuideLevel(m) != *guide) GameData::SetDotLineGuideLevel(m, *guide);
  return *guide == GetLevelOrder();
}

bool DotLineLevelManager::IsForceGuideLevel() {
  return IsGuideLevel() && !GameData::IsDotLineGuideLevelDone(GetLevelOrder());
}

// Only a guide level still pending is marked; on other levels the call sets no done flag.
void DotLineLevelManager::SetForceGuideLevelDone() {
  if (IsForceGuideLevel()) GameData::SetDotLineGuideLevelDone(GetLevelOrder());
}

}  // namespace DotLine
