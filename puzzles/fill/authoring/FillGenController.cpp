/*
 * Lets an author paint a board by tapping cells, solves it, replays the path and appends the
 * solved board to a text file. A tap goes from GenCell to onTypeChange, which keeps the builder's
 * index lists in step with the cells. sovle builds a graph from those lists and starts showResult,
 * a routine that draws the path step by step and at its end stores the answer and allows saving.
 * The path consists of pointers to the graph's vertices, so the graph must not be replaced while a
 * replay runs.
 */
#include "puzzles/fill/authoring/FillGenController.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <optional>

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "framework/LogUtil.h"
#include "puzzles/fill/FillLineConnector.h"
#include "puzzles/fill/authoring/FillAuthoring.h"

namespace {

// Removes each occurrence and does nothing when the number is absent, so callers need not know
// which list holds a cell.
void RemoveNumber(std::vector<int32_t>& list, int32_t n) {
  list.erase(std::remove(list.begin(), list.end(), n), list.end());
}

// The whole text must be the number: " 12 " gives 12, while "", "12a", "+5" and a value too large
// for int give nullopt.
std::optional<int> ParseInt(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t')) --e;
  int value = 0;
  auto [ptr, ec] = std::from_chars(text.data() + b, text.data() + e, value);
  if (ec != std::errc() || ptr != text.data() + e || b == e) return std::nullopt;
  return value;
}

}  // namespace

// ---- GenCell ----

void GenCell::Awake() {
  if (auto* button = GetComponent<engine::ui::Button>()) button->onClick.AddListener([this] { onClick(); });
  if (!img) img = GetComponent<engine::ui::Image>();
  // Comes after the image lookup, since Show can set a sprite only once img is known.
  Show(0);
}

// The type is recorded even when no sprite exists for it; the picture then stays as it was.
void GenCell::Show(int type) {
  shownType_ = type;
  if (img && type >= 0 && type < static_cast<int>(types.size())) img->SetSpriteName(types[static_cast<size_t>(type)]);
}

void GenCell::onClick() {
  if (types.empty()) return;
  clickCount += 1;
  // The number of sprites sets the length of the cycle. With five, the fourth tap gives type 4 and
  // the fifth gives 5 % 5 = 0, plain again. The check for an empty list above also prevents a
  // division by zero.
  const int type = clickCount % static_cast<int>(types.size());
  Show(type);
  if (controller) controller->onTypeChange(this, type);
}

void GenCell::updateColor(engine::Color color) {
  if (img) img->color = color;
}

// Changes the picture only: clickCount stays and the controller is not told. That suits a replaced
// start cell, whose number was held in builder.start alone and has been overwritten by then.
void GenCell::setNormal() { Show(0); }

// ---- FillGenController ----

void FillGenController::Awake() {
  // Buttons not assigned in the scene are skipped, so a scene may leave some out.
  auto bind = [](engine::Ref<engine::ui::Button>& b, auto fn) {
    if (b) b->onClick.AddListener(fn);
  };
  bind(btnOk, [this] { onSetOk(); });
  bind(btnCheck, [this] { sovle(); });
  bind(btnSave, [this] { save(); });
  bind(btnReset, [this] { reset(); });
  bind(btnClose, [this] { close(); });
  bind(btnTest, [this] { test(); });
  if (resultObj) resultObj->SetActive(false);
}

std::string FillGenController::DataFilePath() const {
  const std::string dir = FillAuthoring::WorkDir(workDir);
  return dir.empty() ? std::string() : FillAuthoring::Join(dir, kDataFile);
}

std::string FillGenController::Message() const {
  if (!resultObj || !resultObj->activeSelf() || !txt) return {};
  return txt->text;
}

void FillGenController::ShowMessage(const std::string& message) {
  if (txt) txt->text = message;
  if (resultObj) resultObj->SetActive(true);
}

void FillGenController::onSetOk() {
  const std::optional<int> side = inputTxt ? ParseInt(inputTxt->text) : std::nullopt;
  if (!side || *side < 1 || *side > FillGraphBuilder::kMaxLength) {
    LogUtil::LogError("FillGen: the board size is not a whole number from 1 to " +
                      std::to_string(FillGraphBuilder::kMaxLength));
    return;
  }
  graphLength = *side;
  if (setObj) setObj->SetActive(false);
  // A fresh record drops the lists of an earlier board; -1 stands for no start, and sovle tests
  // for it.
  builder = FillGraphBuilder{};
  builder.length = graphLength;
  builder.start = -1;
  initUI();
}

