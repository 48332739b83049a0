/*
 * Runs a colour tile puzzle: it reads a level, builds a Blendoku::Board and one tile object per
 * board entry, and turns clicks, drags and hints into board changes. The board holds the puzzle
 * state; its Swap and Hint calls hand back the ids of tiles to redraw, and checkComplete then
 * looks for the finished state. Timed steps such as the delayed load, the press delay, the ending
 * and the guides run as routines, so they look at shared state again after waiting. The rules view
 * at the end takes its content from the current level's game type.
 */
#include "puzzles/colour_sliding_sudoku/colour/BlendokuController.h"

#include <algorithm>

#include "data/common/SectionReport.h"
#include "data/flow/LevelManager.h"
#include "data/prefs/OPrefs.h"
#include "engine/scene/Template.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Selectable.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"
#include "framework/text/MultiUtils.h"
#include "framework/ui/ContextManager.h"
#include "framework/ui/UIType.h"
#include "puzzles/colour_sliding_sudoku/colour/BlendokuLevelManager.h"
#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuCheck.h"
#include "shell/guide/GuideHand.h"

using Blendoku::ItemType;

namespace {

// Tells the UI through an event whether the hint button may be pressed. onHint turns it off, and
// doHint turns it on again once a hint is applied.
void SendHintButton(bool on) {
  stUIEventParams p{};
  p.bool_param1 = on;
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Set_GameHitButtonInteractable, p);
}

}  // namespace

// ---- Lifecycle ----

void BlendokuController::Describe(engine::TypeBuilder<BlendokuController>& t) {
  t.Field("answerArea", &BlendokuController::answerArea)
      .Field("selectArea", &BlendokuController::selectArea)
      .Field("itemPrefab", &BlendokuController::itemPrefab)
      .Field("root", &BlendokuController::root)
      .Field("cycleImage", &BlendokuController::cycleImage)
      .Field("maskImage", &BlendokuController::maskImage)
      .Field("realBgImage", &BlendokuController::realBgImage)
      .Field("GuideLayout", &BlendokuController::GuideLayout)
      .Field("contentLayout", &BlendokuController::contentLayout)
      .Field("HintLayout", &BlendokuController::HintLayout)
      .Field("HintText", &BlendokuController::HintText)
      .Field("GudieText", &BlendokuController::GudieText)
      .Field("GuideHandPrefab", &BlendokuController::GuideHandPrefab)
      .Field("HintOffset", &BlendokuController::HintOffset);
}

void BlendokuController::Awake() {
  Instance = this;
  // The bound handlers are kept in members because OnDestroy must pass the same ones to the Remove
  // calls.
  hintHandler_ = OUIEventManager::OnUIEventHandler::Bind(this, &BlendokuController::onHint);
  resetHandler_ = OUIEventManager::OnUIEventHandler::Bind(this, &BlendokuController::onReset);
  skipHandler_ = OUIEventManager::OnUIEventHandler::Bind(this, &BlendokuController::onSkipGuide);
  OUIEventHelper::AddHintListener(hintHandler_);
  OUIEventHelper::AddResetListener(resetHandler_);
  OUIEventHelper::AddSkipGuideListener(skipHandler_);
}

void BlendokuController::OnDestroy() {
  if (Instance.get() == this) Instance.reset();
  // The event manager may already be gone at teardown, so its existence is checked before it is
  // used.
  if (OUIEventManager::HasInstance()) {
    OUIEventHelper::RemoveHintListener(hintHandler_);
    OUIEventHelper::RemoveResetListener(resetHandler_);
    OUIEventHelper::RemoveSkipGuideListener(skipHandler_);
  }
  // Passing false drops the references and state without destroying the tile objects one by one.
  FreeData(false);
}

