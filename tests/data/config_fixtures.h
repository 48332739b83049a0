// Shared fixtures of the configuration tests: a small catalogue, the global game settings,
// a test cipher key and a small packed game configuration.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/config/GameConfig.h"
#include "data/config/GameConfigPacker.h"
#include "data/config/GlobalGameConfig.h"
#include "data/config/ResponseGames.h"
#include "data/prefs/JsonHelper.h"
#include "framework/ClientVersion.h"

namespace config_test {

inline constexpr const char* kKey = "unit-test-key";
inline constexpr const char* kIv = "12345678";

// FILL with three sections (the third an extension), FLOW with one, and a game whose type
// does not parse.
inline std::string CatalogueJson(int version = 1) {
  return R"({"games":[
    {"type":"FILL","name":"Fill","names":{"en":"Fill","zh":"一笔填色"},"sections":[
      {"id":7,"name":{"en":"Beginner","zh":"新手"},"count":20,"version":1,"url":"https://cdn.test/levels/tsec_7","needUnlock":1,"unlockCoins":20,"difficulty":"beginner"},
      {"id":3,"name":{"en":"Regular","de":"Normal"},"count":30,"version":1,"url":"tsec_3","needUnlock":0,"unlockCoins":10,"difficulty":"regular"},
      {"id":9,"name":{"zh":"扩展"},"count":5,"url":"tsec_9","extend":1}]},
    {"type":"FLOW","name":"Flow","names":{"en":"Connect"},"sections":[{"id":1,"name":{"en":"One"},"count":10,"url":"flow_1"}]},
    {"type":"NOPE","name":"Nope","sections":[]}
  ],"version":)" + std::to_string(version) + "}";
}

inline Orvo::ResponseGamesPtr Catalogue(int version = 1) {
  return JsonHelper::Parse<Orvo::ResponseGames>(CatalogueJson(version));
}

// The client offers FILL and, when flowOn, FLOW.
inline void SetGlobalGames(bool flowOn) {
  auto config = std::make_shared<GlobalGameConfig>();
  config->gameTypeConfigs.push_back({GameType::FILL, "fill", "katong-fill", true});
  config->gameTypeConfigs.push_back({GameType::FLOW, "connect", "katong-connect", flowOn});
  GlobalGameController::Instance()->Initialize(config);
}

// A fresh catalogue singleton initialised with the test key.
inline Orvo::GameConfig* InitCatalogue(Orvo::ResponseGamesPtr res, Orvo::ResponseGamesPtr cache = nullptr) {
  Orvo::GameConfig::ResetForTests();
  auto* config = Orvo::GameConfig::Instance();
  config->Initialize(std::move(res), std::move(cache), kIv, kKey, false);
  return config;
}

// Two worlds ("a" with levels 1, 2, 5; "b" with 3, 4 listed between them), two daily entries.
inline std::string LevelsJson() {
  return R"({"worlds":[
    {"uId":1,"type":"a","levels":[{"uId":1,"config":"L1"},{"uId":2,"config":"L2"},{"uId":5,"config":"L5"}]},
    {"uId":2,"type":"b","levelCount":2,"levels":[{"uId":3,"config":"L3"},{"uId":4,"config":"L4"}]}]})";
}

inline std::string WorldsJson(int levelCountA = 3) {
  return R"({"worlds":[
    {"uId":1,"type":"a","needUnlock":true,"version":1,"unlockStar":0,"difficulty":"easy","langKey":"LB_A","levelCount":)" +
         std::to_string(levelCountA) + R"(,"blockColor":"6DD65B"},
    {"uId":2,"type":"b","needUnlock":false,"version":2,"unlockStar":4,"difficulty":"hard","langKey":"LB_B","levelCount":2,"blockColor":"7C91F9"}],
   "dailyMatchs":[
    {"uId":1,"mode":"EASY","unlockStar":0,"minLevel":1,"maxLevel":2},
    {"uId":2,"mode":"HARD","unlockStar":3,"minLevel":3,"maxLevel":5},
    {"uId":3,"mode":"HARD","unlockStar":9,"minLevel":4,"maxLevel":4}]})";
}

}  // namespace config_test
