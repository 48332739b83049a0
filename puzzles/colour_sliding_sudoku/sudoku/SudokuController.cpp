/*
 * Runs one sudoku board from building its cells to the win. Each number in levelInfo carries both
 * the answer (its last digit) and the state (its tens), while the digit on show lives in the
 * cell's text, so a wrong entry exists only there. Taps set selectedPos, and digits from the keys,
 * a double tap or a hint all go through onNumberClick1, which updates the number, recolours
 * conflicts, starts ripples and detects the win. The guide uses the same two entry points but lets
 * through just the tap or digit it is waiting for. initUI must have built the caches before any of
 * this has something to act on.
 */
#include "puzzles/colour_sliding_sudoku/sudoku/SudokuController.h"

#include <algorithm>
#include <charconv>

#include "data/flow/LevelManager.h"
#include "engine/core/Time.h"
#include "engine/scene/Template.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Selectable.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"
#include "framework/skin/SkinManager.h"
#include "framework/util/ColorUtil.h"
#include "framework/ui/ContextManager.h"
#include "framework/ui/UIType.h"
#include "puzzles/colour_sliding_sudoku/sudoku/SudokuLevelManager.h"
#include "shell/guide/GuideHand.h"

using sudoku::Position;

namespace {

// Takes the whole string or nothing: "7" gives 7, while "", "7a" and a number too large for int
// give -1.
int ToNumber(const std::string& s) {
  int n = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  return ec == std::errc() && p == s.data() + s.size() ? n : -1;
}

// A cell leaves this range only when its right digit goes in: 17 is open, 27 is solved. A wrong
// entry keeps it at 17, so it still counts as open.
bool ToFill(int v) { return v >= 11 && v <= 19; }

}  // namespace

// ---- Lifecycle ----

void SudokuController::Awake() {
  Instance = this;
  hintHandler_ = OUIEventManager::OnUIEventHandler::Bind(this, &SudokuController::onHint);
  resetHandler_ = OUIEventManager::OnUIEventHandler::Bind(this, &SudokuController::onReset);
  skipHandler_ = OUIEventManager::OnUIEventHandler::Bind(this, &SudokuController::onSkipGuide);
  OUIEventHelper::AddHintListener(hintHandler_);
  OUIEventHelper::AddResetListener(resetHandler_);
  OUIEventHelper::AddSkipGuideListener(skipHandler_);
  for (size_t k = 0; k < numberInputs.size(); ++k)
    if (engine::GameObject* go = numberInputs[k].get())
      if (auto* b = go->GetComponent<engine::ui::Button>()) {
        // The digit is captured by value, so each button keeps its own after the loop ends: index
        // 0 enters "1", index 8 enters "9".
        const std::string digit = std::to_string(k + 1);
        b->onClick.AddListener([this, digit] { onNumberClick(digit); });
      }
  if (engine::GameObject* go = clearButton.get())
    if (auto* b = go->GetComponent<engine::ui::Button>()) b->onClick.AddListener([this] { onNumberClick("0"); });
}

void SudokuController::OnDestroy() {
  // Another controller may have made itself Instance since this one's Awake; its registration must
  // not be wiped.
  if (Instance.get() == this) Instance.reset();
  if (OUIEventManager::HasInstance()) {
    OUIEventHelper::RemoveHintListener(hintHandler_);
    OUIEventHelper::RemoveResetListener(resetHandler_);
    OUIEventHelper::RemoveSkipGuideListener(skipHandler_);
  }
}

void SudokuController::Start() {
  // Registered before playGame below, which needs a manager for this game type; one already cached
  // is kept.
  if (!LevelManager::HasCachedManager(GameType::SUDOKU))
    LevelManager::UseModuleManager(GameType::SUDOKU, std::make_shared<SudokuLevelManager>());
  if (LevelManager::gameType != GameType::SUDOKU) {
    // Opened directly: start the level through the level flow so the in-game frame is shown
    // (its manager rebuilds this board in place).
    LevelManager::gameType = GameType::SUDOKU;
    LevelManager::playGame(GameType::SUDOKU, LevelManager::currentSection, LevelManager::currentLevel);
  }
  isGuide = LevelManager::isGuideLevel();
  // The board comes first because the guide picks its cells out of levelInfo.
  initUI();
  if (isGuide) startGuide();
}

