// BlocksLevelLoader: the controller of the blocks play scene "BlocksLevelLoader".
//
// Contract:
// - Waking: instance, the handlers of UI_Game_Hint (hint), UI_Game_Reset (refresh) and
//   UI_Skip_NewbieGuide (skipNewbie), the palette table; the level flow is pointed at the
//   blocks game (LevelManager::gameType BLOCKS, its manager handed over with
//   UseModuleManager). Start: init(), and, when the scene was opened without the level flow
//   (no in-game frame on the view stack), the in-game frame is pushed as the level flow
//   would. Destroy: instance cleared, handlers removed.
// - init(): removes the previous build (pieces, outline, hint list), takes the level of
//   LevelManager::currentSection / currentLevel (none for a section the catalogue lacks,
//   a chapter that does not read, an index past the end or a level without cells: nothing
//   is built), sets the board side, the background, the play board, cuts the pieces, keeps
//   or chooses the palette, lays the pieces out in the select area (randomPieces order),
//   draws the board outline (edgeNormal for the outer border, edgeInside for holes; each
//   line starts and ends in the middle of its closing edge) and hands the pieces to the
//   guide.
// - Drop test, marking, shadow, eviction and win test as BlocksPlayBoard states them. The
//   win is reported once per build: a latch set at the win and cleared by the next build;
//   after the win, touches, hints and focus regains change nothing. The report goes to
//   LevelManager::levelComplete (completionHandler instead, when set). The palette is chosen
//   again after a win; a reset or a new level before a win keeps it.
// - hint: the first piece in slot order not at its solution place moves there as a hinted
//   piece, pieces in its way go back to their slots, and the win test runs (also when no
//   piece needed a hint). refresh: rebuilds with the hinted pieces back at their places (no
//   win test). The controller charges nothing.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/scene/Registry.h"
#include "framework/events/UIEvent.h"
#include "puzzles/shapes/blocks/BlocksCellController.h"
#include "puzzles/shapes/blocks/rules/BlocksPlayBoard.h"
#include "puzzles/shapes/blocks/rules/BlocksRecords.h"

class BlocksPieceController;
class BlocksLevelManager;

class BlocksLevelLoader : public engine::Component {
 public:
  static inline engine::Ref<BlocksLevelLoader> instance;
  // When set, a won board calls it instead of LevelManager::levelComplete (tests, tools).
  static inline std::function<void()> completionHandler;

  // Scene.
  std::string piecePrefab;
  engine::Ref<engine::GameObject> piecePanel;
  engine::Ref<BlocksBackgroundManager> backgroundManager;
  std::string edgePrefab;
  engine::Color edgeNormal{1, 1, 1, 1};
  engine::Color edgeInside{1, 1, 1, 0.6f};

  // State.
  BlocksPlayBoard gameAreaCellsStatus;
  std::vector<engine::Ref<BlocksPieceController>> controllers;
  std::vector<engine::Ref<engine::GameObject>> edgeGameObjects;
  std::vector<int32_t> hintedIndex;
  std::map<int, std::vector<std::vector<engine::Color>>> colors;
  std::vector<engine::Color> pieceColors;

  void init();
  bool placeInGameArea(BlocksPieceController* controller);
  void resetCellStatusForPiece(const BlocksPieceData& pieceData, int rowIndex, int cloumnIndex);
  void clearCellStatus(int32_t pieceIndex);
  void resetShadow(BlocksPieceController* controller, engine::Vec2 cellIndex);
  void clearPieceArea(BlocksPieceController* controller);
  BlocksPieceController* getPieceController(int32_t pieceIndex) const;
  void checkSuccess();
  void hint(OUIEvent& e);
  void refresh(OUIEvent& e);
  void skipNewbie(OUIEvent& e);
  void setPieceToTop(BlocksPieceController* controller);
  void toHome();

  void initColors();
  void initPieceColors(int pieceCount);
  static engine::Color parseColorStr(const std::string& hexColor);
  engine::Color pieceColor(int colorIndex) const;

  // The pieces in select-area order for a level index (ids as given, in id order).
  static std::vector<BlocksPieceData> randomPieces(int level, const std::vector<BlocksPieceData>& pieces);

  bool isWon() const { return won_; }
  bool hasLevel() const { return level_ != nullptr; }
  const BlocksLevelData* level() const { return level_; }
  int completionCount() const { return completions_; }

  static void Describe(engine::TypeBuilder<BlocksLevelLoader>& t);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void clearBuild();
  void drawOutline(const BlocksGrid& rows);

  OUIEventManager::OnUIEventHandler hintHandler_;
  OUIEventManager::OnUIEventHandler resetHandler_;
  OUIEventManager::OnUIEventHandler skipHandler_;
  std::shared_ptr<BlocksChapterData> chapter_;  // keeps the level alive
  const BlocksLevelData* level_ = nullptr;
  bool won_ = false;
  int completions_ = 0;
  std::shared_ptr<BlocksLevelManager> manager_;
};
