/*
 * Runs the level editor, in which a grid of cells is picked, typed, coloured and saved in steps.
 * The static currentStep is shared by the controller and the cells and decides what a click on a
 * cell does. Cells report their index through callbacks to _blendokuItemManager, which holds the
 * grid's state, and get their colours from the one ChooseColor instance. doNext checks a step's
 * result before it moves on, and the last step writes the level file again. Building a grid sets
 * the step to None, so callers that want editing set it afterwards.
 */
#include "puzzles/colour_sliding_sudoku/colour/editor/BlendokuGeneratorController.h"

#include <algorithm>

#include "engine/platform/Files.h"
#include "engine/scene/Template.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Selectable.h"
#include "framework/LogUtil.h"
#include "shell/toast/Toast.h"

using Blendoku::Rgba;

namespace {

engine::Color ToEngine(const Rgba& c) { return engine::Color{c.r, c.g, c.b, c.a}; }
Rgba FromEngine(const engine::Color& c) { return Rgba{c.r, c.g, c.b, c.a}; }

// An object that is unset or has no Button is passed over, and its action is dropped.
void OnButton(const engine::Ref<engine::GameObject>& go, std::function<void()> fn) {
  if (go)
    if (auto* b = go->GetComponent<engine::ui::Button>()) b->onClick.AddListener(std::move(fn));
}

}  // namespace

// ---- ItemController ----

void ItemController::Describe(engine::TypeBuilder<ItemController>& t) {
  t.Field("image", &ItemController::image)
      .Field("bgImage", &ItemController::bgImage)
      .Field("lockImage", &ItemController::lockImage);
}

void ItemController::Awake() {
  Init();
  if (auto* b = gameObject()->GetComponent<engine::ui::Button>())
    b->onClick.AddListener([this] { onClick(); });
}

// Keeps the template's colour as the look of an unselected cell. Transparent black stands for no
// colour yet, and ChooseColor::Show tests for exactly that value.
void ItemController::Init() {
  if (image) defalutColor = image->color;
  selectdColor = Rgba{0, 0, 0, 0};
}

void ItemController::OnColor() {
  if (image) image->color = ToEngine(selectdColor);
}

// Called for a cell that is no longer a clone, this hides the mark again.
void ItemController::OnClone(const Rgba& markColor) {
  if (!bgImage) return;
  bgImage->color = ToEngine(markColor);
  bgImage->gameObject()->SetActive(isCloneItem);
}

void ItemController::OnDefaultShow() {
  if (lockImage) lockImage->gameObject()->SetActive(isDefalutShow);
}

void ItemController::OnSelected() {
  // A cell that already has its colour keeps it, whether selected or not.
  if (image && !isColorFilled) image->color = isSelect ? engine::Color::White() : defalutColor;
}

// The meaning of a click depends on the step; in None it does nothing, so a level that is only
// being viewed cannot be changed by clicks.
void ItemController::onClick() {
  switch (BlendokuGeneratorController::currentStep) {
    case Step::One:
      setSelected(!isSelect);
      break;
    case Step::Two:
      if (cloneCallback) cloneCallback(index);
      break;
    case Step::Three:
      // The cell must be selected and open for a colour. After that either the validator agrees,
      // or isManualSelection lets the cell through even when the validator says no.
      if (isSelect && isCanSelectColor &&
          ((isSelectedColorValidate && isSelectedColorValidate(index)) || isManualSelection)) {
        // The chooser can outlast the cell, for instance when the grid is rebuilt while it is
        // open; the reference tells the callback whether the cell is still there.
        engine::Ref<ItemController> self(this);
        if (ChooseColor* chooser = ChooseColor::instance.get())
          chooser->Show(
              [self](const Rgba& c) {
                if (self) self->OnColorChosen(c);
              },
              selectdColor);
      }
      break;
    case Step::Four:
      setDefaultShow(!isDefalutShow);
      break;
    default:
      break;
  }
}

// The colour is set before the callback runs, because the callback starts the manager's Fill at
// this index and the cell should hold its new colour by then.
void ItemController::OnColorChosen(const Rgba& c) {
  setColorCanChangeed(false);
  setManual(true);
  setColor(c);
  if (selectedCallback) selectedCallback(index);
}

// ---- ChooseColor ----

