/*
 * Runs the blocks level authoring screen, turning clicks into operations on the one
 * BlocksAuthoring object that the selector owns. A list operation passes the raw text of the entry
 * fields to authoring, then redraws the visible cells, the selected count and the toast. List
 * cells and editor parts keep no copy of the levels: they reach authoring through
 * BlocksLevelSelector::instance and do nothing while no selector is live. The editor paints into
 * authoring's working grid, and the list draws its previews again when the editor is left. Click
 * and timer callbacks hold a Ref and test it first, so one that fires after its component is gone
 * does nothing.
 */
#include "puzzles/shapes/blocks/authoring/BlocksLevelSelector.h"

#include <algorithm>

#include "engine/scene/Template.h"
#include "framework/LogUtil.h"
#include "puzzles/shapes/blocks/BlocksCellController.h"
#include "puzzles/shapes/blocks/BlocksLevelManager.h"
#include "puzzles/shapes/blocks/rules/BlocksAreaMath.h"
#include "puzzles/shapes/blocks/rules/BlocksPalettes.h"

namespace {

// Gives null for a null root, an unknown name or a child without a Button; callers then skip the
// binding, so a scene may leave a button out.
engine::ui::Button* ButtonUnder(engine::GameObject* root, const char* name) {
  engine::GameObject* g = root ? root->FindDeep(name) : nullptr;
  return g ? g->GetComponent<engine::ui::Button>() : nullptr;
}

// An unset field reads the same as a blank one, so authoring gets an empty string in both cases
// and has to deal with it there.
std::string TextOf(const engine::Ref<engine::ui::InputField>& field) {
  return field ? field->text() : std::string();
}

// Children are switched off before Destroy, so old cells stop showing beside the new ones even if
// their removal comes later.
void DestroyChildren(engine::GameObject* parent) {
  if (!parent) return;
  for (engine::GameObject* child : parent->children()) {
    child->SetActive(false);
    engine::GameObject::Destroy(child);
  }
}

}  // namespace

// ---- Scroll list ----

void BlocksScrollList::Awake() {
  // The number of cells found here is the page size, and a cell's place in the vector is its
  // offset from `first`. Until this has run, RefillCells stores `first` but draws nothing.
  cells.clear();
  for (auto* item : gameObject()->GetComponentsInChildren<BlocksLevelSelectorItem>(true))
    cells.emplace_back(item);
}

// Only the lower end is clamped. Cells past the last level still get their index and hide
// themselves: with 25 levels, 10 cells and first = 20, the last five cells get 25 to 29 and show
// nothing.
void BlocksScrollList::RefillCells(int from) {
  first = std::max(0, from);
  for (size_t i = 0; i < cells.size(); ++i)
    if (cells[i]) cells[i]->ScrollCellIndex(first + static_cast<int>(i));
}

// Moves by one full set of cells. With 10 cells and 25 levels, going forward from 20 would give
// 30, so the list stays at 20; going back from 5 gives -5, which becomes 0. The page size is at
// least 1, so an empty cell set still yields a valid step.
void BlocksScrollList::Page(int direction) {
  const int page = std::max<int>(1, static_cast<int>(cells.size()));
  int next = first + direction * page;
  if (next >= totalCount) next = first;
  RefillCells(std::max(0, next));
}

// ---- Level list ----

BlocksLevelSelector::BlocksLevelSelector()
    : levelGenerator(ShapeRandom::Shared()),
      authoring(
          &levelGenerator, [](int n) { return BlocksLevelManager::LoadChapterDataFromGenerator(n); },
          [](const BlocksChapterData& c) { return BlocksLevelManager::saveChapterDataToGenerator(c); }) {}

// Only the scene links are described; levelGenerator and authoring are runtime state built by the
// constructor.
void BlocksLevelSelector::Describe(engine::TypeBuilder<BlocksLevelSelector>& t) {
  t.Field("ScrollList", &BlocksLevelSelector::ScrollList)
      .Field("panelSelector", &BlocksLevelSelector::panelSelector)
      .Field("panelModify", &BlocksLevelSelector::panelModify)
      .Field("chapterCount", &BlocksLevelSelector::chapterCount)
      .Field("pieceCount", &BlocksLevelSelector::pieceCount)
      .Field("shapeIndex", &BlocksLevelSelector::shapeIndex)
      .Field("oriIndexText", &BlocksLevelSelector::oriIndexText)
      .Field("newIndexText", &BlocksLevelSelector::newIndexText)
      .Field("selectedCount", &BlocksLevelSelector::selectedCount)
      .Field("toast", &BlocksLevelSelector::toast)
      .Field("modify", &BlocksLevelSelector::modify);
}

