/*
 * Shows a sliding-block board, turns drags into whole-cell moves and plays hints and the guide.
 * Start or a reset runs initBoard, which loads the level, lays out the anchors and makes the
 * pictures; boardReady holds off drags until it is done. Pointer events go from UmBlockUI to the
 * controller, which moves the picture during the drag and changes the level on release. Hints and
 * the guide share one solver answer, a list of boards in tipResult, and find their place in it by
 * comparing its boards with the level. After each release, showTip or showGuide decides what to
 * show next.
 */
#include "puzzles/colour_sliding_sudoku/sliding/UmGameController.h"

#include <algorithm>
#include <cmath>

#include "data/flow/LevelManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"
#include "framework/ui/ContextManager.h"
#include "framework/ui/UIType.h"
#include "puzzles/colour_sliding_sudoku/ExtentionUm.h"
#include "puzzles/colour_sliding_sudoku/sliding/UmLevelManager.h"
#include "puzzles/colour_sliding_sudoku/sliding/UmSolver.h"
#include "shell/game/PlayDialogs.h"
#include "shell/guide/GuideHand.h"

using sliding::Block;
using sliding::Board;

namespace {

// A block's cells keep the row in x and the column in y, the reverse of world axes. RX therefore
// feeds the row argument of anchorPos and RY the column.
int RX(engine::Vec2 p) { return ExtentionUm::getIntX(p); }
int RY(engine::Vec2 p) { return ExtentionUm::getIntY(p); }

// The target's rounded picture lies in its child "clip", a mask whose right edge follows
// the image's fill, so the block is cut off where it enters the exit as a flat fill would be.
void ShowFill(engine::GameObject* picture, float amount) {
  // A picture without a "clip" child is left as it is. Only the right edge of the mask moves; the
  // upper anchor keeps its value.
  engine::GameObject* clip = picture ? picture->Find("clip") : nullptr;
  if (!clip) return;
  const engine::Vec2 a = clip->transform().anchorMax();
  clip->transform().SetAnchorMax({amount, a.y});
}

// Hides the object before destroying it, and clears the reference in either case, so a call on an
// empty reference does nothing.
void DestroyObject(engine::Ref<engine::GameObject>& g) {
  if (engine::GameObject* o = g.get()) {
    o->SetActive(false);
    engine::GameObject::Destroy(o);
  }
  g.reset();
}

}  // namespace

// ---- UmBlockUI ----

engine::Vec3 UmBlockUI::worldOf(const engine::ui::PointerEventData& e) const {
  UmGameController* c = umGameController.get();
  // The pointer is measured on the canvas plane, or on the block's parent when there is no canvas.
  // A failed conversion gives the zero point.
  engine::GameObject* space = c && c->canvas ? c->canvas.get() : gameObject()->parent();
  engine::Vec2 local;
  if (!engine::ui::ScreenPointToLocalPointInRectangle(space, e.position, &local)) return {};
  const engine::Vec2 w = space->transform().TransformPoint(local);
  return {w.x, w.y, 0};
}

void UmBlockUI::OnBeginDrag(engine::ui::PointerEventData& e) {
  if (UmGameController* c = umGameController.get()) c->onDragBegin(this, worldOf(e));
}
void UmBlockUI::OnDrag(engine::ui::PointerEventData& e) {
  if (UmGameController* c = umGameController.get()) c->onDrag(this, worldOf(e));
}
void UmBlockUI::OnEndDrag(engine::ui::PointerEventData& e) {
  if (UmGameController* c = umGameController.get()) c->onDragEnd(this, worldOf(e));
}

int UmBlockUI::cellCount() const {
  UmGameController* c = umGameController.get();
  // Without a controller, a level or a matching block, the count falls back to 1, so
  // getArrowLocalPath still has a usable divisor.
  const Block* b = c && c->level ? c->level->blockById(blockId) : nullptr;
  return b ? b->length() : 1;
}