void BlendokuController::Start() {
  if (!LevelManager::HasCachedManager(GameType::BLENDOKU))
    LevelManager::UseModuleManager(GameType::BLENDOKU, std::make_shared<BlendokuLevelManager>());
  if (LevelManager::gameType != GameType::BLENDOKU) {
    // Opened directly: start the level through the level flow so the in-game frame is shown;
    // the manager leaves the board to the load below while this scene starts.
    LevelManager::gameType = GameType::BLENDOKU;
    LevelManager::playGame(GameType::BLENDOKU, LevelManager::currentSection, LevelManager::currentLevel);
  }
  // Set after playGame, so the scene still counts as starting during that call.
  started_ = true;
  Load(true);
  isGuide = LevelManager::isGuideLevel();
  // The guide looks for tiles 5 s after it starts, well after the 0.7 s load delay, so the board
  // is built by then.
  if (isGuide) startLevelGuide();
  if (GudieText) originGuideDescPosition = GudieText->gameObject()->transform().position();
  if (HintLayout) {
    // The resting position is stored before the panel is moved up by HintOffset + 0.1; showHintTip
    // later computes from the stored value.
    originHintPosition = HintLayout->transform().position();
    HintLayout->transform().SetPosition(originHintPosition + engine::Vec3{0, HintOffset + 0.1f, 0});
  }
}

// ---- Board set-up ----

void BlendokuController::Load(bool isInit) {
  // The first load plays the background zoom and builds the board 0.7 s later. A reload builds it
  // at once and passes false, so the hints already given are kept.
  if (cycleImage) cycleImage->gameObject()->SetActive(false);
  if (!isInit) {
    delayLoad(false);
    return;
  }
  if (realBgImage) {
    engine::GameObject* bg = realBgImage->gameObject();
    engine::Tween::Scale(bg, engine::Vec3{6, 6, 1}, 0.8f)->SetTarget(bg);
  }
  // Stopping a pending load keeps two delayed loads from both building a board.
  engine::StopRoutine(loadRoutine_);
  loadRoutine_ = engine::StartRoutine(this, DelayedLoad(0.7f));
}

engine::Routine BlendokuController::DelayedLoad(float delay) {
  co_await engine::WaitSeconds{delay};
  delayLoad();
}

void BlendokuController::delayLoad(bool isClearTip) {
  if (contentLayout) contentLayout->SetActive(true);
  LoadLevel(LevelManager::currentSection, LevelManager::currentLevel, isClearTip);
}

void BlendokuController::LoadLevel(int sectionId, int levelId, bool isClearTip) {
  if (isClearTip) TipItemIndex.clear();
  // Must come before ReadLevelData, because FreeData also clears levelDataList.
  FreeData(true);
  ReadLevelData(sectionId, levelId);
  // With no levels the method ends here, leaving the board that FreeData emptied and no current
  // level.
  if (levelDataList.empty()) {
    currentLevelData.reset();
    LogUtil::LogError("BlendokuController.LoadLevel: section " + std::to_string(sectionId) +
                      " has no levels");
    return;
  }
  int at = levelId;
  if (at < 0 || at >= static_cast<int>(levelDataList.size())) {
    // An index outside the section shows the nearest level: with 10 levels, 12 becomes 9 and -1
    // becomes 0.
    at = std::clamp(at, 0, static_cast<int>(levelDataList.size()) - 1);
    LogUtil::LogError("BlendokuController.LoadLevel: section " + std::to_string(sectionId) +
                      " has no level " + std::to_string(levelId) + "; level " + std::to_string(at) +
                      " is shown");
  }
  // An empty string means the level's bounds are acceptable. Otherwise the level is reported and
  // neither tiles nor the rules view are set up.
  if (const std::string fault = Blendoku::BoundsProblem(levelDataList[static_cast<size_t>(at)]); !fault.empty()) {
    currentLevelData.reset();
    ReportRefusedLevel("BlendokuController", GameType::BLENDOKU, sectionId, at, fault);
    return;
  }
  currentLevelData = levelDataList[static_cast<size_t>(at)];
  cellCount = currentLevelData->itemSize;
  Init();
  CheckGuideByType(getGameType());
}

