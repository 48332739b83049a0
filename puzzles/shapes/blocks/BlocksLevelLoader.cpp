/*
 * Builds a blocks level and keeps its play state until the board is full. init loads and validates
 * the level, sizes the layout, lays the background, makes the pieces in their slots, draws the
 * outline and then starts the guide. Drops, hints and resets all write to gameAreaCellsStatus, and
 * checkSuccess reads it to decide the win. level_ points into chapter_ and is set only after
 * validation, so while it is null hints and the win check do nothing.
 */
#include "puzzles/shapes/blocks/BlocksLevelLoader.h"

#include <algorithm>
#include <utility>

#include "data/common/SectionReport.h"
#include "data/flow/LevelManager.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LineRenderer.h"
#include "engine/ui/UiSystem.h"
#include "framework/LogUtil.h"
#include "framework/ui/ContextManager.h"
#include "framework/ui/UIType.h"
#include "puzzles/shapes/blocks/BlocksAreaUtils.h"
#include "puzzles/shapes/blocks/BlocksGuideManager.h"
#include "puzzles/shapes/blocks/BlocksLevelManager.h"
#include "puzzles/shapes/blocks/BlocksPieceController.h"
#include "puzzles/shapes/blocks/rules/BlocksAreaMath.h"
#include "puzzles/shapes/blocks/rules/BlocksLevelGenerator.h"
#include "puzzles/shapes/blocks/rules/BlocksPalettes.h"
#include "puzzles/shapes/common/ShapeRandom.h"

void BlocksLevelLoader::Describe(engine::TypeBuilder<BlocksLevelLoader>& t) {
  t.Field("piecePrefab", &BlocksLevelLoader::piecePrefab)
      .Field("piecePanel", &BlocksLevelLoader::piecePanel)
      .Field("backgroundManager", &BlocksLevelLoader::backgroundManager)
      .Field("edgePrefab", &BlocksLevelLoader::edgePrefab)
      .Field("edgeNormal", &BlocksLevelLoader::edgeNormal)
      .Field("edgeInside", &BlocksLevelLoader::edgeInside);
}

// ---- Lifecycle ----

void BlocksLevelLoader::Awake() {
  instance = this;
  // The bound handlers are kept as members because OnDestroy has to remove the same ones that are
  // added here.
  hintHandler_ = OUIEventManager::OnUIEventHandler::Bind(this, &BlocksLevelLoader::hint);
  resetHandler_ = OUIEventManager::OnUIEventHandler::Bind(this, &BlocksLevelLoader::refresh);
  skipHandler_ = OUIEventManager::OnUIEventHandler::Bind(this, &BlocksLevelLoader::skipNewbie);
  OUIEventHelper::AddHintListener(hintHandler_);
  OUIEventHelper::AddResetListener(resetHandler_);
  OUIEventHelper::AddSkipGuideListener(skipHandler_);
  initColors();
  LevelManager::gameType = GameType::BLOCKS;
  manager_ = std::make_shared<BlocksLevelManager>();
  LevelManager::UseModuleManager(GameType::BLOCKS, manager_);
}

void BlocksLevelLoader::Start() {
  // The panels' world corners are read during the build: the canvas is placed first.
  if (engine::ui::Canvas* canvas = engine::ui::RootCanvasOf(gameObject()))
    engine::ui::UpdateRootCanvas(canvas);
  // The build reads BlocksAreaUtils::instance, which that component sets in its own Awake, so it
  // waits until Start.
  init();
  LevelManager::PushFrameWhenAlone();
}

void BlocksLevelLoader::OnDestroy() {
  if (instance.get() == this) instance.reset();
  // When the scene goes down the event manager may already be gone, and then there is nothing to
  // remove the handlers from.
  if (OUIEventManager::HasInstance()) {
    OUIEventHelper::RemoveHintListener(hintHandler_);
    OUIEventHelper::RemoveResetListener(resetHandler_);
    OUIEventHelper::RemoveSkipGuideListener(skipHandler_);
  }
}

// ---- Palettes ----

engine::Color BlocksLevelLoader::parseColorStr(const std::string& hexColor) {
  return ColorUtils::parseColorStr(hexColor);
}