void ChooseColor::Describe(engine::TypeBuilder<ChooseColor>& t) {
  t.Field("red", &ChooseColor::red)
      .Field("green", &ChooseColor::green)
      .Field("blue", &ChooseColor::blue)
      .Field("preview", &ChooseColor::preview)
      .Field("okBtn", &ChooseColor::okBtn)
      .Field("cancelBtn", &ChooseColor::cancelBtn);
}

void ChooseColor::Awake() {
  instance = this;
  OnButton(okBtn, [this] { OnOkClick(); });
  OnButton(cancelBtn, [this] { OnCancelClick(); });
}

void ChooseColor::Start() {
  // The listeners ignore the value they are given; FollowPicker reads all three sliders again.
  for (auto* s : {red.get(), green.get(), blue.get()})
    if (s) s->onValueChanged.AddListener([this](float) { FollowPicker(); });
  FollowPicker();
}

void ChooseColor::FollowPicker() {
  // A missing slider counts as 1. Alpha is fixed at 1, so a picked black is never taken for the
  // transparent black that means no colour.
  selectColor = Rgba{red ? red->value() : 1, green ? green->value() : 1, blue ? blue->value() : 1, 1};
  if (preview) preview->color = ToEngine(selectColor);
}

// The sliders are set without notice, so the preview does not pass through half-changed colours;
// one FollowPicker at the end brings it up to date.
void ChooseColor::SetPickerColor(const Rgba& c) {
  if (red) red->SetValueWithoutNotify(c.r);
  if (green) green->SetValueWithoutNotify(c.g);
  if (blue) blue->SetValueWithoutNotify(c.b);
  FollowPicker();
}

void ChooseColor::Show(std::function<void(const Rgba&)> cb, const Rgba& defaultColor) {
  gameObject()->SetActive(true);
  callback = std::move(cb);
  // For a cell without a colour the sliders stay where they were, so the last picked colour is
  // offered again.
  const bool transparentBlack =
      defaultColor.r == 0 && defaultColor.g == 0 && defaultColor.b == 0 && defaultColor.a == 0;
  if (!transparentBlack) SetPickerColor(defaultColor);
}

void ChooseColor::OnOkClick() {
  // The chooser hides first: the callback may open it again.
  auto cb = std::move(callback);
  // A moved-from std::function may still hold something, so it is emptied explicitly before cb can
  // set a new one.
  callback = nullptr;
  Hide();
  if (cb) cb(selectColor);
}

void ChooseColor::Hide() { gameObject()->SetActive(false); }

// ---- BlendokuGeneratorController ----

void BlendokuGeneratorController::Describe(engine::TypeBuilder<BlendokuGeneratorController>& t) {
  t.Field("cellArea", &BlendokuGeneratorController::cellArea)
      .Field("cellItemPrefab", &BlendokuGeneratorController::cellItemPrefab)
      .Field("cellDropdown", &BlendokuGeneratorController::cellDropdown)
      .Field("typeDropdown", &BlendokuGeneratorController::typeDropdown)
      .Field("typeObject", &BlendokuGeneratorController::typeObject)
      .Field("levelControl", &BlendokuGeneratorController::levelControl)
      .Field("stepDesc", &BlendokuGeneratorController::stepDesc)
      .Field("nextText", &BlendokuGeneratorController::nextText)
      .Field("generatorBtn", &BlendokuGeneratorController::generatorBtn)
      .Field("resetBtn", &BlendokuGeneratorController::resetBtn)
      .Field("nextBtn", &BlendokuGeneratorController::nextBtn)
      .Field("prevBtn", &BlendokuGeneratorController::prevBtn)
      .Field("prevLevelBtn", &BlendokuGeneratorController::prevLevelBtn)
      .Field("nextLevelBtn", &BlendokuGeneratorController::nextLevelBtn);
}

// The step is static and can keep its value from an earlier use of the editor, so it is reset
// first. Init comes before InitData, because showing a level selects an entry in the size list
// that Init fills.
void BlendokuGeneratorController::Start() {
  currentStep = Step::None;
  Init();
  InitData();
  OnButton(generatorBtn, [this] { onGeneratorClick(); });
  OnButton(resetBtn, [this] { onResetClick(); });
  OnButton(nextBtn, [this] { onNextClick(); });
  OnButton(prevBtn, [this] { onPrevClick(); });
  OnButton(prevLevelBtn, [this] { OnPrevLevelClick(); });
  OnButton(nextLevelBtn, [this] { OnNextLevelClick(); });
}

