/*
 * Wires the buttons and number fields of a scene panel to a TangramLevelList and shows that list
 * six levels at a time. Awake connects the buttons and Start hooks the editor's save and back
 * callbacks. Handlers that change the list or the page start `first` end in refresh, which
 * rebuilds the cells and their outlines from the list, so the screen holds no state of its own.
 * modifyIndex carries the edited position from modifyItem to modifyComplete. Saving writes levels
 * chosen from the list, while conversion works on a chapter it loads itself and leaves the list
 * alone.
 */
#include "puzzles/shapes/tangram/authoring/TangramLevelSelector.h"

#include <algorithm>
#include <cstdlib>

#include "engine/time/Timers.h"
#include "engine/ui/Selectable.h"
#include "engine/world/MeshRenderer2D.h"
#include "framework/LogUtil.h"
#include "puzzles/shapes/tangram/TangramAreaUtils.h"
#include "puzzles/shapes/tangram/TangramLevelManager.h"
#include "puzzles/shapes/tangram/authoring/TangramLevelGenerator2.h"
#include "puzzles/shapes/tangram/rules/TangramLevelGenerator.h"

namespace {

constexpr const char* kNoChapter = "本地没有该章节数据";

// Cells are found by name, cell0 to cell5 for a page of six. A null panel gives null, and the
// callers test the result before using it.
engine::GameObject* CellObject(engine::GameObject* panel, int i) {
  return panel ? panel->FindDeep("cell" + std::to_string(i)) : nullptr;
}

}  // namespace

void TangramLevelSelector::Describe(engine::TypeBuilder<TangramLevelSelector>& t) {
  t.Field("selectPanel", &TangramLevelSelector::selectPanel)
      .Field("modifyPanel", &TangramLevelSelector::modifyPanel)
      .Field("previews", &TangramLevelSelector::previews)
      .Field("editorDrawing", &TangramLevelSelector::editorDrawing)
      .Field("chapterCount", &TangramLevelSelector::chapterCount)
      .Field("pieceCount", &TangramLevelSelector::pieceCount)
      .Field("oriIndexText", &TangramLevelSelector::oriIndexText)
      .Field("newIndexText", &TangramLevelSelector::newIndexText)
      .Field("selectedCount", &TangramLevelSelector::selectedCount)
      .Field("toast", &TangramLevelSelector::toast);
}

// A null root, a child that is not found or a child without a Button leaves the handler unattached
// and reports nothing, so the names here must match the scene.
void TangramLevelSelector::bind(engine::GameObject* root, const char* name, std::function<void()> fn) {
  engine::GameObject* g = root ? root->FindDeep(name) : nullptr;
  if (auto* b = g ? g->GetComponent<engine::ui::Button>() : nullptr) b->onClick.AddListener(std::move(fn));
}

void TangramLevelSelector::Awake() {
  instance = this;
  engine::Ref<TangramLevelSelector> self(this);
  // Turns a member function into a callback without arguments. It holds a Ref instead of a bare
  // `this` and tests it at each call, so a click that comes when the Ref is empty does nothing.
  auto op = [self](void (TangramLevelSelector::*f)()) {
    return [self, f] {
      if (self) (self.get()->*f)();
    };
  };
  engine::GameObject* root = selectPanel ? selectPanel.get() : gameObject();
  bind(root, "btnGenerate", op(&TangramLevelSelector::generateNewData));
  bind(root, "btnClear", op(&TangramLevelSelector::clear));
  bind(root, "btnFront50", op(&TangramLevelSelector::selectFront50));
  bind(root, "btnFront100", op(&TangramLevelSelector::selectFront100));
  bind(root, "btnLoad", op(&TangramLevelSelector::loadData));
  bind(root, "btnConvert", op(&TangramLevelSelector::convertLevelData));
  bind(root, "btnOnly", op(&TangramLevelSelector::showOnlySelected));
  bind(root, "btnSave", op(&TangramLevelSelector::save));
  bind(root, "btnExchange", op(&TangramLevelSelector::exchange));
  bind(root, "btnInsert", op(&TangramLevelSelector::insert));
  bind(root, "btnPrev", op(&TangramLevelSelector::prevPage));
  bind(root, "btnNext", op(&TangramLevelSelector::nextPage));
  // The callbacks keep the cell number, not a list position. The position is worked out from
  // `first` at the moment of the click, so wiring once serves every page: with first = 12, cell 3
  // acts on position 15.
  for (int i = 0; i < kPerPage; ++i) {
    engine::GameObject* cell = CellObject(root, i);
    bind(cell, "btnPick", [self, i] {
      if (!self) return;
      const int idx = self->first + i;
      if (idx >= static_cast<int>(self->list.levels.size())) return;
      self->list.setSelected(idx, !self->list.isSelected(idx));
      LogUtil::Log("=======" + std::to_string(idx));
      self->refresh();
    });
    bind(cell, "btnModify", [self, i] {
      if (self && self->first + i < static_cast<int>(self->list.levels.size())) self->modifyItem(self->first + i);
    });
  }
}

