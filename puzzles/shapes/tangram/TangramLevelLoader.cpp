/*
 * Builds a tangram level from the chapter data and runs its play: hints, reset, overlap checks and
 * the win. Awake binds the events and installs the level manager, Start settles the canvas layout,
 * and init then clears the old build, loads and checks the level, and creates the movable pieces
 * followed by the obstacles. The controllers list is the shared state: overlap results, hinted
 * pieces and the guide's step are all positions in it, so its order must hold for the whole build.
 * checkSuccess closes the level when no piece is left in the select area.
 */
#include "puzzles/shapes/tangram/TangramLevelLoader.h"

#include <algorithm>
#include <utility>

#include "data/common/SectionReport.h"
#include "data/flow/LevelManager.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "framework/LogUtil.h"
#include "framework/util/CoreExtension.h"
#include "puzzles/shapes/common/ShapeRandom.h"
#include "puzzles/shapes/tangram/TangramAreaUtils.h"
#include "puzzles/shapes/tangram/TangramBoardView.h"
#include "puzzles/shapes/tangram/TangramGuideManager.h"
#include "puzzles/shapes/tangram/TangramLevelManager.h"
#include "puzzles/shapes/tangram/TangramPieceController.h"
#include "puzzles/shapes/tangram/TangramTouchInput.h"
#include "puzzles/shapes/tangram/rules/TangramColors.h"
#include "puzzles/shapes/tangram/rules/TangramLayoutMath.h"
#include "puzzles/shapes/tangram/rules/TangramLevelGenerator.h"

using tangram::PieceController;

void TangramLevelLoader::Describe(engine::TypeBuilder<TangramLevelLoader>& t) {
  t.Field("piecePanel", &TangramLevelLoader::piecePanel)
      .Field("pieceTextures", &TangramLevelLoader::pieceTextures)
      .Field("hintTexture", &TangramLevelLoader::hintTexture);
}

// ---- Lifecycle ----

void TangramLevelLoader::Awake() {
  instance = this;
  // The bound handlers are kept as members because OnDestroy needs the same ones to remove them.
  hintHandler_ = OUIEventManager::OnUIEventHandler::Bind(this, &TangramLevelLoader::hint);
  resetHandler_ = OUIEventManager::OnUIEventHandler::Bind(this, &TangramLevelLoader::refresh);
  skipHandler_ = OUIEventManager::OnUIEventHandler::Bind(this, &TangramLevelLoader::skipNewbie);
  OUIEventHelper::AddHintListener(hintHandler_);
  OUIEventHelper::AddResetListener(resetHandler_);
  OUIEventHelper::AddSkipGuideListener(skipHandler_);
  // initColors fills both colour tables together, so one empty table is enough to tell that
  // nothing is set up.
  if (shadowColors.empty()) {
    initColors();
    initTextures();
  }
  TangramTouchInput::Picker = [](engine::Vec3 world) { return PieceController::PickAt(world); };
  LevelManager::gameType = GameType::TANGRAM;
  manager_ = std::make_shared<TangramLevelManager>();
  LevelManager::UseModuleManager(GameType::TANGRAM, manager_);
}

// The order matters: the canvases are laid out first, then the cached panel sizes are dropped, and
// only then does init measure. Measuring earlier would place pieces by stale corners.
void TangramLevelLoader::Start() {
  if (engine::ui::Canvas* canvas = engine::ui::RootCanvasOf(gameObject()))
    engine::ui::UpdateRootCanvas(canvas);
  if (TangramAreaUtils::Instance) {
    if (engine::GameObject* panel = TangramAreaUtils::Instance->gameAreaPanel.get())
      if (engine::ui::Canvas* canvas = engine::ui::RootCanvasOf(panel)) engine::ui::UpdateRootCanvas(canvas);
    TangramAreaUtils::Instance->ResetCache();
  }
  init();
  LevelManager::PushFrameWhenAlone();
}

void TangramLevelLoader::OnDestroy() {
  if (instance.get() == this) instance.reset();
  // The picker is static and would otherwise stay in use after this scene has gone.
  TangramTouchInput::Picker = nullptr;
  // The event manager may already be gone when the application closes, so the listeners are
  // removed only while it exists.
  if (OUIEventManager::HasInstance()) {
    OUIEventHelper::RemoveHintListener(hintHandler_);
    OUIEventHelper::RemoveResetListener(resetHandler_);
    OUIEventHelper::RemoveSkipGuideListener(skipHandler_);
  }
}