void BlocksLevelSelector::bind(const char* name, void (BlocksLevelSelector::*op)()) {
  if (engine::ui::Button* b = ButtonUnder(gameObject(), name)) {
    // The listener keeps a Ref rather than a bare `this`, because the button may still fire after
    // this component has been destroyed.
    engine::Ref<BlocksLevelSelector> self(this);
    b->onClick.AddListener([self, op] {
      if (self) (self.get()->*op)();
    });
  }
}

// Sets the shared instance that the list cells and the editor look up, then binds the buttons.
void BlocksLevelSelector::Awake() {
  instance = this;
  bind("btnGenerate", &BlocksLevelSelector::generateNewData);
  bind("btnClear", &BlocksLevelSelector::clear);
  bind("btnFront50", &BlocksLevelSelector::selectFront50);
  bind("btnFront100", &BlocksLevelSelector::selectFront100);
  bind("btnLoad", &BlocksLevelSelector::loadData);
  bind("btnOnly", &BlocksLevelSelector::showOnlySelected);
  bind("btnSave", &BlocksLevelSelector::save);
  bind("btnExchange", &BlocksLevelSelector::exchange);
  bind("btnInsert", &BlocksLevelSelector::insert);
  engine::Ref<BlocksLevelSelector> self(this);
  // The paging buttons are bound by hand because they pass a direction to ScrollList, while bind()
  // takes only selector methods without arguments.
  if (engine::ui::Button* b = ButtonUnder(gameObject(), "btnPrev"))
    b->onClick.AddListener([self] {
      if (self && self->ScrollList) self->ScrollList->Page(-1);
    });
  if (engine::ui::Button* b = ButtonUnder(gameObject(), "btnNext"))
    b->onClick.AddListener([self] {
      if (self && self->ScrollList) self->ScrollList->Page(1);
    });
}

void BlocksLevelSelector::Start() {
  // The number fields start with usable values: chapter 1, the generator's piece count, and
  // the editor's board side (the module's 9) with its paint count.
  auto startWith = [](const engine::Ref<engine::ui::InputField>& field, int value) {
    // Text already in the field wins over the default, and the field is filled without telling its
    // listeners.
    if (field && field->text().empty()) field->SetTextWithoutNotify(std::to_string(value));
  };
  startWith(chapterCount, 1);
  // The count comes from a newly built generator, so it is the class default and not whatever
  // levelGenerator holds at this moment.
  startWith(pieceCount, BlocksLevelGenerator().spliteCount);
  if (modify) {
    startWith(modify->cellCountView, BlocksAreaMath::CELL_COUNT);
    startWith(modify->colorCountView, BlocksLevelGenerator().spliteCount);
  }
  // The list's cells start empty (nothing to show yet), then the selected count.
  if (ScrollList) {
    ScrollList->totalCount = static_cast<int>(authoring.levels.size());
    ScrollList->RefillCells(0);
  }
  refreshSelectedCount();
}

void BlocksLevelSelector::OnDestroy() {
  // The instance is cleared only if it is still this object; a selector that woke later and took
  // its place stays registered.
  if (instance.get() == this) instance.reset();
  toastTimer_.Cancel();
}

// Common last step of the list operations. Pass true when the operation may change how many levels
// there are, so that paging gets the new limit; either way the list returns to the first page. The
// toast is left alone when authoring has no message.
void BlocksLevelSelector::afterChange(bool listChanged) {
  if (ScrollList) {
    if (listChanged) ScrollList->totalCount = static_cast<int>(authoring.levels.size());
    ScrollList->RefillCells(0);
  }
  refreshSelectedCount();
  if (!authoring.message.empty()) showToast(authoring.message);
}

void BlocksLevelSelector::refreshSelectedCount() {
  if (selectedCount) selectedCount->text = std::to_string(authoring.selectedIndex.size());
}

void BlocksLevelSelector::clear() {
  authoring.clear();
  afterChange(true);
}