std::pair<engine::Vec3, engine::Vec3> UmBlockUI::getArrowLocalPath(engine::Vec3 toward) const {
  engine::Vec2 corners[4];
  gameObject()->transform().GetWorldCorners(corners);
  const engine::Vec2 centre = (corners[0] + corners[2]) * 0.5f;
  const engine::Vec3 pos = gameObject()->transform().position();
  // Both ends of the path are offsets from the picture's position, because UmArrowTip adds the
  // position of its parent back on every step of the slide.
  const engine::Vec3 start{centre.x - pos.x, centre.y - pos.y, 0};
  const float width = std::abs(corners[2].x - corners[0].x);
  const float height = std::abs(corners[2].y - corners[0].y);
  // A block slides along one axis, so a horizontal distance that rounds to anything but zero
  // settles the direction; otherwise the arrow is vertical.
  const int dx = ExtentionUm::roundHalfEven(toward.x - pos.x);
  // The arrow's reach is a little less than one cell. A picture 300 wide with three cells gives
  // 300 / 4.5, about 67, measured from its centre.
  const float count = static_cast<float>(cellCount()) + 1.5f;
  if (dx != 0) {
    const float reach = width / count;
    return {start, {(dx > 0 ? centre.x + reach : centre.x - reach) - pos.x, 0, 0}};
  }
  const int dy = ExtentionUm::roundHalfEven(toward.y - pos.y);
  const float reach = height / count;
  return {start, {0, (dy > 0 ? centre.y + reach : centre.y - reach) - pos.y, 0}};
}

// ---- UmArrowTip ----

void UmArrowTip::showAnim(engine::GameObject* parent, engine::Vec3 s, engine::Vec3 e) {
  localStart = {s.x, s.y, 0};
  localEnd = {e.x, e.y, 0};
  parent_ = parent;
  // As a child of the block's picture, the arrow goes along when the block is dragged.
  gameObject()->SetParent(parent, false);
  gameObject()->transform().SetLocalScale(engine::Vec3::One());
  gameObject()->transform().SetPosition(parent->transform().position());
  const engine::Vec3 d = localEnd - localStart;
  const int rx = ExtentionUm::roundHalfEven(d.x), ry = ExtentionUm::roundHalfEven(d.y);
  float angle = 0;
  // The rounded horizontal part is tested first: right is 0 degrees and left is 180. If it rounds
  // to zero, the vertical part chooses up or down.
  if (rx >= 1)
    angle = 0;
  else if (rx < 0)
    angle = 180;
  else
    angle = ry >= 1 ? 90 : -90;
  gameObject()->transform().SetLocalEulerAngles({0, 0, angle});
  time = 0;
  doScale = false;
  if (!img) img = GetComponent<engine::ui::Image>();
  if (img) color = img->color;
  // The last fade may have stopped part way, so a reused arrow is made opaque again.
  color.a = 1;
  if (img) img->color = color;
}

// Hides and destroys the arrow object. The callers clear their own reference afterwards, so that
// the next hint makes a new one.
void UmArrowTip::dismiss() {
  gameObject()->SetActive(false);
  engine::GameObject::Destroy(gameObject());
}

// Repeats two phases for as long as the parent lives: a slide along the path, then a fade on the
// spot.
void UmArrowTip::Update() {
  engine::GameObject* parent = parent_.get();
  if (!parent) return;
  if (!doScale) {
    if (img) img->color = color;
    const engine::Vec3 p = parent->transform().position() + engine::Vec3::Lerp(localStart, localEnd, std::min(time, 1.f));
    gameObject()->transform().SetPosition(p);
    // Time runs at double speed, so the slide takes half a second.
    time += 2 * engine::Time::deltaTime();
    if (time >= 1) {
      doScale = true;
      time = 0;
    }
  } else {
    // The fade goes by frames and not by time: from 1, steps of 0.03 take 34 frames to reach zero.
    color.a -= 0.03f;
    if (img) img->color = color;
    if (color.a <= 0) {
      doScale = false;
      color.a = 1;
    }
  }
}

// ---- Lifecycle ----

void UmGameController::Awake() {
  Instance = this;
  // The bound handlers are kept as members, because OnDestroy has to pass the same ones to remove
  // the listeners.
  tipHandler_ = OUIEventManager::OnUIEventHandler::Bind(this, &UmGameController::onTip);
  resetHandler_ = OUIEventManager::OnUIEventHandler::Bind(this, &UmGameController::onReset);
  skipHandler_ = OUIEventManager::OnUIEventHandler::Bind(this, &UmGameController::onSkipGuide);
  OUIEventHelper::AddHintListener(tipHandler_);
  OUIEventHelper::AddResetListener(resetHandler_);
  OUIEventHelper::AddSkipGuideListener(skipHandler_);
}

