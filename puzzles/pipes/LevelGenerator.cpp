/*
 * Turns a pipe level record into a grid of pooled cells holding pieces, has a LevelChecker colour
 * and check it, and passes a win on to the level flow. Loading narrows from section to level id to
 * record; the record step clears the old board, builds the new one and schedules the load
 * callbacks. The checker is built on demand from the active pieces and shared by loads, hints and
 * resets, so it must be dropped whenever the pieces change. MainUi forwards the frame's reset,
 * hint and skip events to the board and shows its tips, while Levelresult offers the next level.
 */
#include "puzzles/pipes/LevelGenerator.h"

#include "puzzles/pipes/PipePools.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "data/common/SectionReport.h"
#include "data/config/GameConfig.h"
#include "data/flow/LevelManager.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/time/Routine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"
#include "framework/text/MultiText.h"
#include "framework/text/MultiUtils.h"
#include "framework/ui/ContextManager.h"
#include "framework/util/GameUtil.h"
#include "puzzles/pipes/PlumberLevelManager.h"
#include "puzzles/pipes/rules/PipeRecording.h"
#include "shell/dialogs/CommonContexts.h"
#include "shell/guide/GuideHand.h"

namespace Plumber {

namespace {
// Divisor that turns a cell size into a piece scale: a cell 94 units wide gives its piece a scale
// of 0.5.
constexpr float kPieceNativeSize = 188.f;
}

LevelGenerator* LevelGenerator::Instance() { return instance_.get(); }

void LevelGenerator::Awake() {
  instance_ = this;
}

void LevelGenerator::OnDestroy() {
  // Another board may have woken since and taken the slot, so the slot is cleared just when it
  // still points here.
  if (instance_.get() == this) instance_.reset();
  loadCallbackTimer_.Cancel();
  completeTimer_.Cancel();
  guideTimer_.Cancel();
  levelChecker_.reset();
}

void LevelGenerator::Start() {
  if (IsEditor) return;
  // Registered before any load below, because LoadLevel schedules the callback timer just when
  // this list is not empty.
  onLoadLevelCallback.push_back([this](bool ok) { OnLoaded(ok); });
  LevelManager::gameType = GameType::PLUMBER;
  LevelManager::UseModuleManager(GameType::PLUMBER, PlumberLevelManager::Shared());
  if (PlumberLevelManager::loadingScene) {
    // The flag is used up here, so a later opening of the scene by name takes the path through
    // playGame.
    PlumberLevelManager::loadingScene = false;
    LoadLevel(LevelManager::currentSection, LevelManager::currentLevel);
    return;
  }
  // Opened by name: start the level through the level flow, so the in-game frame opens and
  // the result follows as in the game. A section of another game means the first pipe section.
  if (!Orvo::GameConfig::GetSection(GameType::PLUMBER, LevelManager::currentSection)) {
    const auto& sections = Orvo::GameConfig::GetSections(GameType::PLUMBER);
    if (!sections.empty()) LevelManager::currentSection = sections.front()->Id;
  }
  LevelManager::playGame(GameType::PLUMBER, LevelManager::currentSection, LevelManager::currentLevel);
  // LoadLevel sets loadedOnce_ when it reaches a record, so a flag still false here means playGame
  // did not load this board.
  if (!loadedOnce_) LoadLevel(LevelManager::currentSection, LevelManager::currentLevel);
}

LoadLevelObj LevelGenerator::LoadLevel(int sectionId, int levelId) {
  // The section text is parsed again only when another section id is asked for; moving between
  // levels of one section reuses the held object.
  if (!mCurrentSection || heldSectionId != sectionId) {
    std::shared_ptr<Section> section;
    try {
      section = Orvo::GameConfig::GetSectionObject<Section>(
          GameType::PLUMBER, sectionId, [](const std::string& text) { return std::make_shared<Section>(ParseSection(text)); });
    } catch (const std::exception& e) {
      LogUtil::LogError("水管关卡分组数据解析失败:" + std::to_string(sectionId) + " " + e.what());
    }
    // Returns before anything is changed: the held section and the present board stay, and no load
    // callback is scheduled.
    if (!section) {
      LoadLevelObj none;
      none.eElevelStatu = ELevelStatu::LoadLevelFailure;
      none.param = "no section " + std::to_string(sectionId);
      return none;
    }
    mCurrentSection = section;
    heldSectionId = sectionId;
  }
  // These two branches only report. The load still goes on, and a level id that is not found
  // reaches the record step as a null record.
  if (mCurrentSection->Levels.empty())
    ReportUnreadableSection("LevelGenerator", GameType::PLUMBER, sectionId, "it holds no level");
  else if (!mCurrentSection->Find(levelId))
    ReportRefusedLevel("LevelGenerator", GameType::PLUMBER, sectionId, levelId, "the section has no level of that id");
  return LoadLevel(levelId);
}

LoadLevelObj LevelGenerator::LoadLevel(int levelId) {
  const Ls_Pipe* level = mCurrentSection ? mCurrentSection->Find(levelId) : nullptr;
  // Set before the record step, which uses it as the Id of a blank level and names it when a
  // stored record is refused.
  mCurrentLevelIndex = levelId;
  return LoadLevel(level);
}

LoadLevelObj LevelGenerator::LoadLevel(const Ls_Pipe* pipes) {
  LoadLevelObj result;
  result.eElevelStatu = ELevelStatu::LoadLevelFailure;
  loadedOnce_ = true;
  // The checker was built from raw pointers to the old pieces, so it goes before those pieces are
  // recycled. Cancelling the timers keeps a win or guide step of the previous level from firing on
  // the new board.
  levelChecker_.reset();
  completed_ = false;
  completeTimer_.Cancel();
  guideTimer_.Cancel();
  guideQueue.clear();
  try {
    if (pipes) {
      // The board works on its own copy, so the record inside the held section is not changed
      // through mCurrentLevel.
      mCurrentLevel = std::make_shared<Ls_Pipe>(*pipes);
      m_CurrentLevelIndex = pipes->Id;
    } else {
      mCurrentLevel = std::make_shared<Ls_Pipe>(MaxRow, MaxCell);
      mCurrentLevel->Id = mCurrentLevelIndex;
    }
    RecylePipeComponents();
    // A record is checked whole before any of it is read: a bad size, kind, front, colour or
    // cell number fails the load and leaves an empty board of the current size.
    const std::string fault = ValidateLevel(*mCurrentLevel);
    // The size is taken over only from a record that passed. With a faulty one, the graph and grid
    // below are built at the size the board already had.
    if (fault.empty()) {
      MaxRow = mCurrentLevel->MaxRow;
      MaxCell = mCurrentLevel->MaxCell;
    }
    PipeRecording::SetBaseDirectedDenseGraph(MaxRow, MaxCell);
    // Cells have to exist before the pieces are placed, since PlacePiece looks up its parent
    // through CellOf in the list filled here.
    GenEmptyGrid(MaxRow, MaxCell);
    if (fault.empty()) {
      for (const Ls_Point& p : mCurrentLevel->Pipes) {
        PipeComponent* piece = PipeManager::Instance()->GetPipeComponent(p.PipeNumber, p.CurrentFront);
        if (!piece) throw std::runtime_error("no piece of kind " + std::to_string(p.PipeNumber));
        // The type must be set before PlacePiece is called, because the colour argument depends on
        // it: an ordinary piece starts white whatever the record says, and the other types keep
        // the record's colour.
        piece->SetPipeType(mCurrentLevel->GetPipeType(p.Value));
        piece->mBasePipe()->m_TargetFront = p.TargetFront;
        PlacePiece(piece, p.Value, piece->ePipeType() == EPipeType::Normal ? EColor::White : p.eColor);
      }
      // Colours the fresh board and checks it, so a record that is already solved can complete
      // during its own load.
      GetLevelResultObj();
      result.eElevelStatu = ELevelStatu::Success;
      result.param.clear();
    } else {
      result.param = "关卡数据基本校验失败：" + (pipes ? ToJson(*mCurrentLevel) : std::string("null"));
      LogUtil::LogError(result.param + " (" + fault + ")");
      // A stored record outside the board's bounds is refused aloud; an empty board made
      // here (no record) is the editor's blank.
      if (pipes) ReportRefusedLevel("LevelGenerator", GameType::PLUMBER, heldSectionId, mCurrentLevelIndex, fault);
    }
  } catch (const std::exception& e) {
    LogUtil::LogError(std::string("水管关卡加载失败:") + e.what());
    result.param = e.what();
  }
  // The mixed colours the level's destinations ask for, each once, in mixing order.
  std::vector<EColor> mixes;
  // The outer loop fixes the order and the break prevents repeats: destinations of orange, green
  // and orange give Green, Orange.
  for (EColor mixed : {EColor::Green, EColor::Purple, EColor::Orange})
    for (auto& c : mCachesPipe)
      if (c && c->ePipeType() == EPipeType::Last && c->eColor() == mixed) {
        mixes.push_back(mixed);
        break;
      }
  if (MainUi* ui = MainUi::Instance.get()) {
    ui->SetHasMulColor(!mixes.empty());
    ui->SetMulColors(mixes);
  }
  if (!IsEditor && !onLoadLevelCallback.empty()) {
    const bool ok = result.eElevelStatu == ELevelStatu::Success;
    // A second load within 0.01 s replaces the pending report, so the listeners hear about the
    // latest load.
    loadCallbackTimer_.Cancel();
    loadCallbackTimer_ = engine::Timers::After(
        0.01, [this, ok] {
          // Runs over a copy, so a callback may add to or clear the list without upsetting the
          // loop.
          auto callbacks = onLoadLevelCallback;
          for (auto& cb : callbacks) cb(ok);
        },
        engine::TimeKind::Game, this);
  }
  return result;
}

void LevelGenerator::PlacePiece(PipeComponent* piece, int vertex, EColor colour) {
  if (!piece) return;
  const engine::Vec2 size = GetCellSize();
  mCachesPipe.emplace_back(piece);
  EmptyPipeComponent* cell = CellOf(vertex);
  engine::GameObject* root = cell ? cell->GetPipeRoot() : nullptr;
  // The parent is the cell's piece root, or the cell itself if it has no such root, or the board
  // when no cell carries this number.
  piece->gameObject()->SetParent(root ? root : (cell ? cell->gameObject() : gameObject()), false);
  piece->transform().SetLocalPosition({0, 0, 0});
  piece->transform().SetLocalRotationZ(0);
  // The cell size is rounded to whole units before scaling: a cell 196.8 wide becomes 197, and 197
  // / 188 gives a scale of about 1.048.
  piece->transform().SetLocalScale({std::round(size.x) / kPieceNativeSize, std::round(size.y) / kPieceNativeSize, 1});
  piece->SetFront(piece->mBasePipe()->m_CurrentFront);
  piece->SetEColor(colour);
  piece->SetVertex(vertex);
  piece->SetTestName();
  piece->gameObject()->GetOrAddComponent<engine::ui::CanvasGroup>()->blocksRaycasts = false;
}

// Linear search over the live cells; the result is null when no cell has this number, and callers
// must allow for that.
EmptyPipeComponent* LevelGenerator::CellOf(int vertex) const {
  for (const auto& c : emptyTransList)
    if (c && c->Vertex == vertex) return c.get();
  return nullptr;
}

void LevelGenerator::GenEmptyGrid(int row, int cell) {
  RecyleEmptyGrid();
  for (int i = 0; i < row; ++i) {
    for (int j = 0; j < cell; ++j) {
      // Cells are numbered row by row: with 5 columns, row 2 and column 3 give 2 * 5 + 3 = 13.
      // Records refer to cells by this number.
      const int v = i * cell + j;
      engine::GameObject* go = SpawnPool::Get("Pipes").Spawn(cellTemplate, gameObject());
      if (!go) {
        engine::Log::Error("LevelGenerator: no cell template " + cellTemplate);
        return;
      }
      // A cell from the pool may already carry these components, so they are fetched or added, and
      // its position and scale are set anew.
      EmptyPipeComponent* view = go->GetOrAddComponent<EmptyPipeComponent>();
      go->SetName(std::to_string(i) + "x" + std::to_string(j) + "x" + std::to_string(v));
      go->transform().SetLocalPosition({0, 0, 0});
      go->transform().SetLocalScale(engine::Vec3::One());
      view->Vertex = v;
      emptyTransList.emplace_back(view);
      go->GetOrAddComponent<PipePoint>()->SetValue(i, j, v);
      go->GetOrAddComponent<PipeColor>();
    }
  }
  ResetGridLayoutGroup();
}

void LevelGenerator::RecyleEmptyGrid() {
  for (auto& cell : emptyTransList) {
    if (!cell) continue;
    if (PipePoint* p = cell->GetComponent<PipePoint>()) p->Reset();
    if (PipeColor* c = cell->GetComponent<PipeColor>()) c->SetBackGroundColor(ToEngine(PipeColors::Hex(PipeColors::COLOR_WHITE)));
    // A pooled cell keeps nothing of this board: its signs go back, its pieces go.
    cell->RecyleSigns(EColor::White);
    // Inactive pieces are included. They must leave before the cell is despawned, or they would go
    // into the pool with it and turn up on a later board.
    for (PipeComponent* c : cell->gameObject()->GetComponentsInChildren<PipeComponent>(true))
      PipeManager::Instance()->Recyle(c->gameObject());
    // No grid cell is numbered -1, so a pooled cell cannot be mistaken for a cell of the board.
    cell->Vertex = -1;
    SpawnPool::Get("Pipes").Despawn(cell->gameObject());
  }
  emptyTransList.clear();
}

void LevelGenerator::RecylePipeComponents() {
  // Two passes, because the lists can differ: the first finds active pieces under the board even
  // if they are not cached, the second finds cached pieces that are inactive or sit elsewhere.
  for (PipeComponent* c : ActivePieces()) PipeManager::Instance()->Recyle(c->gameObject());
  for (auto& c : mCachesPipe)
    if (c) PipeManager::Instance()->Recyle(c->gameObject());
  mCachesPipe.clear();
}

void LevelGenerator::ResetGridLayoutGroup() {
  if (auto* grid = gameObject()->GetComponent<engine::ui::GridLayoutGroup>()) {
    grid->constraint = engine::ui::GridConstraint::FixedColumnCount;
    // Reads MaxCell rather than the argument of GenEmptyGrid, so the two must agree. LoadLevel
    // ensures this by updating MaxCell before it builds the grid. The lower bound of 1 keeps the
    // layout valid for an empty size.
    grid->constraintCount = std::max(1, MaxCell);
    grid->cellSize = GetCellSize();
    grid->spacing = {4, 4};
  }
}

engine::Vec2 LevelGenerator::GetCellSize() const {
  const engine::Vec2 size = transform().size();
  const float cells = static_cast<float>(std::max(1, MaxCell));
  // N columns have N - 1 gaps of 4 units, matching the spacing set in ResetGridLayoutGroup. A
  // board 1000 wide with 5 columns gives (1000 - 16) / 5 = 196.8. Height is divided by the column
  // count too, so a square board area gets square cells.
  const float gaps = 4.f * static_cast<float>(MaxCell) - 4.f;
  return {(size.x - gaps) / cells, (size.y - gaps) / cells};
}

std::vector<PipeComponent*> LevelGenerator::ActivePieces() const {
  return gameObject()->GetComponentsInChildren<PipeComponent>(false);
}

// Returns the held checker or builds one from the pieces active at this moment. It does not notice
// pieces added or removed afterwards; whoever changes them must reset it first.
std::shared_ptr<LevelChecker> LevelGenerator::mLevelChecker() {
  if (!levelChecker_) {
    std::vector<PipePiece*> pieces;
    std::vector<int> cells;
    for (PipeComponent* c : ActivePieces()) {
      if (!c->piece || !c->mBasePipe()) continue;
      // The two lists run in parallel: entry i of cells is the cell number of entry i of pieces,
      // so a skipped piece must be left out of both.
      pieces.push_back(c->piece.get());
      cells.push_back(c->Vertex());
    }
    // In the editor the checker gets no callback object, so a solved drawing does not start the
    // completion sequence of this board.
    levelChecker_ = std::make_shared<LevelChecker>(IsEditor ? nullptr : this, MaxRow, MaxCell, cells);
    levelChecker_->SetPipes(pieces);
  }
  return levelChecker_;
}

void LevelGenerator::GetLevelResultObj() {
  // Held here: completion drops the board's checker while it is still reporting.
  std::shared_ptr<LevelChecker> checker = mLevelChecker();
  checker->RebuildColor();
  checker->CheckLevelCompleted();
}

// Recolours without asking for a completion check, unlike GetLevelResultObj; ResetPipesFront
// relies on this after turning the pieces back.
void LevelGenerator::RebuildColor() {
  std::shared_ptr<LevelChecker> checker = mLevelChecker();
  checker->RebuildColor();
}

void LevelGenerator::ResetPipesFront() {
  // Being clickable is the filter, so pieces locked by a hint, by the guide or by a win keep their
  // front.
  for (PipeComponent* c : ActivePieces())
    if (c->GetCanClick() && c->ePipeType() == EPipeType::Normal) c->ResetFront();
  RebuildColor();
}

void LevelGenerator::RandomHintPipes(int count) {
  std::vector<PipeComponent*> candidates;
  std::vector<int> cells;
  for (PipeComponent* c : ActivePieces()) {
    if (c->ePipeType() == EPipeType::Normal && !c->mBasePipe()->IsFinished()) candidates.push_back(c);
    // A cell holding several pieces is listed once, which gives it the same chance in the draw as
    // a cell with a single piece.
    if (std::find(cells.begin(), cells.end(), c->Vertex()) == cells.end()) cells.push_back(c->Vertex());
  }
  // Capped at the number of unfinished pieces, so with none left the loop below does not run.
  count = std::min(count, static_cast<int>(candidates.size()));
  std::vector<PipeComponent*> chosen;
  while (static_cast<int>(chosen.size()) < count && !cells.empty()) {
    const size_t at = std::uniform_int_distribution<size_t>(0, cells.size() - 1)(random);
    const int cell = cells[at];
    // Takes the unfinished pieces of the drawn cell together, so the total can pass count: with 4
    // chosen of 5, a cell holding two brings it to 6. A cell with nothing unfinished adds none.
    for (PipeComponent* c : candidates)
      if (c->Vertex() == cell) chosen.push_back(c);
    // A drawn cell is not drawn again, which also guarantees that the loop ends.
    cells.erase(cells.begin() + static_cast<long>(at));
  }
  for (PipeComponent* c : chosen) {
    c->SetFinishFront();
    c->SetCanClick(false, true);
  }
  // The hint may have turned the last wrong piece, so the board is checked as well. The local
  // pointer keeps the checker alive when OnLevelCompleted resets the member during that check.
  std::shared_ptr<LevelChecker> checker = mLevelChecker();
  checker->RebuildColor();
  checker->CheckLevelCompleted();
}

void LevelGenerator::OnLoaded(bool ok) {
  levelChecker_.reset();
  if (!ok) return;
  if (LevelManager::isGuideLevel()) {
    guideQueue.clear();
    // Guide order is the order in which the pieces were placed, which is their order in the level
    // record. They are locked here, and the timer below then frees the first.
    for (auto& c : mCachesPipe) {
      if (!c || c->ePipeType() != EPipeType::Normal) continue;
      guideQueue.push_back(c);
      c->OnDoNextFrontCallback = [this](PipeComponent* turned) { GuideStep(turned); };
      c->SetCanClick(false, true);
    }
    guideTimer_ = engine::Timers::After(
        0.01, [this] {
          // The guide can be skipped before this timer fires, which empties the queue without
          // cancelling the timer.
          if (guideQueue.empty() || !guideQueue.front()) return;
          guideQueue.front()->SetCanClick(true, true);
          PointHand(guideQueue.front().get());
        },
        engine::TimeKind::Game, this);
  } else {
    HideHand();
  }
}

void LevelGenerator::GuideStep(PipeComponent* turned) {
  // A piece keeps its callback after leaving the queue, so turns made after its step or after a
  // skip are ignored here.
  const bool queued = std::any_of(guideQueue.begin(), guideQueue.end(), [&](auto& r) { return r.get() == turned; });
  if (!queued) return;
  // The front piece is the one the guide has unlocked, so it is taken to be the piece that turned.
  // One turn completes its step and it is locked again.
  guideQueue.pop_front();
  turned->SetCanClick(false, true);
  while (!guideQueue.empty() && !guideQueue.front()) guideQueue.pop_front();
  if (!guideQueue.empty()) {
    guideQueue.front()->SetCanClick(true, true);
    PointHand(guideQueue.front().get());
  } else {
    HideHand();
  }
}

void LevelGenerator::PointHand(PipeComponent* piece) {
  if (!piece) return;
  // The hand is spawned at the first step and reused for the later ones. It goes under handParent,
  // or under the root canvas when none is set.
  if (!guideHand) {
    engine::GameObject* parent = handParent.get();
    if (!parent)
      if (engine::ui::Canvas* canvas = engine::ui::RootCanvasOf(gameObject())) parent = canvas->gameObject();
    engine::GameObject* go = SpawnPool::Get("Pipes").Spawn(handTemplate, parent);
    if (!go) return;
    go->transform().SetLocalScale(engine::Vec3::One());
    guideHand = go->GetComponent<GuideHand>();
    if (!guideHand) return;
  }
  EmptyPipeComponent* cell = piece->ParentEpc();
  if (!cell) return;
  const engine::Transform& t = cell->transform();
  // The hand aims at the centre of the cell, converted from the cell's own rectangle to world
  // coordinates, rather than at the piece.
  const engine::Vec2 c = t.TransformPoint(t.rect().center());
  guideHand->StopGuideAnim();
  guideHand->StartTapAnimCoroutine({c.x, c.y, 0}, 0.4f, 0.f);
}

void LevelGenerator::HideHand() {
  if (guideHand) guideHand->StopGuideAnim();
}

void LevelGenerator::SkipNewbieGuide() {
  HideHand();
  // Emptying the queue is what ends the guide: GuideStep no longer finds a turned piece in it and
  // returns at once.
  while (!guideQueue.empty()) {
    if (guideQueue.front()) guideQueue.front()->SetCanClick(true, true);
    guideQueue.pop_front();
  }
}

void LevelGenerator::LoadNextLevel(float delay) {
  int level = LevelManager::currentLevel;
  // Level ids count from 0, so a section of 10 levels wraps 10 to 0 and leaves 9 as it is. The
  // current level is taken as it stands, with nothing added.
  if (mCurrentSection && level >= static_cast<int>(mCurrentSection->Levels.size())) level = 0;
  m_CurrentLevelIndex = level;
  engine::Ref<LevelGenerator> self(this);
  // Shares its handle with the guide, so loading a level by another route in the meantime cancels
  // this pending load.
  guideTimer_ = engine::Timers::After(
      delay, [self, level] {
        if (self) self->LoadLevel(level);
      },
      engine::TimeKind::Game, this);
}

void LevelGenerator::OnLevelDataError(const std::string& msg) { LogUtil::LogError(msg); }

void LevelGenerator::OnLevelCompleted() {
  // Several checks can report the same solved board; only the first starts the sequence, until the
  // next load clears the flag.
  if (completed_) return;
  completed_ = true;
  if (MainUi* ui = MainUi::Instance.get()) ui->SetTipText("");
  if (OUIEventManager::HasInstance()) OUIEventHelper::DisableGameViewButtons();
  for (auto& c : mCachesPipe)
    if (c) c->SetCanClick(false, false);
  HideHand();
  // The checker may be the caller at this point, which is why the methods that run a check hold
  // their own shared pointer to it.
  levelChecker_.reset();
  completeTimer_ = engine::Timers::After(
      0.5,
      [] {
        // The handler is looked up when the timer fires, so one set during the half second still
        // takes effect.
        if (completionHandler) completionHandler();
        else LevelManager::levelComplete();
      },
      engine::TimeKind::Game, this);
}

void LevelGenerator::OnLevelCheckFailure(ECheckResult, const std::string& msg, const std::vector<PipePiece*>&) {
  if (MainUi* ui = MainUi::Instance.get()) ui->SetTipText(msg);
}

void LevelGenerator::OnConnectedNewPipe() { AudioManager::PlayOneShot(eAudioId::audio_plumber_link_up); }

void LevelGenerator::Describe(engine::TypeBuilder<LevelGenerator>& t) {
  t.Field("cellTemplate", &LevelGenerator::cellTemplate)
      .Field("handTemplate", &LevelGenerator::handTemplate)
      .Field("TempRoot", &LevelGenerator::TempRoot)
      .Field("handParent", &LevelGenerator::handParent)
      .Field("IsEditor", &LevelGenerator::IsEditor);
}

// ---- MainUi ----

void MainUi::Awake() {
  Instance = this;
  // The handlers are bound once and kept, so that OnDisable removes the very ones that OnEnable
  // added.
  reset_ = OUIEventManager::OnUIEventHandler::Bind(this, &MainUi::onReset);
  hint_ = OUIEventManager::OnUIEventHandler::Bind(this, &MainUi::onHint);
  skip_ = OUIEventManager::OnUIEventHandler::Bind(this, &MainUi::onSkip);
}

void MainUi::onReset(OUIEvent&) {
  if (LevelGenerator* b = LevelGenerator::Instance()) b->ResetPipesFront();
}
void MainUi::onHint(OUIEvent&) {
  if (LevelGenerator* b = LevelGenerator::Instance()) b->RandomHintPipes(5);
}
void MainUi::onSkip(OUIEvent&) {
  if (LevelGenerator* b = LevelGenerator::Instance()) b->SkipNewbieGuide();
}

void MainUi::OnEnable() {
  OUIEventHelper::AddResetListener(reset_);
  OUIEventHelper::AddHintListener(hint_);
  OUIEventHelper::AddSkipGuideListener(skip_);
}

void MainUi::OnDisable() {
  // With the event manager already gone, as can happen at shutdown, there is nothing to unregister
  // from.
  if (!OUIEventManager::HasInstance()) return;
  OUIEventHelper::RemoveResetListener(reset_);
  OUIEventHelper::RemoveHintListener(hint_);
  OUIEventHelper::RemoveSkipGuideListener(skip_);
}

void MainUi::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
}

