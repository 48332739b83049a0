#include "data/flow/LevelManager.h"

#include <fmt/format.h>

#include <exception>
#include <stdexcept>

#include "data/flow/LineGuideQuery.h"
#include "data/save/GameData.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "framework/LogUtil.h"
#include "framework/events/UIEvent.h"
#include "framework/ui/ContextManager.h"
#include "framework/ui/UIType.h"
#include "rewards/tasks/TaskDataDailyLevelComplete.h"
#include "rewards/tasks/TaskDataLevelComplete.h"
#include "services/ads/AdsManager.h"
#include "services/analytics/AnalyticsTool.h"
#include "services/report/ReportError.h"

std::map<GameType, std::shared_ptr<ILevelManager>>& LevelManager::managerCache() {
  static std::map<GameType, std::shared_ptr<ILevelManager>> cache;
  return cache;
}

std::map<GameType, std::vector<SaveSectionInfo>>& LevelManager::sectionCache() {
  static std::map<GameType, std::vector<SaveSectionInfo>> cache;
  return cache;
}

std::map<GameType, LevelManager::Factory>& LevelManager::factories() {
  static std::map<GameType, Factory> f;
  return f;
}

void LevelManager::RegisterLevelManagerFactory(GameType type, Factory factory) {
  if (factory) factories()[type] = std::move(factory);
  else factories().erase(type);
}

void LevelManager::UnregisterLevelManagerFactory(GameType type) { factories().erase(type); }

std::shared_ptr<ILevelManager> LevelManager::CreateLevelManager(GameType type) {
  auto it = factories().find(type);
  if (it != factories().end()) {
    if (auto manager = it->second()) return manager;
  }
  throw std::runtime_error(kGameNotExist);
}

ILevelManager* LevelManager::getManager() {
  auto& cache = managerCache();
  auto it = cache.find(gameType);
  if (it != cache.end()) return it->second.get();
  auto manager = CreateLevelManager(gameType);
  return cache.emplace(gameType, std::move(manager)).first->second.get();
}

const std::vector<SaveSectionInfo>& LevelManager::getSectionList() {
  auto& cache = sectionCache();
  auto it = cache.find(gameType);
  if (it == cache.end()) it = cache.emplace(gameType, SaveConfig::GetSections(gameType)).first;
  return it->second;
}

const SaveSectionInfo* LevelManager::getCurrentSection() {
  for (const auto& s : getSectionList())
    if (s.Id == currentSection) return &s;
  return nullptr;
}

int LevelManager::getProgress(int sectionID) { return GameData::GetCompletedSectionCount(gameType, sectionID); }

int LevelManager::getAllCompleteCount() { return GameData::GelAllCompletedLevels(); }

bool LevelManager::setProgress(int sectionID, int levelIndex) {
  if (getProgress(sectionID) > levelIndex) return false;
  return GameData::SetLevelCompleted(gameType, sectionID, levelIndex);
}

bool LevelManager::isNewLevel() { return currentLevel == getProgress(currentSection); }

bool LevelManager::isLastLevelInSection() {
  const SaveSectionInfo* s = getCurrentSection();
  if (s == nullptr) {
    LogUtil::LogError("LevelManager: section " + std::to_string(currentSection) + " of " + ToString(gameType) +
                      " is not in the catalogue; it counts as finished");
    return true;
  }
  return currentLevel >= s->Count - 1;
}

bool LevelManager::isEndLevelInGame() {
  return SaveConfig::IsLastSection(gameType, currentSection) && isLastLevelInSection();
}

int LevelManager::IndexOfSection() { return SaveConfig::IndexOfSection(gameType, currentSection); }

bool LevelManager::IsFirstSection() { return IndexOfSection() == 0; }

bool LevelManager::isGuideLevel() {
  if (currentLevel == 0 && IsFirstSection()) return true;
  if (LineGuideQuery::Get().NumberLinkIsGuideLevel()) return true;
  return LineGuideQuery::Get().DotLineIsGuideLevel();
}