void UmGameController::OnDestroy() {
  // Another controller may have put itself in Instance since, and its entry must stay.
  if (Instance.get() == this) Instance.reset();
  if (OUIEventManager::HasInstance()) {
    OUIEventHelper::RemoveHintListener(tipHandler_);
    OUIEventHelper::RemoveResetListener(resetHandler_);
    OUIEventHelper::RemoveSkipGuideListener(skipHandler_);
  }
}

void UmGameController::Start() {
  if (!LevelManager::HasCachedManager(GameType::ESCAPE))
    LevelManager::UseModuleManager(GameType::ESCAPE, std::make_shared<UmLevelManager>());
  if (LevelManager::gameType != GameType::ESCAPE) {
    // Opened directly: start the level through the level flow so the in-game frame is shown
    // (its manager's reset rebuilds this board).
    LevelManager::gameType = GameType::ESCAPE;
    LevelManager::playGame(GameType::ESCAPE, LevelManager::currentSection, LevelManager::currentLevel);
  }
  // The level flow above may already have started the build through a reset, and a second one
  // beside it would fill the same lists twice.
  if (!buildRoutine_.running()) {
    engine::StopRoutine(buildRoutine_);
    buildRoutine_ = engine::StartRoutine(this, initBoard());
  }
  isGuide = LevelManager::isGuideLevel();
  // The guide's search may begin before the board stands: onTipCaculate loads the level itself if
  // need be, and showGuide waits for boardReady.
  if (isGuide) onTipCaculate(true);
}

// ---- Board ----

void UmGameController::clearCache1() {
  // Drops the anchors and the hint state but leaves the block pictures. initBoard calls
  // clearCache2 after the awaited layout frame, so the old blocks stay until the new ones can be
  // placed.
  for (auto& a : resetAnchor) DestroyObject(a);
  resetAnchor.clear();
  anchors.clear();
  DestroyObject(nextStepTipBlockUI);
  inTipStatus = false;
  acceptDrag = true;
  isHint = false;
}

void UmGameController::clearCache2() {
  for (auto& b : resetBlock) DestroyObject(b);
  resetBlock.clear();
  // The arrow is only forgotten here, since showAnim has made it a child of one of the block
  // pictures.
  arrow.reset();
}

engine::Vec3 UmGameController::anchorPos(int row, int column) const {
  // A cell outside the board, or one whose anchor is missing, gives the zero point. The negative
  // test must come before the casts to an unsigned type.
  if (row < 0 || column < 0 || static_cast<size_t>(row) >= anchors.size() ||
      static_cast<size_t>(column) >= anchors[static_cast<size_t>(row)].size())
    return {};
  const engine::GameObject* a = anchors[static_cast<size_t>(row)][static_cast<size_t>(column)].get();
  return a ? a->transform().position() : engine::Vec3{};
}

std::string UmGameController::templateFor(const Block& b, bool ghost) const {
  // Any length other than 2 takes the three-cell template. The ghost variants mark the place a
  // hinted block should reach.
  if (b.horizontal()) return b.length() == 2 ? (ghost ? tip_h2 : h2) : (ghost ? tip_h3 : h3);
  return b.length() == 2 ? (ghost ? tip_v2 : v2) : (ghost ? tip_v3 : v3);
}

engine::GameObject* UmGameController::makePicture(const std::string& tpl, const std::string& name, const Block& b) {
  engine::InstantiateOptions options;
  options.name = name;
  engine::GameObject* go = engine::Template::Instantiate(tpl, canvas.get(), options);
  if (!go) {
    engine::Log::Error("UmGameController: the template \"" + tpl + "\" does not load");
    return nullptr;
  }
  go->transform().SetLocalScale(scale);
  // A picture is placed by the anchor of its first cell, so the anchors must be laid out before
  // this is called.
  go->transform().SetPosition(anchorPos(RX(b.first()), RY(b.first())));
  return go;
}

engine::GameObject* UmGameController::pictureOf(int blockId) const {
  for (const auto& p : resetBlock)
    if (engine::GameObject* g = p.get())
      if (UmBlockUI* ui = g->GetComponent<UmBlockUI>(); ui && ui->blockId == blockId) return g;
  return nullptr;
}