void FillGenController::initUI() {
  engine::ui::GridLayoutGroup* grid = UIGroup.get();
  if (!grid || graphLength < 1) return;
  const float width = grid->transform().rect().width;
  // Solves padding + side * n + spacing * (n - 1) = width. For width 700, padding 10 on both
  // sides, spacing 5 and n = 5 that is (700 - 20 - 20) / 5 = 132.
  const float side = (width - static_cast<float>(grid->padding.left) - static_cast<float>(grid->padding.right) -
                      grid->spacing.x * static_cast<float>(graphLength - 1)) /
                     static_cast<float>(graphLength);
  grid->cellSize = {side, side};
  grid->constraint = engine::ui::GridConstraint::FixedColumnCount;
  grid->constraintCount = graphLength;
  for (int r = 0; r < graphLength; ++r) {
    for (int c = 0; c < graphLength; ++c) {
      // Cells are numbered row by row: on a board of side 5, row 2, column 3 is 13. The builder's
      // lists use these numbers, and showResult computes them again from a vertex.
      const int index = r * graphLength + c;
      engine::InstantiateOptions options;
      // The cell stays inactive until its controller and index are set, so it cannot report a tap
      // without them.
      options.active = false;
      options.name = std::to_string(index);
      engine::GameObject* go = engine::Template::Instantiate(cellTemplate, grid->gameObject(), options);
      GenCell* cell = go ? go->GetComponent<GenCell>() : nullptr;
      if (!cell) {
        engine::Log::Error("FillGen: the cell template \"" + cellTemplate + "\" gives no GenCell");
        if (go) engine::GameObject::Destroy(go);
        continue;
      }
      go->transform().SetLocalScale(engine::Vec3::One());
      cell->controller = this;
      cell->index = index;
      go->SetActive(true);
      allCells.emplace_back(cell);
    }
  }
}

void FillGenController::onTypeChange(GenCell* cell, int type) {
  if (!cell) return;
  const int32_t n = cell->index;
  // The cell is first taken out of everything, whatever it was before, so it ends up under one
  // type at most. Plain cells are in no list.
  RemoveNumber(builder.cross, n);
  RemoveNumber(builder.hole, n);
  RemoveNumber(builder.unfill, n);
  holeCells.erase(std::remove_if(holeCells.begin(), holeCells.end(),
                                 [cell](const engine::Ref<GenCell>& c) { return c.get() == cell; }),
                  holeCells.end());
  cell->updateColor(engine::Color::White());
  // Without this, a start cell tapped on to plain would remain the record's start.
  if (start.get() == cell) {
    start.reset();
    builder.start = -1;
  }
  switch (type) {
    case 1: builder.unfill.push_back(n); break;
    case 2: builder.cross.push_back(n); break;
    case 3:
      builder.hole.push_back(n);
      // holeCells gets the same order as builder.hole, so the tints show the pairs the record
      // holds.
      holeCells.emplace_back(cell);
      break;
    case 4:
      builder.start = n;
      // The old start needs just its picture reset, as builder.start already holds the new number.
      if (GenCell* previous = start.get(); previous && previous != cell) previous->setNormal();
      start = cell;
      break;
    default: break;
  }
  // Done after each change because removing one portal shifts the pairs: from A B C D without A, B
  // and C become a pair and D is left alone.
  setHoleColor();
}

void FillGenController::setHoleColor() {
  if (colors.empty()) return;
  size_t a = 0;
  // Each step covers one pair, and a last unpaired portal gets a colour too. With three colours,
  // the fourth pair uses the first colour again.
  for (size_t i = 0; i < holeCells.size(); i += 2) {
    if (holeCells[i]) holeCells[i]->updateColor(colors[a]);
    if (i + 1 < holeCells.size() && holeCells[i + 1]) holeCells[i + 1]->updateColor(colors[a]);
    a = a + 1 >= colors.size() ? 0 : a + 1;
  }
}

engine::GameObject* FillGenController::instantiateLine() {
  engine::GameObject* go = engine::Template::Instantiate(lineTemplate, lineParent.get());
  if (!go) return nullptr;
  if (auto* renderer = go->GetComponent<engine::ui::UILineRenderer>()) {
    renderer->lineWidth = lineWidth;
    renderer->color = lineColor;
  }
  // Remembered so that the next successful check can destroy it.
  lineCache.emplace_back(go);
  return go;
}

void FillGenController::sovle() {
  if (resultObj) resultObj->SetActive(true);
  if (builder.start == -1) {
    ShowMessage("没有起点");
    return;
  }
  if (builder.hole.size() % 2 != 0) {
    ShowMessage("虫洞没配对");
    return;
  }
  // A replay of an earlier check holds vertices of the graph that is replaced now.
  engine::StopRoutine(resultRoutine_);
  // Kept in the member, not a local, because the path's vertices must outlive this call while the
  // routine replays them.
  graph = builder.Build();
  std::vector<FillVertex*> path = graph.sovle();
  if (path.empty()) {
    ShowMessage("无解");
    return;
  }
  if (resultObj) resultObj->SetActive(false);
  // Reached only with a path in hand, so a check that fails leaves the earlier drawing on screen.
  for (auto& line : lineCache)
    if (line) engine::GameObject::Destroy(line.get());
  lineCache.clear();
  resultRoutine_ = engine::StartRoutine(this, showResult(std::move(path)));
}

