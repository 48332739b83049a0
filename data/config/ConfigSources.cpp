/*
 * Answers questions from the save and reward code by turning them into lookups on the loaded
 * configuration. Three adapter objects live for the whole program; registering hands their
 * addresses to SaveConfig and CoreExtension, and unregistering puts null in their place. Answers
 * backed by server settings start from one helper that fetches the settings at each call, and the
 * table they need is tested before use, so a missing one yields a fixed fallback. Catalogue
 * records are copied into the save layer's own structs, so callers of that adapter hold no
 * pointers into the configuration.
 */
#include "data/config/ConfigSources.h"

#include "data/config/GameConfig.h"
#include "data/config/GlobalGameConfig.h"
#include "data/config/ServerConfig.h"
#include "data/config/VantorConfig.h"
#include "data/save/SaveConfig.h"
#include "framework/util/CoreExtension.h"

namespace {

// HasInstance() is asked first so that a question put too early gets null instead of reaching for
// an instance. The raw pointer carries no ownership: use it within the one answer and don't store
// it.
const ServerData* Settings() {
  if (!ServerConfig::HasInstance()) return nullptr;
  return ServerConfig::Instance()->ServerData().get();
}

class ConfigServerSettings : public ISaveServerSettings {
 public:
  int InitialCoin() const override {
    auto* s = Settings();
    return s && s->global ? s->global->initialCoin : 0;
  }
  int MaxLevel() const override {
    auto* s = Settings();
    // Without a level table the cap is 200, not the 0 that the other numbers fall back to.
    return s && s->userLevel ? s->userLevel->GetMaxlevel() : 200;
  }
  int LevelExp(int level) const override {
    auto* s = Settings();
    return s && s->userLevel ? s->userLevel->GetLevelExp(level) : 0;
  }
  int LevelUpCoin(int level) const override {
    auto* s = Settings();
    return s && s->userLevel ? s->userLevel->GetLevelUpCoin(level) : 0;
  }
  std::vector<std::string> LessEqualLevelGames(int level) const override {
    auto* s = Settings();
    return s && s->gameUnclock ? s->gameUnclock->GetLessEqualLevelGames(level) : std::vector<std::string>{};
  }
  int SectionExp(const std::string& difficulty) const override {
    auto* s = Settings();
    return s && s->gameExperience ? s->gameExperience->GetExp(difficulty) : 0;
  }
  int VideoTimes() const override {
    auto* s = Settings();
    return s && s->adsettings ? s->adsettings->videoTimes : 0;
  }
};

SaveGameInfo ToSaveGame(const Orvo::ResponseGameInfo& g) {
  SaveGameInfo info;
  info.type = g.GameType;
  for (const auto& s : g.Sections) {
    // Null entries are dropped, so positions in the copied list can differ from those in
    // g.Sections. Match sections by Id, not by index.
    if (!s) continue;
    SaveSectionInfo section;
    section.Id = s->Id;
    section.Name = s->Name();
    section.Count = s->Count;
    section.difficulty = s->difficulty;
    section.needUnlock = s->NeedUnlock();
    info.sections.push_back(std::move(section));
  }
  return info;
}

// IsInitialized() can throw when there is neither a cached nor a built-in catalogue, so both
// callers ask this inside their try blocks.
bool CatalogueReady() { return Orvo::GameConfig::HasInstance() && Orvo::GameConfig::IsInitialized(); }

class ConfigCatalogue : public ISaveCatalogue {
 public:
  const std::vector<SaveGameInfo>& Games() const override {
    // The list is rebuilt at each call, so a reference from an earlier call shows the new contents
    // and iterators into it are no longer valid.
    games_.clear();
    try {
      if (!CatalogueReady()) return games_;
      for (const auto& g : Orvo::GameConfig::GetGames()) games_.push_back(ToSaveGame(*g));
    } catch (const std::exception&) {
      // An exception halfway through would leave some games copied; clearing makes the answer all
      // or nothing.
      games_.clear();
    }
    return games_;
  }
  // GameConfig answers an unlisted game from the module's own record.
  std::optional<SaveGameInfo> ModuleGame(GameType gameType) const override {
    try {
      // A game that HasGame() finds is already part of Games(), so it is left out here and no game
      // is answered by both methods.
      if (!CatalogueReady() || Orvo::GameConfig::HasGame(gameType)) return std::nullopt;
      const Orvo::ResponseGameInfo* g = Orvo::GameConfig::GetGameInfo(gameType);
      if (g == nullptr) return std::nullopt;
      return ToSaveGame(*g);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  std::optional<SaveWorldInfo> FillWorld(int uId) const override {
    const GameConfigWorld* world = vantor::VantorConfig::ConfigAll ? vantor::VantorConfig::GetWorldConfig(uId) : nullptr;
    if (!world) return std::nullopt;
    SaveWorldInfo info;
    info.uId = world->uid();
    info.unlockStar = world->unlockstar();
    info.levelCount = world->levelcount();
    return info;
  }

 private:
  // Mutable because Games() is const but returns a reference, which needs storage that outlives
  // the call.
  mutable std::vector<SaveGameInfo> games_;
};

class ConfigRewardSettings : public IRewardSettings {
 public:
  int TimedRewardCoinIndex(int32_t amount) const override {
    auto* s = Settings();
    // The fallback is -1 because 0 could be taken for a real index.
    return s && s->timedReward ? s->timedReward->GetCoinIndex(amount) : -1;
  }
  bool NewPlayerIsLastCoin(int32_t amount) const override {
    auto* s = Settings();
    return s && s->newPlayerReward && s->newPlayerReward->IsLastCoinIndex(amount);
  }
  std::optional<std::string> RewardIcon(std::string_view key) const override {
    return Find(LocalGlobalSetting::UIRewardsIco(), key);
  }
  std::optional<std::string> RewardBigIcon(std::string_view key) const override {
    return Find(LocalGlobalSetting::UIRewardsBigIco(), key);
  }

 private:
  static std::optional<std::string> Find(const std::map<std::string, std::string>& table, std::string_view key) {
    // The map's default comparison only accepts its own key type, so the view is copied into a
    // string for the lookup.
    auto it = table.find(std::string(key));
    if (it == table.end()) return std::nullopt;
    return it->second;
  }
};

ConfigServerSettings gServerSettings;
ConfigCatalogue gCatalogue;
ConfigRewardSettings gRewardSettings;

}  // namespace

void RegisterConfigSources() {
  SaveConfig::SetServerSettings(&gServerSettings);
  SaveConfig::SetCatalogue(&gCatalogue);
  CoreExtension::SetRewardSettings(&gRewardSettings);
}

void UnregisterConfigSources() {
  SaveConfig::SetServerSettings(nullptr);
  SaveConfig::SetCatalogue(nullptr);
  CoreExtension::SetRewardSettings(nullptr);
}
