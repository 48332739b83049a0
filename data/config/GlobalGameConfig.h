// Global settings of the app.
//
// - GlobalGameConfig: the settings asset that lists the puzzle kinds the client offers,
//   each with its icon and cartoon picture (sprite resource paths) and an on/off switch.
//   It is read from a JSON settings file (FromJson / LoadResource): {"gameTypeConfigs":
//   [{"gameType": "FILL", "icon": "...", "ktIcon": "...", "isOn": true}, ...]}; a game type
//   is a GameType member name or its number.
// - GlobalGameController: the plain singleton through which the app reaches that asset;
//   IsValid(gameType) is what the catalogue filters its games by. Without an asset every
//   type is rejected.
// - LocalGlobalSetting: constants compiled into the app (scene and layer names, the game
//   cards' look and colours, the reward icon tables, the link settings, empty here).
// Main thread only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "framework/Singleton.h"
#include "framework/core/GameType.h"

struct GameTypeConfig {
  GameType gameType = GameType::UNKNOW;
  std::string icon;    // sprite resource path of the game's icon
  std::string ktIcon;  // sprite resource path of the game's cartoon picture
  bool isOn = false;
};

class GlobalGameConfig {
 public:
  std::vector<GameTypeConfig> gameTypeConfigs;

  // True when some entry has this type and is switched on.
  bool IsValid(GameType gameType) const;
  // The first entry of this type, or null.
  const GameTypeConfig* getGameTypeConfig(GameType gameType) const;
  std::optional<std::string> GetGameIcon(GameType gameType) const;
  std::optional<std::string> GetGameKtIcon(GameType gameType) const;

  // Parses the settings file; throws std::runtime_error naming the fault (not JSON, a
  // game type that is no member name or number, a value of the wrong type).
  static std::shared_ptr<GlobalGameConfig> FromJson(std::string_view text);
  // The settings file at a resource path (default "Config/GlobalGameConfig"); null and an
  // error log line when it is missing or unreadable.
  static std::shared_ptr<GlobalGameConfig> LoadResource(std::string_view path = "Config/GlobalGameConfig");
};

class GlobalGameController : public Orvo::Singleton<GlobalGameController> {
 public:
  static constexpr int GAME_AD_ADD_COIN = 20;
  static constexpr int GAME_HELP_REMOTE_COIN = 100;
  static constexpr int GAME_COMPLETE_ADD_COIN = 20;

  std::shared_ptr<GlobalGameConfig> mGlobalGameConfig;

  void Initialize(std::shared_ptr<GlobalGameConfig> config) { mGlobalGameConfig = std::move(config); }
  // The singleton's asset accepts the type; throws std::runtime_error without an asset
  // (the catalogue's check turns that into a quiet false).
  static bool IsValid(GameType gameType);
  std::optional<std::string> GetGameIcon(GameType gameType) const;
  std::optional<std::string> GetGameKtIcon(GameType gameType) const;

 private:
  friend class Orvo::Singleton<GlobalGameController>;
  GlobalGameController() = default;
};

struct GameTypeVewData {
  std::string IcoName;
  std::string KtIcoName;
  engine::Color BgColor{0, 0, 0, 0};
  GameTypeVewData() = default;
  GameTypeVewData(std::string icoName, engine::Color colour, std::string ktIcoName)
      : IcoName(std::move(icoName)), KtIcoName(std::move(ktIcoName)), BgColor(colour) {}
};

class LocalGlobalSetting {
 public:
  static constexpr const char* SCENE_HOME = "Home";
  static constexpr const char* SCENE_LAUNCHER = "GameLauncher";
  static constexpr const char* SCENE_LOADING = "Loading";
  static constexpr const char* LAYER_FORWARD_UI = "ForwardUI";
  static constexpr const char* DIALOG_UI = "DialogUI";
  static constexpr double HALF_OFF_OVERTIME = 3600.0;

  // Links to the rating page, a share page and the social page: settings of the build, empty
  // in this configuration (so nothing is opened).
  static inline std::string rateUsUrl, shareUrl, facebookUrl;
  static std::string RATEUS_URL() { return rateUsUrl; }
  static std::string SHARE_URL() { return shareUrl; }
  static std::string FACEBOOK_URL() { return facebookUrl; }

  // Look of each game's home card.
  static const std::map<GameType, GameTypeVewData>& UIGameInfo();
  // The card of a type; an empty record for a type without an entry (UNKNOW).
  static GameTypeVewData GetUIGameInfo(GameType gameType);
  // The 13 card colours as "RRGGBBAA" texts, in index order.
  static const std::vector<std::string>& GameItemColorHex();
  static const std::vector<engine::Color>& GameItemColor();
  // GameItemColor[index]; entry 0 when index is negative or at or past the end.
  static engine::Color GetGameItemColor(int index);
  // Reward kind ("coin0".."coin3", "halfOff", "oneMore", "xp") to picture names.
  static const std::map<std::string, std::string>& UIRewardsIco();
  static const std::map<std::string, std::string>& UIRewardsBigIco();
};
