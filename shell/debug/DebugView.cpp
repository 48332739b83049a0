/*
 * Runs the debug panel and its controls. Awake either destroys the whole panel outside a test
 * client or binds the controls, then Start fills them with the current state. Handlers that change
 * or send data ask Allowed first, on top of the check in Awake. Dragging works from an offset
 * taken at the drag's start and reused at each move. The cached application scale factor is kept
 * here as well.
 */
#include "shell/debug/DebugView.h"

#include "data/prefs/JsonHelper.h"
#include "data/prefs/OPrefs.h"
#include "data/save/GameData.h"
#include "data/save/PlayerData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Platform.h"
#include "engine/ui/UiSystem.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "framework/util/GameUtil.h"
#include "services/report/ReportError.h"
#include "shell/dialogs/DialogLogic.h"

namespace {
// Climbs to the topmost ancestor, so destroying the result removes the whole tree the panel hangs
// in; null gives null.
engine::GameObject* RootOf(engine::GameObject* go) {
  while (go && go->parent()) go = go->parent();
  return go;
}
}  // namespace

// The client is checked at each read, so the flag alone never opens the levels.
bool DebugView::OpenAllLevelsActive() { return ClientVersion::IsTestClient() && OpenAllLevels; }

// The action is only wording for the log; every action gets the same answer.
bool DebugView::Allowed(const char* action) {
  if (ClientVersion::IsTestClient()) return true;
  LogUtil::LogError(std::string("DebugView: ") + action + " refused outside a test client");
  return false;
}

void DebugView::Describe(engine::TypeBuilder<DebugView>& t) {
  // Only fields filled from outside are listed; dragPanelRT and offset are worked out while
  // running.
  t.Field("panel", &DebugView::panel)
      .Field("textDebug", &DebugView::textDebug)
      .Field("textServer", &DebugView::textServer)
      .Field("textVersion", &DebugView::textVersion)
      .Field("inputFieldDid", &DebugView::inputFieldDid)
      .Field("mDropdown", &DebugView::mDropdown)
      .Field("btnAddCoin", &DebugView::btnAddCoin)
      .Field("btnUpload", &DebugView::btnUpload)
      .Field("btnClose", &DebugView::btnClose);
}

void DebugView::Awake() {
  if (!ClientVersion::IsTestClient()) {
    // A release run never keeps the panel: nothing on it can be reached.
    OpenAllLevels = false;
    engine::GameObject::Destroy(RootOf(gameObject()));
    return;
  }
  // This toggle is found by its path, not by a field. If the object or its Toggle is missing, it
  // is left unbound without a log entry.
  if (engine::GameObject* toggleObject = gameObject()->Find(kToggleOpenTestLevelPath))
    if (auto* toggle = toggleObject->GetComponent<engine::ui::Toggle>())
      toggle->onValueChanged.AddListener([this](bool on) { OnTestOpenLevelChanged(on); });
  if (mDropdown) mDropdown->onValueChanged.AddListener([this](int) { OnBannerSizeDropdownChanged(); });
  if (btnAddCoin) btnAddCoin->onClick.AddListener([this] { AddCoin(); });
  if (btnUpload) btnUpload->onClick.AddListener([this] { OnBtnUploadGameDataClicked(); });
  if (btnClose) btnClose->onClick.AddListener([this] { OnClose(); });
}

void DebugView::Start() {
  // Checked again here, so Start does not depend on when the destruction asked for in Awake takes
  // effect.
  if (!ClientVersion::IsTestClient()) return;
  engine::GameObject* root = panel ? panel.get() : gameObject();
  dragPanelRT = &root->transform();
  if (textVersion) textVersion->text = GameUtil::Format("版本号:{0}", NewFeaturesLogic::kAppVersion);
  if (inputFieldDid)
    inputFieldDid->SetTextWithoutNotify(engine::Platform::initialized() ? engine::Platform::deviceId()
                                                                        : std::string());
  // The listeners are already bound by now, so the state is set without notifying; otherwise
  // showing it would run the change handlers. OpenAllLevels is static, so a panel opened later in
  // the same run shows the earlier choice.
  if (engine::GameObject* toggleObject = gameObject()->Find(kToggleOpenTestLevelPath))
    if (auto* toggle = toggleObject->GetComponent<engine::ui::Toggle>())
      toggle->SetIsOnWithoutNotify(OpenAllLevels);
  if (mDropdown) mDropdown->SetValueWithoutNotify(OPrefs::GetValue<int32_t>(KEY_BANNER_SIZE, 0));
}