void TangramLevelSelector::Start() {
  if (TangramLevelGenerator2* editor = TangramLevelGenerator2::instance.get()) {
    engine::Ref<TangramLevelSelector> self(this);
    editor->onSaved = [self](const tangram::LevelData& l) {
      if (self) self->modifyComplete(l);
    };
    editor->onBack = [self] {
      if (self) self->modifyBack();
    };
  }
  // Runs with or without an editor instance: it puts the scene in its list state and draws the
  // first page.
  modifyBack();
}

void TangramLevelSelector::OnDestroy() {
  // The static reference is cleared only if it still names this component, so an instance whose
  // Awake ran later keeps its place.
  if (instance.get() == this) instance.reset();
}

bool TangramLevelSelector::number(const engine::Ref<engine::ui::InputField>& field, int& out) {
  const std::string text = field ? field->text() : std::string();
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  // The whole text has to be consumed: "12" gives 12, "12a" fails. Empty text needs its own test,
  // because strtol then stops at the terminator and would pass as 0. `out` is left untouched on
  // failure.
  if (text.empty() || !end || *end) return false;
  out = static_cast<int>(v);
  return true;
}

void TangramLevelSelector::showToast(const std::string& msg) {
  if (toast) toast->text = msg;
  engine::Ref<TangramLevelSelector> self(this);
  engine::Invoke(this, 2, [self] {
    if (self && self->toast) self->toast->text.clear();
  });
}

void TangramLevelSelector::clear() {
  list.clear();
  first = 0;
  refresh();
}

void TangramLevelSelector::generateNewData() {
  int pieces = 0;
  if (!number(pieceCount, pieces)) return;
  // Set before the run, so that generation does not depend on a cell count left by earlier work.
  TangramAreaUtils::setCellCount(TangramLayoutMath::OLD_CELL_COUNT);
  // The run's shared random stream: every run of the tool makes new levels (an unseeded
  // std::rand() made the same chapter in every run).
  TangramLevelGenerator generator = TangramLevelGenerator::Shared();
  const TangramChapterData c = generator.generate(pieces);
  if (!generator.error().empty()) showToast(generator.error());
  // Levels returned along with an error are still added. They go to the end, so the positions
  // already selected keep their levels.
  list.append(c.levels);
  refresh();
}

void TangramLevelSelector::selectFront50() {
  list.selectFront(50);
  refresh();
}

void TangramLevelSelector::selectFront100() {
  list.selectFront(100);
  refresh();
}

// Only a chapter that cannot be loaded raises a toast here; a field without a whole number returns
// null silently. Both callers stop on null.
std::shared_ptr<TangramChapterData> TangramLevelSelector::chapterFromGenerator() {
  int chapter = 0;
  if (!number(chapterCount, chapter)) return nullptr;
  auto c = TangramLevelManager::LoadChapterDataFromGenerator(chapter);
  if (!c) showToast(kNoChapter);
  return c;
}