void BlocksLevelLoader::initColors() {
  // Emptied first because the palettes are appended below; a second run would otherwise double
  // them.
  colors.clear();
  for (const auto& [n, palettes] : BlocksPalettes::Table()) {
    auto& list = colors[n];
    for (const auto& palette : palettes) {
      std::vector<engine::Color> parsed;
      parsed.reserve(palette.size());
      for (const std::string& text : palette) parsed.push_back(parseColorStr(text));
      list.push_back(std::move(parsed));
    }
  }
}

void BlocksLevelLoader::initPieceColors(int pieceCount) {
  // The palette table's own choice, drawn from the shape puzzles' shared stream.
  bool fellBack = false;
  // Each call draws from the shared stream and may pick another palette, so init calls this only
  // when pieceColors is empty.
  const BlocksPalettes::Palette& palette = BlocksPalettes::Choose(pieceCount, ShapeRandom::Shared(), &fellBack);
  pieceColors.clear();
  pieceColors.reserve(palette.size());
  for (const std::string& text : palette) pieceColors.push_back(parseColorStr(text));
  if (fellBack) LogUtil::Log("pieceColors");
}

engine::Color BlocksLevelLoader::pieceColor(int colorIndex) const {
  if (pieceColors.empty()) return engine::Color::White();
  const int n = static_cast<int>(pieceColors.size());
  // Wraps an index of either sign into the palette. With 5 colours, 7 gives 2, and -1 gives -1 + 5
  // = 4, where a single remainder would stay negative.
  return pieceColors[static_cast<size_t>(((colorIndex % n) + n) % n)];
}

// PieceOrder lists positions in the given vector: an order of 2, 0, 1 puts the third piece in the
// first slot. The source list is left as it was, and the result's order decides both the slots and
// the guide's steps.
std::vector<BlocksPieceData> BlocksLevelLoader::randomPieces(int level,
                                                             const std::vector<BlocksPieceData>& pieces) {
  std::vector<BlocksPieceData> out;
  out.reserve(pieces.size());
  for (int i : BlocksAreaMath::PieceOrder(level, static_cast<int>(pieces.size())))
    out.push_back(pieces[static_cast<size_t>(i)]);
  return out;
}

// ---- Build ----

void BlocksLevelLoader::clearBuild() {
  hintedIndex.clear();
  for (auto& c : controllers)
    if (BlocksPieceController* piece = c.get()) {
      piece->gameObject()->SetActive(false);  // out of touch and raycasts at once
      engine::GameObject::Destroy(piece->gameObject());
    }
  controllers.clear();
  for (auto& e : edgeGameObjects)
    if (e) engine::GameObject::Destroy(e.get());
  edgeGameObjects.clear();
  // This value is static and outlives the pieces. A drag cut short by the rebuild would otherwise
  // still hold the finger.
  BlocksPieceController::fingerIndex = BlocksPieceController::kNoFinger;
}

