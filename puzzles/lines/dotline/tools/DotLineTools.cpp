/*
 * Lets a designer draw a level, record its solution by playing it, store it and try it out. In
 * draw mode, presses on cells become lines; SaveDotLine captures them as the starting position and
 * empties the step history. Dragging then records steps through the shared base level, and
 * SaveLevel takes the board as it now stands as the figure and those steps as the hints. A second
 * scene loads stored levels into the real game for a trial.
 */
#include "puzzles/lines/dotline/tools/DotLineTools.h"

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/Registry.h"
#include "engine/world/Camera.h"
#include "framework/scene/OrvoSceneManager.h"
#include "puzzles/lines/common/LevelPreviewLink.h"
#include "puzzles/lines/dotline/DotLineGameController.h"

namespace DotLine {

namespace {
// The position in this list is cast straight to a GameMode, so the order must follow that enum.
const char* const kModeOptions[] = {"经典", "镜像", "拼图"};
}

// ---- DotLineLevelGenerator

void DotLineLevelGenerator::Update() {
  // Presses on the interface are dropped first, so that clicking a button does not also draw or
  // drag a line.
  if (PointerOverUi()) return;
  if (!drawMode) {
    // With drawing off, the base level handles the pointer and lines are dragged as in play.
    DotLineBaseLevel::Update();
    return;
  }
  // The draw switch stands in for the right button: a press on a cell adds a line end.
  if (!engine::Input::pointerDown() || optionMode != MouseROption::AddLine) return;
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  const engine::Vec2 sp = engine::Input::pointerPosition();
  Point p;
  // A press outside the cells is ignored and leaves a pending start dot in place.
  if (TouchPointInRect(cam->ScreenToWorldPoint(engine::Vec3{sp.x, sp.y, 0}), &p)) AddLine(p);
}

// Two presses make a line: the first stores the start dot, the second draws to the pressed dot.
// Pressing the start dot again changes nothing, so it stays pending.
void DotLineLevelGenerator::AddLine(Point touchPoint) {
  if (!startPoint) {
    startPoint = touchPoint;
    return;
  }
  if (*startPoint == touchPoint) return;
  const int id = AddDotLine(*startPoint, touchPoint, GetColorPair(), true);
  // The mirror copy is added only when the active line was accepted, so a refused duplicate does
  // not leave an extra copy in the inactive layer.
  if (id >= 0 && GetGameMode() == GameMode::Mirror)
    AddDotLine(lineSet.GetMirrorPoint(*startPoint), lineSet.GetMirrorPoint(touchPoint), GetColorPair(), false);
  // Runs after a refused duplicate too, so the next press begins a new line.
  startPoint.reset();
}

namespace {
// Whether some two active lines of the set meet the test (each pair once).
template <class Test>
bool AnyActivePair(const LineSet& set, Test test) {
  // The test must have somewhere to write a position, but only its yes or no is used.
  Vec2f at;
  const auto& ls = set.lines;
  for (size_t i = 0; i < ls.size(); ++i)
    for (size_t j = i + 1; j < ls.size(); ++j)
      if (ls[i].isLineActive && ls[j].isLineActive &&
          test(ls[i].startPoint.ToVec2(), ls[i].endPoint.ToVec2(), ls[j].startPoint.ToVec2(), ls[j].endPoint.ToVec2(), at))
        return true;
  return false;
}
}  // namespace

// Checks the whole drawing pair by pair, unlike the LineSet method of the same name, which tests
// one dragged line. Inactive lines are skipped, so mirror copies and Puzzle extras cannot fail it.
bool DotLineLevelGenerator::QuickCheckLineCross() const { return AnyActivePair(lineSet, GameUtils::IsLineCrossed); }

bool DotLineLevelGenerator::QuickCheckLineOverlay() const { return AnyActivePair(lineSet, GameUtils::IsLineOverLay); }

// Emits the newest step first, the order ReplaySolution expects when it reads from the back.
// Controller 0 is enough, because Drop repeats each move on the mirror line during replay.
std::vector<DotLineHint> DotLineLevelGenerator::GetUserStepAsHint() const {
  std::vector<DotLineHint> out;
  const auto& stack = lineSet.steps[0];
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) out.push_back(lineSet.codec.StepToHint(*it));
  return out;
}

