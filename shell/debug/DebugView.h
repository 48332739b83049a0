// Test panels and small helpers beside them.
//
// Contract:
// - DebugView: the draggable debug panel, made by the launcher in a test client only. In a
//   run that is not a test client the component destroys its own root object when it wakes
//   and every action refuses to act (logged), so "open all levels", the coin grant and the
//   save upload can never be reached from a release build. When it starts:
//   dragPanelRT = the panel's rect transform; textVersion = "版本号:{0}" with the app
//   version; inputFieldDid = the device id (selectable, so it can be copied); the toggle at
//   "Content/Panel/toggles/toggleOpenTestLevel" shows OpenAllLevels; mDropdown shows the
//   stored integer "KEY_BANNER_SIZE" (0 when absent). The controls are bound when it wakes:
//   that toggle, the drop-down, btnAddCoin, btnUpload and btnClose.
//   SetTestServer / SetDevMode write "测试服:{0}" / "测试版:{0}" with "True" or "False".
//   AddCoin grants 1000 coins (kind video, event at once); OnBtnUploadGameDataClicked
//   reports "UserGameData:" + the save root's JSON and logs the JSON (error level);
//   OnClose destroys the panel's root object. Dragging: at the start of a drag, offset =
//   panel position - the pointer's world point on the panel's rectangle; at the start and
//   at every move the panel goes to that point + offset and takes the rotation of the
//   object under the pointer; a pointer that maps to no point leaves the panel in place.
// - OpenAllLevels (static) is false at start and only a test client's panel sets it;
//   OpenAllLevelsActive() is what level selection asks (false outside a test client).
// - GameDefine::AppScaleFactor() computes GameUtil::GetScaleFactor() on its first read only.
// - ModelBase: an event table keyed by enumeration values of any enumeration type (the
//   type is part of the key); see the member comments.
// Main thread only.
#pragma once

#include <any>
#include <cstdint>
#include <map>
#include <typeindex>
#include <utility>

#include "engine/core/Math.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/core/Delegate.h"

class DebugView : public engine::Component,
                  public engine::ui::IBeginDragHandler,
                  public engine::ui::IDragHandler,
                  public engine::ui::IEndDragHandler {
 public:
  static constexpr const char* KEY_BANNER_SIZE = "KEY_BANNER_SIZE";
  static constexpr const char* kToggleOpenTestLevelPath = "Content/Panel/toggles/toggleOpenTestLevel";

  engine::Ref<engine::GameObject> panel;
  engine::Ref<engine::ui::Text> textDebug;
  engine::Ref<engine::ui::Text> textServer;
  engine::Ref<engine::ui::Text> textVersion;
  engine::Ref<engine::ui::InputField> inputFieldDid;
  engine::Transform* dragPanelRT = nullptr;
  engine::Vec3 offset{};
  static inline bool OpenAllLevels = false;
  engine::Ref<engine::ui::Dropdown> mDropdown;
  engine::Ref<engine::ui::Button> btnAddCoin;
  engine::Ref<engine::ui::Button> btnUpload;
  engine::Ref<engine::ui::Button> btnClose;

  // True only in a test client whose panel switched it on.
  static bool OpenAllLevelsActive();

  void SetTestServer(bool testServer);
  void SetDevMode(bool devMode);
  void OnTestOpenLevelChanged(bool value);
  void OnBannerSizeDropdownChanged();
  void AddCoin();
  void OnBtnUploadGameDataClicked();
  void OnClose();
  void OnBeginDrag(engine::ui::PointerEventData& e) override;
  void OnDrag(engine::ui::PointerEventData& e) override;
  void OnEndDrag(engine::ui::PointerEventData& e) override {}

  static void Describe(engine::TypeBuilder<DebugView>& t);

 protected:
  void Awake() override;
  void Start() override;

 private:
  static bool Allowed(const char* action);
  // The pointer's world point on the panel's rectangle; false when it maps to none.
  bool PointerOnPanel(const engine::ui::PointerEventData& e, engine::Vec3& world) const;
  void SetDraggedPosition(const engine::ui::PointerEventData& e);
};

class GameDefine {
 public:
  static float AppScaleFactor();
  static void ResetForTests() { _AppScaleFactor = -1; }
  static inline float _AppScaleFactor = -1;
};

class ModelBase {
 public:
  using Listener = Orvo::Delegate<void(const std::any&)>;

  virtual ~ModelBase() = default;

  // A new value gets the listener as its handler; otherwise the listener is removed from the
  // handler and appended again (held once, moved to the end of the call order).
  template <class E>
  void AddListener(E modelEvent, const Listener& listener) {
    auto& handler = _list[Key(modelEvent)];
    handler.Remove(listener);
    handler.Add(listener);
  }
  // Removes the listener; a value left without listeners leaves the table.
  template <class E>
  void RemoveListener(E modelEvent, const Listener& listener) {
    auto it = _list.find(Key(modelEvent));
    if (it == _list.end()) return;
    it->second.Remove(listener);
    if (it->second.empty()) _list.erase(it);
  }
  template <class E>
  void SendEvent(E modelEvent, const std::any& param) {
    auto it = _list.find(Key(modelEvent));
    if (it != _list.end()) it->second.Invoke(param);
  }
  template <class E>
  bool HasEvent(E modelEvent) const {
    return _list.count(Key(modelEvent)) > 0;
  }
  void ClearAllEventListener() { _list.clear(); }
  void Dispose() { ClearAllEventListener(); }

 private:
  using EventKey = std::pair<std::type_index, int64_t>;
  template <class E>
  static EventKey Key(E e) {
    static_assert(std::is_enum_v<E>, "ModelBase events are enumeration values");
    return {std::type_index(typeid(E)), static_cast<int64_t>(e)};
  }
  std::map<EventKey, Orvo::MulticastDelegate<void(const std::any&)>> _list;
};