void BlendokuController::ReadLevelData(int sectionId, int) {
  levelDataList.clear();
  const std::string text = BlendokuLevelManager::SectionText(sectionId);
  try {
    levelDataList = BlendokuLevelManager::ParseSection(text);
  } catch (const std::exception& e) {
    // The list is emptied again so that LoadLevel sees a failed read as a section without levels.
    levelDataList.clear();
    LogUtil::LogError("BlendokuController.ReadLevelData: section " + std::to_string(sectionId) +
                      " does not read: " + e.what());
    ReportUnreadableSection("BlendokuController", GameType::BLENDOKU, sectionId, e.what());
    // Returning here keeps the same failure from being reported a second time by the empty check
    // below.
    return;
  }
  if (levelDataList.empty()) {
    ReportUnreadableSection("BlendokuController", GameType::BLENDOKU, sectionId,
                            "it is empty, does not decipher or holds no level");
  }
}

void BlendokuController::ConnectTile(GameItemController* tile) {
  // The listeners hold a Ref and test it before each call, so a tile event that arrives after the
  // controller is gone does nothing.
  engine::Ref<BlendokuController> self(this);
  tile->setOnclickListener([self](GameItemController* t) {
    if (self) self->onItemClick(t);
  });
  tile->setPointerDownListener([self](GameItemController* t) {
    if (self) self->OnPointerDown(t);
  });
  tile->setPointerUpListener([self](GameItemController* t) {
    if (self) self->OnPointerUp(t);
  });
  tile->setPointerEnterListener([self](GameItemController* t) {
    if (self) self->OnPointerEnter(t);
  });
}

void BlendokuController::Init() {
  if (!currentLevelData) return;
  // TipItemIndex is the same list that doHint hands to Board::Hint, so a rebuild after a reset
  // receives the hints given so far.
  board = Blendoku::Board::Build(*currentLevelData, TipItemIndex, Rng());
  if (board.chaosRanOut)
    LogUtil::LogError("BlendokuController.Init: the chaos order ran out; a cell starts empty");
  // A missing area counts as 0 by 0 in the layout.
  auto sizeOf = [](const engine::Ref<engine::GameObject>& go) {
    return go ? go->transform().size() : engine::Vec2{0, 0};
  };
  const engine::Vec2 wa = sizeOf(answerArea), ws = sizeOf(selectArea);
  const Blendoku::BoardLayout layout =
      Blendoku::ComputeLayout(wa.x, wa.y, ws.x, ws.y, cellCount, board.chipCount());
  const float cell = static_cast<float>(layout.cell);
  for (size_t p = 0; p < board.tiles.size(); ++p) {
    Blendoku::Tile& t = board.tiles[p];
    const bool answer = t.type == ItemType::ANSWER;
    // Answer cells come first in board.tiles, so chips are numbered from the end of that block.
    // With answerCount 9, position 9 gives k = 0 and the name "item1".
    const int k = static_cast<int>(p) - board.answerCount;
    engine::InstantiateOptions options;
    options.name = "item" + std::to_string(answer ? t.id : k + 1);
    engine::GameObject* parent = answer ? answerArea.get() : selectArea.get();
    engine::GameObject* go = engine::Template::Instantiate(itemPrefab, parent, options);
    GameItemController* tile = go ? go->GetComponent<GameItemController>() : nullptr;
    if (!tile) {
      LogUtil::LogError("BlendokuController.Init: the tile template " + itemPrefab +
                        " has no GameItemController");
      // An empty slot keeps this list in step with board.tiles. Without it, the tiles that follow
      // would be found under the wrong id in TileById.
      answerControlList.emplace_back();
      continue;
    }
    engine::Transform& tr = go->transform();
    tr.SetSizeDelta({cell, cell});
    // Answer cells are placed by the level's own x and y, chips by their running number.
    tr.SetLocalPosition(answer ? engine::Vec3{layout.AnswerX(t.data.x), layout.AnswerY(t.data.y), 0}
                               : engine::Vec3{layout.ChipX(k), layout.ChipY(k), 0});
    tile->setId(t.id);
    tile->setCellSize(layout.cell);
    tile->setType(t.type);
    // The tile receives a pointer into board.tiles, so that vector must not be resized or replaced
    // while tiles still use it. FreeData(true) destroys the tiles before it replaces the board.
    tile->setColorItem(&t.data);
    ConnectTile(tile);
    tile->Refresh(false);
    if (!answer) tile->setSelectAreaBg();
    answerControlList.emplace_back(tile);
  }
  doAnimation();
}

