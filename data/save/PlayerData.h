// PlayerData: the player's coins, stars, experience and level (member "player" of the save
// root).
//
// Contract:
// - Stored as {"Level", "Exp", "Coin", "Star"}; the level cap (200 until the settings' table
//   replaces it) and the two handlers are not stored.
// - AddCoin changes the balance at once and raises OnValueChanged at once (the save root
//   saves on it), so a grant is stored when it is granted. With needEvent the coin event
//   Data_PlayerCoin_Changed (int_param1 balance before, int_param2 after, bool_param1 true,
//   float_param1 the delay, the change kind) is dispatched at once, or after
//   delayDispatchEvent seconds of game time when that is above 0 (only the announcement
//   waits). No lower bound is applied: callers test the balance before spending. A grant
//   saturates at kMaxCoin (a balance above it, never reached by play, is not lowered) and a
//   charge at the int range, so the balance never overflows; the loader clamps a stored
//   balance to [0, kMaxCoin]. AnnounceCoinChange dispatches that event alone, for a view that
//   shows a grant already made (and saved) earlier.
// - AddExp adds experience, dispatches Data_PlayerExp_ChangeLog, then performs the level-ups
//   the experience pays for against the settings' player-level table (0 for a level the
//   table lacks, so such a level passes at no cost), each raising OnValueChanged, OnLevelUp
//   (previous, new), the level mission's check and Data_PlayerLevel_Changed; then
//   OnValueChanged and Data_PlayerExp_Changed. At the cap "maxlevel" is logged, the
//   experience stays and no level-up happens. The experience, every level-up and what the
//   level-ups pay are one group of store writes (engine::Prefs::Transaction): a run that ends
//   meanwhile keeps all of them or none.
// - AddStar only counts; it saves nothing by itself.
// Main thread only.
#pragma once

#include <cstdint>

#include "framework/core/Delegate.h"
#include "framework/core/GameType.h"

class PlayerData {
 public:
  static constexpr int kDefaultMaxLevel = 200;
  static constexpr int kNoNextLevelExp = 999999999;
  // The most coins a balance holds: grants stop there, a loaded balance is clamped to it.
  static constexpr int kMaxCoin = 999999999;

  int Level() const { return _level; }
  int64_t Exp() const { return _exp; }
  int Coin() const { return _coin; }
  int GetAllStar() const { return _star; }

  void AddStar(int star) { _star += star; }
  void AddCoin(int coin, enCoinChangeType enCoinChangeType, bool needEvent, float delayDispatchEvent);
  void AddCoinFromMission(int coin, enCoinChangeType enCoinChangeType, enCoinChangeMissionType enCoinChangeMissionType,
                          bool needEvent, float delayDispatchEvent);
  void AddExp(int exp, enXpChangeType enXpChangeType);
  static void AnnounceCoinChange(int before, int after, enCoinChangeType enCoinChangeType, float delayDispatchEvent);
  int GetUpgradeLevelNeedExp() const;
  void SetDefaultValue(int level, int exp, int coin);
  void SetMaxLevel(int maxLevel) { mMaxLevel = maxLevel; }
  int GetMaxLevel() const { return mMaxLevel; }

  Orvo::MulticastDelegate<void(PlayerData&)> OnValueChanged;
  Orvo::MulticastDelegate<void(int, int)> OnLevelUp;

  template <class V>
  void JsonFields(V& v) {
    v.Field("Level", _level);
    v.Field("Exp", _exp);
    v.Field("Coin", _coin);
    v.Field("Star", _star);
  }

 private:
  void AddLevel();
  bool BelowCap() const { return _level + 1 < mMaxLevel; }

  int _level = 0;
  int64_t _exp = 0;
  int _coin = 0;
  int _star = 0;
  int mMaxLevel = kDefaultMaxLevel;
};
