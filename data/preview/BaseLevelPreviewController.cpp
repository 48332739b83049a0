/*
 * Walks through a level store with one index, currentLevel, which the buttons, the quick drop-down
 * and the order panel share. An action that moves the index or changes the store ends in
 * UpdateLevel, which first tells the owner and then rewrites the label and drop-down from the
 * store's count. Hint, undo and back change nothing here and only reach the owner's callbacks. The
 * order panel is created on first use and reports its result through its own events.
 */
#include "data/preview/BaseLevelPreviewController.h"

#include "engine/scene/Template.h"
#include "engine/time/Timers.h"
#include "framework/LogUtil.h"
#include "framework/util/GameUtil.h"

namespace Orvo {

void BaseLevelPreviewController::Describe(engine::TypeBuilder<BaseLevelPreviewController>& t) {
  using C = BaseLevelPreviewController;
  // Each of these references may stay empty: the code tests it before use, so a scene can leave
  // out controls it does not need.
  t.Field("textLevel", &C::textLevel)
      .Field("textToast", &C::textToast)
      .Field("quickDropdown", &C::quickDropdown)
      .Field("levelOrderSettingTemplate", &C::levelOrderSettingTemplate)
      .Field("btnPreview", &C::btnPreview)
      .Field("btnNext", &C::btnNext)
      .Field("btnDelete", &C::btnDelete)
      .Field("btnReset", &C::btnReset)
      .Field("btnHint", &C::btnHint)
      .Field("btnOrder", &C::btnOrder)
      .Field("btnBack", &C::btnBack)
      .Field("btnUndo", &C::btnUndo);
}

void BaseLevelPreviewController::Awake() {
  using C = BaseLevelPreviewController;
  // Skips a button that is not set; the member pointer lets one lambda serve all the actions.
  auto bind = [this](const engine::Ref<engine::ui::Button>& b, void (BaseLevelPreviewController::*action)()) {
    if (b) b->onClick.AddListener([this, action] { (this->*action)(); });
  };
  bind(btnPreview, &C::PreviewLevel);
  bind(btnNext, &C::NextLevel);
  bind(btnDelete, &C::DeleteCurrentLevel);
  bind(btnReset, &C::ResetLevel);
  bind(btnHint, &C::ShowLevelHint);
  bind(btnOrder, &C::LevelOrderSetting);
  bind(btnBack, &C::Back);
  bind(btnUndo, &C::LevelUndo);
}

void BaseLevelPreviewController::Start() {
  engine::Timers::After(kInitDelay, [this] { InitLevel(); }, engine::TimeKind::Game, this);
  if (quickDropdown) quickDropdown->onValueChanged.AddListener([this](int value) { QuickChangeLevel(value); });
}

void BaseLevelPreviewController::InitLevel() {
  // Five levels give index 4; an empty or unset store gives -1, which UpdateLevelText shows as
  // "Level:0/0".
  currentLevel = LevelCount() - 1;
  UpdateLevel();
}

void BaseLevelPreviewController::UpdateLevel() {
  if (textToast) textToast->gameObject()->SetActive(false);
  // Runs before the text is rewritten, so if the owner changes the store here, UpdateLevelText
  // reads the new count.
  if (levelDataChangeEvent) levelDataChangeEvent(currentLevel);
  UpdateLevelText();
}

void BaseLevelPreviewController::UpdateLevelText() {
  const int count = LevelCount();
  if (count <= 0) {
    if (textLevel) textLevel->text = GameUtil::Format("Level:{0}/{1}", 0, 0);
    // The option texts go too, so a store refilled to the same count gets its options back.
    levelList.clear();
    if (quickDropdown) {
      quickDropdown->options.clear();
      quickDropdown->SetValueWithoutNotify(0);
      quickDropdown->RefreshShownValue();
    }
    if (levelOrderSetting && levelOrderSetting->orderDropdown) {
      levelOrderSetting->orderDropdown->options.clear();
      levelOrderSetting->orderDropdown->SetValueWithoutNotify(0);
      levelOrderSetting->orderDropdown->RefreshShownValue();
    }
    return;
  }
  // The index counts from 0 and the label from 1: index 2 of 5 levels reads "Level:3/5".
  if (textLevel) textLevel->text = GameUtil::Format("Level:{0}/{1}", currentLevel + 1, count);
  // Options are plain position numbers, so a swap leaves them valid and only a different count,
  // such as 5 becoming 4, needs a rebuild.
  if (static_cast<int>(levelList.size()) != count) {
    levelList.clear();
    for (int i = 1; i <= count; ++i) levelList.push_back(std::to_string(i));
    if (quickDropdown) quickDropdown->options = levelList;
  }
  if (quickDropdown) {
    // Notifies QuickChangeLevel, which ignores the level already shown.
    quickDropdown->SetValue(currentLevel);
    quickDropdown->RefreshShownValue();
  }
}

void BaseLevelPreviewController::QuickChangeLevel(int value) {
  if (value == currentLevel) return;
  // The options date from the last refresh, so the choice is checked against the store's present
  // count.
  if (value < 0 || value >= LevelCount()) return;
  currentLevel = value;
  UpdateLevel();
}

void BaseLevelPreviewController::PreviewLevel() {
  // Stops at the first level and also covers -1, the index of an empty store.
  if (currentLevel <= 0) return;
  --currentLevel;
  UpdateLevel();
}

void BaseLevelPreviewController::NextLevel() {
  if (currentLevel + 1 >= LevelCount()) return;
  ++currentLevel;
  UpdateLevel();
}

void BaseLevelPreviewController::DeleteCurrentLevel() {
  const int count = LevelCount();
  if (count <= 0 || currentLevel < 0 || currentLevel >= count) return;
  levelDataHelper->DeleteLevel(currentLevel);
  // Uses the count from before the deletion. With 5 levels, deleting index 4 moves to 3, while
  // deleting index 2 stays at 2, now the former index 3. Deleting the only level gives -1.
  if (currentLevel == count - 1) currentLevel = count - 2;
  UpdateLevel();
}

// The index stays the same, but the owner's levelDataChangeEvent runs again and can set the level
// up afresh.
void BaseLevelPreviewController::ResetLevel() { UpdateLevel(); }

void BaseLevelPreviewController::ShowLevelHint() {
  // Calling an empty std::function throws, so a callback the owner did not set is skipped.
  if (levelHintEvent) levelHintEvent();
}

void BaseLevelPreviewController::LevelUndo() {
  if (levelUndoEvent) levelUndoEvent();
}

void BaseLevelPreviewController::Back() {
  if (backEvent) backEvent();
}

void BaseLevelPreviewController::LevelOrderSetting() {
  // When the template is missing or cloning fails, settingPanel stays empty and the next press
  // tries again.
  if (!settingPanel) {
    if (!levelOrderSettingTemplate) {
      LogUtil::LogError("BaseLevelPreviewController: no move panel template", this);
      return;
    }
    engine::GameObject* panel = engine::Template::Clone(levelOrderSettingTemplate.get(), gameObject(), false);
    if (!panel) return;
    settingPanel = engine::Ref<engine::GameObject>(panel);
    levelOrderSetting = engine::Ref<Orvo::LevelOrderSetting>(panel->GetComponent<Orvo::LevelOrderSetting>());
    if (!levelOrderSetting) {
      LogUtil::LogError("BaseLevelPreviewController: the move panel has no LevelOrderSetting", this);
      return;
    }
    // Added only when the panel is created, so reopening it does not pile up listeners.
    levelOrderSetting->onCancelEvent.AddListener([this] { CloseSetting(); });
    levelOrderSetting->onPositiveEvent.AddListener([this] { ChangeLevelOrder(); });
  }
  settingPanel->SetActive(true);
  if (levelOrderSetting && levelOrderSetting->orderDropdown) {
    auto& d = *levelOrderSetting->orderDropdown;
    // Copied at each opening, because levelList may have been rebuilt since the last one.
    d.options = levelList;
    d.SetValueWithoutNotify(currentLevel);
    d.RefreshShownValue();
  }
}

void BaseLevelPreviewController::CloseSetting() {
  // Only hides the panel; the clone and its listeners are kept for the next opening.
  if (settingPanel) settingPanel->SetActive(false);
}

void BaseLevelPreviewController::ChangeLevelOrder() {
  CloseSetting();
  // The choice is read only on confirmation. Closing first does no harm, since the panel is
  // deactivated and not destroyed.
  if (levelOrderSetting && levelOrderSetting->orderDropdown) LevelOrderChanged(levelOrderSetting->orderDropdown->value());
}

void BaseLevelPreviewController::LevelOrderChanged(int value) {
  const int count = LevelCount();
  // A choice made over an empty or changed list is ignored rather than swapping nothing.
  if (value == currentLevel || value < 0 || value >= count || currentLevel < 0 || currentLevel >= count) return;
  // The index follows the record: moving from 1 to 3 exchanges those two records, and index 3 then
  // shows the one that was at 1.
  levelDataHelper->ChangeLevelOrder(currentLevel, value);
  currentLevel = value;
  UpdateLevel();
}

// UpdateLevel hides the toast, so a message about a change has to be shown after the refresh.
void BaseLevelPreviewController::ShowToast(const std::string& text) {
  if (!textToast) return;
  textToast->text = text;
  textToast->gameObject()->SetActive(true);
  // The timer's callback carries its own reference and tests it on firing, so it does not read the
  // controller's field.
  engine::Ref<engine::ui::Text> toast = textToast;
  engine::Timers::After(
      kToastSeconds,
      [toast] {
        if (toast) toast->gameObject()->SetActive(false);
      },
      engine::TimeKind::Game, this);
}

}  // namespace Orvo