// Can be called again at any time, since it starts by clearing the last build. Each early return
// leaves level_ null and no pieces on the board.
void BlocksLevelLoader::init() {
  clearBuild();
  won_ = false;
  // Cleared ahead of chapter_, whose storage it points into.
  level_ = nullptr;
  chapter_.reset();
  if (!LevelManager::getCurrentSection()) {
    LogUtil::LogError("BlocksLevelLoader.init: section " + std::to_string(LevelManager::currentSection) +
                      " is not in the catalogue; no level");
    return;
  }
  chapter_ = BlocksLevelManager::LoadChapterData(LevelManager::currentSection);
  const int index = LevelManager::currentLevel;
  // An empty section and an index outside the section are reported differently. A chapter that did
  // not load gets no report here, just the log line below, where all three cases end.
  if (chapter_ && chapter_->levels.empty())
    ReportUnreadableSection("BlocksLevelLoader", GameType::BLOCKS, LevelManager::currentSection, "it holds no level");
  else if (chapter_ && (index < 0 || index >= static_cast<int>(chapter_->levels.size())))
    ReportRefusedLevel("BlocksLevelLoader", GameType::BLOCKS, LevelManager::currentSection, index, "the section has no such level");
  if (!chapter_ || index < 0 || index >= static_cast<int>(chapter_->levels.size())) {
    LogUtil::LogError("BlocksLevelLoader.init: no level " + std::to_string(index) + " in section " +
                      std::to_string(LevelManager::currentSection));
    chapter_.reset();
    return;
  }
  const BlocksLevelData& level = chapter_->levels[static_cast<size_t>(index)];
  // ValidateLevel answers with the fault as text, and an empty text means the level may be built.
  if (const std::string fault = blocks::ValidateLevel(level); !fault.empty()) {
    ReportRefusedLevel("BlocksLevelLoader", GameType::BLOCKS, LevelManager::currentSection, index, fault);
    chapter_.reset();
    return;
  }
  const BlocksGrid& rows = level.getCellsStatus();
  BlocksAreaUtils* area = BlocksAreaUtils::instance.get();
  if (rows.empty() || !area) {
    LogUtil::LogError("BlocksLevelLoader.init: level " + std::to_string(index) + " has no cells");
    chapter_.reset();
    return;
  }
  // chapter_ must stay alive and unchanged for as long as this pointer is in use.
  level_ = &level;
  // Comes before the background and the slots, because both read the cell width and scale that
  // follow from this count.
  area->setCellCount(static_cast<int>(rows.size()));
  if (backgroundManager) backgroundManager->setLevelData(level);
  // A new board object, so placements from the last build do not carry over.
  gameAreaCellsStatus = BlocksPlayBoard(rows);

  const std::vector<BlocksPieceData> pieces = BlocksLevelGenerator::generatePieceData(level);
  const int n = static_cast<int>(pieces.size());
  int maxDim = 0;
  // The longest side found among the pieces: one of 2 x 3 and one of 4 x 1 give 4. The slot layout
  // receives it together with the row counts.
  for (const auto& p : pieces) maxDim = std::max({maxDim, p.rowCount, p.columnCount});
  // The palette survives a rebuild, so a reset keeps the pieces' colours. checkSuccess empties it,
  // which makes the build after a win draw a new one.
  if (pieceColors.empty()) initPieceColors(n);

  const std::vector<BlocksPieceData> ordered = randomPieces(index, pieces);
  // Collected in slot order, since slots[i] below has to belong to ordered[i].
  std::vector<int> rowsOfPiece;
  for (const auto& p : ordered) rowsOfPiece.push_back(p.rowCount);
  const float w = area->getOneCellWidth();
  const auto slots =
      BlocksAreaMath::LayoutSlots(area->selectArea(), rowsOfPiece, maxDim, w, area->getGameAreaCellScale());
  for (size_t i = 0; i < ordered.size() && i < slots.size(); ++i) {
    const auto& slot = slots[i];
    const BlocksPieceData& p = ordered[i];
    engine::InstantiateOptions options;
    options.name = "Piece" + std::to_string(p.pieceIndex);
    engine::GameObject* go = engine::Template::Instantiate(piecePrefab, piecePanel.get(), options);
    BlocksPieceController* piece = go ? go->GetComponent<BlocksPieceController>() : nullptr;
    if (!piece) {
      LogUtil::LogError("BlocksLevelLoader: the piece template \"" + piecePrefab + "\" gives no piece");
      if (go) engine::GameObject::Destroy(go);
      // Only this piece is left out and the loop goes on with the next. controllers may then be
      // shorter than the level's piece list.
      continue;
    }
    const engine::Vec3 pos{slot.position.x, slot.position.y, 0};
    const engine::Vec3 scale{slot.scale, slot.scale, slot.scale};
    go->transform().SetLocalPosition(pos);
    go->transform().SetLocalScale(scale);
    // The width is the one at full board size, not at the slot's scale: 3 columns of 60 give 180.
    // placeInGameArea needs it to find the piece's left edge.
    piece->setPieceData(p, this, w * static_cast<float>(p.columnCount), static_cast<int>(i));
    piece->setToSelectArea(pos, scale, {slot.dragSize.x, slot.dragSize.y},
                           {slot.dragOffset.x, slot.dragOffset.y});
    controllers.emplace_back(piece);
  }
  drawOutline(rows);
  if (BlocksGuideManager* guide = BlocksGuideManager::instance.get()) {
    // The guide gets the list after the loop, when it is complete and in slot order.
    guide->init(controllers);
    guide->playAnim();
  }
}

