/*
 * Changes the player's coins, experience and level and tells the rest of the program about it.
 * Each change is made in the fields first; OnValueChanged, on which the save root stores the data,
 * comes before the UI event that announces the new balance, level or experience. AddExp drives the
 * level-ups through AddLevel, and AddCoin hands its announcement to AnnounceCoinChange, which may
 * postpone it.
 */
#include "data/save/PlayerData.h"

#include <algorithm>
#include <limits>

#include "data/DataHooks.h"
#include "data/save/SaveConfig.h"
#include "engine/core/Engine.h"
#include "engine/platform/Prefs.h"
#include "engine/time/Timers.h"
#include "framework/LogUtil.h"
#include "framework/events/UIEvent.h"

namespace {
void DispatchCoinEvent(int before, int after, float delay, enCoinChangeType kind) {
  stUIEventParams p;
  p.int_param1 = before;
  p.int_param2 = after;
  p.bool_param1 = true;
  p.float_param1 = delay;
  p.enCoinChangeType = kind;
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::Data_PlayerCoin_Changed, p);
}
}  // namespace

void PlayerData::AddCoin(int coin, enCoinChangeType enCoinChangeType, bool needEvent, float delayDispatchEvent) {
  const int before = _coin;
  // Summed wide and saturated: a grant stops at the cap, a charge at the int range.
  const int64_t sum = static_cast<int64_t>(_coin) + coin;
  // The larger of before and kMaxCoin is the ceiling, so a grant never lowers a balance: 999999990
  // plus 50 stops at 999999999, while 1000000005 plus 10 stays at 1000000005.
  _coin = coin >= 0 ? static_cast<int>(std::min<int64_t>(sum, std::max(before, kMaxCoin)))
                    : static_cast<int>(std::max<int64_t>(sum, std::numeric_limits<int>::min()));
  const int after = _coin;
  // The grant is stored now; only its announcement may wait.
  OnValueChanged.Invoke(*this);
  if (!needEvent) return;
  AnnounceCoinChange(before, after, enCoinChangeType, delayDispatchEvent);
}

void PlayerData::AnnounceCoinChange(int before, int after, enCoinChangeType enCoinChangeType,
                                    float delayDispatchEvent) {
  if (delayDispatchEvent > 0) {
    engine::TimerHandle h;
    if (engine::Engine::Current() != nullptr)
      h = engine::Timers::After(
          delayDispatchEvent,
          [before, after, delayDispatchEvent, enCoinChangeType] {
            // Only plain values are captured, so the delayed event does not depend on the
            // PlayerData object and reports the balances of this change even if others follow
            // meanwhile.
            DispatchCoinEvent(before, after, delayDispatchEvent, enCoinChangeType);
          },
          engine::TimeKind::Game);
    // An active handle means the timer will dispatch the event; going on would announce it twice.
    if (h.active()) return;
    // No timer could be made (no engine): announce at once rather than never.
  }
  DispatchCoinEvent(before, after, delayDispatchEvent, enCoinChangeType);
}

void PlayerData::AddCoinFromMission(int coin, enCoinChangeType enCoinChangeType, enCoinChangeMissionType,
                                    bool needEvent, float delayDispatchEvent) {
  AddCoin(coin, enCoinChangeType, needEvent, delayDispatchEvent);
}

int PlayerData::GetUpgradeLevelNeedExp() const {
  if (BelowCap()) return SaveConfig::LevelExp(_level + 1);
  LogUtil::LogError("maxlevel");
  // At the cap a very high price is returned instead of asking the table, which answers 0 for a
  // level it lacks and would make the next level look free.
  return kNoNextLevelExp;
}

// Raises neither OnValueChanged nor an event, so by itself it causes no save and no display
// update. The stars are left as they are.
void PlayerData::SetDefaultValue(int level, int exp, int coin) {
  _level = level;
  _exp = exp;
  _coin = coin;
}

void PlayerData::AddExp(int exp, enXpChangeType) {
  // The experience, the level-ups and their coins and unlocks are committed together.
  engine::Prefs::Transaction group;
  const int64_t before = _exp;
  _exp += exp;
  {
    stUIEventParams p;
    // Level and coins are those before any level-up from this gain, since the loop below has not
    // run yet.
    p.int_param1 = _level;
    p.int_param2 = _coin;
    p.long_param1 = before;
    p.long_param2 = _exp;
    OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::Data_PlayerExp_ChangeLog, p);
  }
  if (!BelowCap()) {
    LogUtil::LogError("maxlevel");
    return;
  }
  int64_t need = SaveConfig::LevelExp(_level + 1);
  // One gain can pay for several levels: 250 experience with prices of 100 and 120 leaves 150,
  // then 30, two levels higher. The test for at least 1 stops free levels from being passed with
  // no experience left; with some left, the cap check inside ends the loop.
  while (_exp >= 1 && _exp >= need) {
    if (!BelowCap()) {
      LogUtil::LogError("maxlevel");
      break;
    }
    // Taken before the level-up so that every save made during it is consistent.
    _exp -= need;
    AddLevel();
    need = SaveConfig::LevelExp(_level + 1);
  }
  OnValueChanged.Invoke(*this);
  stUIEventParams p;
  p.long_param1 = before;
  p.long_param2 = _exp;
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::Data_PlayerExp_Changed, p);
}

void PlayerData::AddLevel() {
  const int previous = _level;
  _level = previous + 1;
  // Raised before OnLevelUp, so the new level is already saved when the level-up handlers run.
  OnValueChanged.Invoke(*this);
  OnLevelUp.Invoke(previous, _level);
  DataHooks::Call(DataHooks::PlayerLevelUp);
  stUIEventParams p;
  p.int_param1 = previous;
  p.int_param2 = _level;
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::Data_PlayerLevel_Changed, p);
}