// ---- DotLineGeneratorController

void DotLineGeneratorController::Describe(engine::TypeBuilder<DotLineGeneratorController>& t) {
  t.Field("levelGenerator", &DotLineGeneratorController::levelGenerator)
      .Field("dropdownDot", &DotLineGeneratorController::dropdownDot)
      .Field("dropdownMode", &DotLineGeneratorController::dropdownMode)
      .Field("toast", &DotLineGeneratorController::toast)
      .Field("levelDataHelper", &DotLineGeneratorController::levelDataHelper)
      .Field("btnClear", &DotLineGeneratorController::btnClear)
      .Field("btnUndo", &DotLineGeneratorController::btnUndo)
      .Field("btnSaveDotLine", &DotLineGeneratorController::btnSaveDotLine)
      .Field("btnRestore", &DotLineGeneratorController::btnRestore)
      .Field("btnSaveLevel", &DotLineGeneratorController::btnSaveLevel)
      .Field("btnPreview", &DotLineGeneratorController::btnPreview)
      .Field("btnDraw", &DotLineGeneratorController::btnDraw)
      .Field("drawLabel", &DotLineGeneratorController::drawLabel);
}

// Widgets that are not assigned are skipped, so the screen also works with only some of its
// buttons.
void DotLineGeneratorController::Start() {
  if (dropdownDot) {
    dropdownDot->options.assign(std::begin(kModeOptions), std::end(kModeOptions));
    // The value is set without notifying and before the listener is attached, so opening the
    // screen does not run OnDotValueChanged, which would clear the board.
    dropdownDot->SetValueWithoutNotify(0);
    dropdownDot->RefreshShownValue();
    dropdownDot->onValueChanged.AddListener([this](int v) { OnDotValueChanged(v); });
  }
  if (dropdownMode) {
    dropdownMode->options = {"添加线"};
    dropdownMode->SetValueWithoutNotify(0);
    dropdownMode->RefreshShownValue();
    dropdownMode->onValueChanged.AddListener([this](int v) { OnModeChanged(v); });
  }
  auto bind = [](engine::Ref<engine::ui::Button>& b, std::function<void()> fn) {
    if (b) b->onClick.AddListener(std::move(fn));
  };
  bind(btnClear, [this] { ClearLevel(); });
  bind(btnUndo, [this] { Undo(); });
  bind(btnSaveDotLine, [this] { SaveDotLine(); });
  bind(btnRestore, [this] { RestoreDotLine(); });
  bind(btnSaveLevel, [this] { SaveLevel(); });
  bind(btnPreview, [this] { PreviewLevel(); });
  bind(btnDraw, [this] { ToggleDraw(); });
  HideToast();
}

// The old lines go because each mode fills the inactive layer differently: Mirror needs copies
// there, Puzzle its extras. The pending start dot goes too, or the next press would finish a line
// begun in the old mode.
void DotLineGeneratorController::OnDotValueChanged(int value) {
  if (!levelGenerator) return;
  levelGenerator->SetGameMode(GameUtils::ParseGameMode(value));
  levelGenerator->ClearDotLine();
  levelGenerator->startPoint.reset();
}

void DotLineGeneratorController::OnModeChanged(int value) {
  if (levelGenerator) levelGenerator->optionMode = static_cast<MouseROption>(value);
}

void DotLineGeneratorController::ToggleDraw() {
  if (!levelGenerator) return;
  levelGenerator->drawMode = !levelGenerator->drawMode;
  // A start dot left from before the switch would otherwise join up with the first press after
  // drawing is turned on again.
  levelGenerator->startPoint.reset();
  if (drawLabel) drawLabel->text = levelGenerator->drawMode ? "画线中" : "画线";
}