void SudokuController::startGuide() {
  isGuide = true;
  guideStep = 0;
  // Two guide routines running together would each advance guideStep, so an earlier one is stopped
  // before the new start.
  engine::StopRoutine(guideRoutine_);
  guideRoutine_ = engine::StartRoutine(this, ShowLevelGuide());
}

void SudokuController::reloadData() {
  // initUI leaves completed alone, so it is lowered here; otherwise the new board would refuse
  // digits and hints.
  completed = false;
  isGuide = false;
  initUI();
}

// ---- Board ----

void SudokuController::applyNightColors() {
  // Tested at each board build, so night mode switched on later is picked up by the next initUI.
  // Once applied, the night colours stay for the life of this component.
  if (nightApplied_ || !SkinManager::isNightMode()) return;
  nightApplied_ = true;
  // The board at night: the panel colour of the screens, white figures, and the marks
  // (selection, row and box, hint) as darker tints of their day colours.
  cellNormal = ColorUtil::HexToColor("44506FFF");
  cellRegion = ColorUtil::HexToColor("56648AFF");
  cellSelect = ColorUtil::HexToColor("3D6CB8FF");
  cellHint = ColorUtil::HexToColor("3E7A5AFF");
  txtNormal = ColorUtil::HexToColor("FFFFFFFF");
  txtInput = ColorUtil::HexToColor("9CC4FFFF");
  for (auto& key : numberInputs)
    if (engine::GameObject* go = key.get()) {
      if (auto* img = go->GetComponent<engine::ui::Image>()) img->color = cellNormal;
      if (go->childCount() > 0)
        if (auto* text = go->GetChild(0)->GetComponent<engine::ui::Text>()) text->color = txtInput;
    }
}

void SudokuController::initUI() {
  // A win still playing for the old board would otherwise finish the level on top of the new one.
  engine::StopRoutine(winRoutine_);
  applyNightColors();
  std::optional<sudoku::Grid> level = SudokuLevelManager::getLevel(LevelManager::currentSection, LevelManager::currentLevel);
  for (auto& [pos, cell] : cellCache)
    if (engine::GameObject* go = cell.get()) {
      go->SetActive(false);
      engine::GameObject::Destroy(go);
    }
  // The caches point into the cells just destroyed, so all of them are emptied together. Clearing
  // hintCache also makes formerly hinted cells editable again.
  cellCache.clear();
  textCache.clear();
  imageCache.clear();
  coloredImages.clear();
  hintCache.clear();
  hasLevel = level.has_value();
  levelInfo = level.value_or(sudoku::Grid{});
  if (!hasLevel || !group) {
    LogUtil::LogError("SudokuController.initUI: there is no board to show");
    return;
  }
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c) {
      const Position pos(r, c);
      engine::InstantiateOptions options;
      options.name = "r" + std::to_string(r) + "c" + std::to_string(c);
      engine::GameObject* go = engine::Template::Instantiate(cellPrefab, group->gameObject(), options);
      if (!go) continue;
      go->transform().SetLocalScale(engine::Vec3::One());
      cellCache[pos] = go;
      if (auto* img = go->GetComponent<engine::ui::Image>()) {
        img->color = cellNormal;
        imageCache[pos] = img;
      }
      if (go->childCount() > 0)
        if (auto* text = go->GetChild(0)->GetComponent<engine::ui::Text>()) {
          const int v = levelInfo[r][c];
          // Only givens are printed: 4 shows "4", whereas 14 stays blank until the player or a
          // hint enters a digit.
          text->text = v <= 9 ? std::to_string(v) : "";
          text->color = txtNormal;
          textCache[pos] = text;
        }
      if (auto* button = go->GetComponent<engine::ui::Button>())
        button->onClick.AddListener([this, pos] { onCellSelected(pos); });
    }
}

bool SudokuController::isHinted(Position pos) const {
  return std::find(hintCache.begin(), hintCache.end(), pos) != hintCache.end();
}

// Gives the digit on show, right or wrong, and 0 for a blank or missing cell. Conflict checks need
// this because levelInfo does not record which wrong digit was entered.
int SudokuController::getCellText(Position pos) const {
  auto it = textCache.find(pos);
  if (it == textCache.end() || !it->second) return 0;
  const int n = ToNumber(it->second->text);
  return n > 0 ? n : 0;
}

engine::Color SudokuController::textColor(Position pos) const {
  auto it = textCache.find(pos);
  return it != textCache.end() && it->second ? it->second->color : engine::Color{};
}