void BlendokuGeneratorController::Init() {
  if (cellDropdown) {
    // Position 0 stands for 5 cells a side: OnCellSizeChanged adds 5 to the position and
    // ShowLevelData takes 5 off.
    cellDropdown->options = {"5 x 5", "6 x 6", "7 x 7", "8 x 8"};
    cellDropdown->RefreshShownValue();
    cellDropdown->onValueChanged.AddListener([this](int v) { OnCellSizeChanged(v); });
  }
  if (typeDropdown) {
    // The position in this list is stored as gameType, so the order of the entries must not
    // change.
    typeDropdown->options = {"默认", "克隆", "无序", "乱序", "陷阱"};
    typeDropdown->RefreshShownValue();
    typeDropdown->onValueChanged.AddListener([this](int v) { OnTypeChanged(v); });
  }
  // The instance is set in the chooser's Awake, which must have run by now for the chooser to be
  // found and hidden.
  if (ChooseColor* chooser = ChooseColor::instance.get()) chooser->Hide();
}

void BlendokuGeneratorController::InitData() {
  ReadLevelData();
  // Opens the last level of the file. With no levels the number is 0 and ShowLevelData returns at
  // once.
  CurrentLevelNum = static_cast<int>(levelDataList.size());
  ShowLevelData();
}

void BlendokuGeneratorController::ReadLevelData() {
  levelDataList.clear();
  unreadLines.clear();
  const std::optional<std::string> text = engine::Files::ReadAllText(levelFilePath);
  // Without a text both lists stay empty, and the editor starts with no levels.
  if (!text) return;
  std::string body = *text;
  // Drops a UTF-8 byte order mark, which would otherwise become part of the first level's line.
  if (body.rfind("\xEF\xBB\xBF", 0) == 0) body.erase(0, 3);
  // Every non-empty line is a level: an empty line in the middle no longer hides the rest.
  for (const std::string& line : Blendoku::SplitLines(body)) {
    try {
      levelDataList.push_back(Blendoku::LevelData::ParseData(line));
    } catch (const std::exception& e) {
      LogUtil::LogError(std::string("BlendokuGeneratorController.ReadLevelData: a line does not read: ") +
                        e.what());
      // The line is kept with the number of levels read before it: one that follows the third
      // level is stored with 3. WriteLevelData uses this number to put it back in place.
      unreadLines.emplace_back(levelDataList.size(), line);
    }
  }
  if (!unreadLines.empty())
    Toast::showToast(std::to_string(unreadLines.size()) + " 行无法读取，保存时原样保留");
}

// Stores the grid as level CurrentLevelNum, replacing it or adding it at the end, and writes the
// whole file again. When writing fails the level stays in the list, so a new level numbered one
// past the end is replaced on the next try, not added twice.
bool BlendokuGeneratorController::WriteLevelData() {
  Blendoku::LevelData d = Blendoku::MakeLevelData(_blendokuItemManager, gameType, cellCount);
  if (CurrentLevelNum >= 1 && CurrentLevelNum <= static_cast<int>(levelDataList.size()))
    levelDataList[static_cast<size_t>(CurrentLevelNum - 1)] = d;
  else
    levelDataList.push_back(d);
  std::string text;
  // The lines that did not read go back where they stood, between the same levels.
  size_t next = 0;
  for (size_t i = 0; i <= levelDataList.size(); ++i) {
    // With levels A and B and an unread line stored with 1, pass 0 writes A and pass 1 writes the
    // unread line, then B. The extra pass at the end writes whatever unread lines are left and no
    // level.
    for (; next < unreadLines.size() && (unreadLines[next].first <= i || i == levelDataList.size()); ++next)
      text += unreadLines[next].second + "\n";
    if (i < levelDataList.size()) text += Blendoku::LevelData::SerializeData(levelDataList[i]) + "\n";
  }
  if (!engine::Files::WriteAllAtomic(levelFilePath, text)) {
    LogUtil::LogError("BlendokuGeneratorController.WriteLevelData: cannot write " + levelFilePath);
    Toast::showToast("保存失败");
    return false;
  }
  Toast::showToast("保存成功");
  return true;
}

