// Shared fixture of the blocks play tests: a headless app over the real assets with the
// blocks module registered and the catalogue initialised, the scene "BlocksLevelLoader"
// loaded on demand (optionally over a chapter text of the test's own), and pointer helpers
// that drag pieces as a player would.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/config/GameConfig.h"
#include "data/config/LauncherSettings.h"
#include "data/config/ResponseGames.h"
#include "data/config/SectionCipher.h"
#include "data/flow/LevelManager.h"
#include "data/prefs/JsonHelper.h"
#include "data/save/GameData.h"
#include "engine/input/Input.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/Harness.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "framework/events/UIEvent.h"
#include "puzzles/shapes/blocks/BlocksAreaUtils.h"
#include "puzzles/shapes/blocks/BlocksGuideManager.h"
#include "puzzles/shapes/blocks/BlocksLevelLoader.h"
#include "puzzles/shapes/blocks/BlocksLevelManager.h"
#include "puzzles/shapes/blocks/BlocksModule.h"
#include "puzzles/shapes/blocks/BlocksPieceController.h"
#include "tests/puzzles/common/module_play_fixture.h"

namespace blockstest {

class BlocksPlayTest : public puzzletest::ModulePlayTest {
 protected:
  // The board's cell count and the held finger are the module's own state: every test starts
  // from the 9 x 9 layout with no finger down, whatever an earlier test played.
  BlocksPlayTest() : ModulePlayTest(&RegisterBlocksModule, &ResetModuleState) {
    BlocksLevelLoader::completionHandler = [this] { ++completions; };
  }
  ~BlocksPlayTest() override {
    BlocksLevelLoader::completionHandler = nullptr;
  }

  static void ResetModuleState() {
    BlocksAreaMath::CELL_COUNT = 9;
    BlocksPieceController::fingerIndex = BlocksPieceController::kNoFinger;
  }

  // Replaces the built-in text of section `section` (1 or 2) with a chapter of these levels.
  void UseChapter(int section, const std::vector<std::vector<int32_t>>& levels) {
    std::string text = "{\"chapterIndex\":" + std::to_string(section) + ",\"levels\":[";
    for (size_t i = 0; i < levels.size(); ++i) {
      text += i ? ",{\"cellsStatusArray\":[" : "{\"cellsStatusArray\":[";
      for (size_t k = 0; k < levels[i].size(); ++k) text += (k ? "," : "") + std::to_string(levels[i][k]);
      text += "]}";
    }
    text += "]}";
    OverrideSectionText("leveldata/blocks_" + std::to_string(section), text);
    InitCatalogue();
  }

  BlocksLevelLoader* Play(int section, int level) {
    LevelManager::gameType = GameType::BLOCKS;
    LevelManager::currentSection = section;
    LevelManager::currentLevel = level;
    engine::SceneManager::LoadScene("BlocksLevelLoader");
    app.StepFrames(2);
    return BlocksLevelLoader::instance.get();
  }

  BlocksLevelLoader* loader() const { return BlocksLevelLoader::instance.get(); }
  BlocksAreaUtils* area() const { return BlocksAreaUtils::instance.get(); }
  BlocksPieceController* piece(int id) const { return loader() ? loader()->getPieceController(id) : nullptr; }
  std::string PiecePath(int id) const {
    return "BlocksLevelLoader/BlocksCanvas/PlayArea/PiecePanel/Piece" + std::to_string(id);
  }

  // Screen point of a local point of the play area (the canvas is 1:1 with the 1080 x 1920
  // screen of the harness, centred).
  static engine::Vec2 ScreenOf(engine::Vec3 local) { return {local.x + 540, local.y + 960}; }

  // The local position a piece must take so its box's lower-left cell lies on (row, column).
  engine::Vec3 PlaceFor(const BlocksPieceController* p, int row, int column) const {
    const engine::Vec3 corner =
        area()->getCellPosition({static_cast<float>(row), static_cast<float>(column)});
    return {corner.x + p->getPieceWidth() / 2, corner.y, 0};
  }

  // Presses on the piece (the middle of its bottom edge, inside its slot's drag rectangle).
  // In its slot the piece is pressed at its position (inside the slot's drag rectangle), on
  // the board at the centre of its first cell.
  void Press(BlocksPieceController* p) {
    engine::Vec2 at = ScreenOf(p->transform().localPosition());
    if (!p->dragArea->activeSelf() && !p->cells.empty())
      at = app.driver().CentreOf(p->cells[0]->gameObject()).value_or(at);
    PressAt(at);
  }
  // Picks the piece up, moves it so its position ends at `local` (plus `offBy`) and lets go.
  void DragTo(BlocksPieceController* p, engine::Vec3 local, engine::Vec2 offBy = {}) {
    Press(p);
    const engine::Vec3 lifted = p->transform().localPosition();
    MoveBy({local.x - lifted.x + offBy.x, local.y - lifted.y + offBy.y});
    Release();
  }
  void DragToCell(BlocksPieceController* p, int row, int column, engine::Vec2 offBy = {}) {
    DragTo(p, PlaceFor(p, row, column), offBy);
  }
  // Every piece to its solution place, in slot order.
  void Solve() {
    std::vector<BlocksPieceController*> pieces;
    for (auto& c : loader()->controllers) pieces.push_back(c.get());
    for (BlocksPieceController* p : pieces)
      DragToCell(p, p->getPieceData().correctRow, p->getPieceData().correctColumn);
  }

  int completions = 0;
};

}  // namespace blockstest