void TangramLevelSelector::loadData() {
  auto c = chapterFromGenerator();
  if (!c) return;
  list.load(*c);
  // The old page start could lie beyond the end of the newly loaded chapter.
  first = 0;
  refresh();
}

void TangramLevelSelector::convertLevelData() {
  auto c = chapterFromGenerator();
  if (!c) return;
  std::string failed;
  for (size_t i = 0; i < c->levels.size(); ++i) {
    LogUtil::Log("++++++++++++++++++第几个关卡 " + std::to_string(i));
    // A level that fails does not stop the loop, and the chapter is written back whole afterwards.
    // The logged numbers count from 0, so the level a cell would label 1 appears as 0.
    if (!TangramLevelGenerator::convertLevelData(c->levels[i])) failed += " " + std::to_string(i);
  }
  showToast(TangramLevelManager::saveChapterDataToGenerator(*c) ? TangramDrawing::kSaveOk : TangramDrawing::kSaveFailed);
  LogUtil::Log("转换失败关卡:" + failed);
}

void TangramLevelSelector::showOnlySelected() {
  list.showOnlySelected();
  first = 0;
  refresh();
}

void TangramLevelSelector::save() {
  int chapter = 0;
  if (!number(chapterCount, chapter)) {
    showToast(kNeedChapter);
    return;
  }
  std::string error;
  // The count and soundness checks happen in chapterToSave, before the file is touched; a refusal
  // brings back its reason in `error`.
  auto c = list.chapterToSave(chapter, &error);
  if (!c) {
    showToast(error);
    return;
  }
  showToast(TangramLevelManager::saveChapterDataToGenerator(*c) ? TangramDrawing::kSaveOk : TangramDrawing::kSaveFailed);
}

// exchange and insert differ only in the list operation passed in. The range check is the list's
// own, and a refusal leaves the levels as they were.
void TangramLevelSelector::move(bool (TangramLevelList::*op)(int, int, std::string*)) {
  int a = 0, b = 0;
  if (!number(oriIndexText, a) || !number(newIndexText, b)) return;
  std::string error;
  if (!(list.*op)(a, b, &error)) showToast(error);
  refresh();
}

void TangramLevelSelector::exchange() { move(&TangramLevelList::exchange); }

void TangramLevelSelector::insert() { move(&TangramLevelList::insert); }

void TangramLevelSelector::prevPage() {
  first = std::max(0, first - kPerPage);
  refresh();
}

void TangramLevelSelector::nextPage() {
  // Moves on only if the next page would hold at least one level. With 13 levels `first` goes 0,
  // 6, 12 and then stays at 12.
  if (first + kPerPage < static_cast<int>(list.levels.size())) first += kPerPage;
  refresh();
}

void TangramLevelSelector::modifyItem(int index) {
  // Kept here as well as handed to the editor, because modifyComplete receives only the level and
  // not its position.
  modifyIndex = index;
  if (selectPanel) selectPanel->SetActive(false);
  if (previews) previews->SetActive(false);
  if (modifyPanel) modifyPanel->SetActive(true);
  if (editorDrawing) editorDrawing->SetActive(true);
  if (TangramLevelGenerator2* editor = TangramLevelGenerator2::instance.get()) {
    editor->modifyIndex = index;
    editor->init();
  }
}

void TangramLevelSelector::modifyComplete(const tangram::LevelData& levelData) {
  // The edited level takes the old one's place, so its position and selection stay the same. An
  // index outside the list drops the edit.
  if (modifyIndex >= 0 && modifyIndex < static_cast<int>(list.levels.size()))
    list.levels[static_cast<size_t>(modifyIndex)] = levelData;
  modifyBack();
}

void TangramLevelSelector::modifyBack() {
  if (modifyPanel) modifyPanel->SetActive(false);
  if (editorDrawing) editorDrawing->SetActive(false);
  if (selectPanel) selectPanel->SetActive(true);
  if (previews) previews->SetActive(true);
  refresh();
}