void BlocksLevelSelector::generateNewData() {
  authoring.generateNewData(TextOf(pieceCount), TextOf(shapeIndex));
  afterChange(true);
}

// Selecting leaves the levels themselves as they are, so the total is kept, but the cells must
// still be refilled to show their new toggle states.
void BlocksLevelSelector::selectFront50() {
  authoring.selectFront(50);
  afterChange(false);
}

void BlocksLevelSelector::selectFront100() {
  authoring.selectFront(100);
  afterChange(false);
}

void BlocksLevelSelector::loadData() {
  authoring.loadData(TextOf(chapterCount));
  afterChange(true);
}

void BlocksLevelSelector::showOnlySelected() {
  authoring.showOnlySelected();
  afterChange(true);
}

void BlocksLevelSelector::save() {
  authoring.save(TextOf(chapterCount));
  afterChange(false);
}

void BlocksLevelSelector::exchange() {
  authoring.exchange(TextOf(oriIndexText), TextOf(newIndexText));
  afterChange(true);
}

void BlocksLevelSelector::insert() {
  authoring.insert(TextOf(oriIndexText), TextOf(newIndexText));
  afterChange(true);
}

// The list panel is hidden and the editor panel shown before the grid is built. itemIndex counts
// from 0, unlike the number printed on the cell.
void BlocksLevelSelector::showModifyPanel(int itemIndex) {
  if (panelSelector) panelSelector->SetActive(false);
  if (panelModify) panelModify->SetActive(true);
  if (modify) modify->refresh(itemIndex);
}

void BlocksLevelSelector::showListPanel() {
  if (panelSelector) panelSelector->SetActive(true);
  if (panelModify) panelModify->SetActive(false);
  // Refills from the current `first`, not from 0 as afterChange does, so the user returns to the
  // page they left, with previews drawn again from authoring.levels.
  if (ScrollList) ScrollList->RefillCells(ScrollList->first);
}

void BlocksLevelSelector::showToast(const std::string& msg) {
  if (toast) toast->text = msg;
  // The earlier timer must be stopped first. Otherwise a message shown 1.5 s after another would
  // be wiped by the old timer after only 0.5 s.
  toastTimer_.Cancel();
  engine::Ref<BlocksLevelSelector> self(this);
  toastTimer_ = engine::Invoke(this, 2, [self] {
    if (self && self->toast) self->toast->text.clear();
  });
}

// ---- List cell ----

void BlocksLevelSelectorItem::Describe(engine::TypeBuilder<BlocksLevelSelectorItem>& t) {
  // cellImages and idx are not described; ScrollCellIndex sets them each time the cell is filled.
  t.Field("index", &BlocksLevelSelectorItem::index)
      .Field("toggle", &BlocksLevelSelectorItem::toggle)
      .Field("grid", &BlocksLevelSelectorItem::grid)
      .Field("btnModify", &BlocksLevelSelectorItem::btnModify)
      .Field("content", &BlocksLevelSelectorItem::content)
      .Field("imagePrefb", &BlocksLevelSelectorItem::imagePrefb);
}

void BlocksLevelSelectorItem::Awake() {
  engine::Ref<BlocksLevelSelectorItem> self(this);
  if (toggle)
    toggle->onValueChanged.AddListener([self](bool on) {
      if (self) self->onChecked(on);
    });
  if (btnModify)
    btnModify->onClick.AddListener([self] {
      if (self) self->modifyItem();
    });
}

engine::Color BlocksLevelSelectorItem::parseColorStr(const std::string& hexColor) {
  return ColorUtils::parseColorStr(hexColor);
}

engine::Color BlocksLevelSelectorItem::getColor(int cellStatus) {
  // The palette is parsed once, on first use, and shared by all later calls.
  static const std::vector<engine::Color> colors = [] {
    std::vector<engine::Color> out;
    for (const std::string& text : BlocksPalettes::ToolColors()) out.push_back(parseColorStr(text));
    return out;
  }();
  if (cellStatus == BlocksStatus::STATUS_NO_CELL) return engine::Color{0, 0, 0, 1};
  // Ids count from 1 and the table from 0, so id 1 takes colors[0]. Zero and ids beyond the table
  // fall through to white.
  if (cellStatus >= 1 && cellStatus <= static_cast<int>(colors.size()))
    return colors[static_cast<size_t>(cellStatus - 1)];
  return engine::Color::White();
}