engine::Routine UmGameController::initBoard() {
  // While this is false, drags are refused and showGuide waits. A build that fails below leaves it
  // false.
  boardReady = false;
  won_ = false;
  level = UmLevelManager::getLevel(LevelManager::currentSection, LevelManager::currentLevel);
  clearCache1();
  if (!level || level->blocks.empty() || !group) {
    LogUtil::LogError("UmGameController.initBoard: there is no board to show");
    co_return;
  }
  const int n = level->length;
  engine::ui::GridLayoutGroup* grid = group.get();
  const float width = grid->transform().rect().width;
  // For example, a width of 620 with 10 padding on each side and six columns gives cells of 100.
  const float cell = (width - static_cast<float>(grid->padding.left + grid->padding.right)) / static_cast<float>(n);
  grid->cellSize = {cell, cell};
  grid->constraint = engine::ui::GridConstraint::FixedColumnCount;
  grid->constraintCount = n;
  anchors.assign(static_cast<size_t>(n), std::vector<engine::Ref<engine::GameObject>>(static_cast<size_t>(n)));
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      engine::InstantiateOptions options;
      // Cells are named row by row: in a board of six, row 2 and column 3 give 15.
      options.name = std::to_string(j + i * n);
      engine::GameObject* go = engine::Template::Instantiate(cellAnchorPrefab, grid->gameObject(), options);
      if (!go) continue;
      go->transform().SetLocalScale(engine::Vec3::One());
      // The anchor is the cell's first child, and its position is what places the blocks.
      if (go->childCount() > 0) anchors[static_cast<size_t>(i)][static_cast<size_t>(j)] = go->GetChild(0);
      resetAnchor.emplace_back(go);
    }
  // The new cells get a frame to settle, then the layout is forced, because the positions read
  // below must be final.
  co_await engine::NextFrame{};
  if (engine::ui::Canvas* c = engine::ui::RootCanvasOf(grid->gameObject())) engine::ui::UpdateRootCanvas(c);
  engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(grid->gameObject());

  clearCache2();
  // The first block in the level is the target. It is made before the others because its height
  // sets the scale they all use.
  const Block& t = level->blocks.front();
  float factor = 1;
  if (engine::GameObject* tgo = makePicture(target, "target", t)) {
    const float h = tgo->transform().rect().height;
    // A cell of 100 and a template 80 high give a factor of 1.25.
    factor = h > 0 ? cell / h : 1;
    scale = {factor, factor, factor};
    tgo->transform().SetLocalScale(scale);
    UmBlockUI* ui = tgo->GetComponent<UmBlockUI>();
    if (!ui) ui = tgo->AddComponent<UmBlockUI>();
    ui->umGameController = this;
    ui->blockId = t.ID;
    ui->isTarget = true;
    resetBlock.emplace_back(tgo);
  }
  for (size_t k = 1; k < level->blocks.size(); ++k) {
    const Block& b = level->blocks[k];
    engine::GameObject* go = makePicture(templateFor(b, false), "block" + std::to_string(k), b);
    if (!go) continue;
    UmBlockUI* ui = go->GetComponent<UmBlockUI>();
    if (!ui) ui = go->AddComponent<UmBlockUI>();
    ui->umGameController = this;
    ui->blockId = b.ID;
    resetBlock.emplace_back(go);
  }
  // Measured between two neighbouring anchors, so it includes any spacing of the grid. Drags and
  // the exit animation count in this unit.
  cellLengthInWorld = n > 1 ? anchorPos(0, 1).x - anchorPos(0, 0).x : 1;
  if (engine::GameObject* h = hole.get()) {
    h->SetActive(true);
    const engine::Vec3 p = h->transform().position();
    // The hole takes the height of the target's row and keeps its own horizontal place.
    const engine::Vec3 a = anchorPos(RX(t.first()), n - 1);
    h->transform().SetPosition({p.x, a.y, 0});
    h->transform().SetLocalScale(scale);
    h->SetAsLastSibling();
  }
  boardReady = true;
}

// ---- Drag ----

bool UmGameController::mayDrag(const UmBlockUI* blockUI) const {
  if (!acceptDrag || !boardReady || !level || !blockUI) return false;
  if (isGuide || inTipStatus) {
    // During a hint or the guide only the shown block may be picked up, and only while it still
    // equals the copy taken when the step was shown.
    if (!currentTipBlock || currentTipBlock->ID != blockUI->blockId) return false;
    const Block* b = level->blockById(blockUI->blockId);
    if (!b || !b->Equals(*currentTipBlock)) return false;
  }
  return true;
}