// Shows a stored level. The step stays None after GeneratorItems, so its cells do not react to
// clicks.
void BlendokuGeneratorController::ShowLevelData() {
  if (CurrentLevelNum == 0 || CurrentLevelNum > static_cast<int>(levelDataList.size())) return;
  const Blendoku::LevelData& d = levelDataList[static_cast<size_t>(CurrentLevelNum - 1)];
  cellCount = d.itemSize;
  _blendokuItemManager.setCellCount(cellCount);
  // Set without notice, since cellCount and the manager already have the size.
  if (cellDropdown) cellDropdown->SetValueWithoutNotify(cellCount - 5);
  // Has to come before the colours and the caption, because it throws away the old cells and puts
  // the default caption back.
  GeneratorItems();
  // Records whose index lies outside the grid are passed over, as CellAt gives null for them.
  for (const Blendoku::Level& l : d.levelList)
    if (ItemController* cell = CellAt(l.index)) {
      if (auto c = Blendoku::ColorUtil::HexToColor(l.color)) cell->setColor(*c);
      cell->setDefaultShow(l.defaultShow);
    }
  if (stepDesc) stepDesc->text = "第 " + std::to_string(CurrentLevelNum) + " 关";
}

// From a new grid, numbered one past the list, this leads to the last stored level, and the
// unsaved grid is dropped.
void BlendokuGeneratorController::OnPrevLevelClick() {
  if (CurrentLevelNum <= 1) return;
  --CurrentLevelNum;
  ShowLevelData();
}

void BlendokuGeneratorController::OnNextLevelClick() {
  if (CurrentLevelNum >= static_cast<int>(levelDataList.size())) return;
  ++CurrentLevelNum;
  ShowLevelData();
}

// The cells on screen are not rebuilt here; the new size shows at the next GeneratorItems.
void BlendokuGeneratorController::OnCellSizeChanged(int value) {
  cellCount = value + 5;
  _blendokuItemManager.setCellCount(cellCount);
}

void BlendokuGeneratorController::OnTypeChanged(int value) {
  gameType = value;
  // Twin marks belong to the clone type alone, so those picked earlier are cleared when another
  // type is chosen.
  if (value != Blendoku::GameType::GAME_TYPE_CLONE) _blendokuItemManager.ClearCloneTag();
}

void BlendokuGeneratorController::onGeneratorClick() {
  GeneratorItems();
  currentStep = Step::One;
  // One past the end: with 12 stored levels this is 13, which makes WriteLevelData add a level.
  // removeAllItem has just set the step to None, so step One is set only after GeneratorItems.
  CurrentLevelNum = static_cast<int>(levelDataList.size()) + 1;
}

// Keeps CurrentLevelNum, unlike onGeneratorClick, so the emptied grid is later saved over the
// stored level with that number.
void BlendokuGeneratorController::onResetClick() {
  GeneratorItems();
  currentStep = Step::One;
}

ItemController* BlendokuGeneratorController::CellAt(int index) const {
  if (index < 0 || index >= static_cast<int>(cells_.size())) return nullptr;
  return cells_[static_cast<size_t>(index)].get();
}

// Clears the cells and everything that refers to them, and returns captions, panels and the step
// to their starting state. The manager is cleared together with cells_, because its allItemList
// holds the same cells.
void BlendokuGeneratorController::removeAllItem() {
  if (cellArea)
    for (int i = cellArea->childCount(); i-- > 0;) {
      engine::GameObject* child = cellArea->GetChild(i);
      child->SetActive(false);
      engine::GameObject::Destroy(child);
    }
  cells_.clear();
  currentStep = Step::None;
  _blendokuItemManager.Clear();
  if (stepDesc) stepDesc->text = "构建关卡图";
  if (nextText) nextText->text = "下一步";
  if (typeObject) typeObject->SetActive(false);
  if (levelControl) levelControl->SetActive(true);
}

