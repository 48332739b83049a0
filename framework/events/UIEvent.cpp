/*
 * Delivers UI events through an array of optional multicast delegates indexed by event id. The id
 * overloads of DispatchUIEvent check the id, take a record from the pool, fill it and hand it to
 * the record overload, which marks it in use, calls a copy of the handlers and frees it again. The
 * record is reused afterwards, so a handler must copy whatever it wants to keep.
 */
#include "framework/events/UIEvent.h"

#include <exception>

#include "engine/time/Timers.h"
#include "framework/LogUtil.h"

namespace {
// Indexed by the enum's value, so the order must match enUIEventID entry for entry:
// UI_OnLoad_GameScene is 8 and kNames[8] is its name.
constexpr const char* kNames[] = {
    "None", "UI_Game_Reset", "UI_Game_Hint", "UI_Game_Undo", "UI_Game_Completed",
    "UI_Set_GameHitButtonInteractable", "UI_Set_UndoButtonInteractable", "UI_Game_Skip", "UI_OnLoad_GameScene",
    "UI_Skip_NewbieGuide", "UI_Disable_GameViewButtons", "UI_Enable_GameViewUndoButton", "UI_Close_Shop",
    "Data_PlayerExp_Changed", "Data_PlayerExp_ChangeLog", "Data_PlayerCoin_Changed", "Data_PlayerStar_Changed",
    "Data_PlayerLevel_Changed", "Data_HalfOverTime_Changed", "Data_UnLockNewGame", "UI_Refresh_UnLockGame",
    "UI_Refresh_UnLockDailyMatch", "Time_SingleGamePlayTime", "Time_GamePlayTime", "TASK_GAME_TIME_UPDATE",
    "TASK_GAME_VIDEO_UPDATE", "TASK_NEW_REWARD", "TASK_NEXT_REWARD_ITEM", "UI_UPDATE_CUTOUT", "UI_PAUSE_RED_DOT",
    "Data_UnLockSection", "UI_Enable_GameViewButtons", "MAX_Tag"};
}  // namespace

const char* ToString(enUIEventID id) {
  int i = static_cast<int>(id);
  // MAX_Tag, 32, has a name here, hence the inclusive bound; ValidId refuses it because the slots
  // end at 31.
  return i >= 0 && i <= static_cast<int>(enUIEventID::MAX_Tag) ? kNames[i] : "?";
}

bool OUIEventManager::ValidId(enUIEventID id, const char* what) {
  int i = static_cast<int>(id);
  if (i >= 0 && i < kSlots) return true;
  LogUtil::LogError(std::string(what) + ": event id out of range: " + std::to_string(i));
  return false;
}

void OUIEventManager::AddUIEventListener(enUIEventID id, const OnUIEventHandler& handler) {
  if (!ValidId(id, "AddUIEventListener")) return;
  auto& slot = m_uiEventHandlerMap[static_cast<size_t>(id)];
  if (!slot)
    slot.emplace();
  else
    slot->Remove(handler);
  slot->Add(handler);
}

void OUIEventManager::RemoveUIEventListener(enUIEventID id, const OnUIEventHandler& handler) {
  if (!ValidId(id, "RemoveUIEventListener")) return;
  auto& slot = m_uiEventHandlerMap[static_cast<size_t>(id)];
  if (slot) slot->Remove(handler);
}

bool OUIEventManager::HasUIEventListener(enUIEventID id) const {
  int i = static_cast<int>(id);
  return i >= 0 && i < kSlots && m_uiEventHandlerMap[static_cast<size_t>(i)].has_value();
}

// Taking a record does not reserve it; the record overload of DispatchUIEvent does, so two calls
// without a dispatch between them return the same record.
OUIEvent& OUIEventManager::GetUIEvent() {
  for (auto& e : m_uiEvents)
    if (!e->m_inUse) {
      e->m_eventID = enUIEventID::None;
      e->m_eventParams = {};
      return *e;
    }
  // Records are held by pointer, so growing the vector in a nested dispatch does not move the one
  // an outer dispatch still refers to.
  m_uiEvents.push_back(std::make_unique<OUIEvent>());
  return *m_uiEvents.back();
}

void OUIEventManager::DispatchUIEvent(enUIEventID id) {
  if (!ValidId(id, "DispatchUIEvent")) return;
  OUIEvent& e = GetUIEvent();
  e.m_eventID = id;
  DispatchUIEvent(e);
}

void OUIEventManager::DispatchUIEvent(enUIEventID id, const stUIEventParams& par) {
  if (!ValidId(id, "DispatchUIEvent")) return;
  OUIEvent& e = GetUIEvent();
  e.m_eventID = id;
  e.m_eventParams = par;
  DispatchUIEvent(e);
}

void OUIEventManager::DispatchUIEvent(OUIEvent& e) {
  e.m_inUse = true;
  int i = static_cast<int>(e.m_eventID);
  if (i >= 0 && i < kSlots && m_uiEventHandlerMap[static_cast<size_t>(i)]) {
    // Copy: handlers may add or remove handlers of this id while it runs.
    auto handlers = *m_uiEventHandlerMap[static_cast<size_t>(i)];
    // Nothing may escape here, or the release below would be skipped and the record would stay in
    // use for good.
    try {
      handlers.Invoke(e);
    } catch (const std::exception& ex) {
      LogUtil::LogError(std::string("dispatchUIEvent failure:") + ToString(e.m_eventID) + "    " + ex.what());
    } catch (...) {
      LogUtil::LogError(std::string("dispatchUIEvent failure:") + ToString(e.m_eventID) + "    unknown error");
    }
  } else if (i < 0 || i >= kSlots) {
    LogUtil::LogError("DispatchUIEvent: event id out of range: " + std::to_string(i));
  }
  e.m_eventID = enUIEventID::None;
  e.m_inUse = false;
}

// Call it outside a dispatch, since a running one writes to its record after the handlers return.
void OUIEventManager::ResetForTests() {
  for (auto& s : m_uiEventHandlerMap) s.reset();
  m_uiEvents.clear();
}

void OUIEventHelper::SetGameHintButtonEnable(bool isEnable) {
  stUIEventParams p;
  p.bool_param1 = isEnable;
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Set_GameHitButtonInteractable, p);
}

void OUIEventHelper::ShowGameUndoButton(float delay) {
  engine::Timers::After(delay, [] { DispatchUIEvent(enUIEventID::UI_Enable_GameViewUndoButton); });
}