void MainUi::SetHasMulColor(bool isMulColor) {
  if (goMulColorTip) goMulColorTip->SetActive(isMulColor);
}

std::string MainUi::MixParts(const std::vector<EColor>& mixes) {
  std::string joined;
  for (EColor c : mixes) {
    // Any colour other than green or purple takes the orange text, so callers should pass just the
    // three mixes. Green and Orange give their two texts joined by a comma and a space.
    const char* key = c == EColor::Green ? "pipes_mix_green" : c == EColor::Purple ? "pipes_mix_purple" : "pipes_mix_orange";
    joined += (joined.empty() ? "" : ", ") + MultiUtils::GetString(key);
  }
  return joined;
}

std::string MainUi::MixText(const std::vector<EColor>& mixes) {
  return GameUtil::Format(MultiUtils::GetString("pipes_mix_tip"), MixParts(mixes));
}

void MainUi::SetMulColors(const std::vector<EColor>& mixes) {
  // An empty list leaves the old text in place; hiding the notice is the job of SetHasMulColor,
  // which LoadLevel calls first.
  if (!goMulColorTip || mixes.empty()) return;
  // The notice names the mixes this level needs (the template's text names green only).
  if (auto* multi = goMulColorTip->GetComponent<MultiText>())
    multi->SetFormatText("pipes_mix_tip", std::vector<FormatArg>{FormatArg(MixParts(mixes))});
  else if (auto* text = goMulColorTip->GetComponent<engine::ui::Text>())
    text->text = MixText(mixes);
}