// Draws the level at position i. The index is stored even when there is no such level; the cell
// then hides its content and leaves the toggle and preview untouched.
void BlocksLevelSelectorItem::ScrollCellIndex(int i) {
  idx = i;
  BlocksLevelSelector* selector = BlocksLevelSelector::instance.get();
  const bool shown = selector && idx >= 0 && idx < static_cast<int>(selector->authoring.levels.size());
  if (content) content->SetActive(shown);
  if (!shown) return;
  if (index) index->text = std::to_string(idx + 1);
  // Set without notifying, since a normal change would run onChecked and alter the selection while
  // the list is only being redrawn.
  if (toggle) toggle->SetIsOnWithoutNotify(selector->authoring.isSelected(idx));
  const BlocksGrid& rows = selector->authoring.levels[static_cast<size_t>(idx)].getCellsStatus();
  const int n = static_cast<int>(rows.size());
  if (!grid || n == 0) return;
  // The preview keeps a width of 270 whatever the side: 9 cells of 30, or 6 cells of 45.
  grid->cellSize = {270.f / static_cast<float>(n), 270.f / static_cast<float>(n)};
  grid->constraint = engine::ui::GridConstraint::FixedColumnCount;
  grid->constraintCount = n;
  DestroyChildren(grid->gameObject());
  cellImages.clear();
  // The layout fills from the top: rows are made top row first, so row 0 shows at the bottom.
  std::vector<engine::Ref<engine::ui::Image>> byPosition(static_cast<size_t>(n * n));
  for (int r = n - 1; r >= 0; --r)
    for (int c = 0; c < n; ++c) {
      // Images are created from the top row down but stored by position c + r * n. With n = 9 the
      // first one made is row 8, column 0, and goes to slot 72. A slot stays null if the template
      // gives no Image.
      engine::GameObject* go = engine::Template::Instantiate(imagePrefb, grid->gameObject());
      engine::ui::Image* image = go ? go->GetComponent<engine::ui::Image>() : nullptr;
      if (!image) continue;
      const auto& row = rows[static_cast<size_t>(r)];
      // A row shorter than n is filled up with STATUS_NO_CELL, so a ragged grid is drawn with
      // black cells and never read past its end.
      image->color = getColor(c < static_cast<int>(row.size()) ? row[static_cast<size_t>(c)]
                                                               : BlocksStatus::STATUS_NO_CELL);
      byPosition[static_cast<size_t>(c + r * n)] = image;
    }
  cellImages = std::move(byPosition);
}

// Passes the user's tick to authoring. Only the count is refreshed, as the toggle already shows
// its new state and no other cell changes.
void BlocksLevelSelectorItem::onChecked(bool selected) {
  BlocksLevelSelector* selector = BlocksLevelSelector::instance.get();
  if (!selector || idx < 0) return;
  selector->authoring.onChecked(idx, selected);
  std::string list;
  // Logs the indexes counting from 0, so ticking the cells numbered 1 and 5 gives "0,4" if they
  // are held in that order.
  for (int i : selector->authoring.selectedIndex) list += (list.empty() ? "" : ",") + std::to_string(i);
  LogUtil::Log("=======" + list);
  selector->refreshSelectedCount();
}

void BlocksLevelSelectorItem::modifyItem() {
  if (BlocksLevelSelector* selector = BlocksLevelSelector::instance.get()) selector->showModifyPanel(idx);
}

// ---- Editor ----

void BlocksLevelModifyCellStatusItem::Describe(engine::TypeBuilder<BlocksLevelModifyCellStatusItem>& t) {
  t.Field("image", &BlocksLevelModifyCellStatusItem::image);
}

void BlocksLevelModifyCellStatusItem::Awake() {
  engine::Ref<BlocksLevelModifyCellStatusItem> self(this);
  if (auto* b = gameObject()->GetComponent<engine::ui::Button>())
    b->onClick.AddListener([self] {
      if (self) self->onClicked();
    });
}

// The index is kept for onClicked, which hands it back to authoring to name the cell to paint.
void BlocksLevelModifyCellStatusItem::setStatus(int i, int cellStatus) {
  index = i;
  if (image) image->color = BlocksLevelSelectorItem::getColor(cellStatus);
}