// ---- Colours ----

engine::Color TangramLevelLoader::parseColorStr(const std::string& hexColor) {
  return CoreExtension::parseColorStr(hexColor);
}

void TangramLevelLoader::initColors() {
  pieceColors.clear();
  shadowColors.clear();
  const auto& p = TangramColors::PieceColorTexts();
  const auto& s = TangramColors::ShadowColorTexts();
  // Both tables are read with the same i, so there must be at least as many shadow colours as
  // piece colours.
  for (size_t i = 0; i < p.size(); ++i) {
    pieceColors[static_cast<int>(i)] = parseColorStr(p[i]);
    shadowColors[static_cast<int>(i)] = parseColorStr(s[i]);
  }
}

void TangramLevelLoader::initTextures() {
  colorMode1 = TangramColors::ColorMode1();
  colorMode2 = TangramColors::ColorMode2();
}

int TangramLevelLoader::getTextureIndex(bool first, int pieceCount, int index) const {
  return TangramColors::getTextureIndex(first, pieceCount, index, static_cast<int>(pieceColors.size()));
}

void TangramLevelLoader::initColorsIndex(int pieceCount) {
  // One coin for the level picks the first or second colour sequences.
  const int coin = ShapeRandom::Range(0, 2) == 0 ? 0 : 1;
  // Both results are lists of table indices, not colours or names: a piece looks up its entry here
  // first, then the colour or texture that the entry points to.
  auto [colours, textures] = TangramColors::ColorsIndex(pieceCount, coin, static_cast<int>(pieceTextures.size()),
                                                        static_cast<int>(pieceColors.size()));
  colorsIndex = std::move(colours);
  texturesIndex = std::move(textures);
}

void TangramLevelLoader::clearColorsIndex() {
  colorsIndex.clear();
  texturesIndex.clear();
}

engine::Color TangramLevelLoader::pieceColorOf(int index) const {
  if (colorsIndex.empty()) return engine::Color::White();
  const int c = static_cast<int>(colorsIndex.size());
  // The double remainder keeps the position in range even for a negative index: with 5 entries, 7
  // gives 2 and -1 gives 4.
  const auto it = pieceColors.find(colorsIndex[static_cast<size_t>(((index % c) + c) % c)]);
  return it != pieceColors.end() ? it->second : engine::Color::White();
}

std::string TangramLevelLoader::pieceTextureOf(int index) const {
  if (texturesIndex.empty()) return {};
  const int c = static_cast<int>(texturesIndex.size());
  const int t = texturesIndex[static_cast<size_t>(((index % c) + c) % c)];
  // An entry outside the texture list gives an empty name instead of reading past its end.
  return t >= 0 && t < static_cast<int>(pieceTextures.size()) ? pieceTextures[static_cast<size_t>(t)] : std::string();
}

engine::Color TangramLevelLoader::shadowColorOf(int index) const {
  if (colorsIndex.empty()) return {1, 1, 1, 0.5f};
  const int c = static_cast<int>(colorsIndex.size());
  // Uses the same colorsIndex entry as pieceColorOf, so a piece and its shadow share one colour
  // key.
  const auto it = shadowColors.find(colorsIndex[static_cast<size_t>(((index % c) + c) % c)]);
  return it != shadowColors.end() ? it->second : engine::Color{1, 1, 1, 0.5f};
}

// ---- Build ----

std::vector<TangramPieceData> TangramLevelLoader::randomPieces(int level, const std::vector<TangramPieceData>& ori) {
  std::vector<TangramPieceData> out;
  // refresh puts hinted pieces back by their list position, so it relies on the same level and
  // piece count giving the same order each time.
  for (int i : TangramLayoutMath::PieceOrder(level, static_cast<int>(ori.size()))) out.push_back(ori[static_cast<size_t>(i)]);
  return out;
}

engine::Vec3 TangramLevelLoader::getCenterPointForPiece(const TangramPieceData& piece) {
  return TangramAreaUtils::ToE(TangramLayoutMath::getCenterPointForPiece(piece, TangramLayoutMath::CELL_COUNT));
}