void BlendokuController::doAnimation() {
  for (auto& t : answerControlList)
    if (t) t->doInitAnimation();
}

void BlendokuController::FreeData(bool isManualDestroy) {
  // Reloads pass true to remove the old tile objects; OnDestroy passes false. The references below
  // are cleared in both cases. TipItemIndex is left alone, since LoadLevel decides whether hints
  // are kept.
  if (isManualDestroy)
    for (auto& t : answerControlList)
      if (t) t->Destroy();
  isGameComplete = false;
  answerControlList.clear();
  levelDataList.clear();
  selectedItem.reset();
  downController.reset();
  currentController.reset();
  board = Blendoku::Board{};
}

int BlendokuController::getGameType() const {
  return currentLevelData ? currentLevelData->gameType : Blendoku::GameType::GAME_TYPE_DEFAULT;
}

// Ids start at 1, so id 1 reads slot 0. The result is null for an id out of range and for a slot
// whose tile could not be created, so callers must check it.
GameItemController* BlendokuController::TileById(int id) const {
  if (id < 1 || id > static_cast<int>(answerControlList.size())) return nullptr;
  return answerControlList[static_cast<size_t>(id - 1)].get();
}

void BlendokuController::RefreshTiles(const std::vector<int>& ids, bool bounce) {
  for (int id : ids)
    if (GameItemController* t = TileById(id)) t->Refresh(bounce);
}

// ---- Play rules ----

void BlendokuController::onItemClick(GameItemController* select) {
  // A click is handled in a fixed order: guide limits, fixed tiles, a waiting hint, then
  // selection. The first click picks a filled tile and the second swaps it with the one clicked.
  // OnPointerUp also calls this to finish a drag.
  if (!select || !isClickable || isGameComplete) return;
  // Cancels a press still waiting in pointerDown, so a quick tap does not turn into a drag.
  isDownClick = false;
  // During the guide just the chip and its target cell respond.
  if (isGuideShowing && select->getId() != startGuideIndex && select->getId() != endGuideIndex) return;
  if (select->isFixed()) {
    select->doShakeAnimation();
    return;
  }
  if (hasAwardHint) {
    // The waiting hint is spent on this tile. If it cannot be applied, the flag stays set and the
    // next click tries again.
    hasAwardHint = !doHint(select);
    return;
  }
  GameItemController* selected = selectedItem.get();
  if (!selected) {
    // An empty cell cannot be picked up first, but it can be the second tile and so receive a
    // colour.
    if (select->getFilledColor().empty()) return;
    selectedItem = select;
    select->showCycle(cycleImage.get(), true);
    return;
  }
  if (selected == select) return;
  RefreshTiles(board.Swap(selected->getId(), select->getId()), true);
  if (cycleImage) cycleImage->gameObject()->SetActive(false);
  selectedItem.reset();
  // The first swap ends the guide, since the two guide tiles are the ones that could be clicked.
  if (isGuideShowing) HideGuide();
  checkComplete();
}

