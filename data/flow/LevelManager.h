// LevelManager: the level flow between the shell and the puzzles - which game, section and
// level is being played, the per-game level managers, and the three steps of a level:
// playGame, levelComplete, playNextLevel.
//
// Contract:
// - Static state for the whole run: gameType (FILL at first), gameName, currentSection,
//   currentLevel, gameStartTime, currentlevelCompleteCount; the level managers are created
//   once per game type (getManager) and cached; the section lists come from the catalogue.
// - Level managers are made by the factory registered for their game type
//   (RegisterLevelManagerFactory, done by each puzzle module at start-up; the fill module
//   registers FILL). A game type without a factory throws std::runtime_error "该游戏不存在!"
//   and caches nothing. The dormant puzzle modules have no factory: their scenes make their
//   own level manager and hand it over with UseModuleManager, which puts it in the cache for
//   its type (never FILL), so getManager and the level flow reach it while that type is
//   being played.
// - playGame logs "play game {type} {section} {level}", records the start time, the position,
//   the last played game/section/level and the entered level, starts the level in Guide mode
//   for a guide level (else Normal), pops every context but the scene-loading view, pushes
//   the in-game frame (made by GameContextMaker with the section's name and the one-based
//   level number) and sends "GameStart" {"level": "section-level"}. A section the catalogue
//   lacks is logged as an error and nothing starts or changes. Views the level manager
//   opens while it starts the level (a board built at once in a scene already up, with its
//   intro page) are held and opened after the frame (ContextManager::PushHold).
// - levelComplete records a newly completed level (progress, experience, missions, one star,
//   saved with the root at once,
//   "GameFinish" {"level", "use_time", "is_new_level_completed", "curremt_star"}, an
//   interstitial load); a fault there is reported ("LevelManager.levelComplete:" + text) and
//   the rest always follows: the completion count rises, the last played level moves on (-1
//   after a section's last level) and UI_Game_Completed is dispatched (int_param1 section,
//   int_param2 level, bool_param1 new, long_param1 the completion coins paid, gameType). A
//   fault of the report itself is rethrown after that.
// - Completion coins: the first levelComplete after a playGame grants kCompleteCoins (kind
//   video, no coin event) and stores them with the level and its star before it returns;
//   a second completion of the same play pays nothing, nor does a daily challenge level.
//   The result screen only shows the flight of what was paid.
// - playNextLevel: after the game's last level loads the scene "Home" (no callback);
//   otherwise starts the next level (level 0 of the next section after a section's last
//   one) and then calls the callback; views opened by the level's start come after the
//   callback's pushes.
// - A current section missing from the catalogue counts as finished (isLastLevelInSection
//   true, logged), so the player is routed to a known section.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/flow/GameInfo.h"
#include "data/flow/ILevelManager.h"
#include "data/save/SaveConfig.h"
#include "framework/core/GameType.h"
#include "framework/ui/BaseContext.h"

class LevelManager {
 public:
  using Factory = std::function<std::shared_ptr<ILevelManager>()>;
  static constexpr const char* kGameNotExist = "该游戏不存在!";

  LevelManager() = default;

  static inline GameType gameType = GameType::FILL;
  static inline std::string gameName;
  static inline int currentSection = 0;
  static inline int currentLevel = 0;
  static inline float gameStartTime = 0;
  static inline int currentlevelCompleteCount = 0;
  static constexpr int kCompleteCoins = 20;
  // The coins the last levelComplete paid (0 when it paid none).
  static inline int lastCompletionCoins = 0;

  // Installed by the shell: the in-game frame's context for (section name, level number).
  static inline std::function<Orvo::ContextPtr(const std::string& sectionName, int levelNumber)> GameContextMaker;

  static void RegisterLevelManagerFactory(GameType type, Factory factory);
  static void UnregisterLevelManagerFactory(GameType type);
  // Whether a level manager of that type can be had (a factory is registered or one is cached).
  static bool CanCreateLevelManager(GameType type);
  // Caches a module's own level manager for its type (refused for FILL and UNKNOW, logged);
  // null removes it.
  static void UseModuleManager(GameType type, std::shared_ptr<ILevelManager> manager);

  static ILevelManager* getManager();
  static int getProgress(int sectionID);
  static int getAllCompleteCount();
  static const SaveSectionInfo* getCurrentSection();
  static const std::vector<SaveSectionInfo>& getSectionList();
  static bool isNewLevel();
  static bool isLastLevelInSection();
  static bool isEndLevelInGame();
  static bool isGuideLevel();
  static bool IsFirstSection();
  static int IndexOfSection();
  static void playGame(GameType _gameType, int _sectionId, int _levelIndex);
  static void levelComplete();
  static void playNextLevel(std::function<void()> callback = nullptr);
  static void playNewbieLevel(GameType gameType);
  // For a module scene opened directly (no playGame): pushes the in-game frame for the current
  // section and level when no frame is on the view stack; nothing without a frame maker.
  static void PushFrameWhenAlone();

  // Whether a manager of that type is cached.
  static bool HasCachedManager(GameType type) { return managerCache().count(type) > 0; }
  // Back to the first-use state (position, caches, factories stay registered).
  static void ResetForTests();

 private:
  // playGame, then afterStart (when given) before what the level's start opened is pushed.
  static void startLevel(GameType _gameType, int _sectionId, int _levelIndex, const std::function<void()>& afterStart);
  static std::shared_ptr<ILevelManager> CreateLevelManager(GameType type);
  static bool setProgress(int sectionID, int levelIndex);
  static bool IsDailyPlay();
  static inline bool completionPaid = false;  // the current play's completion coins were paid
  static std::map<GameType, std::shared_ptr<ILevelManager>>& managerCache();
  static std::map<GameType, std::vector<SaveSectionInfo>>& sectionCache();
  static std::map<GameType, Factory>& factories();
};