void TangramLevelLoader::clearBuild() {
  hintedIndex.clear();
  for (auto& c : controllers)
    if (PieceController* p = c.get()) {
      // Switched off first, so the old piece is out of play even if its object is removed later
      // than this call.
      p->gameObject()->SetActive(false);
      engine::GameObject::Destroy(p->gameObject());
    }
  controllers.clear();
  // The finger mark is static and outlives the pieces, so a drag under way during a rebuild must
  // be forgotten here.
  PieceController::fingerIndex = PieceController::kNoFinger;
}

void TangramLevelLoader::init() {
  clearBuild();
  won_ = false;
  // level_ and levelMut_ point into chapter_, so they are cleared before it is released. Since
  // this comes ahead of the checks, a build that fails leaves level_ null, and hint and
  // checkSuccess then do nothing.
  level_ = nullptr;
  levelMut_ = nullptr;
  movable_ = 0;
  chapter_.reset();
  TangramAreaUtils* area = TangramAreaUtils::Instance.get();
  if (!LevelManager::getCurrentSection() || !area) {
    LogUtil::LogError("TangramLevelLoader.init: section " + std::to_string(LevelManager::currentSection) +
                      " is not in the catalogue; no level");
    return;
  }
  chapter_ = TangramLevelManager::LoadChapterData(LevelManager::currentSection);
  const int levelIndex = LevelManager::currentLevel;
  // The two reports tell an empty section from a bad level number. Both cases, and a chapter that
  // did not load, leave through the check that follows.
  if (chapter_ && chapter_->levels.empty())
    ReportUnreadableSection("TangramLevelLoader", GameType::TANGRAM, LevelManager::currentSection, "it holds no level");
  else if (chapter_ && (levelIndex < 0 || levelIndex >= static_cast<int>(chapter_->levels.size())))
    ReportRefusedLevel("TangramLevelLoader", GameType::TANGRAM, LevelManager::currentSection, levelIndex,
                       "the section has no such level");
  if (!chapter_ || levelIndex < 0 || levelIndex >= static_cast<int>(chapter_->levels.size())) {
    LogUtil::LogError("TangramLevelLoader.init: no level " + std::to_string(levelIndex) + " in section " +
                      std::to_string(LevelManager::currentSection));
    chapter_.reset();
    return;
  }
  // A reference, not a copy: the changes made to the level below are written into the record that
  // chapter_ holds.
  tangram::LevelData& level = chapter_->levels[static_cast<size_t>(levelIndex)];
  // A record past the module's bounds (a board of two billion cells per side) is refused
  // before any of it is built.
  if (const std::string fault = tangram::BoundsProblem(level); !fault.empty()) {
    ReportRefusedLevel("TangramLevelLoader", GameType::TANGRAM, LevelManager::currentSection, levelIndex, fault);
    chapter_.reset();
    return;
  }
  level_ = levelMut_ = &level;
  // The cell count must be set before the board is drawn and before any piece is centred or given
  // its solution place, as all of these read CELL_COUNT.
  TangramAreaUtils::setCellCount(tangram::CellsOf(level));
  const int N = TangramLayoutMath::CELL_COUNT;
  if (TangramBoardView* view = TangramBoardView::instance.get()) view->Rebuild();
  // Done before randomPieces copies the pieces, so that the copies carry the result too.
  for (auto& p : level.pieces) TangramLevelGenerator::setPieceOutRectangle(p);
  int maxCells = 0;
  for (const auto& p : level.pieces) maxCells = std::max({maxCells, p.horCells, p.verCells});
  level.maxCells = maxCells;
  const int n = static_cast<int>(level.pieces.size());
  movable_ = n;
  // Colours are drawn only when the list is too short for this level, so a reset keeps them. A win
  // empties the list, and the next build then draws new ones.
  if (static_cast<int>(colorsIndex.size()) < n) initColorsIndex(n);

  // Stays in use only when there are no movable pieces; otherwise the select grid's scale replaces
  // it.
  float s = area->getGameMainScale().x;
  if (n > 0) {
    const auto grid = TangramLayoutMath::SelectGrid(n, maxCells, area->selectArea());
    s = grid.scale;
    const std::vector<TangramPieceData> ordered = randomPieces(levelIndex, level.pieces);
    for (int i = 0; i < n; ++i) {
      const TangramPieceData& piece = ordered[static_cast<size_t>(i)];
      const TangramVec3 S = grid.slots[static_cast<size_t>(i)];
      const engine::Vec3 c = getCenterPointForPiece(piece);
      PieceController* pc = PieceController::Create("Piece" + std::to_string(i), piecePanel.get());
      // Shifts the object so that the piece's centre, not its origin, lands on the slot: slot x 3,
      // centre x 2 and scale 0.5 put the object at 2, and 2 + 2 * 0.5 is 3 again.
      pc->transform().SetPosition({S.x - c.x * s, S.y - c.y * s, 0});
      pc->transform().SetLocalScale({s, s, s});
      std::vector<engine::Vec2> outline = {{-grid.w / 2, -grid.h / 2}, {grid.w / 2, -grid.h / 2},
                                           {grid.w / 2, grid.h / 2}, {-grid.w / 2, grid.h / 2}};
      // Turns the slot box from world units into the piece's own units around its centre: a slot
      // width of 2 with scale 0.5 and centre x 2 runs from 0 to 4.
      for (auto& o : outline) o = {o.x / s + c.x, o.y / s + c.y};
      pc->setPieceData(false, n, piece, i, this, false, outline, c.x);
      controllers.emplace_back(pc);
      // Hands over the current position and scale as the piece's place in the select area, so both
      // must be set by now.
      pc->setSelectAreaPosition(pc->transform().position(), pc->transform().localScale(), area->getCorrectPosition(piece));
    }
  }
  for (size_t j = 0; j < level.obstaclePieces.size(); ++j) {
    const TangramPieceData& ob = level.obstaclePieces[j];
    const engine::Vec3 c = getCenterPointForPiece(ob);
    PieceController* pc = PieceController::Create("obstaclePiece" + std::to_string(j), piecePanel.get());
    pc->transform().SetPosition(area->getCorrectPosition(ob));
    pc->transform().SetLocalScale({s, s, s});
    const float w = static_cast<float>(N);
    // A square as wide as the whole board around the obstacle's centre, in cells: with N 8 and c.x
    // 3 it runs from -1 to 7.
    std::vector<engine::Vec2> outline = {{-w / 2 + c.x, -w / 2 + c.y}, {w / 2 + c.x, -w / 2 + c.y},
                                         {w / 2 + c.x, w / 2 + c.y}, {-w / 2 + c.x, w / 2 + c.y}};
    pc->setPieceData(true, n, ob, static_cast<int>(j), this, false, outline, c.x);
    // Added after all movable pieces, so positions below movable_ are movable ones.
    controllers.emplace_back(pc);
    pc->setSelectAreaPosition(pc->transform().position(), pc->transform().localScale(), area->getCorrectPosition(ob));
    pc->setAsObstaclePieces();
  }
  if (TangramGuideManager* guide = TangramGuideManager::instance.get()) {
    // The pieces of the former build are gone, so the guide needs the new list before playAnim
    // reads it.
    guide->init(controllers);
    guide->playAnim();
  }
}

