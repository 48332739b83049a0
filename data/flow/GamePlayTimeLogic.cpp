#include "data/flow/GamePlayTimeLogic.h"

#include "data/save/GameData.h"
#include "engine/core/Log.h"
#include "framework/util/CoreExtension.h"

void GamePlayTimeLogic::Start() {
  if (gameTimeTimer_.active()) return;
  gameTimeTimer_ = engine::Timers::Every(1.0, [this] { Tick(); }, engine::TimeKind::Game, nullptr);
}

void GamePlayTimeLogic::OnDestroy() { gameTimeTimer_.Cancel(); }

void GamePlayTimeLogic::Tick() {
  GameData::SetGamePlayTime(GameData::GamePlayTime() + 1);
  if (!GameData::IsRateus()) GameData::SetSingleGamePlayTime(GameData::SingleGamePlayTime() + 1);
  const DateTime now = DateTime::Now();
  if (CoreExtension::GetToTatalDays(now, GameData::TodayOnlineMoment()) >= 1) {
    GameData::SetTodayOnlineTime(0);
    GameData::SetTodayOnlineMoment(now);
  }
  GameData::SetTodayOnlineTime(GameData::TodayOnlineTime() + 1);
}

void GamePlayTimeLogic::OnApplicationPause(bool paused) {
  if (paused) gameTimeTimer_.Pause();
  else gameTimeTimer_.Resume();
}

void GamePlayTimeLogic::OnApplicationFocus(bool) { GameData::GetPlayerActiveData()->UpdateLastOnlineTime(); }

void GamePlayTimeLogic::ResetSingleGamePlayTime() { GameData::SetSingleGamePlayTime(0); }

void GamePlayTimeLogic::DoRateUs() {
  GameData::SetIsRateus(true);
  GameData::SetSingleGamePlayTime(0);
  if (!RATEUS_URL.empty()) engine::Log::Info("rate page: " + RATEUS_URL + " (no link opener on this platform)");
}