engine::Color SudokuController::cellColor(Position pos) const {
  auto it = imageCache.find(pos);
  return it != imageCache.end() && it->second ? it->second->color : engine::Color{};
}

// Hinted cells keep their own colour and stay out of coloredImages, so the next selection does not
// reset them to cellNormal either.
void SudokuController::setCellColor(Position pos, engine::Color color) {
  if (isHinted(pos)) return;
  auto it = imageCache.find(pos);
  if (it == imageCache.end() || !it->second) return;
  coloredImages.push_back(it->second);
  it->second->color = color;
}

// ---- Taps and digits ----

void SudokuController::onCellSelected(Position pos) {
  const float now = engine::Time::realtimeSinceStartup();
  if (!isGuide) {
    // The time alone is not enough: two quick taps on different cells are two selections.
    // lastSelectTime is renewed here too, so a quick third tap is again treated as a double tap.
    if (now - lastSelectTime <= doubleClickTime && selectedPos && *selectedPos == pos) {
      lastSelectTime = now;
      if (!isHinted(pos)) onNumberClick1("0", false);
      return;
    }
    // In the guide, odd steps wait for a tap on guideCellPos and even steps wait for a digit, so
    // other taps are dropped. Double taps are not recognised there.
    lastSelectTime = now;
  } else if (guideStep % 2 == 0 || pos != guideCellPos) {
    return;
  }
  selectedPos = pos;
  for (auto& img : coloredImages)
    if (img) img->color = cellNormal;
  coloredImages.clear();
  // Later paint wins, so the selected cell is coloured last. It lies in its row, column and box as
  // well and so enters coloredImages four times, which does no harm when the list is reset.
  for (int i = 0; i < 9; ++i) setCellColor(Position(pos.row, i), cellRegion);
  for (int i = 0; i < 9; ++i) setCellColor(Position(i, pos.column), cellRegion);
  const int b = sudoku::BoxOf(pos.row, pos.column);
  for (int i = 0; i < 9; ++i) setCellColor(Position(sudoku::BoxRow(b, i), sudoku::BoxColumn(b, i)), cellRegion);
  setCellColor(pos, cellSelect);
  if (isGuide) showRealGuide();
}

void SudokuController::onNumberClick1(const std::string& numberStr, bool fromHint) {
  int n = ToNumber(numberStr);
  if (n < 0 || n > 9 || completed || !hasLevel) return;
  // Only guideAnswer is accepted, and only on an even step. Since an answer is 1 to 9, the clear
  // button is refused as well.
  if (isGuide && (guideStep % 2 == 1 || n != guideAnswer)) return;
  if (!selectedPos) return;
  const Position pos = *selectedPos;
  if (!fromHint && isHinted(pos)) return;
  // A reference, so the assignments below change the level itself. Givens are below 10 and skip
  // the whole block.
  int& v = levelInfo[pos.row][pos.column];
  if (v > 10) {
    const int c = getCellText(pos);
    auto text = textCache.count(pos) ? textCache[pos] : engine::Ref<engine::ui::Text>();
    // Entering the digit already shown acts as an eraser. n becomes 0, which matches no answer, so
    // the cell falls to the else branch below and reopens.
    if (n == 0 || n == c) {
      if (text) text->text.clear();
      n = 0;
    } else {
      if (text) text->text = std::to_string(n);
      if (!fromHint) AudioManager::PlayOneShot(eAudioId::sudoku_number);
    }
    // With v = 17, entering 7 makes it 27; entering 3 leaves it at 17. Overwriting the right digit
    // in 27 with 3 takes it back to 17. v must be updated before the three calls that follow, as
    // they read levelInfo.
    if (n == v % 10) {
      v = n + 20;
      ColorText();
      checkAndShowAnim(pos);
      if (isComplete()) {
        OUIEventHelper::DisableGameViewButtons();
        // Blocks further digits, hints and resets while showWin is running.
        completed = true;
        winRoutine_ = engine::StartRoutine(this, showWin());
      }
    } else {
      v = v % 10 + 10;
      ColorText();
    }
  }
  if (isGuide) showRealGuide();
}

