/*
 * Fills one game's progress card from the saved progress, the section catalogue and the card's own
 * sprite list. init runs from Start, so gameType has to be set before then. It works out the
 * section totals first, then writes icon, texts and bar, and builds the row of cups last, because
 * a missing template or container ends the method there. The search for completed sections is
 * static and can be used without a card.
 */
#include "data/progress/GameProgressInfo.h"

#include <algorithm>

#include "data/config/GameConfig.h"
#include "data/config/GlobalGameConfig.h"
#include "data/progress/ProgressCup.h"
#include "data/save/GameData.h"
#include "engine/scene/Template.h"
#include "framework/LogUtil.h"

void GameProgressInfo::Describe(engine::TypeBuilder<GameProgressInfo>& t) {
  t.Field("gameType", &GameProgressInfo::gameType)
      .Field("gameIcon", &GameProgressInfo::gameIcon)
      .Field("progressImage", &GameProgressInfo::progressImage)
      .Field("gameTitle", &GameProgressInfo::gameTitle)
      .Field("sectionDes", &GameProgressInfo::sectionDes)
      .Field("levelProgressDes", &GameProgressInfo::levelProgressDes)
      .Field("sectionsCupContent", &GameProgressInfo::sectionsCupContent)
      .Field("gameIcons", &GameProgressInfo::gameIcons)
      .Field("sectionCupItemPrefb", &GameProgressInfo::sectionCupItemPrefb);
}

// The answer is the whole entry, folder part included, even when just the picture name matched:
// "icons/fill" is returned for "fill".
std::optional<std::string> GameProgressInfo::GetSprite(const std::string& spriteName) const {
  for (const auto& entry : gameIcons) {
    const auto slash = entry.rfind('/');
    const std::string pictureName = slash == std::string::npos ? entry : entry.substr(slash + 1);
    if (pictureName == spriteName || entry == spriteName) return entry;
  }
  return std::nullopt;
}

// The values are positions in the saved entry's gameSections, not section ids; init uses nothing
// but their number.
std::vector<int> GameProgressInfo::GetAllCompletedSectionIndexs(GameType gameType) {
  std::vector<int> indexes;
  for (const auto& entry : GameData::GetGameLevelData()->mLevelProgress) {
    if (!entry || entry->eGameType != gameType) continue;
    for (size_t i = 0; i < entry->gameSections.size(); ++i) {
      const auto& record = entry->gameSections[i];
      if (!record || !Orvo::GameConfig::GetSection(gameType, record->Id)) continue;
      // Level indexes start at 0, so a section of 20 levels is complete at 19 + 1 == 20. If the
      // catalogue later lists 25 levels for it, it stops counting as complete.
      if (record->GetLastCompletedLevelId() + 1 == Orvo::GameConfig::GetLevelsCount(gameType, record->Id))
        indexes.push_back(static_cast<int>(i));
    }
  }
  return indexes;
}

void GameProgressInfo::init() {
  if (filled_) return;
  // Set before the work, so a fill that ends early at the missing template is not run again.
  filled_ = true;
  const int sections = static_cast<int>(Orvo::GameConfig::GetSections(gameType).size());
  const int done = static_cast<int>(GetAllCompletedSectionIndexs(gameType).size());

  if (gameIcon) {
    const std::string iconName = LocalGlobalSetting::GetUIGameInfo(gameType).IcoName;
    if (auto sprite = GetSprite(iconName)) gameIcon->SetSpriteName(*sprite);
    else LogUtil::LogError("GameProgressInfo: no icon named " + iconName, this);
  }
  if (gameTitle) gameTitle->text = Orvo::GameConfig::GetLocalDisplayName(gameType);
  if (sectionDes) sectionDes->text = std::to_string(done) + " / " + std::to_string(sections);

  const int completedLevels = GameData::GetAllCompletedLevelsCount(gameType);
  const int allLevels = Orvo::GameConfig::GetLevelsCount(gameType);
  if (levelProgressDes) levelProgressDes->text = std::to_string(completedLevels) + "/" + std::to_string(allLevels);
  // The casts avoid integer division, which would give 0 for any unfinished game: 30 of 120 levels
  // fills 0.25 of the bar. The clamp covers saved progress larger than the catalogue.
  if (progressImage)
    progressImage->fillAmount =
        allLevels > 0 ? std::clamp(static_cast<float>(completedLevels) / static_cast<float>(allLevels), 0.f, 1.f) : 0.f;

  if (!sectionsCupContent || sectionCupItemPrefb.empty()) {
    if (sections > 0) LogUtil::LogError("GameProgressInfo: no cup template or container", this);
    return;
  }
  for (int i = 0; i < sections; ++i) {
    engine::GameObject* go = engine::Template::Instantiate(sectionCupItemPrefb, sectionsCupContent.get());
    if (!go) continue;
    go->transform().SetLocalScale(engine::Vec3::One());
    engine::Vec3 p = go->transform().localPosition();
    p.z = 0;
    go->transform().SetLocalPosition(p);
    // Cups are lit by count, not by section: with 5 sections and 2 done, cups 0 and 1 light up
    // whichever sections were finished.
    if (auto* cup = go->GetComponent<ProgressCup>()) cup->setCup(i < done);
    else LogUtil::LogError("GameProgressInfo: the cup template gives no SectionCupItem", this);
  }
}
