/*
 * Keeps the position being played as static state and moves it through start, completion and next
 * level. startLevel checks the section against the catalogue, sets the statics, records them in
 * GameData, has the cached manager start the puzzle and then pushes the in-game frame.
 * levelComplete stores progress and coins, then dispatches the completion event; playNextLevel
 * advances the position and goes back through startLevel. Helpers such as getManager and
 * getSectionList take the game from the static gameType, so it must be set before they are called.
 */
#include "data/flow/LevelManager.h"

#include <fmt/format.h>

#include <exception>
#include <stdexcept>

#include "data/DataHooks.h"
#include "data/config/GameConfig.h"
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

std::map<GameType, std::shared_ptr<ILevelManager>>& LevelManager::managerCache() {
  static std::map<GameType, std::shared_ptr<ILevelManager>> cache;
  return cache;
}

std::map<GameType, std::vector<SaveSectionInfo>>& LevelManager::sectionCache() {
  static std::map<GameType, std::vector<SaveSectionInfo>> cache;
  return cache;
}

std::map<GameType, LevelManager::Factory>& LevelManager::factories() {
  // Built on the first call, so a registration made during static initialisation already finds a
  // constructed map.
  static std::map<GameType, Factory> f;
  return f;
}

void LevelManager::RegisterLevelManagerFactory(GameType type, Factory factory) {
  // An empty factory is erased instead of stored, so CreateLevelManager never invokes an empty
  // function.
  if (factory) factories()[type] = std::move(factory);
  else factories().erase(type);
}

void LevelManager::UnregisterLevelManagerFactory(GameType type) { factories().erase(type); }

std::shared_ptr<ILevelManager> LevelManager::CreateLevelManager(GameType type) {
  auto it = factories().find(type);
  if (it != factories().end()) {
    // A factory that answers null counts as no factory. The throw below comes before getManager
    // caches anything, so a later call tries again.
    if (auto manager = it->second()) return manager;
  }
  throw std::runtime_error(kGameNotExist);
}

void LevelManager::UseModuleManager(GameType type, std::shared_ptr<ILevelManager> manager) {
  if (type == GameType::FILL || type == GameType::UNKNOW) {
    LogUtil::LogError("LevelManager.UseModuleManager: refused for " + ToString(type));
    return;
  }
  if (manager) managerCache()[type] = std::move(manager);
  else managerCache().erase(type);
}

ILevelManager* LevelManager::getManager() {
  auto& cache = managerCache();
  auto it = cache.find(gameType);
  // The cache keeps ownership; the raw pointer is good only until UseModuleManager replaces or
  // removes the entry or ResetForTests clears it.
  if (it != cache.end()) return it->second.get();
  auto manager = CreateLevelManager(gameType);
  return cache.emplace(gameType, std::move(manager)).first->second.get();
}

const std::vector<SaveSectionInfo>& LevelManager::getSectionList() {
  auto& cache = sectionCache();
  auto it = cache.find(gameType);
  if (it == cache.end()) {
    // Read once per game type and kept, even when the result is empty, so the catalogue has to be
    // ready before the first call for a type.
    std::vector<SaveSectionInfo> sections = SaveConfig::GetSections(gameType);
    // A dormant module's game is not in the listed catalogue: its sections come from its own
    // catalogue record (GameConfig falls back to it).
    if (sections.empty() && gameType != GameType::FILL && Orvo::GameConfig::IsInitialized()) {
      for (const auto& s : Orvo::GameConfig::GetSections(gameType)) {
        if (!s) continue;
        sections.push_back({s->Id, s->Name(), s->Count, s->difficulty, s->NeedUnlock()});
      }
    }
    it = cache.emplace(gameType, std::move(sections)).first;
  }
  return it->second;
}

const SaveSectionInfo* LevelManager::getCurrentSection() {
  // The pointer returned leads into the cached list and stays valid until ResetForTests clears
  // that cache.
  for (const auto& s : getSectionList())
    if (s.Id == currentSection) return &s;
  return nullptr;
}

int LevelManager::getProgress(int sectionID) { return GameData::GetCompletedSectionCount(gameType, sectionID); }

int LevelManager::getAllCompleteCount() { return GameData::GelAllCompletedLevels(); }

bool LevelManager::setProgress(int sectionID, int levelIndex) {
  // Progress counts the levels of a section up to the one completed: an index outside the
  // section would credit levels that were never played, so nothing is stored for it.
  for (const auto& s : getSectionList()) {
    // Only a listed section can fail here: with 10 levels, indices 0 to 9 pass and 10 is refused.
    // A section that is not in the list falls through to the checks below.
    if (s.Id != sectionID || (levelIndex >= 0 && levelIndex < s.Count)) continue;
    LogUtil::LogError(fmt::format("LevelManager.levelComplete: level {0} is outside section {1} of {2} ({3} levels); "
                                  "nothing is stored",
                                  levelIndex, sectionID, ToString(gameType), s.Count));
    return false;
  }
  // Progress is a count, compared here with a zero-based index: with 5 levels done, index 3 is a
  // replay and answers false, while index 5 goes on to SetLevelCompleted.
  if (getProgress(sectionID) > levelIndex) {
    // Not a new level, yet one of the section's completed levels (a module opens any).
    GameData::AddCompletedLevelId(gameType, sectionID, levelIndex);
    return false;
  }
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
  // In a section of 10 levels, index 9 is the last. An index past the end also counts as last, so
  // the flow leaves the section instead of running on.
  return currentLevel >= s->Count - 1;
}