void BlendokuGeneratorController::GeneratorItems() {
  removeAllItem();
  // At least 1, which keeps the divisions below from dividing by zero.
  const int n = std::max(cellCount, 1);
  const engine::Vec2 size = cellArea ? cellArea->transform().size() : engine::Vec2{0, 0};
  // Whole units only: an area 500 wide with 6 columns gives cells of 83 and leaves 2 units free at
  // the right.
  const int cell = static_cast<int>(size.x) / n;
  const int H = static_cast<int>(size.y);
  for (int index = 0; index < n * n; ++index) {
    const int column = index % n, row = index / n;
    engine::InstantiateOptions options;
    options.name = "item" + std::to_string(index + 1);
    engine::GameObject* go = engine::Template::Instantiate(cellItemPrefab, cellArea.get(), options);
    ItemController* item = go ? go->GetComponent<ItemController>() : nullptr;
    if (!item) {
      LogUtil::LogError("BlendokuGeneratorController: the cell template " + cellItemPrefab +
                        " has no ItemController");
      return;
    }
    go->transform().SetLocalScale({1, 1, 1});
    go->transform().SetSizeDelta({static_cast<float>(cell), static_cast<float>(cell)});
    // Row 0 is placed at height H and each further row one cell lower, so indexes run from left to
    // right and from top to bottom.
    go->transform().SetLocalPosition(
        {static_cast<float>(column * cell), static_cast<float>(H - row * cell), 0});
    item->setPosition(index, column, row);
    // Cells are added in index order to both lists; CellAt relies on a cell's index being its
    // place in cells_.
    _blendokuItemManager.allItemList.push_back(item);
    cells_.emplace_back(item);
    item->setSelectedCallBack([this](int i) { _blendokuItemManager.Fill(i); });
    // In step Two a click counts only for the clone type and only on a cell that isVertex accepts;
    // other clicks have no effect.
    item->setCloneCallBack([this](int i) {
      if (gameType == Blendoku::GameType::GAME_TYPE_CLONE && _blendokuItemManager.isVertex(i))
        _blendokuItemManager.FillCloneItem(i);
    });
    item->setSelectedColorValidate([this](int i) {
      std::vector<int> lines;
      // Just the yes or no is used; the lines collected by the check are dropped.
      return _blendokuItemManager.checkSelectedColorValidate(i, lines, true);
    });
  }
}

// Each step checks what was entered. If something is lacking, a toast says so and the step stays,
// so the same button tries again. In None the button does nothing.
void BlendokuGeneratorController::doNext() {
  auto caption = [this](const std::string& s) {
    if (stepDesc) stepDesc->text = s;
  };
  switch (currentStep) {
    case Step::One:
      if (_blendokuItemManager.GeneratorSelectItems() == 0) {
        Toast::showToast("请先构建关卡图");
        return;
      }
      if (!_blendokuItemManager.checkSelectedValidate()) {
        Toast::showToast("关卡图不正确");
        return;
      }
      currentStep = Step::Two;
      caption("设置游戏类型");
      if (typeObject) typeObject->SetActive(true);
      if (levelControl) levelControl->SetActive(false);
      // The type list may already show a type from an earlier level.
      if (typeDropdown) gameType = typeDropdown->value();
      break;
    case Step::Two: {
      const int twins = _blendokuItemManager.getCloneItemsCount();
      // Twins come in pairs: counts of 2 or 4 pass, 0 or 3 do not. The other types skip this
      // check.
      if (gameType == Blendoku::GameType::GAME_TYPE_CLONE && (twins == 0 || twins % 2 != 0)) {
        Toast::showToast("请选择正确的克隆点");
        return;
      }
      currentStep = Step::Three;
      caption("选定起终点");
      if (typeObject) typeObject->SetActive(false);
      if (levelControl) levelControl->SetActive(true);
      break;
    }
    case Step::Three:
      if (!_blendokuItemManager.isAllItemFillColor()) {
        Toast::showToast("请填充所有点的颜色");
        return;
      }
      currentStep = Step::Four;
      caption("设置默认显示");
      _blendokuItemManager.SetDefalutShow();
      // In step Four the same button saves, so its caption changes.
      if (nextText) nextText->text = "保存";
      break;
    case Step::Four:
      // A failed save leaves the editor in step Four with the grid untouched, so saving can be
      // tried again.
      if (!WriteLevelData()) return;
      // After a save the cells stop reacting until a grid is generated or reset.
      currentStep = Step::None;
      caption("第 " + std::to_string(CurrentLevelNum) + "关");
      if (nextText) nextText->text = "下一步";
      break;
    default:
      break;
  }
}

// RegisterColourOrderModule calls this, so the editor's components are registered together with
// those of the play scene.
void RegisterBlendokuEditorComponents() {
  engine::ComponentRegistry::Register<BlendokuGeneratorController>("BlendokuGeneratorController");
  engine::ComponentRegistry::Register<ItemController>("ItemController");
  engine::ComponentRegistry::Register<ChooseColor>("ChooseColor");
}
