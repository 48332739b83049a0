// The colour-ordering level editor (scene "BlendokuGenerator"): BlendokuGeneratorController
// runs the steps, ItemController is one grid cell, ChooseColor the colour chooser.
//
// Contract:
// - Steps: One (select cells) -> Two (level type, twin pairs for clone) -> Three (colours at
//   run ends; the gradient fill colours the rest) -> Four (cells shown at the start) -> save.
//   Each failed step shows its message and stays. New level and reset start at One; reset
//   keeps the level number, so saving replaces that level.
// - The level file is levelFilePath ("leveldata.txt" in the working directory): one level
//   line per level. It is read once when the scene starts, every non-empty line that reads
//   as a level; a line that does not read is logged, counted in a toast and kept as it
//   stands (unreadLines: its text and the number of levels before it), so the save writes
//   it back at its place. The file is rewritten whole on each save through a temporary file
//   that replaces it, so a failed write keeps the old file.
// - Browsing shows the saved levels one by one, coloured, with their shown marks.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuItemManager.h"
#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuLevel.h"

namespace engine::ui {
class Dropdown;
class Slider;
}  // namespace engine::ui

enum class Step : int { None = 0, One = 1, Two = 2, Three = 3, Four = 4, Five = 5, Six = 6 };

class ItemController : public engine::Component, public Blendoku::EditorCell {
 public:
  std::function<void(int)> selectedCallback, cloneCallback;
  std::function<bool(int)> isSelectedColorValidate;
  engine::Color defalutColor{0.9f, 0.906f, 0.914f, 1};
  engine::Ref<engine::ui::Image> image, bgImage, lockImage;

  void Init();
  void setSelectedCallBack(std::function<void(int)> c) { selectedCallback = std::move(c); }
  void setCloneCallBack(std::function<void(int)> c) { cloneCallback = std::move(c); }
  void setSelectedColorValidate(std::function<bool(int)> f) { isSelectedColorValidate = std::move(f); }
  void onClick();
  // The chooser's OK: the author's colour for this cell.
  void OnColorChosen(const Blendoku::Rgba& c);

  static void Describe(engine::TypeBuilder<ItemController>& t);

 protected:
  void Awake() override;
  void OnColor() override;
  void OnClone(const Blendoku::Rgba& markColor) override;
  void OnDefaultShow() override;
  void OnSelected() override;
};

class ChooseColor : public engine::Component {
 public:
  static inline engine::Ref<ChooseColor> instance;
  engine::Ref<engine::ui::Slider> red, green, blue;
  engine::Ref<engine::ui::Image> preview;
  engine::Ref<engine::GameObject> okBtn, cancelBtn;
  Blendoku::Rgba selectColor{1, 1, 1, 1};
  std::function<void(const Blendoku::Rgba&)> callback;

  void Show(std::function<void(const Blendoku::Rgba&)> cb, const Blendoku::Rgba& defaultColor);
  void SetPickerColor(const Blendoku::Rgba& c);
  void OnOkClick();
  void OnCancelClick() { Hide(); }
  void Hide();

  static void Describe(engine::TypeBuilder<ChooseColor>& t);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override {
    if (instance.get() == this) instance.reset();
  }

 private:
  void FollowPicker();
};

class BlendokuGeneratorController : public engine::Component {
 public:
  static inline Step currentStep = Step::None;
  // Where levels are kept; tests point it elsewhere.
  static inline std::string levelFilePath = "leveldata.txt";

  engine::Ref<engine::GameObject> cellArea, typeObject, levelControl;
  std::string cellItemPrefab = "View/Blendoku/EditorCell";
  engine::Ref<engine::ui::Dropdown> cellDropdown, typeDropdown;
  engine::Ref<engine::ui::Text> stepDesc, nextText;
  engine::Ref<engine::GameObject> generatorBtn, resetBtn, nextBtn, prevBtn, prevLevelBtn, nextLevelBtn;
  int cellCount = 5;
  int gameType = 0;
  std::vector<Blendoku::LevelData> levelDataList;
  // Lines of the level file that do not read as a level: (levels before it, text).
  std::vector<std::pair<size_t, std::string>> unreadLines;
  int CurrentLevelNum = 0;
  Blendoku::BlendokuItemManager _blendokuItemManager;

  void onGeneratorClick();
  void onResetClick();
  void onNextClick() { doNext(); }
  void onPrevClick() {}
  void OnPrevLevelClick();
  void OnNextLevelClick();
  void OnCellSizeChanged(int value);
  void OnTypeChanged(int value);
  void doNext();
  void ReadLevelData();
  bool WriteLevelData();
  void ShowLevelData();
  void GeneratorItems();
  void removeAllItem();
  ItemController* CellAt(int index) const;

  static void Describe(engine::TypeBuilder<BlendokuGeneratorController>& t);

 protected:
  void Start() override;

 private:
  void Init();
  void InitData();
  std::vector<engine::Ref<ItemController>> cells_;
};

void RegisterBlendokuEditorComponents();