bool LevelManager::isEndLevelInGame() {
  return SaveConfig::IsLastSection(gameType, currentSection) && isLastLevelInSection();
}

int LevelManager::IndexOfSection() {
  // Over getSectionList, so a dormant module's sections count as well.
  const auto& sections = getSectionList();
  for (size_t i = 0; i < sections.size(); ++i)
    if (sections[i].Id == currentSection) return static_cast<int>(i);
  return -1;
}

bool LevelManager::IsFirstSection() { return IndexOfSection() == 0; }

bool LevelManager::isGuideLevel() {
  // Tested before the queries because the dot-line rule can store a guide level when asked; the
  // first level of the first section returns without reaching it.
  if (currentLevel == 0 && IsFirstSection()) return true;
  if (LineGuideQuery::Get().NumberLinkIsGuideLevel()) return true;
  return LineGuideQuery::Get().DotLineIsGuideLevel();
}

void LevelManager::playGame(GameType _gameType, int _sectionId, int _levelIndex) {
  startLevel(_gameType, _sectionId, _levelIndex, nullptr);
}

void LevelManager::startLevel(GameType _gameType, int _sectionId, int _levelIndex,
                              const std::function<void()>& afterStart) {
  engine::Log::Info(fmt::format("play game {0} {1} {2}", ToString(_gameType), _sectionId, _levelIndex));
  // A section the catalogue does not list has no levels to play and no place to record
  // progress: nothing starts and nothing changes.
  {
    const GameType before = gameType;
    // getSectionList reads the static gameType, so the requested type is put in place just for the
    // lookup and taken back, which leaves a refused start without a trace in the position.
    gameType = _gameType;
    bool known = false;
    for (const auto& s : getSectionList()) known = known || s.Id == _sectionId;
    gameType = before;
    if (!known) {
      LogUtil::LogError(fmt::format("LevelManager.playGame: section {0} of {1} is not in the catalogue; nothing starts",
                                    _sectionId, ToString(_gameType)));
      engine::Log::Error(fmt::format("play game: section {0} of {1} is not in the catalogue", _sectionId,
                                     ToString(_gameType)));
      // The caller's step runs for a refused start too, so a caller waiting on it is not left
      // hanging.
      if (afterStart) afterStart();
      return;
    }
  }
  gameStartTime = engine::Time::time();
  // The position has to be set before getManager, isGuideLevel and getCurrentSection run below,
  // since they read these statics instead of the parameters.
  gameType = _gameType;
  currentSection = _sectionId;
  currentLevel = _levelIndex;
  // Opens a new play for payment: the next levelComplete may grant the coins again, also for a
  // level finished before.
  completionPaid = false;

  GameData::SetLastPlayGame(gameType);
  GameData::SetLastRealPlayGame(gameType);
  GameData::SetLastPlaySection(gameType, _sectionId);
  GameData::SetLastPlayLevel(gameType, _levelIndex);
  // The entered level is recorded one-based: index 4 is stored as 5.
  GameData::GetGameEnterLevelData()->AddEnterLevel(gameType, _sectionId, _levelIndex + 1);

  // A level manager whose scene is up builds the board at once, and the board may open a
  // page over itself (an intro page). What it opens is held until the frame is up and the
  // caller's own step has run, so it shows above the frame, as it does when a scene load
  // builds the board later.
  Orvo::ContextManager::PushHold opened;
  getManager()->playGame(currentSection, currentLevel, isGuideLevel() ? GameInfo::MODE::Guide : GameInfo::MODE::Normal);
  // Pushes go straight through again from here, so the frame and whatever afterStart pushes come
  // first; the held views follow when opened leaves scope at the end of this function.
  opened.EndHolding();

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

  // The event carries the zero-based index, unlike the frame: section 3, index 4 is sent as "3-4"
  // while the frame gets level number 5.
  DataHooks::Call(DataHooks::AnalyticsEvent, "GameStart",
                  DataHooks::AnalyticsParams{{"level", fmt::format("{}-{}", currentSection, currentLevel)}});
  if (afterStart) afterStart();
}

bool LevelManager::IsDailyPlay() {
  auto& cache = managerCache();
  // Looks only in the cache instead of calling getManager, so the question neither creates a
  // manager nor throws for a type without a factory.
  auto it = cache.find(gameType);
  return it != cache.end() && it->second && it->second->GetGameInfo().mode == GameInfo::MODE::Daily;
}