void BlocksLevelLoader::drawOutline(const BlocksGrid& rows) {
  BlocksAreaUtils* area = BlocksAreaUtils::instance.get();
  if (!area) return;
  const engine::Vec2 corner = area->getGameAreaStartPos();
  // The size passed is the template's width times the scale, which equals one cell's width on the
  // board.
  const auto loops = BlocksLevelGenerator::getSelectColliderPos1(
      rows, BlocksAreaMath::CELL_ORI_WIDTH_PIXEL * area->getGameAreaCellScale());
  bool first = true;
  for (const auto& loop : loops) {
    // The first loop counts as the outer border and the rest as inner edges. The flag changes
    // before the length test, so a skipped first loop does not pass its role on.
    const bool outer = first;
    first = false;
    if (loop.size() < 4) continue;
    engine::GameObject* go = engine::Template::Instantiate(edgePrefab, gameObject());
    engine::ui::UILineRenderer* line = go ? go->GetComponent<engine::ui::UILineRenderer>() : nullptr;
    if (!line) {
      LogUtil::LogError("BlocksLevelLoader: the outline template \"" + edgePrefab + "\" gives no line");
      if (go) engine::GameObject::Destroy(go);
      return;
    }
    go->SetName(outer ? "edgeNormal" : "edgeInside");
    edgeGameObjects.emplace_back(go);
    line->color = outer ? edgeNormal : edgeInside;
    std::vector<engine::Vec2> points;
    points.reserve(loop.size() + 1);
    for (const auto& p : loop) points.push_back({p.x + corner.x, p.y + corner.y});
    // The last point of a loop is taken as a repeat of the first, so the one before it is the
    // final corner. Line ends are moved to the middle of that closing edge, which turns every
    // corner into an inner point. The square (0,0), (2,0), (2,2), (0,2), (0,0) becomes (0,1),
    // (0,0), (2,0), (2,2), (0,2), (0,1).
    const engine::Vec2 a = points.front(), b = points[points.size() - 2];
    const engine::Vec2 mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    points.pop_back();
    points.insert(points.begin(), mid);
    points.push_back(mid);
    line->points = std::move(points);
  }
}

// ---- Play board ----

bool BlocksLevelLoader::placeInGameArea(BlocksPieceController* controller) {
  BlocksAreaUtils* area = BlocksAreaUtils::instance.get();
  if (!controller || !area) return false;
  const engine::Vec2 cell =
      area->getPositionCellIndex(controller->transform().localPosition(), controller->getPieceWidth());
  const int row = static_cast<int>(cell.x), column = static_cast<int>(cell.y);
  if (!gameAreaCellsStatus.canPlace(controller->getPieceData(), row, column)) return false;
  resetCellStatusForPiece(controller->getPieceData(), row, column);
  return true;
}

// Writes the piece without asking canPlace. Callers test first, clear the area first, or start
// from a new board.
void BlocksLevelLoader::resetCellStatusForPiece(const BlocksPieceData& pieceData, int rowIndex,
                                                int cloumnIndex) {
  gameAreaCellsStatus.place(pieceData, rowIndex, cloumnIndex);
}

void BlocksLevelLoader::clearCellStatus(int32_t pieceIndex) { gameAreaCellsStatus.clear(pieceIndex); }

void BlocksLevelLoader::resetShadow(BlocksPieceController* controller, engine::Vec2 cellIndex) {
  if (!controller) return;
  const BlocksPieceData& piece = controller->getPieceData();
  const int row = static_cast<int>(cellIndex.x), column = static_cast<int>(cellIndex.y);
  // The shadow grid has the piece's own rows and columns. Entries without a cell are passed over,
  // and every other one is switched on or off, so nothing stays lit from the previous position.
  const auto& shadow = controller->getShadowCells();
  for (int r = 0; r < static_cast<int>(shadow.size()); ++r)
    for (int c = 0; c < static_cast<int>(shadow[static_cast<size_t>(r)].size()); ++c) {
      BlocksCellController* cell = shadow[static_cast<size_t>(r)][static_cast<size_t>(c)].get();
      if (!cell) continue;
      cell->gameObject()->SetActive(gameAreaCellsStatus.shadowShows(piece, row, column, r, c));
    }
}