void BlendokuController::OnPointerDown(GameItemController* item) {
  if (!item || isGameComplete || item->isFixed()) return;
  // Just one press is followed at a time; a new one replaces the wait of the last.
  engine::StopRoutine(pressRoutine_);
  pressRoutine_ = engine::StartRoutine(this, pointerDown(engine::Ref<GameItemController>(item)));
}

engine::Routine BlendokuController::pointerDown(engine::Ref<GameItemController> item) {
  // Forgets the tile entered last, so that a drop target comes from movement after this press.
  currentController.reset();
  isDownClick = true;
  co_await engine::WaitSeconds{0.12f};
  // The tile may have been removed by a reload during the wait, so it is read from the Ref again.
  // A click at 0.08 s has cleared isDownClick by now, and the routine ends without starting a
  // drag.
  GameItemController* tile = item.get();
  if (!tile || !isDownClick || tile->getFilledColor().empty()) co_return;
  if (isGuideShowing && tile->getId() != startGuideIndex) co_return;
  downController = tile;
  // Selecting the held tile lets the release reuse the click path: dropping it on another tile is
  // the second click and swaps the two.
  selectedItem = tile;
  tile->showCycle(cycleImage.get(), false);
}

void BlendokuController::OnPointerEnter(GameItemController* item) {
  // Remembers the tile the pointer entered last, which OnPointerUp takes as the drop target.
  if (item) currentController = item;
}

void BlendokuController::OnPointerUp(GameItemController* item) {
  // Released over a different tile: that tile is clicked while the dragged one is still selected,
  // which makes the swap.
  if (currentController && currentController.get() != item) {
    onItemClick(currentController.get());
    currentController.reset();
  }
  // Ends the selection when the item is still selected, for example after a drop the guide refused
  // or a release on the tile itself.
  if (selectedItem.get() == item) selectedItem.reset();
  if (isGuideShowing) {
    GameItemController* cur = currentController.get();
    if (cur && (cur->getId() == startGuideIndex || cur->getId() == endGuideIndex)) {
      downController.reset();
      return;
    }
    // After a refused drop during the guide the selection was just cleared; clicking the item
    // picks it again so the guide can go on. A correct drop has already ended the guide and does
    // not get here.
    if (downController) onItemClick(item);
  }
  downController.reset();
}

void BlendokuController::onHint(OUIEvent&) {
  if (isGuideShowing) return;
  SendHintButton(false);
  // With a tile selected the hint is tried at once. If there is none, or it cannot take the hint,
  // the hint waits in hasAwardHint for the next click and the tip is shown.
  if (GameItemController* selected = selectedItem.get()) {
    hasAwardHint = !doHint(selected);
    if (!hasAwardHint) return;
  }
  hasAwardHint = true;
  showHintTip();
}

// Returns true when the board applied the hint; callers store the opposite in hasAwardHint, so a
// failed attempt leaves the hint unspent.
bool BlendokuController::doHint(GameItemController* select) {
  if (!select) return false;
  // A chip slot without a colour cannot take a hint, and the selection stays as it is.
  if (select->getType() == ItemType::SELECT && select->getFilledColor().empty()) return false;
  const Blendoku::Board::HintResult r = board.Hint(select->getId(), TipItemIndex);
  RefreshTiles(r.painted, true);
  if (r.shake) select->doShakeAnimation();
  // The selection is dropped even if the hint was not applied.
  if (selectedItem) {
    if (cycleImage) cycleImage->gameObject()->SetActive(false);
    selectedItem.reset();
  }
  checkComplete();
  if (r.applied) SendHintButton(true);
  return r.applied;
}

void BlendokuController::showHintTip() {
  const int times = OPrefs::GetValue<int>(OPrefs::KEY_BLENDOKU_HINT_SHOW_TIMES, 0);
  // The tip appears at most ten times across sessions: a stored count of 9 still shows it and
  // saves 10, which stops the next one.
  if (times >= 10) return;
  if (HintLayout) {
    // Puts the panel back to its raised start, because an earlier flight may have left it partway.
    HintLayout->transform().SetPosition(originHintPosition + engine::Vec3{0, HintOffset + 0.1f, 0});
    FlyHintTo(HintLayout.get(), 2);
  }
  OPrefs::SetValue<int>(OPrefs::KEY_BLENDOKU_HINT_SHOW_TIMES, times + 1);
}