void DebugView::SetTestServer(bool testServer) {
  if (textServer) textServer->text = GameUtil::Format("测试服:{0}", testServer);
}

void DebugView::SetDevMode(bool devMode) {
  if (textDebug) textDebug->text = GameUtil::Format("测试版:{0}", devMode);
}

void DebugView::OnTestOpenLevelChanged(bool value) {
  if (!Allowed("open all levels")) return;
  OpenAllLevels = value;
}

void DebugView::OnBannerSizeDropdownChanged() {
  if (!Allowed("banner size") || !mDropdown) return;
  OPrefs::SetValue<int32_t>(KEY_BANNER_SIZE, mDropdown->value());
}

void DebugView::AddCoin() {
  if (!Allowed("add coins")) return;
  GameData::GetPlayerData()->AddCoin(1000, enCoinChangeType::video, true, 0);
}

void DebugView::OnBtnUploadGameDataClicked() {
  if (!Allowed("upload of the save data")) return;
  // Serialised once, so the report and the log carry the same text.
  const std::string json = JsonHelper::SerializeObject(*GameData::Instance());
  ReportError::Instance()->Report("UserGameData:" + json);
  LogUtil::LogError(json);
}

void DebugView::OnClose() { engine::GameObject::Destroy(RootOf(panel ? panel.get() : gameObject())); }

// The object under the pointer must exist and have a rect, but the point itself is measured on the
// panel's rectangle. On false, world is left unwritten and must not be used.
bool DebugView::PointerOnPanel(const engine::ui::PointerEventData& e, engine::Vec3& world) const {
  if (!dragPanelRT || !e.pointerEnter) return false;
  if (!e.pointerEnter->transform().isRect()) return false;
  engine::Vec2 local;
  if (!engine::ui::ScreenPointToLocalPointInRectangle(dragPanelRT->gameObject(), e.position, &local))
    return false;
  // Points map in two dimensions, so the depth is taken from the panel itself.
  const engine::Vec2 w = dragPanelRT->TransformPoint(local);
  world = {w.x, w.y, dragPanelRT->position().z};
  return true;
}

void DebugView::SetDraggedPosition(const engine::ui::PointerEventData& e) {
  engine::Vec3 world;
  if (!PointerOnPanel(e, world)) return;
  dragPanelRT->SetPosition({world.x + offset.x, world.y + offset.y, world.z + offset.z});
  // PointerOnPanel has succeeded, so pointerEnter is not null here.
  const float under = e.pointerEnter->transform().rotationZ();
  const engine::Transform* parent = dragPanelRT->parent();
  // Takes off the parent's rotation to get a local angle: 30 degrees under the pointer with a
  // parent at 10 gives a local 20, so the panel appears at 30.
  dragPanelRT->SetLocalRotationZ(under - (parent ? parent->rotationZ() : 0.f));
}

void DebugView::OnBeginDrag(engine::ui::PointerEventData& e) {
  if (!dragPanelRT) return;
  engine::Vec3 world;
  // The offset is taken before the panel is placed, so the panel does not jump to the pointer. A
  // panel at (100, 50) grabbed at (90, 45) keeps (10, 5), and moving the pointer to (120, 60) puts
  // it at (130, 65). If the pointer maps to no point, the offset of the previous drag stays.
  if (PointerOnPanel(e, world)) {
    const engine::Vec3 p = dragPanelRT->position();
    offset = {p.x - world.x, p.y - world.y, p.z - world.z};
  }
  SetDraggedPosition(e);
}

void DebugView::OnDrag(engine::ui::PointerEventData& e) { SetDraggedPosition(e); }

float GameDefine::AppScaleFactor() {
  // -1 marks a factor not computed yet; ResetForTests puts it back, so the next read computes it
  // afresh.
  if (_AppScaleFactor == -1) _AppScaleFactor = GameUtil::GetScaleFactor();
  return _AppScaleFactor;
}