// Forgets the captured starting lines as well, so SaveLevel refuses until SaveDotLine has run
// again.
void DotLineGeneratorController::ClearLevel() {
  linePoints.reset();
  extraLinePoints.reset();
  if (!levelGenerator) return;
  levelGenerator->ClearDotLine();
  levelGenerator->RandomLineColor();
}

void DotLineGeneratorController::Undo() {
  if (levelGenerator) levelGenerator->Undo();
}

// Captures the starting position. It must run after drawing and before the solution is played,
// because SaveLevel pairs these lines with the steps made afterwards.
void DotLineGeneratorController::SaveDotLine() {
  if (!levelGenerator) return;
  if (levelGenerator->IsDotLineWrong()) {
    ShowToast("不能有交叉或者重叠的线");
    return;
  }
  const std::vector<int> lines = levelGenerator->lineSet.GetGameDotLines();
  if (lines.empty()) {
    ShowToast("没有点线数据");
    return;
  }
  // Steps made so far lead up to the starting position and are not part of the solution. After two
  // drags, a capture and three more drags, the level gets three hints.
  levelGenerator->lineSet.ClearDotLineStep();
  linePoints = lines;
  extraLinePoints = levelGenerator->lineSet.GetExtraGameDotLines();
}

// Puts the captured starting lines back, so that the solution can be played again from the
// beginning.
void DotLineGeneratorController::RestoreDotLine() {
  if (!levelGenerator) return;
  if (!linePoints || linePoints->empty()) {
    ShowToast("没有点线数据");
    return;
  }
  levelGenerator->SetGameDotLines(*linePoints, extraLinePoints.value_or(std::vector<int>{}));
}

// Combines two moments: `lines` and `extras` are the captured start, while the figure and the
// hints come from the board as it stands now. Each check shows its own message and leaves without
// storing anything.
void DotLineGeneratorController::SaveLevel() {
  if (!levelGenerator) return;
  if (levelGenerator->IsDotLineWrong()) {
    ShowToast("不能有交叉或者重叠的线");
    return;
  }
  if (!linePoints || linePoints->empty()) {
    ShowToast("没有点线数据");
    return;
  }
  const std::vector<int> graphs = levelGenerator->lineSet.GetGraphPoints();
  if (graphs.empty()) {
    ShowToast("没有图形数据");
    return;
  }
  const std::vector<DotLineHint> hints = levelGenerator->GetUserStepAsHint();
  // No steps since the capture means there is no solution to store, and ReplaySolution would
  // reject such a level.
  if (hints.empty()) {
    ShowToast("没有提示数据");
    return;
  }
  DotLineLevel level;
  level.graphs = graphs;
  level.lines = *linePoints;
  level.extras = extraLinePoints.value_or(std::vector<int>{});
  level.hints = hints;
  // Stored as a plain number, which ParseGameMode turns back into the mode.
  level.m = static_cast<int>(levelGenerator->GetGameMode());
  if (!levelDataHelper) return;
  levelDataHelper->AppendLevelData(level);
  ShowToast("保存成功");
}

void DotLineGeneratorController::PreviewLevel() {
  OrvoSceneManager::LoadSceneAsync(DotLineLevelPreviewController::kSceneName, true, nullptr);
}

void DotLineGeneratorController::ShowToast(const std::string& text, bool autoHide) {
  lastToast_ = text;
  if (toast) {
    toast->text = text;
    toast->gameObject()->SetActive(true);
  }
  // Without the cancel, an older message's timer would hide a newer one early. With messages at 0
  // s and 1 s, the second stays until 2.5 s instead of vanishing at 1.5 s. When autoHide is false,
  // the text stays until something else hides or replaces it.
  toastTimer_.Cancel();
  if (autoHide) toastTimer_ = engine::Invoke(this, 1.5, [this] { HideToast(); });
}