void BlendokuController::FlyHintTo(engine::GameObject* target, float interval) {
  const float y0 = target->transform().position().y;
  // Ends earlier movement of the panel, which would otherwise compete with the new sequence for
  // its position.
  engine::Tween::KillAll(target);
  auto seq = engine::Sequence::Create();
  // HintOffset cancels out for the tip: starting at rest + HintOffset + 0.1, the panel stops 0.3
  // below its rest position. It stays for the interval and returns to y0, 3.2 s in all for an
  // interval of 2.
  seq->Append(engine::Tween::MoveY(target, y0 - HintOffset - 0.4f, 0.6f));
  seq->AppendInterval(interval);
  seq->Append(engine::Tween::MoveY(target, y0, 0.6f));
  seq->SetTarget(target);
}

void BlendokuController::onReset(OUIEvent&) {
  // A reset is ignored during the guide, whose start and end ids refer to tiles that a reload
  // would destroy.
  if (isGuideShowing) return;
  Load(false);
}

void BlendokuController::checkComplete() {
  // Both swaps and hints end here, and the flag lets the ending start once per loaded board.
  if (isGameComplete || !board.IsComplete()) return;
  AudioManager::PlayOneShot(eAudioId::heoduko_success);
  OUIEventHelper::DisableGameViewButtons();
  // From here clicks and presses are ignored, so the tiles cannot change during the ending.
  isGameComplete = true;
  completeRoutine_ = engine::StartRoutine(this, doComplete());
}

engine::Routine BlendokuController::doComplete() {
  // The count is copied because the board can be replaced while this routine waits.
  const int answers = board.answerCount;
  for (int p = 0; p < answers; ++p) {
    if (GameItemController* t = TileById(p + 1)) t->doZoomAnimation();
    // The zoom runs through the answer cells as a wave: 30 cells take about 2 s, followed by the
    // 0.3 s pause.
    co_await engine::WaitSeconds{0.067f};
  }
  co_await engine::WaitSeconds{0.3f};
  // A handler, when set, takes the place of the normal level flow.
  if (completionHandler)
    completionHandler();
  else
    LevelManager::levelComplete();
}

// ---- Guides ----

void BlendokuController::startLevelGuide() {
  engine::StopRoutine(guideRoutine_);
  guideRoutine_ = engine::StartRoutine(this, ShowLevelGuide());
}

