// The synchronous UI event bus.
//
// One multicast handler per id (None .. Data_UnLockSection); a handler is held at most once
// per id (adding it again moves it to the end). A dispatch calls the id's handlers at once,
// in order, with a pooled record; a handler that throws stops the rest of that dispatch and
// is logged. Nested dispatches take other records, so the outer record stays intact.
// A record is cleared when it is taken from the pool, so a dispatch without parameters
// never hands on the previous event's values. Ids outside the slots are logged and ignored.
// Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "framework/Singleton.h"
#include "framework/core/DateTime.h"
#include "framework/core/Delegate.h"
#include "framework/core/GameType.h"

namespace Orvo {
class CutoutConfig;
}

enum class enUIEventID : int {
  None = 0,
  UI_Game_Reset,
  UI_Game_Hint,
  UI_Game_Undo,
  UI_Game_Completed,
  UI_Set_GameHitButtonInteractable,
  UI_Set_UndoButtonInteractable,
  UI_Game_Skip,
  UI_OnLoad_GameScene,
  UI_Skip_NewbieGuide,
  UI_Disable_GameViewButtons,
  UI_Enable_GameViewUndoButton,
  UI_Close_Shop,
  Data_PlayerExp_Changed,
  Data_PlayerExp_ChangeLog,
  Data_PlayerCoin_Changed,
  Data_PlayerStar_Changed,
  Data_PlayerLevel_Changed,
  Data_HalfOverTime_Changed,
  Data_UnLockNewGame,
  UI_Refresh_UnLockGame,
  UI_Refresh_UnLockDailyMatch,
  Time_SingleGamePlayTime,
  Time_GamePlayTime,
  TASK_GAME_TIME_UPDATE,
  TASK_GAME_VIDEO_UPDATE,
  TASK_NEW_REWARD,
  TASK_NEXT_REWARD_ITEM,
  UI_UPDATE_CUTOUT,
  UI_PAUSE_RED_DOT,
  Data_UnLockSection,
  UI_Enable_GameViewButtons,
  MAX_Tag,
};

const char* ToString(enUIEventID id);

struct stUIEventParams {
  bool isGameScene = false;
  int32_t int_param1 = 0;
  int32_t int_param2 = 0;
  int64_t long_param1 = 0;
  int64_t long_param2 = 0;
  DateTime dateTime_param1;
  DateTime dateTime_param2;
  std::string str_gameType;
  bool bool_param1 = false;
  float float_param1 = 0;
  GameType gameType = GameType::FLOW;
  ::enCoinChangeType enCoinChangeType = ::enCoinChangeType::compensation;
  engine::Color color_param1{0, 0, 0, 0};
  const Orvo::CutoutConfig* cutoutConfig_param1 = nullptr;
};

class OUIEvent {
 public:
  enUIEventID m_eventID = enUIEventID::None;
  stUIEventParams m_eventParams;
  bool m_inUse = false;
  void Clear() {
    m_eventID = enUIEventID::None;
    m_inUse = false;
  }
};

class OUIEventManager : public Orvo::Singleton<OUIEventManager> {
 public:
  using OnUIEventHandler = Orvo::Delegate<void(OUIEvent&)>;
  static constexpr int kSlots = static_cast<int>(enUIEventID::MAX_Tag);

  void AddUIEventListener(enUIEventID id, const OnUIEventHandler& handler);
  void RemoveUIEventListener(enUIEventID id, const OnUIEventHandler& handler);
  bool HasUIEventListener(enUIEventID id) const;
  void DispatchUIEvent(enUIEventID id);
  void DispatchUIEvent(enUIEventID id, const stUIEventParams& par);
  void DispatchUIEvent(OUIEvent& uiEvent);
  // The first free record, cleared; a new one when every record is in use.
  OUIEvent& GetUIEvent();
  size_t poolSize() const { return m_uiEvents.size(); }
  // Drops every handler and record (a fresh bus for tests).
  void ResetForTests();

 private:
  friend class Orvo::Singleton<OUIEventManager>;
  OUIEventManager() = default;
  static bool ValidId(enUIEventID id, const char* what);
  std::array<std::optional<Orvo::MulticastDelegate<void(OUIEvent&)>>, kSlots> m_uiEventHandlerMap;
  std::vector<std::unique_ptr<OUIEvent>> m_uiEvents;
};

class OUIEventHelper {
 public:
  using Handler = OUIEventManager::OnUIEventHandler;
  static void AddUIEventListener(enUIEventID id, const Handler& h) { OUIEventManager::Instance()->AddUIEventListener(id, h); }
  static void RemoveUIEventListener(enUIEventID id, const Handler& h) { OUIEventManager::Instance()->RemoveUIEventListener(id, h); }
  static void AddHintListener(const Handler& h) { AddUIEventListener(enUIEventID::UI_Game_Hint, h); }
  static void RemoveHintListener(const Handler& h) { RemoveUIEventListener(enUIEventID::UI_Game_Hint, h); }
  static void AddResetListener(const Handler& h) { AddUIEventListener(enUIEventID::UI_Game_Reset, h); }
  static void RemoveResetListener(const Handler& h) { RemoveUIEventListener(enUIEventID::UI_Game_Reset, h); }
  static void AddSkipGuideListener(const Handler& h) { AddUIEventListener(enUIEventID::UI_Skip_NewbieGuide, h); }
  static void RemoveSkipGuideListener(const Handler& h) { RemoveUIEventListener(enUIEventID::UI_Skip_NewbieGuide, h); }
  static void AddUndoListener(const Handler& h) { AddUIEventListener(enUIEventID::UI_Game_Undo, h); }
  static void RemoveUndoListener(const Handler& h) { RemoveUIEventListener(enUIEventID::UI_Game_Undo, h); }
  static void DisableGameViewButtons() { DispatchUIEvent(enUIEventID::UI_Disable_GameViewButtons); }
  static void SetGameHintButtonEnable(bool isEnable);
  // After `delay` seconds of game time, dispatches UI_Enable_GameViewUndoButton.
  static void ShowGameUndoButton(float delay);
  static void DispatchUIEvent(enUIEventID id) { OUIEventManager::Instance()->DispatchUIEvent(id); }
};