void UmGameController::onDragBegin(UmBlockUI* blockUI, engine::Vec3 position) {
  // Noted at the press, since snapSteps treats a short drag differently from a long one.
  timeDown = engine::Time::realtimeSinceStartup();
  dragging_ = false;
  if (!mayDrag(blockUI)) return;
  dragging_ = true;
  // Later positions are worked out from these two starting points and not from the previous event,
  // so errors do not add up.
  dragBlockInitPos = blockUI->gameObject()->transform().position();
  dragBeginPointer = position;
}

// A drag that has begun goes on to its release even when a hint shows meanwhile: the hint
// then follows the board the release leaves.
bool UmGameController::dragGoesOn(const UmBlockUI* blockUI) const {
  return dragging_ && acceptDrag && boardReady && level && blockUI;
}

void UmGameController::onDrag(UmBlockUI* blockUI, engine::Vec3 position) {
  if (!dragGoesOn(blockUI)) return;
  Block* block = level->blockById(blockUI->blockId);
  if (!block) return;
  const engine::Vec3 delta = position - dragBeginPointer;
  // On the goal, a pull to the right sends the target out. acceptDrag then stays false, blocking
  // further drags until clearCache1 sets it again for a new board.
  if (blockUI->isTarget && level->isGoal() && delta.x > 0) {
    acceptDrag = false;
    dragging_ = false;
    exitRoutine_ = engine::StartRoutine(this, moveTargetToHole(blockUI));
    OUIEventHelper::DisableGameViewButtons();
    if (isGuide && guideHand) guideHand->StopGuideAnim();
    return;
  }
  // The range holds the free cells backwards in x and forwards in y. A block starting at column 2
  // with a range of 1 and 2 can have its first cell anywhere from column 1 to 4.
  const engine::Vec2 range = level->getBlockMoveRange(*block);
  const int back = static_cast<int>(range.x), forward = static_cast<int>(range.y);
  const int r = RX(block->first()), c = RY(block->first());
  engine::Vec3 p = dragBlockInitPos;
  if (block->horizontal()) {
    const float lo = anchorPos(r, c - back).x, hi = anchorPos(r, c + forward).x;
    // std::clamp needs its lower bound first, which the min and max ensure whichever way the
    // anchors run.
    p.x = std::clamp(dragBlockInitPos.x + delta.x, std::min(lo, hi), std::max(lo, hi));
  } else {
    // Rows count downwards while world y grows upwards, so moving forward means a smaller y.
    const float lo = anchorPos(r + forward, c).y, hi = anchorPos(r - back, c).y;
    p.y = std::clamp(dragBlockInitPos.y + delta.y, std::min(lo, hi), std::max(lo, hi));
  }
  p.z = 0;
  blockUI->gameObject()->transform().SetPosition(p);
}

int UmGameController::snapSteps(float cells, float held) {
  // A drag held for half a second or more snaps to the nearest cell, and a quicker one goes on to
  // the next cell once it is about 0.2 past the last. So 1.3 cells give 1 step when slow and 2
  // when quick.
  if (held >= 0.5f) return ExtentionUm::roundHalfEven(cells);
  const int whole = static_cast<int>(cells);
  const int firstDecimal = static_cast<int>(cells * 10) % 10;
  return whole + (firstDecimal > 1 ? 1 : 0);
}