void LevelManager::playGame(GameType _gameType, int _sectionId, int _levelIndex) {
  engine::Log::Info(fmt::format("play game {0} {1} {2}", ToString(_gameType), _sectionId, _levelIndex));
  // A section the catalogue does not list has no levels to play and no place to record
  // progress: nothing starts and nothing changes.
  {
    const GameType before = gameType;
    gameType = _gameType;
    bool known = false;
    for (const auto& s : getSectionList()) known = known || s.Id == _sectionId;
    gameType = before;
    if (!known) {
      LogUtil::LogError(fmt::format("LevelManager.playGame: section {0} of {1} is not in the catalogue; nothing starts",
                                    _sectionId, ToString(_gameType)));
      engine::Log::Error(fmt::format("play game: section {0} of {1} is not in the catalogue", _sectionId,
                                     ToString(_gameType)));
      return;
    }
  }
  gameStartTime = engine::Time::time();
  gameType = _gameType;
  currentSection = _sectionId;
  currentLevel = _levelIndex;

  GameData::SetLastPlayGame(gameType);
  GameData::SetLastRealPlayGame(gameType);
  GameData::SetLastPlaySection(gameType, _sectionId);
  GameData::SetLastPlayLevel(gameType, _levelIndex);
  GameData::GetGameEnterLevelData()->AddEnterLevel(gameType, _sectionId, _levelIndex + 1);

  getManager()->playGame(currentSection, currentLevel, isGuideLevel() ? GameInfo::MODE::Guide : GameInfo::MODE::Normal);

  auto* contexts = Orvo::ContextManager::Instance();
  contexts->PopAll(std::vector<Orvo::UIType*>{Orvo::UIType::SceneLoadingView});
  std::string sectionName;
  if (const SaveSectionInfo* s = getCurrentSection()) {
    sectionName = s->Name;
  } else {
    LogUtil::LogError("LevelManager.playGame: section " + std::to_string(currentSection) +
                      " is not in the catalogue; the in-game frame has no section name");
  }
  if (GameContextMaker) {
    contexts->Push(GameContextMaker(sectionName, currentLevel + 1));
  } else {
    engine::Log::Error("LevelManager.playGame: no in-game frame context maker installed");
  }

  AnalyticsTool& analytics = AnalyticsTool::inst();
  auto& dic = analytics.GetTempDic();
  dic.Set("level", fmt::format("{}-{}", currentSection, currentLevel));
  analytics.EventBuild("GameStart", &dic);
}

void LevelManager::levelComplete() {
  const float useTime = engine::Time::time() - gameStartTime;
  bool isNew = false;
  std::exception_ptr reportFault;
  try {
    LogUtil::Log(fmt::format("levelComplete useTime:{}", useTime));
    isNew = setProgress(currentSection, currentLevel);
    if (isNew) {
      TaskDataLevelComplete::update();
      TaskDataDailyLevelComplete::update();
      GameData::GetPlayerData()->AddStar(1);
      // The level is already stored as complete: store its star with it, so that a run
      // ending before the next save does not lose the star for good.
      GameData::Instance()->Save();
    }
    AnalyticsTool& analytics = AnalyticsTool::inst();
    auto& dic = analytics.GetTempDic();
    dic.Set("level", fmt::format("{}-{}", currentSection, currentLevel));
    dic.Set("use_time", useTime);
    dic.Set("is_new_level_completed", isNew);
    dic.Set("curremt_star", static_cast<int64_t>(GameData::GetPlayerData()->GetAllStar()));
    analytics.EventBuild("GameFinish", &dic);
    AdsManager* ads = AdsManager::Instance();
    if (ads == nullptr) throw std::runtime_error("the ad front end is not available");
    ads->loadInterstitial();
  } catch (const std::exception& e) {
    try {
      ReportError::Instance()->Report(std::string("LevelManager.levelComplete:") + e.what());
    } catch (...) {
      reportFault = std::current_exception();
    }
  }

  currentlevelCompleteCount += 1;
  if (isLastLevelInSection()) {
    GameData::ResetLastPlayLevel(gameType);
  } else {
    GameData::SetLastPlayLevel(gameType, currentLevel + 1);
  }
  stUIEventParams p;
  p.int_param1 = currentSection;
  p.int_param2 = currentLevel;
  p.bool_param1 = isNew;
  p.gameType = gameType;
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Game_Completed, p);
  if (reportFault) std::rethrow_exception(reportFault);
}

void LevelManager::playNextLevel(std::function<void()> callback) {
  if (isLastLevelInSection()) {
    if (isEndLevelInGame()) {
      engine::SceneManager::LoadScene("Home");
      return;
    }
    currentLevel = 0;
    currentSection = SaveConfig::GetNextSectionId(gameType, currentSection);
  } else {
    currentLevel += 1;
  }
  GameData::SetLastPlayGame(gameType);
  playGame(gameType, currentSection, currentLevel);
  if (callback) callback();
}

void LevelManager::playNewbieLevel(GameType type) {
  const std::optional<SaveSectionInfo> first = SaveConfig::GetFirstSection(type);
  if (!first) {
    LogUtil::LogError("LevelManager.playNewbieLevel: " + ToString(type) + " has no section in the catalogue");
    return;
  }
  playGame(type, first->Id, 0);
  GameData::SetNewGameShown(type);
}

void LevelManager::ResetForTests() {
  gameType = GameType::FILL;
  gameName.clear();
  currentSection = 0;
  currentLevel = 0;
  gameStartTime = 0;
  currentlevelCompleteCount = 0;
  managerCache().clear();
  sectionCache().clear();
}
