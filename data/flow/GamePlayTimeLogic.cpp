/*
 * Counts seconds of use in memory and writes them to GameData in batches. A game-time timer drives
 * Tick, which changes the copies that Load read and marks them dirty; Flush writes them back only
 * when that mark is set. The seconds since the rate prompt skip this batching and go to GameData
 * on each tick until the player has rated.
 */
#include "data/flow/GamePlayTimeLogic.h"

#include "data/config/GlobalGameConfig.h"
#include "data/save/GameData.h"
#include "engine/core/Log.h"
#include "engine/platform/LinkOpener.h"
#include "framework/util/CoreExtension.h"

void GamePlayTimeLogic::Start() {
  Load();
  if (gameTimeTimer_.active()) return;
  gameTimeTimer_ = engine::Timers::Every(1.0, [this] { Tick(); }, engine::TimeKind::Game, nullptr);
}

void GamePlayTimeLogic::Load() {
  // Reads once: a second read would overwrite seconds counted but not yet flushed.
  if (loaded_) return;
  loaded_ = true;
  playTime_ = GameData::GamePlayTime();
  todayTime_ = GameData::TodayOnlineTime();
  todayMoment_ = GameData::TodayOnlineMoment();
}

void GamePlayTimeLogic::OnDestroy() {
  Flush();
  gameTimeTimer_.Cancel();
}

void GamePlayTimeLogic::Tick() {
  Load();
  playTime_ += 1;
  if (!GameData::IsRateus()) GameData::SetSingleGamePlayTime(GameData::SingleGamePlayTime() + 1);
  const DateTime now = DateTime::Now();
  bool newDay = false;
  if (CoreExtension::GetToTatalDays(now, todayMoment_) >= 1) {
    todayTime_ = 0;
    todayMoment_ = now;
    newDay = true;
  }
  todayTime_ += 1;
  dirty_ = true;
  // A new day stores at once; otherwise the 30th unsaved tick does, so an abrupt end loses at most
  // 29 seconds.
  if (newDay || ++unsavedTicks_ >= kSaveEverySeconds) Flush();
}

void GamePlayTimeLogic::Flush() {
  if (!dirty_) return;
  dirty_ = false;
  unsavedTicks_ = 0;
  GameData::SetGamePlayTime(playTime_);
  GameData::SetTodayOnlineMoment(todayMoment_);
  GameData::SetTodayOnlineTime(todayTime_);
}

void GamePlayTimeLogic::OnApplicationPause(bool paused) {
  if (paused) {
    Flush();
    gameTimeTimer_.Pause();
  } else {
    gameTimeTimer_.Resume();
  }
}

void GamePlayTimeLogic::OnApplicationFocus(bool focused) {
  if (!focused) Flush();
  GameData::GetPlayerActiveData()->UpdateLastOnlineTime();
}

void GamePlayTimeLogic::OnApplicationQuit() { Flush(); }

void GamePlayTimeLogic::ResetSingleGamePlayTime() { GameData::SetSingleGamePlayTime(0); }

void GamePlayTimeLogic::DoRateUs() {
  GameData::SetIsRateus(true);
  GameData::SetSingleGamePlayTime(0);
  const std::string url = LocalGlobalSetting::RATEUS_URL();
  if (!url.empty()) engine::LinkOpener::Open(url);
}
