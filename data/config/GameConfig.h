// Orvo::GameConfig: the game and section catalogue in force, and the section texts.
//
// Contract:
// - Initialize(resGames, cacheGames, iv, key, useLog) is called once by the launcher. It
//   stores both catalogues first and then builds the section cipher, so a key of the wrong
//   size ("Invalid key size.") or an IV that is not 8 bytes ("Invalid IV size.") makes it
//   throw std::invalid_argument with the catalogues already stored.
// - ResGames() throws std::runtime_error "游戏配置没有初始化" before Initialize and
//   "游戏关卡数据为空!!!" when the built-in catalogue is null.
// - GetGames(): computed once and kept for the run: the cached catalogue's games when its
//   version is higher than the built-in one, else the built-in games; only games whose type
//   parses and is switched on in the global game settings (GlobalGameController) stay.
//   Every per-game query goes through this list.
// - Section texts (GetSectionStr) never throw: first the downloaded copy
//   P/Data/leveldata/<url file name>.data, else the built-in resource
//   "leveldata/<url file name>"; each is Base64 over Blowfish-CBC, deciphered once per run
//   and kept. A damaged downloaded copy answers "" (the built-in copy is not used then);
//   a damaged built-in resource answers its undeciphered text. File names from the
//   catalogue are checked (PathHelper) before they reach a path.
// - GetSectionObject<T>: the object a puzzle module parses from a section text, kept per
//   "<GameType name><section id>" once parsing succeeded; asking with another T than the
//   stored one throws std::bad_cast.
// - The dormant puzzle modules (every type but FILL) are not in the catalogue that home and
//   the level flow list; each may ship a catalogue record of its own, the resource
//   "modules/<GameType member name>" (one game record in the catalogue's form). GetGameInfo
//   and every per-game query fall back to that record for a type the catalogue does not
//   list at all (a listed game that is switched off stays unknown), so a module's level manager reads its sections like the fill game does; GetGames
//   never lists those records. A record that does not parse is logged and ignored.
// The cipher key and IV are never logged. Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "data/config/ResponseGames.h"
#include "data/common/SectionReport.h"
#include "framework/LogUtil.h"
#include "framework/Singleton.h"
#include "framework/core/GameType.h"

class SectionCipher;

namespace Orvo {

// Parses a section text into the module's object (null when it cannot).
template <class T>
using SectionStringToObject = std::function<std::shared_ptr<T>(const std::string& text)>;

class GameConfig : public Orvo::Singleton<GameConfig> {
 public:
  ~GameConfig();

  bool isInitialized = false;
  bool UseLog = false;
  std::map<std::string, std::string> cacheSections;

  void Initialize(ResponseGamesPtr resGames, ResponseGamesPtr cacheGames, const std::string& iv, const std::string& key,
                  bool useLog);

  const ResponseGamesPtr& ResGames() const;
  void ResGames(ResponseGamesPtr games) { _resGames = std::move(games); }
  const ResponseGamesPtr& CacheGames() const { return _cacheGames; }
  void CacheGames(ResponseGamesPtr games) { _cacheGames = std::move(games); }

  static bool IsInitialized();
  static const std::vector<ResponseGameInfoPtr>& GetGames();
  static ResponseGameInfo* GetGameInfo(GameType gameType);
  // The catalogue offers the game (never true for a module's own record).
  static bool HasGame(GameType gameType);
  // The game's sections; an empty list for an unknown game.
  static const std::vector<ResponseSectionPtr>& GetSections(GameType gameType);
  static std::vector<ResponseSectionPtr> GetNormalSections(GameType gameType);
  static std::vector<ResponseSectionPtr> GetExtendSections(GameType gameType);
  static bool HasExtendSections(GameType gameType);
  static ResponseSection* GetSection(GameType gameType, int sectionId);
  static ResponseSection* GetFirstSection(GameType gameType);
  // False for an unknown game or one without sections.
  static bool IsLastSection(GameType gameType, int sectionId);
  static bool IsLastLevelInSection(GameType gameType, int sectionId, int levelId);
  // The next section's id; -1 after the last; the first section's id for an id the game
  // lacks (-1 without sections).
  static int GetNextSectionId(GameType gameType, int sectionId);
  static int GetSectionsCount(GameType gameType);
  static int GetLevelsCount(GameType gameType);
  static int GetLevelsCount(GameType gameType, int sectionId);
  static bool IsValidSectionId(GameType gameType, int sectionId);
  static std::string GetLocalDisplayName(GameType gameType);
  static std::string GetSectionStr(GameType gameType, int sectionId);

  template <class T>
  static std::shared_ptr<T> GetSectionObject(GameType gameType, int sectionId, const SectionStringToObject<T>& parse) {
    auto* self = Instance();
    const std::string key = ToString(gameType) + std::to_string(sectionId);
    auto it = self->cacheObject.find(key);
    if (it != self->cacheObject.end() && it->second.object) {
      if (it->second.type != std::type_index(typeid(T))) throw std::bad_cast();
      return std::static_pointer_cast<T>(it->second.object);
    }
    const std::string text = GetSectionStr(gameType, sectionId);
    if (text.empty()) {
      LogUtil::LogError("GetSectionObject failure:" + ToString(gameType) + "-" + std::to_string(sectionId));
      ReportUnreadableSection("GameConfig", gameType, sectionId, "its text is empty or does not decipher");
      return nullptr;
    }
    std::shared_ptr<T> parsed;
    try {
      parsed = parse ? parse(text) : nullptr;
    } catch (const std::exception& e) {
      ReportUnreadableSection("GameConfig", gameType, sectionId, e.what());
      throw;
    }
    self->cacheObject.try_emplace(key, CachedObject{parsed, std::type_index(typeid(T))});
    return parsed;
  }

  // Drops the singleton and its caches (a fresh run in tests).
  static void ResetForTests();

 private:
  friend class Orvo::Singleton<GameConfig>;
  GameConfig();

  struct CachedObject {
    std::shared_ptr<void> object;
    std::type_index type;
  };

  std::string GetSectionFromCache(GameType gameType, int sectionId);
  // The catalogue record of a dormant module, loaded once from "modules/<name>"; null when
  // there is none or it does not parse.
  ResponseGameInfo* GetModuleGameInfo(GameType gameType);
  std::string GetSectionFromResource(GameType gameType, int sectionId);

  ResponseGamesPtr _resGames;
  ResponseGamesPtr _cacheGames;
  std::optional<std::vector<ResponseGameInfoPtr>> _contextGames;
  std::map<std::string, CachedObject> cacheObject;
  std::map<GameType, ResponseGameInfoPtr> moduleGames;
  std::unique_ptr<SectionCipher> blowFish;
};

}  // namespace Orvo