// Sends the pieces lying under this one's present position back to their slots. The piece must
// already stand at its new place, because the cells are worked out from its transform.
void BlocksLevelLoader::clearPieceArea(BlocksPieceController* controller) {
  BlocksAreaUtils* area = BlocksAreaUtils::instance.get();
  if (!controller || !area) return;
  const engine::Vec2 cell =
      area->getPositionCellIndex(controller->transform().localPosition(), controller->getPieceWidth());
  for (int32_t id : gameAreaCellsStatus.occupants(controller->getPieceData(), static_cast<int>(cell.x),
                                                  static_cast<int>(cell.y))) {
    if (BlocksPieceController* other = getPieceController(id)) other->setToSelectArea();
    // Done even when no controller has this id, so the cells are freed in either case.
    clearCellStatus(id);
  }
}

// Gives null for an id that no live piece carries, for example when its template failed during the
// build.
BlocksPieceController* BlocksLevelLoader::getPieceController(int32_t pieceIndex) const {
  for (const auto& c : controllers)
    if (c && c->getPieceData().pieceIndex == pieceIndex) return c.get();
  return nullptr;
}

void BlocksLevelLoader::checkSuccess() {
  if (won_ || !level_ || !gameAreaCellsStatus.isFull()) return;
  // Set before any outside call, so a handler that leads back here cannot complete the level
  // twice. The next init opens it again.
  won_ = true;
  ++completions_;
  pieceColors.clear();
  // The guide ends before the completion runs, so no hand or marks are left over the finished
  // board.
  if (BlocksGuideManager* guide = BlocksGuideManager::instance.get()) guide->skipGuide();
  if (completionHandler) {
    // A handler, when set, takes the place of LevelManager::levelComplete and does not run in
    // addition to it.
    completionHandler();
  } else {
    LevelManager::levelComplete();
  }
}

// ---- Commands ----

void BlocksLevelLoader::hint(OUIEvent&) {
  if (won_ || !level_) return;
  for (const auto& c : controllers) {
    BlocksPieceController* piece = c.get();
    if (!piece || piece->checkPositionCorrect()) continue;
    piece->setToCorrectPos();
    const BlocksPieceData& data = piece->getPieceData();
    // A piece that was hinted, dragged away and hinted again is listed once.
    if (std::find(hintedIndex.begin(), hintedIndex.end(), data.pieceIndex) == hintedIndex.end())
      hintedIndex.push_back(data.pieceIndex);
    // The order matters. The piece has already moved, so its target cells can be found; whatever
    // lies there is cleared; only then is the piece booked. Booking first would let the clearing
    // find this piece itself.
    clearPieceArea(piece);
    resetCellStatusForPiece(data, data.correctRow, data.correctColumn);
    break;
  }
  // Runs even if no piece was moved, and a hint that fills the last gap wins the level.
  checkSuccess();
}

void BlocksLevelLoader::refresh(OUIEvent&) {
  // A copy, because init empties the member through clearBuild. It is put back after the build so
  // that a further reset still knows the hinted pieces.
  const std::vector<int32_t> hinted = hintedIndex;
  init();
  hintedIndex = hinted;
  BlocksAreaUtils* area = BlocksAreaUtils::instance.get();
  if (!area) return;
  for (const auto& c : controllers) {
    BlocksPieceController* piece = c.get();
    if (!piece || std::find(hinted.begin(), hinted.end(), piece->getPieceData().pieceIndex) == hinted.end())
      continue;
    // Hinted pieces return to their solution while the others stay in their slots. The board was
    // just rebuilt, so there are no occupants to clear first.
    piece->setToCorrectPos();
    const engine::Vec2 cell =
        area->getPositionCellIndex(piece->transform().localPosition(), piece->getPieceWidth());
    resetCellStatusForPiece(piece->getPieceData(), static_cast<int>(cell.x), static_cast<int>(cell.y));
  }
}

void BlocksLevelLoader::skipNewbie(OUIEvent&) {
  // The button ends the guide only; the level and the pieces already placed are kept.
  if (BlocksGuideManager* guide = BlocksGuideManager::instance.get()) guide->skipGuide();
}

void BlocksLevelLoader::setPieceToTop(BlocksPieceController* controller) {
  if (controller) controller->setRenderQueueToTop();
}

void BlocksLevelLoader::toHome() { engine::SceneManager::LoadScene("Home"); }