void LevelManager::levelComplete() {
  const float useTime = engine::Time::time() - gameStartTime;
  bool isNew = false;
  std::exception_ptr reportFault;
  try {
    LogUtil::Log(fmt::format("levelComplete useTime:{}", useTime));
    // Cleared before the steps that can fail, so the event below does not carry the coins of an
    // earlier completion.
    lastCompletionCoins = 0;
    {
      // The level, its experience, its star and the completion coins are one save: a run
      // that ends at any moment keeps all of them or none.
      GameData::SaveBatch batch;
      isNew = setProgress(currentSection, currentLevel);
      if (isNew) {
        DataHooks::Call(DataHooks::NewLevelCompleted);
        GameData::GetPlayerData()->AddStar(1);
      }
      // The completion coins are granted here, once per level played; the result screen
      // only shows their flight.
      const bool pay = !completionPaid && !IsDailyPlay();
      // Payment does not depend on isNew: a replay started through startLevel pays 20 coins as
      // well. A second levelComplete in the same play finds the flag set and pays 0.
      if (pay) {
        // Set before AddCoin, so a fault while granting cannot lead to a second payment for this
        // play.
        completionPaid = true;
        lastCompletionCoins = kCompleteCoins;
        GameData::GetPlayerData()->AddCoin(kCompleteCoins, enCoinChangeType::video, false, 0);
      }
      if (isNew || pay) GameData::Instance()->Save();
    }
    DataHooks::Call(DataHooks::AnalyticsEvent, "GameFinish",
                    DataHooks::AnalyticsParams{
                        {"level", fmt::format("{}-{}", currentSection, currentLevel)},
                        {"use_time", useTime},
                        {"is_new_level_completed", isNew},
                        {"curremt_star", static_cast<int64_t>(GameData::GetPlayerData()->GetAllStar())}});
    // Thrown only to reach the report in the handler below. The batch scope has already closed, so
    // the stored progress and coins are not affected.
    if (!DataHooks::LoadInterstitial || !DataHooks::LoadInterstitial())
      throw std::runtime_error("the ad front end is not available");
  } catch (const std::exception& e) {
    try {
      DataHooks::Call(DataHooks::ReportError, std::string("LevelManager.levelComplete:") + e.what());
    } catch (...) {
      reportFault = std::current_exception();
    }
  }

  currentlevelCompleteCount += 1;
  // In a section of 10 levels, finishing index 3 stores 4 as the level to resume, and finishing
  // index 9 resets the record.
  if (isLastLevelInSection()) {
    GameData::ResetLastPlayLevel(gameType);
  } else {
    GameData::SetLastPlayLevel(gameType, currentLevel + 1);
  }
  stUIEventParams p;
  // currentSection and currentLevel still name the finished level here, because only playNextLevel
  // moves them; listeners can rely on that.
  p.int_param1 = currentSection;
  p.int_param2 = currentLevel;
  p.bool_param1 = isNew;
  p.long_param1 = lastCompletionCoins;
  p.gameType = gameType;
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Game_Completed, p);
  if (reportFault) std::rethrow_exception(reportFault);
}

void LevelManager::playNextLevel(std::function<void()> callback) {
  // With 10 levels, index 3 goes on to 4, and index 9 goes to index 0 of the section that
  // GetNextSectionId names. Both tests read the old position, so they must come before it is
  // changed.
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
  startLevel(gameType, currentSection, currentLevel, callback);
}

bool LevelManager::CanCreateLevelManager(GameType type) {
  // The cache counts too, because a manager handed over by UseModuleManager has no factory behind
  // it.
  return factories().count(type) > 0 || managerCache().count(type) > 0;
}

void LevelManager::playNewbieLevel(GameType type) {
  const std::optional<SaveSectionInfo> first = SaveConfig::GetFirstSection(type);
  if (!first) {
    LogUtil::LogError("LevelManager.playNewbieLevel: " + ToString(type) + " has no section in the catalogue");
    return;
  }
  playGame(type, first->Id, 0);
  // Marked only after playGame returns, so a type whose manager cannot be created throws first and
  // stays unmarked.
  GameData::SetNewGameShown(type);
}

void LevelManager::PushFrameWhenAlone() {
  if (!GameContextMaker || !Orvo::ContextManager::HasInstance()) return;
  auto* contexts = Orvo::ContextManager::Instance();
  // A frame already on the stack means playGame or an earlier call pushed it; a second one would
  // cover it.
  if (contexts->GetUIType(Orvo::UIType::GameView)) return;
  std::string sectionName;
  if (const SaveSectionInfo* s = getCurrentSection()) sectionName = s->Name;
  contexts->Push(GameContextMaker(sectionName, currentLevel + 1));
}

void LevelManager::ResetForTests() {
  gameType = GameType::FILL;
  gameName.clear();
  currentSection = 0;
  currentLevel = 0;
  gameStartTime = 0;
  currentlevelCompleteCount = 0;
  completionPaid = false;
  lastCompletionCoins = 0;
  managerCache().clear();
  // Makes the next getSectionList read the catalogue again. The factories and GameContextMaker
  // stay installed.
  sectionCache().clear();
}