void BlocksLevelModifyCellStatusItem::onClicked() {
  BlocksLevelSelector* selector = BlocksLevelSelector::instance.get();
  if (!selector) return;
  // The clicked cell recolours itself, so painting does not need a rebuild of the whole grid.
  if (image) image->color = BlocksLevelSelectorItem::getColor(selector->authoring.currenModifyCellStatus);
  selector->authoring.changeCellStatusToCurrentModify(index);
}

void BlocksLevelModifyColorItem::Describe(engine::TypeBuilder<BlocksLevelModifyColorItem>& t) {
  t.Field("image", &BlocksLevelModifyColorItem::image)
      .Field("cellStatusText", &BlocksLevelModifyColorItem::cellStatusText)
      .Field("toggle", &BlocksLevelModifyColorItem::toggle);
}

void BlocksLevelModifyColorItem::Awake() {
  engine::Ref<BlocksLevelModifyColorItem> self(this);
  if (toggle)
    toggle->onValueChanged.AddListener([self](bool on) {
      if (self) self->onChecked(on);
    });
}

void BlocksLevelModifyColorItem::setInfo(int status, engine::ui::ToggleGroup* group) {
  // Stored before the toggle is touched because onChecked reads it; the field's default of 1 would
  // otherwise be taken as the chosen value.
  cellStatus = status;
  if (image) image->color = BlocksLevelSelectorItem::getColor(status);
  if (cellStatusText)
    cellStatusText->text = status == BlocksStatus::STATUS_NO_CELL ? "边缘" : std::to_string(status);
  if (toggle) {
    // The state is set before joining: a toggle that joins switched on turns the others off.
    toggle->SetIsOnWithoutNotify(status == 1);
    toggle->SetGroup(group);
  }
}

void BlocksLevelModifyColorItem::onChecked(bool selected) {
  BlocksLevelSelector* selector = BlocksLevelSelector::instance.get();
  // Choosing another colour in a group also switches the old toggle off; that event is ignored so
  // that only the newly chosen one sets the paint value.
  if (!selected || !selector) return;
  LogUtil::Log("++++++++++++++++change currenModifyCellStatus" + std::to_string(cellStatus));
  selector->authoring.currenModifyCellStatus = cellStatus;
}

void BlocksLevelModify::Describe(engine::TypeBuilder<BlocksLevelModify>& t) {
  t.Field("grid", &BlocksLevelModify::grid)
      .Field("cellPrefab", &BlocksLevelModify::cellPrefab)
      .Field("pieceColors", &BlocksLevelModify::pieceColors)
      .Field("colorPrefab", &BlocksLevelModify::colorPrefab)
      .Field("cellCountView", &BlocksLevelModify::cellCountView)
      .Field("colorCountView", &BlocksLevelModify::colorCountView);
}

void BlocksLevelModify::Awake() {
  instance = this;
  engine::Ref<BlocksLevelModify> self(this);
  auto bindOp = [&](const char* name, void (BlocksLevelModify::*op)()) {
    if (engine::ui::Button* b = ButtonUnder(gameObject(), name))
      b->onClick.AddListener([self, op] {
        if (self) (self.get()->*op)();
      });
  };
  // btnSaveLevel and btnClearLevel differ from the selector's btnSave and btnClear, so a deep
  // search by name cannot confuse the two pairs.
  bindOp("btnSaveLevel", &BlocksLevelModify::save);
  bindOp("btnSetCount", &BlocksLevelModify::setCellCount);
  bindOp("btnClearLevel", &BlocksLevelModify::clear);
  bindOp("btnBack", &BlocksLevelModify::back);
}

void BlocksLevelModify::OnDestroy() {
  if (instance.get() == this) instance.reset();
}

// Asks authoring to take up the level as its working grid, then draws it. If authoring refuses the
// index, the grid and colour toggles stay as they were.
void BlocksLevelModify::refresh(int itemIndex) {
  BlocksLevelSelector* selector = BlocksLevelSelector::instance.get();
  if (!selector || !selector->authoring.refresh(itemIndex)) return;
  rebuild();
}