void SudokuController::ColorText() {
  // Every shown digit first gets its normal colour, so a conflict that was just resolved loses its
  // mark; the pair checks then mark the ones that remain.
  for (auto& [pos, text] : textCache)
    if (text && !text->text.empty()) text->color = levelInfo[pos.row][pos.column] > 10 ? txtInput : txtNormal;
  // cellOf turns an index 0 to 8 into a cell of one row, column or box, so one pair loop serves
  // all 27 groups. Both cells of an equal pair are marked, givens included. A nonzero digit proves
  // the cell is in textCache, so the indexing below adds no entries.
  auto check = [this](auto cellOf) {
    for (int i = 0; i < 9; ++i)
      for (int j = i + 1; j < 9; ++j) {
        const Position a = cellOf(i), b = cellOf(j);
        const int da = getCellText(a);
        if (da == 0 || da != getCellText(b)) continue;
        if (auto t = textCache[a]) t->color = txtWrong;
        if (auto t = textCache[b]) t->color = txtWrong;
      }
  };
  for (int r = 0; r < 9; ++r) check([r](int k) { return Position(r, k); });
  for (int c = 0; c < 9; ++c) check([c](int k) { return Position(k, c); });
  for (int b = 0; b < 9; ++b) check([b](int k) { return Position(sudoku::BoxRow(b, k), sudoku::BoxColumn(b, k)); });
}

bool SudokuController::isComplete() const {
  // Without a level the substitute grid has no open cell and would pass as solved.
  if (!hasLevel) return false;
  for (const auto& row : levelInfo)
    for (int v : row)
      if (ToFill(v)) return false;
  return true;
}

// ---- Ripples ----

void SudokuController::checkAndShowAnim(Position pos) {
  bool row = true, column = true, box = true;
  const int b = sudoku::BoxOf(pos.row, pos.column);
  // The entered cell is already marked solved when this runs. A group counts as finished if none
  // of its nine values is in 11 to 19, and one digit can finish up to three groups at once.
  for (int i = 0; i < 9; ++i) {
    row = row && !ToFill(levelInfo[pos.row][i]);
    column = column && !ToFill(levelInfo[i][pos.column]);
    box = box && !ToFill(levelInfo[sudoku::BoxRow(b, i)][sudoku::BoxColumn(b, i)]);
  }
  if (row) engine::StartRoutine(this, showRowAnim(pos));
  if (column) engine::StartRoutine(this, showColumnAnim(pos));
  if (box) engine::StartRoutine(this, showRegionAnim(pos));
}

void SudokuController::startFlash(Position pos) { engine::StartRoutine(this, AnimCellColor(pos)); }

engine::Routine SudokuController::showRowAnim(Position pos) {
  // The ripple spreads both ways until the farther edge is reached. From column 2 that is max(3,
  // 7) = 7 passes: the left side ends after column 0 on the third, the right side at column 8 on
  // the seventh.
  const int longer = std::max(pos.column + 1, 9 - pos.column);
  for (int i = 0; i < longer; ++i) {
    if (pos.column - i >= 0) startFlash(Position(pos.row, pos.column - i));
    if (pos.column + i <= 8) startFlash(Position(pos.row, pos.column + i));
    co_await engine::WaitSeconds{0.02f};
  }
}

engine::Routine SudokuController::showColumnAnim(Position pos) {
  const int longer = std::max(pos.row + 1, 9 - pos.row);
  for (int i = 0; i < longer; ++i) {
    if (pos.row - i >= 0) startFlash(Position(pos.row - i, pos.column));
    if (pos.row + i <= 8) startFlash(Position(pos.row + i, pos.column));
    co_await engine::WaitSeconds{0.02f};
  }
}

// The box flashes in two waves, split by distance from the entered cell, rather than one cell at a
// time.
engine::Routine SudokuController::showRegionAnim(Position pos) {
  const int b = sudoku::BoxOf(pos.row, pos.column);
  std::vector<Position> near, rest;
  for (int i = 0; i < 9; ++i) {
    const Position p(sudoku::BoxRow(b, i), sudoku::BoxColumn(b, i));
    (Position::distance(p, pos) < 2 ? near : rest).push_back(p);
  }
  for (const Position& p : near) startFlash(p);
  co_await engine::WaitSeconds{0.02f};
  for (const Position& p : rest) startFlash(p);
}

// Works out the colour from the current state in order of precedence. A hint beats the selection,
// and the selection must be tested before coloredImages, which also contains the selected cell.
engine::Color SudokuController::restingColor(Position pos) const {
  if (isHinted(pos)) return cellHint;
  if (selectedPos && *selectedPos == pos) return cellSelect;
  auto it = imageCache.find(pos);
  if (it != imageCache.end())
    for (const auto& img : coloredImages)
      if (img.get() == it->second.get()) return cellRegion;
  return cellNormal;
}

