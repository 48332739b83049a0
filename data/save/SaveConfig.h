// SaveConfig: what the save records and the level flow read of the server settings
// ("json_data"), the game catalogue ("json_game") and the fill world configuration.
//
// Contract:
// - The configuration layer registers its sources at start-up: SetServerSettings(an
//   ISaveServerSettings) and SetCatalogue(an ISaveCatalogue); both are read afresh at every
//   question (not owned; null unregisters). Until then the settings answer their defaults
//   (SaveServerSettingsTable{}) and the catalogue is empty: no game, no section, no world.
// - The catalogue questions below are answered over ISaveCatalogue::Games(), the valid games
//   in catalogue order, each with its sections in play order. Unknown games and sections
//   give null, 0 or false; IsValidSectionId logs "failed to verify section information:{0}-{1}"
//   for a known game without that section; GetNextSectionId gives -1 after the last
//   section and the first section's id for an id the game lacks.
// - A game Games() does not list is answered from ISaveCatalogue::ModuleGame, so a dormant
//   module's progress counts, clamps and reloads like a catalogue game's; Games() itself
//   lists the catalogue's games only.
// Main thread only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/GameType.h"

// One section of a catalogue game.
struct SaveSectionInfo {
  int Id = 0;
  std::string Name;        // display name in the current language
  int Count = 0;           // levels in the section
  std::string difficulty;  // key of the experience table
  bool needUnlock = false;
};

// One valid catalogue game.
struct SaveGameInfo {
  std::string type;  // GameType member name as the catalogue writes it
  std::vector<SaveSectionInfo> sections;
};

// One world of the fill configuration.
struct SaveWorldInfo {
  int uId = 0;
  int unlockStar = 0;
  int levelCount = 0;  // the world's configured level count
};

class ISaveServerSettings {
 public:
  virtual ~ISaveServerSettings() = default;
  virtual int InitialCoin() const = 0;                       // global.initialCoin
  virtual int MaxLevel() const = 0;                          // userLevel.GetMaxlevel()
  virtual int LevelExp(int level) const = 0;                 // userLevel.GetLevelExp(level)
  virtual int LevelUpCoin(int level) const = 0;              // userLevel.GetLevelUpCoin(level)
  virtual std::vector<std::string> LessEqualLevelGames(int level) const = 0;  // gameUnclock
  virtual int SectionExp(const std::string& difficulty) const = 0;           // gameExperience.GetExp
  virtual int VideoTimes() const = 0;                        // adsettings.videoTimes
};

// The settings as plain tables (the defaults, and a simple source for tools and tests).
struct SaveServerSettingsTable : ISaveServerSettings {
  int initialCoin = 0;
  int maxLevel = 200;
  std::map<int, int> levelExp;                              // level -> experience completing it
  std::map<int, int> levelUpCoin;                           // level -> coins on reaching it
  std::vector<std::pair<std::string, int>> unlockGameLevel;  // game name -> unlock level, in order
  std::map<std::string, int> sectionExp;                    // difficulty -> experience
  int videoTimes = 0;

  int InitialCoin() const override { return initialCoin; }
  int MaxLevel() const override { return maxLevel; }
  int LevelExp(int level) const override;
  int LevelUpCoin(int level) const override;
  std::vector<std::string> LessEqualLevelGames(int level) const override;
  int SectionExp(const std::string& difficulty) const override;
  int VideoTimes() const override { return videoTimes; }
};

// Games() may build its list afresh at every call: SaveConfig reads the answer before it
// asks again and never keeps a reference to it.
class ISaveCatalogue {
 public:
  virtual ~ISaveCatalogue() = default;
  virtual const std::vector<SaveGameInfo>& Games() const = 0;
  virtual std::optional<SaveWorldInfo> FillWorld(int uId) const = 0;
  // A dormant module's own record for a game Games() does not list (none by default). It
  // answers the per-game questions below, never Games().
  virtual std::optional<SaveGameInfo> ModuleGame(GameType) const { return std::nullopt; }
};

class SaveConfig {
 public:
  static void SetServerSettings(const ISaveServerSettings* settings);
  static void SetCatalogue(const ISaveCatalogue* catalogue);
  static const ISaveServerSettings& Server();

  // Server settings.
  static int InitialCoin() { return Server().InitialCoin(); }
  static int MaxLevel() { return Server().MaxLevel(); }
  static int LevelExp(int level) { return Server().LevelExp(level); }
  static int LevelUpCoin(int level) { return Server().LevelUpCoin(level); }
  static std::vector<std::string> LessEqualLevelGames(int level) { return Server().LessEqualLevelGames(level); }
  static int SectionExp(const std::string& difficulty) { return Server().SectionExp(difficulty); }
  static int VideoTimes() { return Server().VideoTimes(); }

  // Catalogue (answers are copies, valid after the catalogue changes).
  static std::vector<SaveGameInfo> Games();
  static std::optional<SaveGameInfo> GetGameInfo(GameType gameType);
  static std::vector<SaveSectionInfo> GetSections(GameType gameType);
  static std::optional<SaveSectionInfo> GetSection(GameType gameType, int sectionId);
  static bool HasSection(GameType gameType, int sectionId);
  static int GetLevelsCount(GameType gameType, int sectionId);
  static bool IsValidSectionId(GameType gameType, int sectionId);
  // Position of the section in the game's list; -1 when absent.
  static int IndexOfSection(GameType gameType, int sectionId);
  static bool IsLastSection(GameType gameType, int sectionId);
  static int GetNextSectionId(GameType gameType, int sectionId);
  static std::optional<SaveSectionInfo> GetFirstSection(GameType gameType);

  // Fill worlds.
  static std::optional<SaveWorldInfo> FillWorld(int uId);
};
