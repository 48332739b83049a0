// Orvo::BaseLevelPreviewController: the panel of the level authoring scenes that walks
// through a level store (ILevelDataHelper): shows "Level:{0}/{1}", jumps with a drop-down,
// steps back and forth, deletes, moves, resets the current level, forwards hint, undo and
// back to its owner, and shows short toasts.
//
// Contract:
// - Start schedules InitLevel 0.1 s later (game time) so the owner can set levelDataHelper
//   and the callbacks first, and listens to quickDropdown. InitLevel shows the last level
//   (index count - 1; -1 for an empty store).
// - UpdateLevel is the one refresh: hides the toast, calls levelDataChangeEvent(currentLevel)
//   and rewrites the level text and the drop-down (options "1".."count", rebuilt when the
//   count changed; the current option selected without a second refresh). An empty store
//   shows "Level:0/0" and clears both drop-downs.
// - PreviewLevel / NextLevel move by one within the list, else nothing. DeleteCurrentLevel
//   deletes the shown record (the store saves) and shows the record that moved into its
//   place, or the new last one. ResetLevel refreshes. ShowLevelHint, LevelUndo, Back call
//   their callbacks when set.
// - LevelOrderSetting opens the move panel (cloned once from levelOrderSettingTemplate under
//   the panel, then shown and hidden) with the level options and the current one selected;
//   confirming swaps the current record with the chosen position in the store and shows
//   that position; cancelling hides the panel.
// - ShowToast(text) shows textToast and hides it 1.5 s later (game time); every toast starts
//   its own timer, so an earlier toast's timer also hides a later toast.
// - Without a store the panel behaves as over an empty one.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "data/levels/BaseLevelDataHelper.h"
#include "data/preview/LevelOrderSetting.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace Orvo {

class BaseLevelPreviewController : public engine::Component {
 public:
  static constexpr double kInitDelay = 0.1;
  static constexpr double kToastSeconds = 1.5;

  // Template fields.
  engine::Ref<engine::ui::Text> textLevel;
  engine::Ref<engine::ui::Text> textToast;
  engine::Ref<engine::ui::Dropdown> quickDropdown;
  engine::Ref<engine::GameObject> levelOrderSettingTemplate;
  engine::Ref<engine::ui::Button> btnPreview, btnNext, btnDelete, btnReset, btnHint, btnOrder, btnBack, btnUndo;

  // Set by the owner (the store must outlive the panel or be cleared first).
  ILevelDataHelper* levelDataHelper = nullptr;
  std::function<void()> backEvent;
  std::function<void()> levelHintEvent;
  std::function<void()> levelUndoEvent;
  std::function<void(int)> levelDataChangeEvent;

  // Buttons.
  void PreviewLevel();
  void NextLevel();
  void DeleteCurrentLevel();
  void ResetLevel();
  void ShowLevelHint();
  void LevelOrderSetting();
  void Back();
  void LevelUndo();

  void ShowToast(const std::string& text);

  int currentLevelIndex() const { return currentLevel; }
  const std::vector<std::string>& levelOptions() const { return levelList; }
  engine::GameObject* settingPanelObject() const { return settingPanel.get(); }
  Orvo::LevelOrderSetting* orderSetting() const { return levelOrderSetting.get(); }

  static void Describe(engine::TypeBuilder<BaseLevelPreviewController>& t);

 protected:
  void Awake() override;
  void Start() override;

  void InitLevel();
  void UpdateLevel();
  void UpdateLevelText();
  void QuickChangeLevel(int value);
  void CloseSetting();
  void ChangeLevelOrder();
  void LevelOrderChanged(int value);
  int LevelCount() const { return levelDataHelper ? levelDataHelper->GetLevelCount() : 0; }

  engine::Ref<engine::GameObject> settingPanel;
  engine::Ref<Orvo::LevelOrderSetting> levelOrderSetting;
  int currentLevel = -1;
  std::vector<std::string> levelList;
};

}  // namespace Orvo