void TangramLevelSelector::refresh() {
  if (selectedCount) selectedCount->text = std::to_string(list.selectedIndex.size());
  engine::GameObject* parent = previews ? previews.get() : gameObject();
  // The outlines of the last refresh all hang under drawn_, so destroying that one object removes
  // them together. The new root must exist before the loop, since drawPreview parents its outlines
  // to it.
  if (drawn_) engine::GameObject::Destroy(drawn_.get());
  engine::GameObject* root = engine::GameObject::Create("drawn", parent);
  root->SetLayer(parent->layer());
  drawn_ = root;
  engine::GameObject* panel = selectPanel ? selectPanel.get() : gameObject();
  for (int i = 0; i < kPerPage; ++i) {
    engine::GameObject* cell = CellObject(panel, i);
    if (!cell) continue;
    const int idx = first + i;
    const bool shown = idx < static_cast<int>(list.levels.size());
    // A short last page hides its spare cells: with 13 levels and first = 12, cell 0 shows and
    // cells 1 to 5 are hidden.
    cell->SetActive(shown);
    if (!shown) continue;
    if (engine::GameObject* t = cell->FindDeep("index"))
      if (auto* text = t->GetComponent<engine::ui::Text>()) text->text = std::to_string(idx + 1);
    if (engine::GameObject* t = cell->FindDeep("btnPick"))
      if (auto* text = t->GetComponentInChildren<engine::ui::Text>()) text->text = list.isSelected(idx) ? "已选" : "未选";
    drawPreview(i, list.levels[static_cast<size_t>(idx)]);
  }
}

void TangramLevelSelector::drawPreview(int i, const tangram::LevelData& level) {
  engine::GameObject* panel = selectPanel ? selectPanel.get() : gameObject();
  engine::GameObject* cell = CellObject(panel, i);
  engine::GameObject* box = cell ? cell->FindDeep("preview") : nullptr;
  if (!box || !drawn_) return;
  engine::Vec2 c[4];
  box->transform().GetWorldCorners(c);
  // Cells are reused from page to page, so the item is created once and then rebound to the level
  // now shown.
  TangramLevelSelectorItem* item = cell->GetOrAddComponent<TangramLevelSelectorItem>();
  item->bindLevel(first + i, level, c[2].x - c[0].x);
  const float scale = item->getScale();
  // Vertices are offsets from the piece's centre, in cells. With 10 cells across a box 3 units
  // wide the scale is 0.3, so vertex (1, -0.5) of a piece centred at (3.5, 2.5) lands (1.35, 0.6)
  // from corner c[0]. Obstacle pieces are not drawn.
  for (const auto& piece : level.pieces) {
    engine::GameObject* go = engine::GameObject::Create("outline", drawn_.get());
    go->SetLayer(drawn_->layer());
    auto* m = go->AddComponent<engine::MeshRenderer2D>();
    const TangramVec3 centre = item->getCenterPos(piece);
    for (const auto& v : piece.vertexs)
      m->points.push_back({c[0].x + (v.x + centre.x) * scale, c[0].y + (v.y + centre.y) * scale});
    m->fill = false;
    m->outline = true;
    m->outlineWidth = 0.03f;
    m->outlineColor = engine::Color::Black();
  }
}

void TangramLevelSelectorItem::bindLevel(int position, const tangram::LevelData& level, float side) {
  idx = position;
  levelData = level;
  cellCount = level.cellCount > 0 ? level.cellCount : TangramLayoutMath::OLD_CELL_COUNT;
  previewSide = side;
}

TangramVec3 TangramLevelSelectorItem::getCenterPos(const TangramPieceData& pieceData) const {
  const int n = std::max(cellCount, 1);
  // centerIndex counts cells row by row, so the remainder is the column and the quotient the row;
  // the half moves to the middle of the cell. On 10 cells, index 23 gives (3.5, 2.5).
  return {static_cast<float>(pieceData.centerIndex % n) + 0.5f, static_cast<float>(pieceData.centerIndex / n) + 0.5f, 0};
}

// The floor of 1 keeps the division valid even if cellCount is set to 0 directly, without
// bindLevel.
float TangramLevelSelectorItem::getScale() const { return previewSide / static_cast<float>(std::max(cellCount, 1)); }