// Builds the grid cells and colour toggles anew from authoring's working state. An empty working
// grid leaves the old cells in place, but the colour toggles are still rebuilt.
void BlocksLevelModify::rebuild() {
  BlocksLevelSelector* selector = BlocksLevelSelector::instance.get();
  if (!selector) return;
  BlocksAuthoring& a = selector->authoring;
  const int n = static_cast<int>(a.copyedCellsStatus.size());
  if (colorCountView) colorCountView->SetTextWithoutNotify(std::to_string(a.maxCellStatus));
  if (grid && n > 0) {
    // The grid keeps a width of 810: a side of 9 gives cells of 90.
    grid->cellSize = {810.f / static_cast<float>(n), 810.f / static_cast<float>(n)};
    grid->constraint = engine::ui::GridConstraint::FixedColumnCount;
    grid->constraintCount = n;
    DestroyChildren(grid->gameObject());
    for (int r = n - 1; r >= 0; --r)  // top row first: the grid fills from the top
      for (int c = 0; c < n; ++c) {
        engine::GameObject* go = engine::Template::Instantiate(cellPrefab, grid->gameObject());
        // The index uses the fixed stride CELL_COUNT, not n as the list preview does: with a
        // stride of 9, row 2, column 3 is 21 on a board of any side. Each row must hold at least n
        // values, since [r][c] is read without a range check.
        if (auto* item = go ? go->GetComponent<BlocksLevelModifyCellStatusItem>() : nullptr)
          item->setStatus(c + r * BlocksAreaMath::CELL_COUNT,
                          a.copyedCellsStatus[static_cast<size_t>(r)][static_cast<size_t>(c)]);
      }
  }
  if (pieceColors) {
    DestroyChildren(pieceColors.get());
    auto* group = pieceColors->GetComponent<engine::ui::ToggleGroup>();
    // The ids come first and the no-cell value last: a maxCellStatus of 3 gives toggles for 1, 2,
    // 3 and -1.
    std::vector<int> values;
    for (int v = 1; v <= a.maxCellStatus; ++v) values.push_back(v);
    values.push_back(BlocksStatus::STATUS_NO_CELL);
    for (int v : values) {
      engine::GameObject* go = engine::Template::Instantiate(colorPrefab, pieceColors.get());
      if (auto* item = go ? go->GetComponent<BlocksLevelModifyColorItem>() : nullptr) item->setInfo(v, group);
    }
  }
}

// Does not redraw the list; that happens when back() shows it again.
void BlocksLevelModify::save() {
  if (BlocksLevelSelector* selector = BlocksLevelSelector::instance.get()) selector->authoring.saveModify();
}

void BlocksLevelModify::setCellCount() {
  BlocksLevelSelector* selector = BlocksLevelSelector::instance.get();
  if (!selector) return;
  // The editor is rebuilt only when authoring accepts both texts, so a refused entry keeps the
  // current drawing. The message is shown in either case.
  if (selector->authoring.setCellCount(TextOf(cellCountView), TextOf(colorCountView))) rebuild();
  if (!selector->authoring.message.empty()) selector->showToast(selector->authoring.message);
}

void BlocksLevelModify::clear() {
  BlocksLevelSelector* selector = BlocksLevelSelector::instance.get();
  if (!selector) return;
  // The paint value is kept aside and put back after the reset and rebuild, so clearing the board
  // does not change what the next click paints.
  const int painted = selector->authoring.currenModifyCellStatus;
  selector->authoring.clearModify();
  rebuild();
  selector->authoring.currenModifyCellStatus = painted;
}

void BlocksLevelModify::back() {
  if (BlocksLevelSelector* selector = BlocksLevelSelector::instance.get()) selector->showListPanel();
}

// Has to run before a scene using these components is loaded, since the registry knows them by
// these names.
void RegisterBlocksAuthoringComponents() {
  engine::ComponentRegistry::Register<BlocksScrollList>("BlocksScrollList");
  engine::ComponentRegistry::Register<BlocksLevelSelector>("BlocksLevelSelector");
  engine::ComponentRegistry::Register<BlocksLevelSelectorItem>("BlocksLevelSelectorItem");
  engine::ComponentRegistry::Register<BlocksLevelModifyCellStatusItem>("BlocksLevelModifyCellStatusItem");
  engine::ComponentRegistry::Register<BlocksLevelModifyColorItem>("BlocksLevelModifyColorItem");
  engine::ComponentRegistry::Register<BlocksLevelModify>("BlocksLevelModify");
}