engine::Routine BlendokuController::ShowLevelGuide() {
  isGuideShowing = true;
  // Clicks stay blocked through the 5 s introduction, until the start and end tiles are known.
  isClickable = false;
  if (maskImage) maskImage->gameObject()->SetActive(true);
  if (GuideLayout) GuideLayout->SetActive(true);
  engine::Vec3 textStart{};
  if (GudieText) {
    GudieText->text = MultiUtils::GetString("str_Condition:Fi");
    // Stored before FlyTo shifts the text, so the second message can start from the same place.
    textStart = GudieText->gameObject()->transform().position();
    FlyTo(GudieText.get(), 4);
  }
  co_await engine::WaitSeconds{3};
  if (maskImage) {
    // The mask slides down by the part of the root's height above 578: a height of 1578 gives 1000
    // units. Without a root it does not move.
    const float offset = root ? root->transform().size().y - 578 : 0;
    engine::GameObject* mask = maskImage->gameObject();
    const engine::Vec3 p = mask->transform().localPosition();
    engine::Tween::MoveLocal(mask, p - engine::Vec3{0, offset, 0}, 2)->SetTarget(mask);
  }
  // Matches the 2 s slide, so the mask is hidden when it has arrived.
  co_await engine::WaitSeconds{2};
  if (maskImage) maskImage->gameObject()->SetActive(false);
  if (GudieText) {
    GudieText->text = MultiUtils::GetString("str_FilltheCOLOR");
    // The first flight ends 0.4 below its start, so the position is restored before the next one.
    GudieText->gameObject()->transform().SetPosition(textStart);
    FlyTo(GudieText.get(), 4);
    GudieText->color.a = 1;
  }
  // The first chip shows the move to its cell.
  std::vector<engine::Vec3> path;
  std::string colour;
  // The first chip in the list becomes the start and is selected for the player, so one click on
  // the target completes the move.
  for (auto& t : answerControlList)
    if (t && t->getType() == ItemType::SELECT) {
      t->showCycle(cycleImage.get(), true);
      selectedItem = t;
      startGuideIndex = t->getId();
      colour = t->getFilledColor();
      path.push_back(t->gameObject()->transform().position());
      break;
    }
  // The target is a tile that is not fixed and whose own colour equals the colour the chip is
  // filled with.
  for (auto& t : answerControlList)
    if (t && t->getColor() == colour && t->getId() != startGuideIndex && !t->isFixed()) {
      endGuideIndex = t->getId();
      path.push_back(t->gameObject()->transform().position());
      break;
    }
  isClickable = true;
  // The hand needs both a start and an end point; if either tile was not found, it is left out.
  if (isGuideShowing && path.size() == 2 && !GuideHandPrefab.empty()) {
    engine::GameObject* parent = contentLayout ? contentLayout.get() : gameObject();
    if (engine::GameObject* hand = engine::Template::Instantiate(GuideHandPrefab, parent)) {
      hand->transform().SetLocalScale(hand->transform().localScale() * 0.5f);
      guideHand = hand;
      guideController = hand->GetComponent<GuideHand>();
      if (guideController) guideController->StartMoveAnim(path, 0.5f);
    }
  }
}

// Fades the graphic in while it rises 0.2 to its place, holds it for the interval, then fades it
// out while it sinks 0.4. An interval of 4 takes 5 s in total.
void BlendokuController::FlyTo(engine::ui::Graphic* graphic, float interval) {
  if (!graphic) return;
  engine::GameObject* go = graphic->gameObject();
  engine::Tween::KillAll(go);
  const engine::Vec3 start = go->transform().position();
  go->transform().SetPosition(start - engine::Vec3{0, 0.2f, 0});
  graphic->color.a = 0;
  // The fade callbacks hold a Ref, so a tween that outlives the graphic reads 0 and writes
  // nothing.
  engine::Ref<engine::ui::Graphic> g(graphic);
  auto alpha = [g] { return g ? g->color.a : 0.f; };
  auto setAlpha = [g](float a) {
    if (g) g->color.a = a;
  };
  auto seq = engine::Sequence::Create();
  seq->Append(engine::Tween::MoveY(go, start.y, 0.5f));
  seq->Join(engine::Tween::Fade(alpha, setAlpha, 1, 0.5f));
  seq->AppendInterval(interval);
  seq->Append(engine::Tween::MoveY(go, start.y - 0.4f, 0.5f));
  seq->Join(engine::Tween::Fade(alpha, setAlpha, 0, 0.5f));
  seq->SetTarget(go);
}

void BlendokuController::HideGuide() {
  if (maskImage) maskImage->gameObject()->SetActive(false);
  if (GuideLayout) GuideLayout->SetActive(false);
  isGuideShowing = false;
  // Needed when the guide is skipped during its introduction, where the routine stops before it
  // allows clicks again.
  isClickable = true;
  if (cycleImage) cycleImage->gameObject()->SetActive(false);
  selectedItem.reset();
  HideGuideHand();
}