void UmGameController::onDragEnd(UmBlockUI* blockUI, engine::Vec3) {
  if (!dragGoesOn(blockUI)) return;
  dragging_ = false;
  Block* block = level->blockById(blockUI->blockId);
  if (!block) return;
  const engine::Vec3 moved = blockUI->gameObject()->transform().position() - dragBlockInitPos;
  const float cells = cellLengthInWorld > 0 ? moved.xy().Length() / cellLengthInWorld : 0;
  const float held = engine::Time::realtimeSinceStartup() - timeDown;
  const int steps = snapSteps(cells, held);
  // Turns the world movement into row and column: right raises the column, up lowers the row. A
  // slow drag of 210 to the right with cells of 100 is 2.1 cells, hence 2 steps and m = (0, 2).
  const engine::Vec2 dir = sliding::Normalized({-moved.y, moved.x});
  const engine::Vec2 m{static_cast<float>(ExtentionUm::roundHalfEven(dir.x * static_cast<float>(steps))),
                       static_cast<float>(ExtentionUm::roundHalfEven(dir.y * static_cast<float>(steps)))};
  const bool moves = steps != 0 && (m.x != 0 || m.y != 0);
  if (moves) {
    AudioManager::PlayOneShot(eAudioId::audio_unblock_move_end1);
    level->move(*block, m);
  }
  // The picture is placed from the start of the drag plus the whole steps, so in the example it
  // ends 200 to the right. With no steps it returns to where it was picked up.
  blockUI->gameObject()->transform().SetPosition(
      {dragBlockInitPos.x + m.y * cellLengthInWorld, dragBlockInitPos.y - m.x * cellLengthInWorld, 0});
  if (inTipStatus) {
    // The hinted move reached: the ghost goes and the hint finds its place again. Any other
    // move of the hinted block keeps the hint where it was: the same ghost, the arrow
    // redrawn towards it.
    if (nextStep && *level == *nextStep) {
      DestroyObject(nextStepTipBlockUI);
      // Clearing the index makes showTip look the new board up in the answer.
      tipIndex = -1;
    }
    showTip();
  } else if (isGuide) {
    if (nextStep && *level == *nextStep) {
      if (guideHand) guideHand->StopGuideAnim();
      engine::StopRoutine(guideRoutine_);
      guideRoutine_ = engine::StartRoutine(this, showGuide());
    } else if (moves) {
      // The guide accepts no move but the one shown. Any other is taken back in the level and in
      // the picture, so the two stay in agreement.
      level->move(*block, -m);
      blockUI->gameObject()->transform().SetPosition(dragBlockInitPos);
    }
  }
}

engine::Routine UmGameController::moveTargetToHole(engine::Ref<UmBlockUI> blockUI) {
  engine::GameObject* left = hole ? hole->Find("left") : nullptr;
  const engine::Vec3 l = left ? left->transform().position() : (hole ? hole->transform().position() : engine::Vec3{});
  // The target is cut off over two cell lengths, from 1.5 before the hole's left edge to 0.5
  // beyond it.
  const engine::Vec3 fillStart{l.x - 1.5f * cellLengthInWorld, l.y, 0};
  const engine::Vec3 fillEnd{l.x + 0.5f * cellLengthInWorld, l.y, 0};
  const engine::Vec3 moveStart = blockUI ? blockUI->gameObject()->transform().position() : engine::Vec3{};
  float t = 0;
  for (;;) {
    // Looked up again after every awaited frame, since a rebuilt board destroys the picture during
    // the animation.
    UmBlockUI* ui = blockUI.get();
    if (!ui) co_return;
    // At this rate the whole way out takes two thirds of a second.
    t += engine::Time::deltaTime() * 1.5f;
    const engine::Vec3 p = engine::Vec3::Lerp(moveStart, {fillEnd.x, moveStart.y, 0}, std::min(t, 1.f));
    ui->gameObject()->transform().SetPosition(p);
    if (p.x > fillStart.x)
      if (auto* img = ui->GetComponent<engine::ui::Image>()) {
        // Falls from 1 at fillStart to 0 at fillEnd; one cell length past the start it is 1 / -2 +
        // 1 = 0.5.
        img->fillAmount = std::clamp((p.x - fillStart.x) / (-2 * cellLengthInWorld) + 1, 0.f, 1.f);
        ShowFill(ui->gameObject(), img->fillAmount);
      }
    if (t >= 1) {
      win();
      co_return;
    }
    co_await engine::NextFrame{};
  }
}

void UmGameController::win() {
  // Counts a win once for each board; initBoard clears the flag. A completion handler, when set,
  // takes the place of the level flow.
  if (won_) return;
  won_ = true;
  if (completionHandler)
    completionHandler();
  else
    LevelManager::levelComplete();
}

// ---- Hint and guide ----

void UmGameController::onTip(OUIEvent&) {
  stUIEventParams p;
  // The hint button goes off here and comes back on in onReset.
  p.bool_param1 = false;
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Set_GameHitButtonInteractable, p);
  if (isHint) return;
  isHint = true;
  onTipCaculate(false);
}

void UmGameController::showLoading() { Orvo::ContextManager::Instance()->Push(std::make_shared<SolvingContext>()); }

