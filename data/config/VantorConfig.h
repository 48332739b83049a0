// vantor::VantorConfig: the fill puzzle's world configuration (a scene component singleton,
// created on first use by GetSingleton()).
//
// The built-in resource "Data/GameConfig" is one zlib stream (RFC 1950) whose inflated
// bytes are one GameConfigAll message (data/config/proto/game_config.proto, proto2). The
// generated accessors are lower case: world.uid(), world.unlockstar(), world.levelcount(),
// config.dailymatchs(), ...
//
// Contract:
// - Init(complete) starts loading the resource asynchronously and calls complete on a
//   later frame whatever happened: a missing resource, bytes that do not inflate and a
//   message that does not decode all leave ConfigAll as it was (null at start-up) with an
//   error log line. It also makes sure the language property list (LangProxy) exists.
// - LoadData(bytes) replaces ConfigAll only with a completely decoded message whose levels,
//   worlds and daily entries each have distinct uIds (else logged and the old one kept).
// - Lookups answer null when nothing matches, also before a configuration is loaded.
//   GetLevelConfig builds its level table on first use from the configuration loaded then
//   (and keeps that configuration alive); two levels with one uId make it throw
//   std::runtime_error.
// - The derived members of a world (GetLevels, GetConfigs) are computed on first use per
//   world record and kept while that configuration is loaded; GetConfigCount is the stored
//   levelCount; GetName is the world's langKey in the device language (LangProxy).
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "data/config/proto/game_config.pb.h"
#include "engine/time/Routine.h"
#include "framework/Singleton.h"

namespace vantor {

class VantorConfig : public MonoBehaviourSingleton<VantorConfig> {
 public:
  static inline const char* const kResourcePath = "Data/GameConfig";
  static inline std::shared_ptr<GameConfigAll> ConfigAll;

  void Init(std::function<void()> complete);
  void LoadData(std::span<const uint8_t> asset);
  void InitOthers();

  static GameConfigAll* getConfig();
  static const GameConfigDailyMatch* GetDailyMatch(GameConfigDailyMatch::MODE mode);
  static const GameConfigLevel* GetLevelConfig(int levelId);
  static const GameConfigWorld* GetWorldConfig(int worldId);
  static const GameConfigWorld* GetWorldConfigByLevelId(int levelId);
  // The world whose uId equals the level flow's current section now (DataHooks::PlayedSectionId).
  static const GameConfigWorld* GetCurrentWorldConfig();

  // Derived members of a world record.
  static const std::vector<const GameConfigLevel*>& GetLevels(const GameConfigWorld& world);
  static const std::vector<std::string>& GetConfigs(const GameConfigWorld& world);
  static int GetConfigCount(const GameConfigWorld& world) { return world.levelcount(); }
  static std::string GetName(const GameConfigWorld& world);

  // Records keyed by uId; a repeated uId throws std::runtime_error.
  template <class T>
  static std::map<int, const T*> ConvertList2Dict(const google::protobuf::RepeatedPtrField<T>& list) {
    std::map<int, const T*> out;
    for (const auto& item : list)
      if (!out.emplace(item.uid(), &item).second)
        throw std::runtime_error("duplicate uId " + std::to_string(item.uid()));
    return out;
  }

  // Forgets the loaded configuration and every table built from it.
  static void ResetForTests();

 private:
  engine::Routine LoadRoutine(std::function<void()> complete);
  static void ClearDerived();

  struct WorldDerived {
    std::vector<const GameConfigLevel*> levels;
    std::vector<std::string> configs;
  };
  static inline std::shared_ptr<GameConfigAll> levelDicSource_;
  static inline std::map<int, const GameConfigLevel*> _levelDic;
  static inline bool levelDicBuilt_ = false;
  static inline std::map<const GameConfigWorld*, WorldDerived> derived_;
};

}  // namespace vantor
