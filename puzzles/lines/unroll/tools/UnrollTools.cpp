/*
 * Drives the designer's tool scenes: one builds levels step by step, the other browses, reorders
 * and deletes the saved ones. Buttons and dropdowns call the controller, which forwards to
 * LevelGenerator; that runs the steps on its model and redraws the board from it. Slides made by
 * hand change the board first, so steps that depend on the tiles copy the board back into the
 * model beforehand. A saved level is appended to the list in LevelDataHelper, and GamePreview
 * plays copies of the levels that its own helper holds.
 */
#include "puzzles/lines/unroll/tools/UnrollTools.h"

#include <random>

#include "engine/input/Input.h"
#include "engine/world/Camera.h"
#include "framework/LogUtil.h"
#include "framework/scene/OrvoSceneManager.h"

namespace UnrollBall {

namespace {
// Used both as the time given to each replayed slide and as the wait before the next one, so the
// slides follow each other without a gap.
constexpr float kShuffleStep = 0.06f;
}

// ---- LevelGenerator

void LevelGenerator::Describe(engine::TypeBuilder<LevelGenerator>& t) {
  t.Inherit<UnrollBallBaseGame>().Field("seed", &LevelGenerator::seed);
}

void LevelGenerator::Start() {
  gameState = GameState::Started;
  // A seed of 0 asks for a random one; any other value starts the generator from the same state on
  // each run.
  rng_.seed(seed != 0 ? seed : std::random_device{}());
  model.SetCellSize(cellSize);
  // Laid out a moment later: while the scene loads, the previous scene's camera may still
  // be the main one.
  layout_ = engine::Invoke(this, 0.1, [this] {
    CaclulateSize();
    Refresh();
  });
}

// The duration is ignored: the callback takes only the text, and the controller applies its own
// default. The text is logged even when no callback is set.
void LevelGenerator::ShowToast(const std::string& text, float) {
  LogUtil::Log(text);
  if (toast) toast(text);
}

// Copies board to model, the opposite way to Refresh, so that tiles slid by hand are not lost. It
// does nothing when the two sizes differ, since the loop would then index the model's values with
// the wrong side length.
void LevelGenerator::SyncModelFromBoard() {
  // While the board replays a shuffle it lags behind the model, which is already shuffled.
  if (model.isShuffling || !laidOut() || model.cellSize != cellSize) return;
  for (int x = 0; x < cellSize; ++x)
    for (int y = 0; y < cellSize; ++y) model.SetValue(Point(x, y), Value(Point(x, y)));
}

// Rebuilds the whole board from the model. Tiles come first, because the locks and the start and
// end marks are put on items that must already exist; a cell of value 0 gets no item.
void LevelGenerator::Refresh() {
  if (!laidOut()) return;
  ClearItems();
  for (int x = 0; x < cellSize; ++x)
    for (int y = 0; y < cellSize; ++y) {
      const int v = model.Value(Point(x, y));
      if (v == 0) continue;
      SquareItem* item = AddItem(Point(x, y));
      SetValue(Point(x, y), v);
      item->SetItemType(GameUtils::GetTypeByValue(v));
    }
  lockPoints = model.lockPoints;
  for (const Point& p : lockPoints)
    if (SquareItem* item = Item(p)) item->EnableLock(true);
  if (model.startPoint) {
    startPoint = *model.startPoint;
    if (SquareItem* s = Item(startPoint)) SquareItem::SetupStart(s->gameObject());
  }
  if (model.endPoint) {
    endPoint = *model.endPoint;
    if (SquareItem* e = Item(endPoint)) SquareItem::SetupEnd(e->gameObject());
  }
}

void LevelGenerator::ClearData() {
  model.ClearData();
  Refresh();
}

// Refused during a replay, because the pending slides belong to the board as it was when the
// shuffle began.
void LevelGenerator::GeneratePoint() {
  if (model.isShuffling) return ShowToast(gentext::kShuffling);
  model.GeneratePoint(rng_);
  Refresh();
}

void LevelGenerator::FindPath() {
  if (model.isShuffling) return ShowToast(gentext::kShuffling);
  const std::string result = model.FindPath(rng_);
  if (!result.empty()) {
    // A track that cannot be found is reported; the designer changes the length or the start.
    if (result.rfind(gentext::kPathFailed, 0) == 0) LogUtil::Log("Failed: " + result);
    ShowToast(result);
  } else {
    LogUtil::Log("Done!!!");
  }
  // Reached on failure as well, so the board shows whatever the model holds after the attempt.
  Refresh();
}

void LevelGenerator::FillEmptyCell() {
  if (model.isShuffling) return ShowToast(gentext::kShuffling);
  // Without this the fill would work on outdated tiles, and the Refresh below would put tiles slid
  // by hand back where they were.
  SyncModelFromBoard();
  const std::string result = model.FillEmptyCell(rng_);
  if (!result.empty()) return ShowToast(result);
  Refresh();
}

// The model makes all its slides at once and returns them in order; the board still shows the
// tiles as they were and catches up through ShuffleStep. There is no Refresh here, as it would
// jump straight to the final position.
void LevelGenerator::ShufflePointsOnPath() {
  SyncModelFromBoard();
  std::string error;
  const std::vector<SlideMove> moves = model.ShufflePointsOnPath(rng_, &error);
  if (!error.empty()) return ShowToast(error);
  // The model is shuffled already; the board plays the slides one by one.
  model.isShuffling = true;
  pendingMoves_ = moves;
  nextMove_ = 0;
  ShuffleStep();
}

// Plays one slide and schedules itself for the next. Three moves take four calls: three slides,
// then one that finds the list used up and ends the replay.
void LevelGenerator::ShuffleStep() {
  if (nextMove_ >= pendingMoves_.size()) {
    pendingMoves_.clear();
    model.isShuffling = false;
    gameState = GameState::Started;
    return;
  }
  const SlideMove m = pendingMoves_[nextMove_++];
  // The empty cell goes first and the tile's cell second, the reverse of the order in SlideMove.
  SwapPointValue(m.to, m.from, kShuffleStep);
  shuffle_ = engine::Invoke(this, kShuffleStep, [this] { ShuffleStep(); });
}

std::optional<UnrollBallLevel> LevelGenerator::GenerateLevelData() {
  // During a replay this copies nothing, so the record is taken from the model, which already
  // holds the final position.
  SyncModelFromBoard();
  return model.GenerateLevelData();
}

void LevelGenerator::SetCellSize(int size) {
  if (model.isShuffling) return ShowToast(gentext::kShuffling);
  // Compared before cellSize is overwritten. The model is reset even for an unchanged size, but
  // the cell layout is recomputed only for a new size or when there is none yet.
  const bool changed = size != cellSize;
  cellSize = size;
  // Both sizes have to change together: Refresh reads the model with this object's cellSize, and
  // SyncModelFromBoard skips its copy when they differ.
  model.SetCellSize(size);
  if (changed || !laidOut()) {
    ClearItems();
    CaclulateSize();
  }
  Refresh();
}

// Syncs first so the model judges the tile that is in the cell now; it turns down the start, the
// end and empty cells. Only the one item is updated, so no full Refresh is needed.
void LevelGenerator::AddOrRemoveLock(Point p) {
  SyncModelFromBoard();
  if (!model.AddOrRemoveLock(p)) return;
  lockPoints = model.lockPoints;
  if (SquareItem* item = Item(p)) item->EnableLock(model.IsLocked(p));
}

void LevelGenerator::Update() {
  if (model.isShuffling || PointerOverUi()) return;
  engine::Camera* cam = engine::Camera::main();
  if (!cam) return;
  const engine::Vec2 sp = engine::Input::pointerPosition();
  const engine::Vec3 world = cam->ScreenToWorldPoint(engine::Vec3{sp.x, sp.y, 0});
  const bool lockPress = lockMode || engine::Input::GetKey(engine::Key::LeftCtrl);
  if (lockPress) {
    Point p;
    // Reacts to the press and not to the hold, so one press toggles a lock once.
    if (engine::Input::pointerDown() && TouchPointInRect(world, &p)) AddOrRemoveLock(p);
    // Returns even when no cell was hit, so a press in lock mode never slides a tile.
    return;
  }
  HandleTouch(engine::Input::pointerDown(), engine::Input::pointerHeld(), world);
}

// ---- LevelGeneratorController

void LevelGeneratorController::Describe(engine::TypeBuilder<LevelGeneratorController>& t) {
  t.Field("levelGenerator", &LevelGeneratorController::levelGenerator)
      .Field("toast", &LevelGeneratorController::toast)
      .Field("cellDropdown", &LevelGeneratorController::cellDropdown)
      .Field("blankDropdown", &LevelGeneratorController::blankDropdown)
      .Field("pathPointDropdown", &LevelGeneratorController::pathPointDropdown)
      .Field("distractionDropdown", &LevelGeneratorController::distractionDropdown)
      .Field("levelDataHelper", &LevelGeneratorController::levelDataHelper)
      .Field("btnGenerate", &LevelGeneratorController::btnGenerate)
      .Field("btnFindPath", &LevelGeneratorController::btnFindPath)
      .Field("btnFill", &LevelGeneratorController::btnFill)
      .Field("btnShuffle", &LevelGeneratorController::btnShuffle)
      .Field("btnSave", &LevelGeneratorController::btnSave)
      .Field("btnPreview", &LevelGeneratorController::btnPreview)
      .Field("btnLock", &LevelGeneratorController::btnLock);
}

void LevelGeneratorController::Start() {
  // Option 0 stands for `from`, and listeners receive the option index, not the number shown. Each
  // handler adds its `from` back, so a changed range here needs the same change there.
  auto fill = [](engine::Ref<engine::ui::Dropdown>& d, int from, int to, const char* suffix,
                 std::function<void(int)> fn) {
    if (!d) return;
    d->options.clear();
    for (int v = from; v <= to; ++v)
      d->options.push_back(suffix[0] ? std::to_string(v) + suffix + std::to_string(v) : std::to_string(v));
    d->SetValueWithoutNotify(0);
    d->RefreshShownValue();
    d->onValueChanged.AddListener(std::move(fn));
  };
  fill(cellDropdown, 4, 8, "x", [this](int v) { CellSizeChanged(v); });
  fill(blankDropdown, 2, 20, "", [this](int v) { EmptyCellCountChanged(v); });
  fill(pathPointDropdown, 4, 40, "", [this](int v) { PathPointCountChanged(v); });
  fill(distractionDropdown, 0, 20, "", [this](int v) { DistractionCountChanged(v); });
  auto bind = [](engine::Ref<engine::ui::Button>& b, std::function<void()> fn) {
    if (b) b->onClick.AddListener(std::move(fn));
  };
  bind(btnGenerate, [this] { GenerateLevel(); });
  bind(btnFindPath, [this] { FindPath(); });
  bind(btnFill, [this] { FillEmptyCell(); });
  bind(btnShuffle, [this] { ShufflePointsOnPath(); });
  bind(btnSave, [this] { SaveLevel(); });
  bind(btnPreview, [this] { PreviewLevel(); });
  bind(btnLock, [this] {
    if (!levelGenerator) return;
    levelGenerator->lockMode = !levelGenerator->lockMode;
    ShowToast(levelGenerator->lockMode ? "锁定模式" : "滑动模式");
  });
  // Routes the generator's refusals and failures to this controller's toast; without it they would
  // only be logged.
  if (levelGenerator) levelGenerator->toast = [this](const std::string& text) { ShowToast(text); };
  HideToast();
}

void LevelGeneratorController::GenerateLevel() {
  if (levelGenerator) levelGenerator->GeneratePoint();
}
void LevelGeneratorController::FindPath() {
  if (levelGenerator) levelGenerator->FindPath();
}
void LevelGeneratorController::FillEmptyCell() {
  if (levelGenerator) levelGenerator->FillEmptyCell();
}
void LevelGeneratorController::ShufflePointsOnPath() {
  if (levelGenerator) levelGenerator->ShufflePointsOnPath();
}

// Appends the current board to the list and writes the file. The duplicate check looks only at the
// last level saved here, not at the whole list.
void LevelGeneratorController::SaveLevel() {
  std::optional<UnrollBallLevel> level = levelGenerator ? levelGenerator->GenerateLevelData() : std::nullopt;
  if (!level) return ShowToast(gentext::kInvalidLevel);
  if (lastLevelData && GameUtils::IsSameLevel(&*lastLevelData, &*level))
    return ShowToast(gentext::kSameLevel);
  if (!levelDataHelper) return ShowToast("保存失败");
  levelDataHelper->levelList.list.push_back(*level);
  if (!levelDataHelper->SaveLevelData()) {
    // The file was not written: the level stays out of the list so list and file agree.
    levelDataHelper->levelList.list.pop_back();
    return ShowToast("保存失败");
  }
  // Remembered only after a successful write, so trying again after a failed one is not refused as
  // a duplicate.
  lastLevelData = level;
  ShowToast(gentext::kSaved);
}

void LevelGeneratorController::PreviewLevel() {
  OrvoSceneManager::LoadSceneAsync(GamePreview::kSceneName, true, nullptr);
}

void LevelGeneratorController::ShowToast(const std::string& text, float duration) {
  lastToast_ = text;
  if (toast) {
    toast->text = text;
    toast->gameObject()->SetActive(true);
  }
  // Stops the timer of the toast before, which would otherwise hide the new text too early.
  toastTimer_.Cancel();
  toastTimer_ = engine::Invoke(this, duration, [this] { HideToast(); });
}

void LevelGeneratorController::HideToast() {
  if (toast) toast->gameObject()->SetActive(false);
}

// Third option "6x6": index 2, 2 + 4 = 6 cells a side. Unlike the counts below, which are only
// stored in the model, a size change clears the board.
void LevelGeneratorController::CellSizeChanged(int v) {
  if (levelGenerator) levelGenerator->SetCellSize(v + 4);
}
void LevelGeneratorController::EmptyCellCountChanged(int v) {
  if (levelGenerator) levelGenerator->model.emptyCellCount = v + 2;
}
void LevelGeneratorController::PathPointCountChanged(int v) {
  if (levelGenerator) levelGenerator->model.pathPointCount = v + 4;
}
void LevelGeneratorController::DistractionCountChanged(int v) {
  if (levelGenerator) levelGenerator->model.distractionCount = v;
}

// ---- GamePreview

void GamePreview::Describe(engine::TypeBuilder<GamePreview>& t) {
  t.Field("game", &GamePreview::game)
      .Field("textLevel", &GamePreview::textLevel)
      .Field("levelDropdown", &GamePreview::levelDropdown)
      .Field("levelOrderDropdown", &GamePreview::levelOrderDropdown)
      .Field("levelPanel", &GamePreview::levelPanel)
      .Field("levelDataHelper", &GamePreview::levelDataHelper)
      .Field("btnPrev", &GamePreview::btnPrev)
      .Field("btnNext", &GamePreview::btnNext)
      .Field("btnHint", &GamePreview::btnHint)
      .Field("btnReset", &GamePreview::btnReset)
      .Field("btnDelete", &GamePreview::btnDelete)
      .Field("btnOrder", &GamePreview::btnOrder)
      .Field("btnReorder", &GamePreview::btnReorder)
      .Field("btnClosePanel", &GamePreview::btnClosePanel)
      .Field("btnCheck", &GamePreview::btnCheck)
      .Field("btnBack", &GamePreview::btnBack);
}

// Answers 0 without a helper, so callers treat that case like an empty list.
int GamePreview::Count() const { return levelDataHelper ? levelDataHelper->GetLevelCount() : 0; }

void GamePreview::Start() {
  auto bind = [](engine::Ref<engine::ui::Button>& b, std::function<void()> fn) {
    if (b) b->onClick.AddListener(std::move(fn));
  };
  bind(btnPrev, [this] { PrevLevel(); });
  bind(btnNext, [this] { NextLevel(); });
  bind(btnHint, [this] { LevelHints(); });
  bind(btnReset, [this] { ResetLevel(); });
  bind(btnDelete, [this] { DeleteCurrentLevel(); });
  bind(btnOrder, [this] { AdjustLevelOrder(); });
  bind(btnReorder, [this] { ReorderLevel(); });
  bind(btnClosePanel, [this] { CloseLevelPanel(); });
  bind(btnCheck, [this] { CheckLevelConnection(); });
  bind(btnBack, [this] { Back(); });
  if (levelPanel) levelPanel->SetActive(false);
  show_ = engine::Invoke(this, 0.1, [this] {
    // Opens on the last level, which is where a newly saved one is appended; an empty list gives
    // index 0.
    levelIndex = std::max(0, Count() - 1);
    ShowLevel();
    // Added only once the first level is shown, so changes made to the dropdown before that do not
    // reach OnLevelChanged.
    if (levelDropdown) levelDropdown->onValueChanged.AddListener([this](int v) { OnLevelChanged(v); });
  });
}

void GamePreview::ShowLevel() {
  const int count = Count();
  if (game) {
    const UnrollBallLevel* level =
        count > 0 && levelDataHelper ? levelDataHelper->GetLevelData(levelIndex) : nullptr;
    // The game gets its own copy, so deleting or swapping list entries cannot change the level in
    // play. With an empty list it gets null.
    game->levelData = level ? std::make_shared<UnrollBallLevel>(*level) : nullptr;
    game->ClearHintItems();
    game->ResetLevel();
  }
  if (textLevel)
    textLevel->text =
        count > 0 ? "Level:" + std::to_string(levelIndex + 1) + "/" + std::to_string(count) : "Level:0/0";
  // Option texts are just 1 to count, so they are rebuilt only when the count changes; reordering
  // leaves them valid. The value is set without notifying, as OnLevelChanged would otherwise call
  // this method again.
  for (engine::Ref<engine::ui::Dropdown>* d : {&levelDropdown, &levelOrderDropdown}) {
    if (!*d) continue;
    if (static_cast<int>((*d)->options.size()) != count) {
      (*d)->options.clear();
      for (int i = 1; i <= count; ++i) (*d)->options.push_back(std::to_string(i));
    }
    (*d)->SetValueWithoutNotify(count > 0 ? levelIndex : 0);
    (*d)->RefreshShownValue();
  }
}

void GamePreview::OnLevelChanged(int value) {
  if (value < 0 || value >= Count()) return;
  levelIndex = value;
  ShowLevel();
}

void GamePreview::PrevLevel() {
  if (levelIndex - 1 < 0) return;
  --levelIndex;
  ShowLevel();
}

void GamePreview::NextLevel() {
  if (levelIndex + 1 >= Count()) return;
  ++levelIndex;
  ShowLevel();
}

void GamePreview::LevelHints() {
  if (game) game->ShowLevelHint();
}

void GamePreview::ResetLevel() {
  if (!game) return;
  game->ClearHintItems();
  game->ResetLevel();
}

void GamePreview::DeleteCurrentLevel() {
  const int count = Count();
  if (count <= 0 || !levelDataHelper) return;
  // Worked out against the count before the deletion, as the list is shorter afterwards.
  const bool wasLast = levelIndex == count - 1;
  levelDataHelper->DeleteLevel(levelIndex);  // removes and writes the file
  // Of 5 levels with index 4 deleted, the view moves to 5 - 2 = 3, the new last one. Elsewhere the
  // index stays and shows the level that moved up; deleting the only level leaves 0.
  if (wasLast) levelIndex = levelIndex == 0 ? 0 : count - 2;
  ShowLevel();
}

void GamePreview::AdjustLevelOrder() {
  if (levelPanel) levelPanel->SetActive(true);
  if (levelOrderDropdown) {
    levelOrderDropdown->SetValueWithoutNotify(levelIndex);
    levelOrderDropdown->RefreshShownValue();
  }
}

// Picking a value in the order dropdown has no effect until this runs, as no listener is attached
// to it. The panel closes even when the value is refused.
void GamePreview::ReorderLevel() {
  if (levelOrderDropdown) OnLevelOrderChanged(levelOrderDropdown->value());
  CloseLevelPanel();
}

void GamePreview::OnLevelOrderChanged(int value) {
  if (!levelDataHelper || value == levelIndex || value < 0 || value >= Count()) return;
  levelDataHelper->ChangeLevelOrder(levelIndex, value);  // swaps and writes the file
  // Follows the moved level: with index 1 and value 3, the second and fourth levels trade places
  // and the same level stays on screen.
  levelIndex = value;
  ShowLevel();
}

void GamePreview::CloseLevelPanel() {
  if (levelPanel) levelPanel->SetActive(false);
}

void GamePreview::CheckLevelConnection() {
  if (game) game->CheckLevelConnection();
}

void GamePreview::Back() {
  OrvoSceneManager::LoadSceneAsync(LevelGeneratorController::kSceneName, true, nullptr);
}

// The registered names carry a prefix the class names lack, so a lookup by name has to use these
// strings.
void RegisterUnrollBallToolComponents() {
  engine::ComponentRegistry::Register<LevelDataHelper>("UnrollBallLevelDataHelper");
  engine::ComponentRegistry::Register<LevelGenerator>("UnrollBallLevelGenerator");
  engine::ComponentRegistry::Register<LevelGeneratorController>("UnrollBallLevelGeneratorController");
  engine::ComponentRegistry::Register<GamePreview>("UnrollBallGamePreview");
}

}  // namespace UnrollBall