// ---- Overlap ----

std::vector<TangramBody> TangramLevelLoader::bodies() const {
  std::vector<TangramBody> out;
  out.reserve(controllers.size());
  for (const auto& c : controllers) {
    const PieceController* p = c.get();
    if (!p) {
      // A missing piece still takes a place, so that body k and controller k stay the same piece;
      // callers use the overlap result as a position in controllers.
      out.emplace_back();
      continue;
    }
    out.push_back(TangramBody::Of(p->getPieceData(), p->transform().localScale().x,
                                  TangramAreaUtils::ToT(p->transform().position()), p->isInSelectedArea()));
  }
  return out;
}

int TangramLevelLoader::positionOf(const PieceController* controller) const {
  for (size_t i = 0; i < controllers.size(); ++i)
    if (controllers[i].get() == controller) return static_cast<int>(i);
  return -1;
}

bool TangramLevelLoader::isHintedPosition(int listPosition) const {
  return std::find(hintedIndex.begin(), hintedIndex.end(), listPosition) != hintedIndex.end();
}

int TangramLevelLoader::checkCollision(PieceController* controller) {
  TangramAreaUtils* area = TangramAreaUtils::Instance.get();
  const int m = positionOf(controller);
  // A piece that is not in the list, or a scene without the area service, counts as overlapping
  // nothing.
  if (!area || m < 0) return COLLISION_NO;
  return TangramOverlap::checkCollision(bodies(), m, area->board(), ShapeRandom::Shared());
}