void MainUi::SetTipText(const std::string& txt) {
  if (txtTip) txtTip->text = txt;
}

void MainUi::OnBtnNextClicked() {
  if (GameUtil::IsNetworkReachability()) {
    LevelManager::playNextLevel();
    return;
  }
  // Offline, the step to the next level is handed to the network dialog as a callback instead of
  // being run now.
  Orvo::ContextManager::Instance()->Push(std::make_shared<NetworkErrorContext>([] { LevelManager::playNextLevel(); }, nullptr));
}

void MainUi::OnBtnBackClicked() {
  engine::SceneManager::LoadScene("Home");
  gameObject()->SetActive(false);
}

void MainUi::Describe(engine::TypeBuilder<MainUi>& t) {
  t.Field("txtTip", &MainUi::txtTip).Field("goMulColorTip", &MainUi::goMulColorTip);
}

// ---- Levelresult ----

void Levelresult::Awake() {
  Instance = this;
  // Hides itself once Instance is set, so the panel can start active in the scene and still be
  // reached through Show.
  gameObject()->SetActive(false);
}

void Levelresult::OnBtnNextClicked() {
  if (LevelGenerator* b = LevelGenerator::Instance()) b->LoadNextLevel(0);
  gameObject()->SetActive(false);
}

}  // namespace Plumber