// The path is taken by value: the routine suspends between cells and needs its own copy after
// sovle has returned.
engine::Routine FillGenController::showResult(std::vector<FillVertex*> path) {
  engine::GameObject* line = instantiateLine();
  size_t first = 0;
  int portals = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (auto* connector = line ? line->GetComponent<FillLineConnector>() : nullptr) {
      connector->transforms.clear();
      // The current line is rebuilt at each step from its first cell up to cell i, so it grows by
      // one cell at a time.
      for (size_t k = first; k <= i; ++k) {
        const int cellIndex = path[k]->row() * graphLength + path[k]->column();
        if (cellIndex >= 0 && cellIndex < static_cast<int>(allCells.size()) && allCells[static_cast<size_t>(cellIndex)])
          connector->transforms.emplace_back(allCells[static_cast<size_t>(cellIndex)]->gameObject());
      }
      connector->Refresh();
    }
    // Portals come in pairs along the path, and the jump between them is not drawn. For a, P1, P2,
    // b the first line ends at P1 (i = 1), a new one starts with first = 2, and P2, being second
    // of its pair, continues it to b.
    if (path[i]->kind() == FillVertexKind::Hole) {
      const bool firstOfPair = portals % 2 == 0;
      portals += 1;
      if (firstOfPair) {
        line = instantiateLine();
        first = i + 1;
      }
    }
    co_await engine::WaitSeconds(0.1);
  }
  // Runs after the last cell is drawn; a replay stopped by a new check does not get here.
  graph.answer = path;
  canSave = true;
}

void FillGenController::save() {
  if (canSave) {
    const std::string file = DataFilePath();
    // Writes the graph of the last check, not the builder, so taps made since then are not in the
    // saved line. With no work folder the file name is empty, AppendLine returns false and the
    // failure message appears.
    if (FillAuthoring::AppendLine(file, FillGraphBuilder::toString(graph))) {
      ShowMessage("保存成功");
    } else {
      ShowMessage("保存失败");
    }
  } else {
    ShowMessage("求解后才能保存");
  }
}

void FillGenController::reset() { engine::SceneManager::LoadSceneAsync(kSceneName); }

void FillGenController::close() {
  if (resultObj) resultObj->SetActive(false);
}

// Uses its own builder and graph, so the board being edited is untouched. Start 20 is row 4,
// column 0, and the nine blocked cells leave 16 of 25 to fill.
void FillGenController::test() {
  FillGraphBuilder record;
  record.length = 5;
  record.start = 20;
  record.unfill = {0, 5, 10, 15, 3, 4, 17, 22, 24};
  FillGraph board = record.Build();
  // The clock starts after Build, so the logged time covers the solver alone. An empty path would
  // log an empty text.
  const auto begin = std::chrono::steady_clock::now();
  std::vector<FillVertex*> path = board.sovle();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
  std::string text;
  for (FillVertex* v : path) text += v->ToString() + "=>";
  LogUtil::Log(text);
  LogUtil::Log("time:" + std::to_string(seconds));
}

// Lists what the scene supplies. The builder, graph, cells and canSave are working state and are
// not registered here.
void FillGenController::Describe(engine::TypeBuilder<FillGenController>& t) {
  t.Field("UIGroup", &FillGenController::UIGroup)
      .Field("cellTemplate", &FillGenController::cellTemplate)
      .Field("lineTemplate", &FillGenController::lineTemplate)
      .Field("colors", &FillGenController::colors)
      .Field("resultObj", &FillGenController::resultObj)
      .Field("txt", &FillGenController::txt)
      .Field("setObj", &FillGenController::setObj)
      .Field("inputTxt", &FillGenController::inputTxt)
      .Field("lineParent", &FillGenController::lineParent)
      .Field("workDir", &FillGenController::workDir)
      .Field("btnOk", &FillGenController::btnOk)
      .Field("btnCheck", &FillGenController::btnCheck)
      .Field("btnSave", &FillGenController::btnSave)
      .Field("btnReset", &FillGenController::btnReset)
      .Field("btnClose", &FillGenController::btnClose)
      .Field("btnTest", &FillGenController::btnTest)
      .Field("lineWidth", &FillGenController::lineWidth)
      .Field("lineColor", &FillGenController::lineColor);
}
