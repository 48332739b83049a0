#include "rewards/daily/DailyManager.h"

#include "data/flow/LevelManager.h"
#include "data/save/GameData.h"
#include "framework/events/UIEvent.h"

void DailyManager::Init() { inited_ = true; }

bool DailyManager::StartDailyMatch(int mode) {
  for (const DailyEntry& e : entries) {
    if (e.mode != mode) continue;
    LevelManager::gameType = GameType::FILL;
    if (ILevelManager* manager = LevelManager::getManager()) manager->playGame(e.section, e.levelId, GameInfo::MODE::Daily);
    return true;
  }
  return false;
}

void DailyManager::LevelComplete(int section, int levelId) {
  for (DailyEntry& e : entries) {
    if (e.section != section || e.levelId != levelId) continue;
    const bool first = !e.complete;
    e.complete = true;
    if (first) GameData::GetPlayerData()->AddStar(1);
    stUIEventParams p;
    if (ILevelManager* manager = LevelManager::getManager()) {
      const GameInfo info = manager->GetGameInfo();
      p.int_param1 = info.section;
      p.int_param2 = info.levelId;
    }
    p.bool_param1 = first;
    p.gameType = LevelManager::gameType;
    OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Game_Completed, p);
    return;
  }
}