bool TangramLevelLoader::checkOutSideEdge(PieceController* controller) {
  TangramAreaUtils* area = TangramAreaUtils::Instance.get();
  if (!area || !controller) return false;
  // The last argument is a fixed false, not the piece's own state as in bodies().
  return TangramOverlap::checkOutSideEdge(
      TangramBody::Of(controller->getPieceData(), controller->transform().localScale().x,
                      TangramAreaUtils::ToT(controller->transform().position()), false),
      area->board());
}

// Tests the outer rectangle at the position of its own object, but with the piece's scale. Without
// that object the answer is false, meaning not outside.
bool TangramLevelLoader::checkOutRectangleOutSideEdge(PieceController* controller) {
  TangramAreaUtils* area = TangramAreaUtils::Instance.get();
  if (!area || !controller || !controller->outRectangle) return false;
  return TangramOverlap::checkOutRectangleOutSideEdge(controller->getPieceData().outRectangleVertexs,
                                                      controller->transform().localScale().x,
                                                      TangramAreaUtils::ToT(controller->outRectangle->transform().position()),
                                                      area->board());
}

// ---- Play ----

void TangramLevelLoader::checkSuccess() {
  if (won_ || !level_) return;
  // One piece left in the select area holds off the win. Places are not compared with the solution
  // here, so another arrangement can win as well.
  for (const auto& c : controllers)
    if (c && c->isInSelectedArea()) return;
  // Set before the handler runs, so a call that comes back here during completion returns at once
  // and the level is counted once.
  won_ = true;
  ++completions_;
  clearColorsIndex();
  if (TangramGuideManager* guide = TangramGuideManager::instance.get()) guide->skipGuide();
  // A set handler takes the place of the usual level change; it does not run in addition to it.
  if (completionHandler) {
    completionHandler();
  } else {
    LevelManager::levelComplete();
  }
}

void TangramLevelLoader::clearPieceArea(PieceController* piece) {
  if (!piece) return;
  // Each pass sends one overlapped piece back; at most one pass per piece, and an obstacle
  // or a piece already in its slot ends the clearing (sending it back would change nothing).
  for (size_t pass = 0; pass < controllers.size(); ++pass) {
    // Asked again in each pass, because sending a piece back changes the layout.
    const int k = checkCollision(piece);
    if (k < 0 || k >= static_cast<int>(controllers.size())) return;
    PieceController* other = controllers[static_cast<size_t>(k)].get();
    if (!other || other == piece || other->isObstacle || other->isInSelectedArea()) return;
    other->setToSelectArea();
  }
}

void TangramLevelLoader::hint(OUIEvent&) {
  if (won_ || !level_) return;
  TangramAreaUtils* area = TangramAreaUtils::Instance.get();
  if (!area) return;
  for (size_t i = 0; i < controllers.size(); ++i) {
    PieceController* p = controllers[i].get();
    if (!p || p->isObstacle) continue;
    // Pieces already in place are passed over, so the hint goes to the first misplaced one: with
    // piece 0 right and piece 1 wrong, piece 1 is moved and position 1 is recorded.
    if (area->checkPositionCorrect(p->transform().position(), p->getPieceData().centerIndex)) continue;
    p->setToCorrectPos();
    hintedIndex.push_back(static_cast<int>(i));
    // Runs after the move, as the overlap is judged at the piece's new place.
    clearPieceArea(p);
    break;
  }
  // The hinted piece may have been the last one left, so a hint can win the level.
  checkSuccess();
}

void TangramLevelLoader::refresh(OUIEvent&) {
  if (won_) return;
  // A copy is needed because init empties hintedIndex. The list is put back after the build, so
  // hinted pieces return to their places and a second reset still knows them.
  const std::vector<int> hinted = hintedIndex;
  init();
  hintedIndex = hinted;
  for (int i : hinted)
    if (i >= 0 && i < static_cast<int>(controllers.size()))
      if (PieceController* p = controllers[static_cast<size_t>(i)].get()) p->setToCorrectPos();
}

void TangramLevelLoader::skipNewbie(OUIEvent&) {
  if (TangramGuideManager* guide = TangramGuideManager::instance.get()) guide->skipGuide();
}

void TangramLevelLoader::setPieceToTop(PieceController* controller) {
  // All pieces go back to the normal order first, so that no more than one is on top; a null
  // controller just resets them all.
  for (auto& c : controllers)
    if (c) c->setRenderQueueToNormal();
  if (controller) controller->setRenderQueueToTop();
}

void TangramLevelLoader::toHome() { engine::SceneManager::LoadScene("Home"); }
