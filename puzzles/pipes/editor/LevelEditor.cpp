#include "puzzles/pipes/editor/LevelEditor.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <random>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "puzzles/pipes/editor/DrawLineManager.h"
#include "puzzles/pipes/editor/PipePalette.h"
#include "framework/LogUtil.h"

namespace Plumber {

void LevelEditor::Awake() {
  IsEditor = true;
  LevelGenerator::Awake();
}

void LevelEditor::Start() {
  // The Left Control picks start over on every change of the key.
  SubscribeLeftControl(this, [this](bool) { tempControlList.clear(); });
  BindButtons();
  if (mDrowDownLelevs) {
    for (int i = 0; i < kEditorLevelLength; ++i) mDrowDownLelevs->options.push_back(std::to_string(i));
    mDrowDownLelevs->RefreshShownValue();
  }
  if (TextVertext) TextVertext->SetActive(false);
  // The editor file lives in the working directory's "LevelData" unless the scene names a folder.
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  session_ = std::make_unique<EditorSession>(EditorFilePath(editorFolder, ec ? std::string(".") : cwd.string()));
  try {
    session_->Open();
  } catch (const std::exception& e) {
    // The file is left as it is; the editor does not start on it.
    SetTextErrorInfo(std::string("关卡数据解析失败:") + e.what());
    LogUtil::LogError(session_->path() + ": " + e.what());
    session_.reset();
    return;
  }
  OnLevelSelectedChanged(0);
}

void LevelEditor::OnDestroy() {
  UnsubscribeLeftControl(this);
  LevelGenerator::OnDestroy();
}

void LevelEditor::SubscribeLeftControl(const void* owner, std::function<void(bool)> fn) {
  UnsubscribeLeftControl(owner);
  leftControlHandlers_.emplace_back(owner, std::move(fn));
}

void LevelEditor::UnsubscribeLeftControl(const void* owner) {
  auto& h = leftControlHandlers_;
  h.erase(std::remove_if(h.begin(), h.end(), [owner](const auto& e) { return e.first == owner; }), h.end());
}

void LevelEditor::RaiseLeftControl(bool held) {
  const auto handlers = leftControlHandlers_;  // a handler may unsubscribe
  for (const auto& [owner, fn] : handlers)
    if (fn) fn(held);
}

void LevelEditor::Update() {
  using engine::Input;
  using engine::Key;
  if (Input::GetKeyDown(Key::LeftCtrl)) {
    LogUtil::Log("LeftControl GetKeyDown");
    LeftControlPressed = true;
    RaiseLeftControl(true);
  }
  if (Input::GetKeyUp(Key::LeftCtrl)) {
    LogUtil::Log("LeftControl GetKeyUp ");
    LeftControlPressed = false;
    RaiseLeftControl(false);
  }
  if (Input::pointerDown()) MouseLeftPressed = true;
  if (Input::pointerUp()) MouseLeftPressed = false;
  if (Input::secondaryDown()) MouseRightPressed = true;
  if (Input::secondaryUp()) MouseRightPressed = false;
  if (Input::pointerHeld() && OnMouseLeftClicked) OnMouseLeftClicked();
  if (Input::secondaryHeld() && OnMouseRightClicked) OnMouseRightClicked();
}

void LevelEditor::OnApplicationFocus(bool focused) {
  if (focused) return;
  MouseLeftPressed = MouseRightPressed = LeftControlPressed = false;
}

void LevelEditor::BindButtons() {
  engine::GameObject* canvas = gameObject()->parent();
  if (!canvas) return;
  auto bind = [&](const char* path, std::function<void()> fn) {
    engine::GameObject* go = canvas->Find(path);
    if (auto* b = go ? go->GetComponent<engine::ui::Button>() : nullptr) b->onClick.AddListener(std::move(fn));
  };
  bind("Buttons/btnMix", [this] { OnBtnMix(); });
  bind("Buttons/btnSave", [this] { OnBtnSaveClicked(); });
  bind("Buttons/btnReset", [this] { OnBtnResetClicked(); });
  bind("Buttons/btnRecover", [this] { BtnRecoverToTarget(); });
  bind("Buttons/btnPre", [this] { OnBtnPreLevel(); });
  bind("Buttons/btnNext", [this] { OnBtnNextLevel(); });
  if (mDrowDownLelevs) mDrowDownLelevs->onValueChanged.AddListener([this](int i) { OnLevelSelectedChanged(i); });
  if (mDropdown) mDropdown->onValueChanged.AddListener([this](int i) { OnDropDownSelectedChanged(i); });
  if (mDropDownSections) mDropDownSections->onValueChanged.AddListener([this](int i) { OnSectionSeclectedChanged(i); });
  if (toggleAuto) toggleAuto->onValueChanged.AddListener([this](bool on) { OnToggleAutoValueChanged(on); });
}

void LevelEditor::SelectThroughDropdown(int n) {
  if (mDrowDownLelevs && static_cast<int>(mDrowDownLelevs->options.size()) > n) {
    mDrowDownLelevs->SetValue(n);
    if (mCurrentLevelIndex == n) return;
  }
  OnLevelSelectedChanged(n);
}

void LevelEditor::OnSectionSeclectedChanged(int index) { LogUtil::Log("onSectionSeclectedChanged:" + std::to_string(index)); }

void LevelEditor::SetEditState(EEditorState state) {
  if (state == mEditState) return;
  LogUtil::Log("_OnEditStateChanged:" + std::to_string(static_cast<int>(mEditState)) + "--->" +
               std::to_string(static_cast<int>(state)));
  mEditState = state;
  // None and Mixed are passing states.
  if (state == EEditorState::None) mEditState = EEditorState::Edit;
  if (state == EEditorState::Mixed) mEditState = EEditorState::Save;
  if (ButtonMixText) ButtonMixText->text = mEditState == EEditorState::Edit ? "检查" : "打乱";
}

void LevelEditor::SetTextErrorInfo(const std::string& text) {
  message_ = text;
  if (TextError) TextError->text = text;
}

void LevelEditor::ResetDrawing(int size) {
  PipeRecording::SetBaseDirectedDenseGraph(size, size);
  PipeRecording::Clear();
  pathEndPoints.clear();
  dragValue.clear();
  tempControlList.clear();
  fourWayStyle_.clear();
}

void LevelEditor::ClearAll() {
  RecylePipeComponents();
  if (DrawLineManager* lines = DrawLineManager::Instance()) lines->Clear();
  for (auto& cell : emptyTransList)
    if (cell) cell->RecyleSigns(EColor::White);
  for (auto& cell : emptyTransList)
    if (cell)
      if (PipePoint* p = cell->GetComponent<PipePoint>()) p->Reset();
  DropChecker();
  ResetDrawing(MaxCell);
}

void LevelEditor::OnLevelSelectedChanged(int n) {
  if (!session_) return;
  LogUtil::Log("onLevelSelectedChanged:" + std::to_string(n));
  ClearAll();
  mCurrentLevelIndex = n;
  const bool stored = session_->Select(n);
  SetMatrix(session_->size(), session_->size());
  const LoadLevelObj r = LoadLevel(stored ? &session_->edited() : nullptr);
  ResetDrawing(MaxCell);
  if (TextLevel) TextLevel->text = std::to_string(n);
  if (mDrowDownLelevs) mDrowDownLelevs->SetValueWithoutNotify(n);
  // The size dropdown shows the level's size without running its handler; sizes outside
  // 5..10 leave it alone.
  if (mDropdown && MaxCell >= dictionaryMatrix[0] && MaxCell <= dictionaryMatrix[5])
    mDropdown->SetValueWithoutNotify(MaxCell - dictionaryMatrix[0]);
  if (r.eElevelStatu == ELevelStatu::Success) {
    DrawingFromBoard();
    SetTextErrorInfo("加载缓存关卡数据成功！" + std::to_string(n));
    mEditState = EEditorState::Edit;
    SetEditState(EEditorState::Save);
  } else {
    SetTextErrorInfo("加载缓存关卡数据失败:" + r.param);
    mEditState = EEditorState::Save;
    SetEditState(EEditorState::Edit);
  }
}

void LevelEditor::OnDropDownSelectedChanged(int index) {
  if (!session_) return;
  const int s = dictionaryMatrix[std::clamp(index, 0, 5)];
  if (mDropdown) mDropdown->SetValueWithoutNotify(index);
  LogUtil::Log("OnDropDownSelectedChanged");
  ClearAll();
  if (session_->ChangeGridSize(s))
    LogUtil::Log("修改矩阵大小->" + std::to_string(s) + "x" + std::to_string(s) + "，清空编辑中的关卡:[" +
                 std::to_string(session_->edited().Id) + "]（已保存的关卡不变）");
  SetMatrix(s, s);
  GenEmptyGrid(s, s);
  ResetDrawing(s);
  mEditState = EEditorState::Save;
  SetEditState(EEditorState::Edit);
}

void LevelEditor::OnBtnResetClicked() {
  SetEditState(EEditorState::None);
  OnDropDownSelectedChanged(mDropdown ? mDropdown->value() : MaxCell - dictionaryMatrix[0]);
}

// Rebuilds the drawing of a loaded level from its solved arrangement.
void LevelEditor::DrawingFromBoard() {
  for (PipeComponent* c : ActivePieces()) {
    const int v = c->Vertex();
    AddCell(v);
    if (c->ePipeType() != EPipeType::Normal) pathEndPoints.emplace_back(c->eColor(), v, c->ePipeType());
  }
  for (PipeComponent* c : ActivePieces()) {
    const int v = c->Vertex();
    BasePipe* pipe = c->mBasePipe();
    for (EDirection d : pipe->GetDirections(pipe->m_TargetFront)) {
      const Point& step = Point::RelationDirection(d);
      const int r = v / MaxCell + step.Y, col = v % MaxCell + step.X;
      if (r < 0 || col < 0 || r >= MaxRow || col >= MaxCell) continue;
      if (Drawn(r * MaxCell + col)) Join(v, r * MaxCell + col);
    }
  }
  // A loaded four-way cell keeps the style it was saved with, whatever order its neighbours
  // were read in.
  for (const auto& [v, dirs] : GenDirecions(graph(), MaxRow, MaxCell)) {
    if (dirs.size() != 4) continue;
    bool straight = false;
    for (PipeComponent* c : ActivePieces()) {
      if (c->Vertex() != v) continue;
      const auto d = c->mBasePipe()->GetDirections(c->mBasePipe()->m_TargetFront);
      straight |= std::find(d.begin(), d.end(), EDirection::West) != d.end() && std::find(d.begin(), d.end(), EDirection::East) != d.end();
      straight |= std::find(d.begin(), d.end(), EDirection::South) != d.end() && std::find(d.begin(), d.end(), EDirection::North) != d.end();
    }
    fourWayStyle_[v] = straight;
  }
}

void LevelEditor::AddCell(int v) {
  if (InGrid(v)) PipeRecording::AddVertex(EColor::White, v);
}

void LevelEditor::RemoveCell(int v) {
  if (!PipeRecording::RemoveVertext(EColor::White, v)) return;
  fourWayStyle_.erase(v);
  pathEndPoints.erase(std::remove_if(pathEndPoints.begin(), pathEndPoints.end(), [v](const PathNode& p) { return p.Value == v; }),
                      pathEndPoints.end());
}

// Joins two drawn cells whatever their places: a join of cells that are not neighbours, or of
// a cell to itself, gets its line but gives no direction and so no piece side.
void LevelEditor::Join(int a, int b) { PipeRecording::AddEdge(EColor::White, a, b); }

namespace {
bool Held(engine::Key k) { return engine::Input::GetKey(k); }
}  // namespace

bool LevelEditor::IsEndpointCell(int v) const {
  for (const PathNode& p : pathEndPoints)
    if (p.Value == v) return true;
  return false;
}

// One step of a stroke on cell v: a press on a drawn cell with no stroke erases it; a drawn
// cell met during a stroke joins the stroke's last cell as it is (a fast move can join cells
// that are not neighbours, a return into the same cell joins it to itself); a new cell is
// drawn and the stroke's consecutive neighbouring cells joined where an end has no join yet.
void LevelEditor::StrokeStep(int v) {
  if (!InGrid(v) || IsEndpointCell(v)) return;
  if (Drawn(v)) {
    if (dragValue.empty()) {
      RemoveCell(v);
    } else {
      Join(dragValue.back(), v);
      dragValue.push_back(v);
    }
  } else {
    AddCell(v);
    dragValue.push_back(v);
    std::vector<std::pair<int, int>> partners;  // vertex -> partner, each vertex once
    auto mapped = [&partners](int x) {
      return std::any_of(partners.begin(), partners.end(), [x](const auto& p) { return p.first == x; });
    };
    for (size_t i = 0; i + 1 < dragValue.size(); ++i) {
      const int a = dragValue[i], b = dragValue[i + 1];
      if (!PipeRecording::ValidEdge(a, b)) continue;
      if (!mapped(a)) partners.emplace_back(a, b);
      if (!mapped(b)) partners.emplace_back(b, a);
    }
    for (auto [a, b] : partners) Join(a, b);  // an existing join is refused
  }
  Convert();
}

void LevelEditor::EditorCellDown(int v) {
  if (IDragPipes::IsDragEndPipe() || LeftControlPressed || Held(engine::Key::LeftAlt) || Held(engine::Key::LeftCtrl)) return;
  StrokeStep(v);
  pressing_ = true;
}

void LevelEditor::EditorCellEnter(int v) {
  if (IDragPipes::IsDragEndPipe() || LeftControlPressed || !pressing_) return;
  StrokeStep(v);
}

void LevelEditor::EditorCellUp() {
  // A release with a modifier held keeps the stroke: the next press continues it.
  if (LeftControlPressed || Held(engine::Key::LeftAlt) || Held(engine::Key::LeftCtrl)) return;
  pressing_ = false;
  dragValue.clear();
}

void LevelEditor::EditorCellClick(int v, int button) {
  if (!InGrid(v)) return;
  EmptyPipeComponent* cell = CellOf(v);
  if (Held(engine::Key::LeftAlt)) {
    if (!cell) return;
    std::vector<PipeComponent*> pieces = cell->gameObject()->GetComponentsInChildren<PipeComponent>(false);
    size_t open = 0;
    for (PipeComponent* c : pieces)
      if (c->mBasePipe()) open += c->mBasePipe()->GetCurrentFrontConnectDirections().size();
    if (open < 4 || button != 0) {
      if (open < 4 && mEditState != EEditorState::Save && mEditState != EEditorState::Mixed) return;
      for (PipeComponent* c : pieces) c->DoNextFront(false);
    } else {
      // A crossing (any straight) becomes two bends North-West and East-South, anything else
      // a crossing; the drawing keeps the choice for the cell while it stays four-way.
      bool straight = false;
      for (PipeComponent* c : pieces) {
        const auto d = c->mBasePipe()->GetCurrentFrontConnectDirections();
        auto has = [&](EDirection x) { return std::find(d.begin(), d.end(), x) != d.end(); };
        straight |= (has(EDirection::West) && has(EDirection::East)) || (has(EDirection::South) && has(EDirection::North));
      }
      fourWayStyle_[v] = !straight;
      Convert();
    }
    CheckBoard();
    return;
  }
  if (Held(engine::Key::LeftCtrl) || LeftControlPressed) {
    if (std::find(tempControlList.begin(), tempControlList.end(), v) != tempControlList.end()) {
      LogUtil::LogError("选择了两个相同的点");
      return;
    }
    tempControlList.push_back(v);
    if (tempControlList.size() < 2) return;
    const int a = tempControlList[0], b = tempControlList[1];
    tempControlList.clear();
    if (!PipeRecording::ValidEdge(a, b)) {
      LogUtil::LogError("边不合法");
      return;
    }
    if (Joined(a, b)) {
      PipeRecording::RemoveEdge(EColor::White, a, b);
    } else {
      AddCell(a);
      AddCell(b);
      Join(a, b);
    }
    Convert();
  }
}

bool LevelEditor::PickUpEndpoint(int vertex, EPipeType kind) {
  auto it = std::find_if(pathEndPoints.begin(), pathEndPoints.end(),
                         [&](const PathNode& p) { return p.Value == vertex && p.ePipeType == kind; });
  LogUtil::Log("脱离:" + std::to_string(vertex));
  if (it == pathEndPoints.end()) {
    LogUtil::LogError("移除失败");
    return false;
  }
  pathEndPoints.erase(it);
  if (EmptyPipeComponent* cell = CellOf(vertex))
    if (PipePoint* input = cell->GetComponent<PipePoint>()) input->ePipeType = EPipeType::Normal;
  RemoveCell(vertex);
  Convert();
  return true;
}

void LevelEditor::DropEndpoint(int vertex, EPipeType kind, EColor color, PipeComponent* carried) {
  // Sources come in the primary colours only; mixed colours exist only as destinations.
  EmptyPipeComponent* cell = InGrid(vertex) ? CellOf(vertex) : nullptr;
  if (!cell || (kind == EPipeType::First && PipeColors::isMulColor(color))) {
    if (carried) PipeManager::Instance()->Recyle(carried->gameObject());
    return;
  }
  pathEndPoints.erase(std::remove_if(pathEndPoints.begin(), pathEndPoints.end(),
                                     [vertex](const PathNode& p) { return p.Value == vertex; }),
                      pathEndPoints.end());
  AddCell(vertex);
  pathEndPoints.emplace_back(color, vertex, kind);
  if (PipePoint* input = cell->GetComponent<PipePoint>()) input->ePipeType = kind;
  LogUtil::Log("拖入：" + std::to_string(vertex));
  if (carried) {
    // The carried piece is the endpoint from now on: whatever the cell held makes room.
    for (PipeComponent* c : cell->gameObject()->GetComponentsInChildren<PipeComponent>(false))
      if (c != carried) PipeManager::Instance()->Recyle(c->gameObject());
    BasePipe* pipe = carried->mBasePipe();
    if (const int east = pipe ? pipe->GetFront({EDirection::East}) : -1; east >= 0) {
      pipe->m_CurrentFront = pipe->m_TargetFront = east;
    }
    PlacePiece(carried, vertex, color);
    PipePoint* own = carried->gameObject()->GetOrAddComponent<PipePoint>();
    own->SetValue(vertex / MaxCell, vertex % MaxCell, vertex);
    own->ePipeType = kind;
    carried->gameObject()->GetOrAddComponent<CloneObject>();
    carried->gameObject()->GetOrAddComponent<engine::ui::CanvasGroup>()->blocksRaycasts = true;
    carried->gameObject()->GetOrAddComponent<IDragPipes>()->PassRays(LeftControlPressed);
  }
  Convert();
}

void LevelEditor::RemovePiecesOf(int v) {
  EmptyPipeComponent* cell = CellOf(v);
  if (!cell) return;
  for (PipeComponent* c : cell->gameObject()->GetComponentsInChildren<PipeComponent>(false))
    PipeManager::Instance()->Recyle(c->gameObject());
}

// Rebuilds what the board shows from the drawing. Only the cells that need pieces now, that
// had them from the last run (lastShow, lastEnds) or hold an endpoint are rebuilt; pieces of
// other cells (a loaded level's) stay until a run or a clear removes them.
void LevelEditor::Convert() {
  DropChecker();
  // Directions towards the joined grid neighbours, in the order those neighbours were drawn.
  const CellDirections drawn = GenDirecions(graph(), MaxRow, MaxCell);
  auto directions = [&drawn](int v) {
    for (const auto& [w, dirs] : drawn)
      if (w == v) return dirs;
    return std::vector<EDirection>{};
  };
  auto endpointAt = [this](int v) -> const PathNode* {
    const PathNode* end = nullptr;
    for (const PathNode& p : pathEndPoints)
      if (p.Value == v) end = &p;
    return end;
  };
  // The cells joined to two or more neighbours, in the drawing's order.
  CellDirections greater;
  std::set<int> ends;
  for (int v : graph().Vertices()) {
    std::vector<EDirection> dirs = directions(v);
    if (dirs.size() >= 2) greater.emplace_back(v, std::move(dirs));
    else if (endpointAt(v)) ends.insert(v);
  }
  auto needsPieces = [&greater](int v) {
    return std::any_of(greater.begin(), greater.end(), [v](const auto& e) { return e.first == v; });
  };
  for (const auto& [v, dirs] : lastShow)
    if (!needsPieces(v)) RemovePiecesOf(v);
  for (int v : lastEnds_)
    if (!ends.count(v) && !needsPieces(v)) RemovePiecesOf(v);
  for (auto it = fourWayStyle_.begin(); it != fourWayStyle_.end();) {
    const auto dirs = directions(it->first);
    it = dirs.size() == 4 ? std::next(it) : fourWayStyle_.erase(it);
  }
  auto place = [this](PipeComponent* piece, int v, EColor colour) { PlacePiece(piece, v, colour); };
  int front = -1;
  for (const auto& [v, dirs] : greater) {
    RemovePiecesOf(v);
    if (dirs.size() <= 3) {
      place(PipeManager::Instance()->GetPipeComponent(dirs, EPipeType::Normal, &front), v, EColor::White);
      continue;
    }
    // Four ways: the first two drawn neighbours make one piece, the last two the other,
    // unless a Left Alt click fixed the cell's style.
    std::vector<EDirection> first(dirs.begin(), dirs.begin() + 2), second(dirs.begin() + 2, dirs.end());
    if (auto style = fourWayStyle_.find(v); style != fourWayStyle_.end()) {
      first = style->second ? std::vector<EDirection>{EDirection::West, EDirection::East}
                            : std::vector<EDirection>{EDirection::North, EDirection::West};
      second = style->second ? std::vector<EDirection>{EDirection::South, EDirection::North}
                             : std::vector<EDirection>{EDirection::East, EDirection::South};
    }
    place(PipeManager::Instance()->GetPipeComponent(first, EPipeType::Normal, &front), v, EColor::White);
    place(PipeManager::Instance()->GetPipeComponent(second, EPipeType::Normal, &front), v, EColor::White);
  }
  lastShow = std::map<int, std::vector<EDirection>>(greater.begin(), greater.end());
  for (int v : ends) {
    const PathNode* end = endpointAt(v);
    const std::vector<EDirection> dirs = directions(v);
    // A placed endpoint piece stays and turns to face its one join (keeping its facing
    // without one); a cell without its endpoint piece gets a new one, East without a join.
    PipeComponent* piece = nullptr;
    if (EmptyPipeComponent* cell = CellOf(v))
      for (PipeComponent* c : cell->gameObject()->GetComponentsInChildren<PipeComponent>(false)) {
        if (!piece && c->ePipeType() == end->ePipeType) piece = c;
        else PipeManager::Instance()->Recyle(c->gameObject());
      }
    if (piece) {
      if (!dirs.empty()) {
        BasePipe* pipe = piece->mBasePipe();
        const int f = pipe->GetFront(dirs);
        if (f < 0) {
          LogUtil::LogError("没有合适的管道匹配");
        } else {
          pipe->m_TargetFront = f;
          piece->SetFront(f);
        }
      }
      piece->SetEColor(end->eColor);
      continue;
    }
    piece = PipeManager::Instance()->GetPipeComponent(
        dirs.empty() ? std::vector<EDirection>{EDirection::East} : dirs, end->ePipeType, &front);
    place(piece, v, end->eColor);
    if (piece) {
      // A placed endpoint can be picked up again; with Left Control held rays pass through.
      piece->gameObject()->GetOrAddComponent<CloneObject>();
      piece->gameObject()->GetOrAddComponent<IDragPipes>()->PassRays(LeftControlPressed);
    }
  }
  lastEnds_ = ends;
  mCachesPipe.erase(std::remove_if(mCachesPipe.begin(), mCachesPipe.end(), [](const auto& r) { return !r; }),
                    mCachesPipe.end());
  // A drawn cell without a piece shows a sign.
  for (auto& cell : emptyTransList) {
    if (!cell) continue;
    const bool wantSign = Drawn(cell->Vertex) && !cell->HasPipeComponents();
    if (!wantSign) cell->RecyleSigns(EColor::White);
    else if (!cell->HasSigns()) cell->AddSign(EColor::White);
  }
  // One line per join: lines of joins that are gone leave, new joins get theirs.
  if (DrawLineManager* lines = DrawLineManager::Instance()) {
    std::vector<std::pair<int, int>> stale;
    for (const InnerConnector& l : lines->GetInnerConnectors())
      if (!Joined(l.Source, l.Destination)) stale.emplace_back(l.Source, l.Destination);
    for (auto [a, b] : stale) lines->RemoveLine(EColor::White, a, b);
    for (auto [a, b] : graph().Edges()) lines->DrawLine(EColor::White, a, b);
  }
  if (mEditState == EEditorState::Save) {
    mEditState = EEditorState::Save;
    SetEditState(EEditorState::Edit);
  }
}

Ls_Pipe LevelEditor::GetSaveLs_Pipe() const {
  Ls_Pipe l(MaxRow, MaxCell);
  l.Id = mCurrentLevelIndex;
  for (const auto& cell : emptyTransList) {
    if (!cell) continue;
    for (PipeComponent* c : cell->gameObject()->GetComponentsInChildren<PipeComponent>(false)) {
      if (!c->mBasePipe()) continue;
      l.Pipes.emplace_back(*c->mBasePipe(), c->eColor(), cell->Vertex);
      if (c->ePipeType() == EPipeType::First) l.Sources.push_back(cell->Vertex);
      if (c->ePipeType() == EPipeType::Last) l.Destinations.push_back(cell->Vertex);
    }
  }
  return l;
}

ECheckResult LevelEditor::CheckBoard() {
  // The board's pieces change with every edit: check over a checker made for them now.
  DropChecker();
  std::shared_ptr<LevelChecker> checker = mLevelChecker();
  checker->RebuildColor();
  ECheckResult result = ECheckResult::UnKnown;
  checker->CheckLevelCompleted([&](ECheckResult r, const std::string&, const std::vector<PipePiece*>&) { result = r; });
  return result;
}

void LevelEditor::OnBtnMix() {
  if (mEditState == EEditorState::Edit) {
    const Ls_Pipe record = GetSaveLs_Pipe();
    if (!record.IsValid()) {
      SetTextErrorInfo("关卡数据基本校验失败！" + ToJson(record));
      return;
    }
    const ECheckResult r = CheckBoard();
    if (r != ECheckResult::Success) {
      SetTextErrorInfo(ToString(r));
      return;
    }
    for (PipeComponent* c : ActivePieces()) c->mBasePipe()->m_TargetFront = c->mBasePipe()->m_CurrentFront;
    SetTextErrorInfo("");
    SetEditState(EEditorState::Mixed);
    return;
  }
  for (const auto& cell : emptyTransList) {
    if (!cell) continue;
    std::vector<PipeComponent*> normal;
    for (PipeComponent* c : cell->gameObject()->GetComponentsInChildren<PipeComponent>(false))
      if (c->ePipeType() == EPipeType::Normal) normal.push_back(c);
    if (normal.empty()) continue;
    const int d = std::uniform_int_distribution<int>(0, normal.front()->mBasePipe()->FrontCount() - 1)(random);
    for (PipeComponent* c : normal)
      for (int i = 0; i < d; ++i) c->DoNextFront(false);
  }
  // One recolouring for the whole shuffle instead of one per turn.
  CheckBoard();
  SetEditState(EEditorState::Save);
}

void LevelEditor::BtnRecoverToTarget() {
  for (PipeComponent* c : ActivePieces()) c->SetFront(c->mBasePipe()->m_TargetFront);
  const ECheckResult r = CheckBoard();
  if (r != ECheckResult::Success) SetTextErrorInfo(ToString(r));
  SetEditState(EEditorState::Edit);
}

void LevelEditor::OnToggleAutoValueChanged(bool value) {
  if (value) engine::StartRoutine(this, __AutoCheckLevel(mCurrentLevelIndex));
}

engine::Routine LevelEditor::__AutoCheckLevel(int levelIndex) {
  BtnRecoverToTarget();
  co_await engine::WaitSeconds{0.2};
  // An empty board has nothing unfed or open and would pass: a level must be a sound record.
  const Ls_Pipe record = GetSaveLs_Pipe();
  const ECheckResult result = record.IsValid() ? CheckBoard() : ECheckResult::UnKnown;
  const bool ok = result == ECheckResult::Success;
  if (!record.IsValid()) SetTextErrorInfo("关卡数据基本校验失败！" + ToJson(record));
  else if (!ok) SetTextErrorInfo(ToString(result));
  const int next = levelIndex + 1;
  if (next < kEditorLevelLength) {
    if (!ok) co_return;
    SelectThroughDropdown(next);
    co_await engine::WaitSeconds{0.3};
    engine::StartRoutine(this, __AutoCheckLevel(next));
  } else if (ok) {
    SetTextErrorInfo("检查完成");
  }
}

void LevelEditor::OnBtnSaveClicked() {
  if (!session_) return;
  if (mEditState != EEditorState::Save) {
    SetTextErrorInfo("请继续编辑");
    return;
  }
  const Ls_Pipe record = GetSaveLs_Pipe();
  std::string message;
  const bool ok = session_->Save(record, &message);
  LogUtil::Log(session_->path());
  if (ok) LogUtil::LogError(ToJson(record));
  SetTextErrorInfo(message);
}

void LevelEditor::Describe(engine::TypeBuilder<LevelEditor>& t) {
  t.Field("editorFolder", &LevelEditor::editorFolder)
      .Field("TextError", &LevelEditor::TextError)
      .Field("ButtonMixText", &LevelEditor::ButtonMixText)
      .Field("TextLevel", &LevelEditor::TextLevel)
      .Field("mDrowDownLelevs", &LevelEditor::mDrowDownLelevs)
      .Field("mDropdown", &LevelEditor::mDropdown)
      .Field("mDropDownSections", &LevelEditor::mDropDownSections)
      .Field("toggleAuto", &LevelEditor::toggleAuto)
      .Field("TextVertext", &LevelEditor::TextVertext);
}

}  // namespace Plumber
