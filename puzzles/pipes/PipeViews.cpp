/*
 * Turns pointer input on a board cell into turns of the pieces under it and keeps each piece's
 * picture in step with its model. In play a click goes from PipePoint through Tap to DoNextFront,
 * which changes the model at once, starts the tween and then asks the board for its check; in the
 * editor, strokes and clicks go to the board instead. Model changes come back through the piece's
 * changed callback, which repaints the view. The static registries hold raw pointers, idle pooled
 * objects included, so entries must leave on destroy.
 */
#include "puzzles/pipes/PipeViews.h"

#include "puzzles/pipes/PipePools.h"

#include <algorithm>
#include <cmath>

#include "data/flow/LevelManager.h"
#include "engine/core/Log.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "framework/audio/AudioManager.h"
#include "puzzles/pipes/LevelGenerator.h"

namespace Plumber {

engine::Color ToEngine(Rgba c) { return {c.r, c.g, c.b, c.a}; }

// ---- PipeColor ----

void PipeColor::SetColor(engine::Color c) {
  // The images are gathered once and kept, so one added under the first child later is not
  // coloured. While none is found, each call searches again.
  if (listImages.empty()) {
    if (engine::GameObject* first = gameObject()->GetChild(0))
      for (engine::ui::Image* image : first->GetComponentsInChildren<engine::ui::Image>(true)) listImages.emplace_back(image);
  }
  for (auto& image : listImages)
    if (image) image->color = c;
}

void PipeColor::SetBackGroundColor(engine::Color c) {
  if (!backgroundImage) backgroundImage = gameObject()->GetComponent<engine::ui::Image>();
  if (backgroundImage) backgroundImage->color = c;
}

void PipeColor::Describe(engine::TypeBuilder<PipeColor>& t) {
  t.Field("listImages", &PipeColor::listImages).Field("backgroundImage", &PipeColor::backgroundImage);
}

// ---- PipeComponent ----

void PipeComponent::Awake() {
  // The setters call Awake themselves when there is no piece yet, so it may run again later;
  // keeping the existing piece preserves the vertex, type and colour already stored in it.
  if (!piece) piece = std::make_unique<PipePiece>();
  piece->owner = this;
  piece->changed = [this] { Paint(); };
}

void PipeComponent::OnDestroy() {
  if (piece) {
    // Both links back to this component are cut before it goes, so a later change of the piece
    // cannot call Paint on it.
    piece->changed = nullptr;
    piece->owner = nullptr;
  }
  // The completion callback captures this component, so the tween must not outlive it.
  if (tweener) tweener->Kill();
}

void PipeComponent::Paint() {
  if (!piece) return;
  gameObject()->GetOrAddComponent<PipeColor>()->SetColor(piece->Shown());
}

void PipeComponent::SetBasePipe(std::unique_ptr<BasePipe> pipe) {
  if (!piece) Awake();
  mDefaultFront = pipe ? pipe->m_CurrentFront : 1;
  piece->ePipeType = pipe ? pipe->m_EPipeType : EPipeType::Normal;
  piece->basePipe = std::move(pipe);
}

void PipeComponent::SetVertex(int v) {
  if (!piece) Awake();
  piece->Vertex = v;
}

void PipeComponent::SetPipeType(EPipeType t) {
  if (!piece) Awake();
  piece->ePipeType = t;
  // The type is held twice, in the piece and in its base pipe; both are written so that they
  // agree.
  if (piece->basePipe) piece->basePipe->m_EPipeType = t;
}

void PipeComponent::SetEColor(EColor c) {
  if (!piece) Awake();
  piece->SetOwnColor(c);
}

engine::GameObject* PipeComponent::pipeRoot() const { return gameObject()->GetChild(0); }

EmptyPipeComponent* PipeComponent::ParentEpc() const {
  return gameObject()->parent() ? gameObject()->parent()->GetComponentInParent<EmptyPipeComponent>() : nullptr;
}

void PipeComponent::OnPointerClick(engine::ui::PointerEventData& e) {
  LevelGenerator* board = LevelGenerator::Instance();
  if (!board || !board->IsEditor) return;
  if (PipePoint* p = mPipePoint()) p->OnPointerClick(e);
}

PipePoint* PipeComponent::mPipePoint() const {
  return gameObject()->parent() ? gameObject()->parent()->GetComponentInParent<PipePoint>() : nullptr;
}

void PipeComponent::SetTestName() {
  // The creation number rather than the address, so that a run's object tree is the same
  // every time.
  gameObject()->SetName("v:" + std::to_string(Vertex()) + " " + std::to_string(serial() % 100000));
}

// Jumps to the front without a tween. A base pipe must be set; a running tween is stopped, since
// it would go on writing its own angle over this one.
void PipeComponent::SetFront(int front) {
  mBasePipe()->m_CurrentFront = front;
  if (tweener) tweener->Kill();
  lastEulerZ = mBasePipe()->GetEulerZ(front);
  if (engine::GameObject* root = pipeRoot()) root->transform().SetLocalRotationZ(lastEulerZ);
}

void PipeComponent::DoNextFront(bool checkFinished) {
  BasePipe* pipe = mBasePipe();
  if (!pipe) return;
  pipe->DoNext();
  if (engine::GameObject* root = pipeRoot()) {
    // A tap during a turn first jumps the picture to the end of the old turn. With lastEulerZ at
    // -90 and the picture at -40, it goes to -90 and the new turn runs from there to -180.
    if (tweener && tweener->IsActive()) {
      tweener->Kill();
      root->transform().SetLocalRotationZ(lastEulerZ);
    }
    lastEulerZ = pipe->GetEulerZ(pipe->m_CurrentFront);
    // The short way round: the angle tables step by -90 (a quarter turn clockwise).
    const float from = root->transform().localRotationZ();
    // The difference is brought into the range above -180 and up to 180. From -270 to 0 it is 270,
    // which becomes -90, so the picture turns on to -360 instead of back by three quarters.
    float delta = std::fmod(lastEulerZ - from, 360.f);
    if (delta > 180.f) delta -= 360.f;
    if (delta <= -180.f) delta += 360.f;
    engine::Ref<engine::GameObject> ref(root);
    isTweenCompleted = false;
    tweener = engine::Tween::To([ref] { return ref ? ref->transform().localRotationZ() : 0.f; },
                                [ref](float z) {
                                  if (ref) ref->transform().SetLocalRotationZ(z);
                                },
                                from + delta, tweenTimes)
                  ->SetTarget(root)
                  ->OnComplete([this] { isTweenCompleted = true; });
  }
  SetTestName();
  if (OnDoNextFrontCallback) OnDoNextFrontCallback(this);
  if (checkFinished)
    if (LevelGenerator* board = LevelGenerator::Instance()) board->GetLevelResultObj();
}

// The caller gives the count. Each turn cuts the previous tween short, so just the last one is
// seen moving. A positive count returns 0, other values come back unchanged: 3 gives 0, -1 gives
// -1.
int PipeComponent::RandomRotate(int count) {
  for (int i = 0; i < count; ++i) DoNextFront(true);
  return count > 0 ? 0 : count;
}

void PipeComponent::SetCurrentFront(int from, int to) {
  const int steps = BasePipe::GetCursorCount(from, to);
  // A relative turn adds to the angle it starts from, so a tween still under way must end first;
  // otherwise the picture would stay off by the rest of that turn.
  if (tweener && tweener->IsActive()) tweener->Kill(true);
  if (engine::GameObject* root = pipeRoot()) {
    engine::Ref<engine::GameObject> ref(root);
    isTweenCompleted = false;
    // The target is an offset: 3 steps give -270, three quarter turns clockwise, where DoNextFront
    // would take the short way. With 0 steps the tween still runs, over no distance.
    tweener = engine::Tween::To([ref] { return ref ? ref->transform().localRotationZ() : 0.f; },
                                [ref](float z) {
                                  if (ref) ref->transform().SetLocalRotationZ(z);
                                },
                                static_cast<float>(steps) * -90.f, tweenTimes)
                  ->SetRelative(true)
                  ->SetTarget(root)
                  ->OnComplete([this] { isTweenCompleted = true; });
  }
  mBasePipe()->m_CurrentFront = to;
  // A tap during this turn snaps the picture to lastEulerZ first, so it must name the new front.
  lastEulerZ = mBasePipe()->GetEulerZ(to);
}

// The lock is kept in the cell's PipePoint, so all pieces under one cell share it. Without a
// PipePoint nothing is locked, and GetCanClick answers false.
void PipeComponent::SetCanClick(bool value, bool changeColor) {
  PipePoint* point = mPipePoint();
  if (point) point->SetCanClicked(value);
  if (ePipeType() == EPipeType::Normal && !LevelManager::isGuideLevel() && changeColor)
    if (EmptyPipeComponent* cell = ParentEpc())
      cell->gameObject()->GetOrAddComponent<PipeColor>()->SetBackGroundColor(
          ToEngine(PipeColors::Hex(value ? PipeColors::COLOR_WHITE : PipeColors::COLOR_GRAY)));
}

bool PipeComponent::GetCanClick() const {
  PipePoint* point = mPipePoint();
  return point && point->CanClicked();
}

int PipeComponent::CompareTo(const PipeComponent* other) const {
  if (!other) return -1;
  return Vertex() < other->Vertex() ? -1 : Vertex() > other->Vertex() ? 1 : 0;
}

// ---- PipeManager ----

PipeManager* PipeManager::Instance() {
  if (instance_) return instance_.get();
  engine::GameObject* go = engine::GameObject::Create("PipeManager", nullptr, true);
  return go->AddComponent<PipeManager>();
}

void PipeManager::Awake() { instance_ = this; }
void PipeManager::OnDestroy() {
  if (instance_.get() == this) instance_.reset();
}

PipeComponent* PipeManager::GetPipeComponent(std::unique_ptr<BasePipe> pipe) {
  if (!pipe) return nullptr;
  engine::InstantiateOptions options;
  options.active = true;
  engine::GameObject* go = engine::Template::Instantiate(TemplatePath(pipe->m_PipeNumber), gameObject(), options);
  if (!go) {
    engine::Log::Error("PipeManager: no piece template " + TemplatePath(pipe->m_PipeNumber));
    return nullptr;
  }
  go->transform().SetLocalScale(engine::Vec3::One());
  PipeComponent* c = go->GetOrAddComponent<PipeComponent>();
  c->SetBasePipe(std::move(pipe));
  return c;
}

PipeComponent* PipeManager::GetPipeComponent(int pipeNumber, int front) {
  std::unique_ptr<BasePipe> pipe = MakePipe(pipeNumber);
  if (!pipe) return nullptr;
  // Both fronts are set before SetBasePipe copies the current one into mDefaultFront, so reset and
  // finish lead to the same front. The picture is not turned here; SetFront does that.
  pipe->m_CurrentFront = front;
  pipe->m_TargetFront = front;
  return GetPipeComponent(std::move(pipe));
}

PipeComponent* PipeManager::GetPipeComponent(const std::vector<EDirection>& directions, EPipeType type, int* front) {
  int f = -1;
  std::unique_ptr<BasePipe> pipe = FindPipe(directions, type, &f);
  // Written before the null test, so the caller gets a value even when no piece fits; it is -1
  // unless FindPipe stored another.
  if (front) *front = f;
  if (!pipe) return nullptr;
  PipeComponent* c = GetPipeComponent(std::move(pipe));
  if (c) c->SetPipeType(type);
  return c;
}

bool PipeManager::Recyle(engine::GameObject* go) {
  if (go) engine::GameObject::DestroyImmediate(go);
  return true;
}

// ---- PipePoint ----

std::vector<PipePoint*>& PipePoint::PipePoints() {
  static std::vector<PipePoint*> list;
  return list;
}

// A pooled cell keeps its old Value and its registry entry while idle, so two entries can share a
// vertex; the idle one must be passed over.
PipePoint* PipePoint::Find(int vertex) {
  for (PipePoint* p : PipePoints())
    if (p->Value == vertex && !SpawnPool::IsIdle(p->gameObject())) return p;
  return nullptr;
}

void PipePoint::Awake() { PipePoints().push_back(this); }
void PipePoint::Start() { emptyPipeComponent = gameObject()->GetComponent<EmptyPipeComponent>(); }
void PipePoint::OnDestroy() {
  auto& list = PipePoints();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

std::vector<PipeComponent*> PipePoint::GetPipeComponents() const {
  std::vector<PipeComponent*> out;
  for (PipeComponent* c : gameObject()->GetComponentsInChildren<PipeComponent>(false)) out.push_back(c);
  return out;
}

// In the editor strokes follow the primary button only; the secondary one only clicks.
void PipePoint::OnPointerEnter(engine::ui::PointerEventData& e) {
  LevelGenerator* board = LevelGenerator::Instance();
  if (!board || !board->IsEditor) return;
  SetHighlighted(true);
  if (e.button == 0) board->EditorCellEnter(Value);
}

void PipePoint::OnPointerExit(engine::ui::PointerEventData&) {
  LevelGenerator* board = LevelGenerator::Instance();
  if (board && board->IsEditor) SetHighlighted(false);
}

void PipePoint::SetHighlighted(bool on) {
  EmptyPipeComponent* cell = gameObject()->GetComponent<EmptyPipeComponent>();
  if (!cell || !cell->image) return;
  highlighted_ = on;
  // Switching off restores the colour that the cell view read from its image in Awake, or white if
  // it found no image then.
  cell->image->color = on ? ToEngine(PipeColors::Hex(PipeColors::COLOR_BLUE)) : cell->defaultColor;
}

void PipePoint::OnPointerDown(engine::ui::PointerEventData& e) {
  LevelGenerator* board = LevelGenerator::Instance();
  if (board && board->IsEditor && e.button == 0) board->EditorCellDown(Value);
}

void PipePoint::OnPointerUp(engine::ui::PointerEventData& e) {
  LevelGenerator* board = LevelGenerator::Instance();
  if (board && board->IsEditor && e.button == 0) board->EditorCellUp();
}

void PipePoint::OnPointerClick(engine::ui::PointerEventData& e) {
  LevelGenerator* board = LevelGenerator::Instance();
  if (board && board->IsEditor) {
    // A locked cell ignores editor clicks. OnPointerEnter and OnPointerDown do not ask the lock,
    // so strokes still reach the board.
    if (mCanClicked) board->EditorCellClick(Value, e.button);
    return;
  }
  Tap();
}

void PipePoint::Tap() {
  if (!mCanClicked) return;
  for (PipeComponent* c : GetPipeComponents()) {
    // Pieces without a model or of a special type stay still; the sound and the check come once
    // for each piece that turns.
    if (!c->mBasePipe() || !c->mBasePipe()->IsNormal() || c->ePipeType() != EPipeType::Normal) continue;
    AudioManager::PlayOneShot(eAudioId::audio_plumber_move1);
    c->DoNextFront(true);
  }
}

// ---- EmptyPipeComponent ----

std::vector<EmptyPipeComponent*>& EmptyPipeComponent::mCaches() {
  static std::vector<EmptyPipeComponent*> list;
  return list;
}

void EmptyPipeComponent::Awake() {
  image = gameObject()->GetComponent<engine::ui::Image>();
  if (image) defaultColor = image->color;
}

void EmptyPipeComponent::Start() { mCaches().push_back(this); }

void EmptyPipeComponent::OnDestroy() {
  auto& list = mCaches();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

bool EmptyPipeComponent::HasPipeComponents() const {
  return !gameObject()->GetComponentsInChildren<PipeComponent>(true).empty();
}

bool EmptyPipeComponent::HasSigns() const {
  return !gameObject()->GetComponentsInChildren<PipeSign>(true).empty();
}

void EmptyPipeComponent::AddSign(EColor) {
  engine::GameObject* root = GetSignsRoot();
  engine::GameObject* go = SpawnPool::Get("Pipes").Spawn("View/Pipes/PipeSign", root ? root : gameObject());
  if (!go) return;
  go->GetOrAddComponent<PipeSign>();
  engine::Transform& t = go->transform();
  // A sign from the pool keeps the placement of its last use, so anchors, pivot and position are
  // all set again.
  t.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  t.SetPivot({0.5f, 0.5f});
  t.SetAnchoredPosition({0, 0});
  go->SetActive(true);
}

void EmptyPipeComponent::RecyleSigns(EColor) {
  engine::GameObject* root = GetSignsRoot();
  if (!root) return;
  // The signs are collected before the loop starts, because Despawn takes each one from its parent
  // at once and would disturb a walk over the live children.
  for (PipeSign* sign : root->GetComponentsInChildren<PipeSign>(false)) SpawnPool::Get("Pipes").Despawn(sign->gameObject());
}

void EmptyPipeComponent::SetEmptiesState(bool state) {
  // Cells switched off stay in the registry, so a later call with true finds them again. Idle ones
  // are left to the pool.
  for (EmptyPipeComponent* c : mCaches())
    if (!SpawnPool::IsIdle(c->gameObject())) c->gameObject()->SetActive(state);
}

void EmptyPipeComponent::Describe(engine::TypeBuilder<EmptyPipeComponent>& t) {
  t.Field("rectPipeRoot", &EmptyPipeComponent::rectPipeRoot).Field("rectSignsRoot", &EmptyPipeComponent::rectSignsRoot);
}

}  // namespace Plumber