void UmGameController::onTipCaculate(bool guide) {
  loadingTimer_.Cancel();
  // The notice appears only if the search outlasts the delay, because the answer cancels the
  // timer.
  loadingTimer_ = engine::Invoke(this, LOADING_DELAY, [this] { showLoading(); });
  // The search works on a copy, so the player can go on moving blocks meanwhile.
  std::optional<Board> start = level;
  if (!start) start = UmLevelManager::getLevel(LevelManager::currentSection, LevelManager::currentLevel);
  if (!start) return;
  UmSolver solver;
  // Ends an earlier search, so that its late answer cannot replace the newer one.
  engine::StopRoutine(solveRoutine_);
  solveRoutine_ = solver.sovle(this, *start, [this, guide](std::shared_ptr<const Board> result) {
    loadingTimer_.Cancel();
    Orvo::ContextManager::Instance()->Pop(Orvo::UIType::SolvingView, true);
    // No answer leaves the previous tipResult and hint state untouched.
    if (!result) {
      LogUtil::LogError("无解");
      return;
    }
    tipResult = sliding::UmSolverCore::path(result);
    tipIndex = -1;
    // The board moved while the answer was worked out: it answers a board that is gone, so
    // the hint is worked out again for the board as it is now.
    if (!guide && findInTip() < 0) {
      onTipCaculate(false);
      return;
    }
    if (guide) {
      engine::StopRoutine(guideRoutine_);
      guideRoutine_ = engine::StartRoutine(this, showGuide());
    } else {
      inTipStatus = true;
      showTip();
    }
  });
}

int UmGameController::findInTip() const {
  int at = -1;
  for (size_t i = 0; i < tipResult.size(); ++i)
    if (level && *tipResult[i] == *level) at = static_cast<int>(i);
  return at;
}

// Finds the first block of the next board that has no equal in the level. The level must be set,
// and the returned pointer lives only as long as the board passed in; null means nothing differs.
const Block* UmGameController::movedBlock(const Board& next) const {
  for (const Block& b : next.blocks) {
    bool same = false;
    for (const Block& o : level->blocks) same = same || b.Equals(o);
    if (!same) return &b;
  }
  return nullptr;
}

void UmGameController::showTip() {
  if (!level) return;
  // Where the board stands in the answer, found again after each hinted move reached.
  if (tipIndex < 0) tipIndex = findInTip();
  if (tipIndex < 0 && inTipStatus) {
    // The board is nowhere in the answer: the answer is worked out again from here.
    inTipStatus = false;
    currentTipBlock.reset();
    nextStep.reset();
    if (UmArrowTip* a = arrow.get()) a->dismiss();
    arrow.reset();
    DestroyObject(nextStepTipBlockUI);
    // The new answer leads back into showTip. Since inTipStatus is already off, any block may be
    // moved until it arrives.
    onTipCaculate(false);
    return;
  }
  if (tipIndex < 0 || tipIndex + 1 >= static_cast<int>(tipResult.size())) {
    if (tipIndex >= 0) {
      // The last board of the answer is reached, so no block is singled out any more and the
      // target can be dragged out.
      inTipStatus = false;
      if (UmArrowTip* a = arrow.get()) a->dismiss();
      arrow.reset();
      DestroyObject(nextStepTipBlockUI);
    }
    return;
  }
  const auto next = tipResult[static_cast<size_t>(tipIndex) + 1];
  // An unchanged next board keeps its ghost, and a different one needs a ghost in another place.
  if (!nextStep || !(*nextStep == *next)) DestroyObject(nextStepTipBlockUI);
  nextStep = next;
  const Block* moved = movedBlock(*nextStep);
  if (!moved) return;
  // Keeps the block as it stands now and not as it will be, because mayDrag compares it with the
  // level.
  if (const Block* mine = level->blockById(moved->ID)) currentTipBlock = *mine;
  createTipUIItem(*moved);
}

void UmGameController::createTipUIItem(const Block& block) {
  // The ghost stands at the block's place in the next board, while the arrow hangs on the picture
  // at its present place and points to the ghost.
  if (!nextStepTipBlockUI) nextStepTipBlockUI = makePicture(templateFor(block, true), "tip_block", block);
  if (!arrow && !arrowPrefab.empty())
    if (engine::GameObject* a = engine::Template::Instantiate(arrowPrefab, canvas.get(), {})) arrow = a->GetComponent<UmArrowTip>();
  engine::GameObject* picture = currentTipBlock ? pictureOf(currentTipBlock->ID) : nullptr;
  if (!picture || !arrow || !nextStepTipBlockUI) return;
  const auto [s, e] = picture->GetComponent<UmBlockUI>()->getArrowLocalPath(nextStepTipBlockUI->transform().position());
  arrow->showAnim(picture, s, e);
}