void BlendokuController::HideGuideHand() {
  if (engine::GameObject* hand = guideHand.get()) {
    // The animation is stopped before the hand object is destroyed.
    if (guideController) guideController->StopGuideAnim();
    hand->SetActive(false);
    engine::GameObject::Destroy(hand);
  }
  guideHand.reset();
  guideController.reset();
  if (GuideLayout) GuideLayout->SetActive(false);
}

void BlendokuController::onSkipGuide(OUIEvent&) {
  // Stopped first, because a routine left running would later select a chip and show the cycle
  // image on a board whose guide has ended.
  engine::StopRoutine(guideRoutine_);
  HideGuide();
}

// Shows the rules view for a game type not yet in the stored record. From the record "0", type 2
// stores "0,2" and opens the view; the next load finds the 2 and returns. As the record starts
// with "0", type 0 does not open it.
void BlendokuController::CheckGuideByType(int type) {
  const std::string record = OPrefs::GetValue(OPrefs::KEY_BLENDOKU_GUIDE_RECORD, "0");
  if (record.find(std::to_string(type)) != std::string::npos) return;
  // Saved before the view opens, so leaving during the short delay still counts as shown.
  OPrefs::SetValue(OPrefs::KEY_BLENDOKU_GUIDE_RECORD, record + "," + std::to_string(type));
  engine::StartRoutine(this, DelayedShowGuide());
}

engine::Routine BlendokuController::DelayedShowGuide() {
  co_await engine::WaitSeconds{0.1f};
  ShowGuide();
}

void BlendokuController::ShowGuide() {
  // The view is not told the type here; its OnEnter asks the controller for it.
  Orvo::ContextManager::Instance()->Push(std::make_shared<BlendokuGuideContext>());
}

// ---- Rules view ----

BlendokuGuideContext::BlendokuGuideContext() : Orvo::BaseContext(Orvo::UIType::BlendokuGuideView) {}

void BlendokuGuide::Describe(engine::TypeBuilder<BlendokuGuide>& t) {
  t.Field("spiteList", &BlendokuGuide::spiteList)
      .Field("textDescs1", &BlendokuGuide::textDescs1)
      .Field("textDescs2", &BlendokuGuide::textDescs2)
      .Field("descImage", &BlendokuGuide::descImage)
      .Field("descText1", &BlendokuGuide::descText1)
      .Field("descText2", &BlendokuGuide::descText2)
      .Field("closeBtn", &BlendokuGuide::closeBtn);
}

void BlendokuGuide::Awake() {
  if (closeBtn)
    if (auto* b = closeBtn->GetComponent<engine::ui::Button>()) b->onClick.AddListener([this] { OnClose(); });
}

void BlendokuGuide::OnEnter(Orvo::ContextPtr context) {
  Orvo::BaseView::OnEnter(context);
  const BlendokuController* c = BlendokuController::Instance.get();
  // Without a controller the view uses type 0. Negative types are raised to 0 before the
  // conversion, which would otherwise turn them into huge indexes.
  const size_t type = static_cast<size_t>(std::max(0, c ? c->getGameType() : 0));
  // A type beyond the list leaves the present picture in place.
  if (descImage && type < spiteList.size()) descImage->SetSpriteName(spiteList[type]);
  if (descText1) {
    // Each text list is checked by itself, so a type missing from one still shows the line from
    // the other.
    const std::string a = type < textDescs1.size() ? MultiUtils::GetString(textDescs1[type]) : "";
    const std::string b = type < textDescs2.size() ? MultiUtils::GetString(textDescs2[type]) : "";
    descText1->text = a + "\r\n" + b;
  }
  SetActive(true);
}

void BlendokuGuide::OnExit(Orvo::ContextPtr context) {
  Orvo::BaseView::OnExit(context);
  SetActive(false);
}

// Asks for the view to be popped by its type; the hiding is done in OnExit.
void BlendokuGuide::OnClose() { UIPopSelf(Orvo::UIType::BlendokuGuideView); }