engine::Routine SudokuController::AnimCellColor(Position pos) {
  engine::Ref<engine::ui::Image> img = imageCache.count(pos) ? imageCache[pos] : engine::Ref<engine::ui::Image>();
  if (!img) co_return;
  // The earlier colour is not saved, because the selection may move or another flash may overlap
  // during the waits; restingColor is asked at the end instead. img is tested again after each
  // wait since the board may have been rebuilt.
  img->color = animColor1;
  co_await engine::WaitSeconds{0.02f};
  if (img) img->color = animColor2;
  co_await engine::WaitSeconds{0.02f};
  if (img) img->color = restingColor(pos);
}

// ---- Win, hint, reset ----

engine::Routine SudokuController::showWin() {
  co_await engine::WaitSeconds{0.3f};
  AudioManager::PlayOneShot(eAudioId::weave_win);
  for (int r = 8; r >= 0; --r)
    for (int c = 0; c < 9; ++c) {
      // Only cells filled during play (21 to 29) pop; givens stay still.
      if (levelInfo[r][c] < 21) continue;
      auto it = textCache.find(Position(r, c));
      if (it == textCache.end() || !it->second) continue;
      engine::GameObject* go = it->second->gameObject();
      engine::Ref<engine::GameObject> ref(go);
      auto get = [ref] { return ref ? ref->transform().localScale() : engine::Vec3::One(); };
      auto set = [ref](engine::Vec3 s) {
        if (ref) ref->transform().SetLocalScale(s);
      };
      engine::Tween::To(get, set, engine::Vec3{1.5f, 1.5f, 1.5f}, 0.3f)->SetTarget(go);
      // The delay equals the first tween's length, so shrinking starts when growing ends. Together
      // they take 0.5 s, the same as the wait below, and the level finishes after the pop.
      engine::Tween::To(get, set, engine::Vec3::One(), 0.2f)->SetDelay(0.3f)->SetTarget(go);
    }
  co_await engine::WaitSeconds{0.5f};
  if (completionHandler)
    completionHandler();
  else
    LevelManager::levelComplete();
}

void SudokuController::onHint(OUIEvent&) {
  if (completed || !hasLevel) return;
  std::vector<Position> open;
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c)
      if (ToFill(levelInfo[r][c])) open.emplace_back(r, c);
  // Nothing left to fill: nothing to reveal.
  if (open.empty()) return;
  std::uniform_int_distribution<size_t> pick(0, open.size() - 1);
  const Position pos = open[pick(rng)];
  // Must be recorded before onCellSelected, so that setCellColor leaves the hint colour alone when
  // it paints the selection.
  hintCache.push_back(pos);
  if (auto it = imageCache.find(pos); it != imageCache.end() && it->second) {
    it->second->color = cellHint;
    // Drops every copy of this image left by an earlier selection; otherwise onCellSelected would
    // reset it to cellNormal.
    std::erase_if(coloredImages, [&](const auto& img) { return img.get() == it->second.get(); });
  }
  // The hint selects its cell outside the guide's gating, as a tap would.
  const bool guide = isGuide;
  // With the guide flag down, neither the tap nor the digit is filtered, and guideStep does not
  // advance. The old time stamp keeps this selection from being taken for a double tap.
  isGuide = false;
  lastSelectTime = -100;
  onCellSelected(pos);
  selectedPos = pos;
  // An open cell never shows its answer, so this entry cannot hit the same-digit eraser. For 16 it
  // enters "6".
  onNumberClick1(std::to_string(levelInfo[pos.row][pos.column] % 10), true);
  isGuide = guide;
}

void SudokuController::onReset(OUIEvent&) {
  if (completed) return;
  isGuide = false;
  initUI();
}

void SudokuController::onSkipGuide(OUIEvent&) {
  isGuide = false;
  if (guideHand) guideHand->StopGuideAnim();
}

// ---- Guide ----

engine::Routine SudokuController::ShowLevelGuide() {
  co_await engine::NextFrame{};
  if (!Hand.empty()) {
    engine::InstantiateOptions options;
    options.localPosition = engine::Vec3{0, 0, 0};
    // The hand is placed beside the grid group, not inside it, where the layout would treat it as
    // one more cell.
    engine::GameObject* parent = group ? group->gameObject()->parent() : nullptr;
    if (engine::GameObject* go = engine::Template::Instantiate(Hand, parent, options)) {
      go->transform().SetLocalEulerAngles({0, 0, 0});
      guideHand = go->GetComponent<GuideHand>();
    }
  }
  showRealGuide();
}