void DotLineGeneratorController::HideToast() {
  if (toast) toast->gameObject()->SetActive(false);
}

// ---- DotLineLevelPreviewController

void DotLineLevelPreviewController::Describe(engine::TypeBuilder<DotLineLevelPreviewController>& t) {
  t.Field("baseLevelPreview", &DotLineLevelPreviewController::baseLevelPreview)
      .Field("dotLineGame", &DotLineLevelPreviewController::dotLineGame)
      .Field("dotLineGraph", &DotLineLevelPreviewController::dotLineGraph)
      .Field("levelDataHelper", &DotLineLevelPreviewController::levelDataHelper)
      .Field("gameSapce", &DotLineLevelPreviewController::gameSapce);
}

void DotLineLevelPreviewController::Awake() {
  // The callbacks go in by position: back, change level, hint, undo.
  LineCommon::LinkLevelPreview(baseLevelPreview,
                               {[this] { Back(); }, [this](int index) { ChangeLevelData(index); },
                                [this] { ShowLevelHint(); }, [this] { Undo(); }},
                               levelDataHelper.get());
  if (dotLineGame) dotLineGame->gameSuccessAnimEndEvent.Add(this, [this] { OnGameSuccess(); });
}

// Both links hold callbacks that capture `this`, so they must be undone before the component goes
// away.
void DotLineLevelPreviewController::OnDestroy() {
  LineCommon::UnlinkLevelPreview(baseLevelPreview);
  if (dotLineGame) dotLineGame->gameSuccessAnimEndEvent.Remove(this);
}

// Shows the stored level at `index`. An index without a level leaves the current one on screen,
// while an empty store clears both the figure and the game.
void DotLineLevelPreviewController::ChangeLevelData(int index) {
  // The placement is done once, on the first level change, and kept for later levels.
  if (!hasLocation) {
    ChangeGameLocation();
    hasLocation = true;
  }
  if (!dotLineGame) return;
  if (!levelDataHelper || levelDataHelper->GetLevelCount() == 0) {
    if (dotLineGraph) dotLineGraph->SetGraphPoints(nullptr);
    dotLineGame->SetLevelData(nullptr);
    return;
  }
  const DotLineLevel* level = levelDataHelper->GetLevelData(index);
  if (!level) return;
  if (dotLineGraph) dotLineGraph->SetGraphPoints(&level->graphs);
  dotLineGame->RandomLineColor();
  // The game receives its own copy, so it does not depend on the helper's record staying in place.
  dotLineGame->SetLevelData(std::make_shared<DotLineLevel>(*level));
}

void DotLineLevelPreviewController::ChangeGameLocation() {
  if (dotLineGraph && dotLineGame) PlaceFigureAbove(*dotLineGraph, *dotLineGame, gameSapce);
}

void DotLineLevelPreviewController::Undo() {
  if (dotLineGame) dotLineGame->Undo();
}

void DotLineLevelPreviewController::ShowLevelHint() {
  if (dotLineGame) dotLineGame->ShowGameHint();
}

void DotLineLevelPreviewController::Back() {
  OrvoSceneManager::LoadSceneAsync(DotLineGeneratorController::kSceneName, true, nullptr);
}

void DotLineLevelPreviewController::OnGameSuccess() {
  if (baseLevelPreview) baseLevelPreview->ShowToast("Success");
}

// The generator is registered with DotLineBaseLevel as its parent; the base itself is not
// registered here.
void RegisterDotLineToolComponents() {
  engine::ComponentRegistry::Register<DotLineLevelDataHelper>("DotLineLevelDataHelper");
  engine::ComponentRegistry::Register<DotLineLevelGenerator>("DotLineLevelGenerator")
      .Inherit<DotLineBaseLevel>();
  engine::ComponentRegistry::Register<DotLineGeneratorController>("DotLineGeneratorController");
  engine::ComponentRegistry::Register<DotLineLevelPreviewController>("DotLineLevelPreviewController");
}

}  // namespace DotLine