engine::Routine UmGameController::showGuide() {
  co_await engine::NextFrame{};
  while (!boardReady) co_await engine::NextFrame{};
  // The hand is made once and reused for the later steps of the guide.
  if (!guideHand && !Hand.empty()) {
    engine::InstantiateOptions options;
    options.localPosition = engine::Vec3{0, 0, 0};
    if (engine::GameObject* go = engine::Template::Instantiate(Hand, canvas.get(), options)) {
      go->transform().SetLocalEulerAngles({0, 0, 0});
      guideHand = go->GetComponent<GuideHand>();
    }
  }
  if (!guideHand || !level) co_return;
  // Moved behind its siblings in order, so that it is drawn over the blocks.
  guideHand->gameObject()->SetAsLastSibling();
  auto centre = [this](const Block& b) {
    // The middle of the first and last cell: a block over columns 1 to 3 is centred on column 2.
    const engine::Vec3 a = anchorPos(RX(b.first()), RY(b.first()));
    const engine::Vec3 z = anchorPos(RX(b.last()), RY(b.last()));
    return (a + z) * 0.5f;
  };
  const int i = findInTip();
  std::vector<engine::Vec3> path;
  if (i < 0) co_return;
  if (i + 1 >= static_cast<int>(tipResult.size())) {
    // At the end of the answer the remaining step is the way out, so the hand leads the target to
    // the hole.
    currentTipBlock = level->blocks.front();
    path = {centre(level->blocks.front()), hole ? hole->transform().position() : engine::Vec3{}};
  } else {
    nextStep = tipResult[static_cast<size_t>(i) + 1];
    const Block* moved = movedBlock(*nextStep);
    if (!moved) co_return;
    if (const Block* mine = level->blockById(moved->ID)) currentTipBlock = *mine;
    path = {centre(*currentTipBlock), centre(*moved)};
  }
  const float distance = (path[1] - path[0]).Length();
  guideHand->StartMoveAnimCoroutine(path, distance * 0.15f, 0.5f);
}

void UmGameController::onReset(OUIEvent&) {
  stUIEventParams p;
  p.bool_param1 = true;
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Set_GameHitButtonInteractable, p);
  isGuide = false;
  isHint = false;
  tipIndex = -1;
  if (guideHand) guideHand->StopGuideAnim();
  // The exit animation must stop before the rebuild, or it could still report a win for the old
  // board.
  engine::StopRoutine(exitRoutine_);
  // Unlike Start, a reset replaces a build in progress, so the two cannot both fill the lists.
  engine::StopRoutine(buildRoutine_);
  buildRoutine_ = engine::StartRoutine(this, initBoard());
}

void UmGameController::onSkipGuide(OUIEvent&) {
  // Skipping lifts the limit to one block and leaves the board as the player has it.
  isGuide = false;
  isHint = false;
  if (guideHand) guideHand->StopGuideAnim();
}

void UmGameController::Describe(engine::TypeBuilder<UmGameController>& t) {
  // Registers the scene references and template names that the code above reads; state such as the
  // level and the hint position is set at run time and is not listed.
  t.Field("group", &UmGameController::group)
      .Field("canvas", &UmGameController::canvas)
      .Field("hole", &UmGameController::hole)
      .Field("cellAnchorPrefab", &UmGameController::cellAnchorPrefab)
      .Field("target", &UmGameController::target)
      .Field("h2", &UmGameController::h2)
      .Field("h3", &UmGameController::h3)
      .Field("v2", &UmGameController::v2)
      .Field("v3", &UmGameController::v3)
      .Field("tip_h2", &UmGameController::tip_h2)
      .Field("tip_h3", &UmGameController::tip_h3)
      .Field("tip_v2", &UmGameController::tip_v2)
      .Field("tip_v3", &UmGameController::tip_v3)
      .Field("Hand", &UmGameController::Hand)
      .Field("arrowPrefab", &UmGameController::arrowPrefab);
}