// Moves the guide on by one step: 1 and 3 point at a cell, 2 and 4 at the key for its answer, and
// 5 opens the rules dialog. It is called once by ShowLevelGuide, then after each accepted tap or
// digit.
void SudokuController::showRealGuide() {
  ++guideStep;
  if (guideHand) guideHand->StopGuideAnim();
  if (guideStep >= 5) {
    Orvo::ContextManager::Instance()->Push(std::make_shared<SudokuTipContext>());
    return;
  }
  engine::Vec3 target{};
  if (guideStep % 2 == 1) {
    bool found = false;
    // Takes the first open cell from the bottom row up, left to right. The cell answered in step 2
    // is no longer open, so step 3 finds a different one.
    for (int r = 8; r >= 0 && !found; --r)
      for (int c = 0; c < 9 && !found; ++c)
        if (ToFill(levelInfo[r][c])) {
          guideCellPos = Position(r, c);
          guideAnswer = levelInfo[r][c] % 10;
          found = true;
        }
    if (!found) return;
    if (auto it = cellCache.find(guideCellPos); it != cellCache.end() && it->second)
      target = it->second->transform().position();
  } else if (guideAnswer >= 1 && guideAnswer <= static_cast<int>(numberInputs.size()) && numberInputs[guideAnswer - 1]) {
    target = numberInputs[guideAnswer - 1]->transform().position();
  }
  if (guideHand) guideHand->StartTapAnim(target, 1.5f);
}

// Only the scene settings are registered. Play state such as levelInfo and the caches is left out,
// as initUI fills it.
void SudokuController::Describe(engine::TypeBuilder<SudokuController>& t) {
  t.Field("group", &SudokuController::group)
      .Field("cellPrefab", &SudokuController::cellPrefab)
      .Field("Hand", &SudokuController::Hand)
      .Field("numberInputs", &SudokuController::numberInputs)
      .Field("clearButton", &SudokuController::clearButton)
      .Field("cellNormal", &SudokuController::cellNormal)
      .Field("cellSelect", &SudokuController::cellSelect)
      .Field("cellRegion", &SudokuController::cellRegion)
      .Field("cellHint", &SudokuController::cellHint)
      .Field("txtNormal", &SudokuController::txtNormal)
      .Field("txtWrong", &SudokuController::txtWrong)
      .Field("txtInput", &SudokuController::txtInput)
      .Field("animColor1", &SudokuController::animColor1)
      .Field("animColor2", &SudokuController::animColor2);
}

// ---- Rules dialog ----

SudokuTipContext::SudokuTipContext() : Orvo::BaseContext(Orvo::UIType::SudokuTipView) {}

void SudokuTipView::Awake() {
  if (continueBtn)
    if (auto* b = continueBtn->GetComponent<engine::ui::Button>()) b->onClick.AddListener([this] { onContinue(); });
  if (okBtn)
    if (auto* b = okBtn->GetComponent<engine::ui::Button>()) b->onClick.AddListener([this] { OnClose(); });
}

// Each opening starts on page one again, undoing what onContinue switched on an earlier showing.
void SudokuTipView::OnEnter(Orvo::ContextPtr context) {
  Orvo::BaseView::OnEnter(context);
  SetActive(true);
  if (tip1) tip1->SetActive(true);
  if (tip2) tip2->SetActive(false);
  if (okBtn) okBtn->SetActive(false);
  if (continueBtn) continueBtn->SetActive(true);
}

void SudokuTipView::onContinue() {
  if (tip1) tip1->SetActive(false);
  if (tip2) tip2->SetActive(true);
  if (okBtn) okBtn->SetActive(true);
  if (continueBtn) continueBtn->SetActive(false);
}

void SudokuTipView::OnClose() {
  UIPopSelf(Orvo::UIType::SudokuTipView);
  OUIEventHelper::DispatchUIEvent(enUIEventID::UI_Game_Skip);
  // Reaches SudokuController::onSkipGuide, which lowers isGuide; from then on taps and digits are
  // no longer filtered.
  OUIEventHelper::DispatchUIEvent(enUIEventID::UI_Skip_NewbieGuide);
}
