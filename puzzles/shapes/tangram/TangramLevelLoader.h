// TangramLevelLoader: the controller of the tangram play scene "TangramLevelLoader".
//
// Contract:
// - Waking: instance, the handlers of UI_Game_Hint (hint), UI_Game_Reset (refresh) and
//   UI_Skip_NewbieGuide (skipNewbie), the colour tables; the level flow is pointed at the
//   tangram game (LevelManager::gameType TANGRAM, its manager handed over with
//   UseModuleManager) and the touch input's picker at the pieces. Start: init(), and the
//   in-game frame is pushed when the scene was opened without the level flow. Destroy:
//   instance cleared, handlers removed.
// - init(): removes the previous pieces, takes the level of LevelManager::currentSection /
//   currentLevel (nothing is built for a section the catalogue lacks, a chapter that does
//   not read, or an index past the end), sets the cell count, fills the shadow rectangles,
//   keeps or draws the colours, lays the movable pieces out in the select area in
//   randomPieces order (a level without movable pieces gets no select layout), puts the
//   obstacles on their places and hands the pieces to the guide.
// - Drops are judged by checkCollision (TangramOverlap over the pieces' world bodies). The
//   win - no movable piece left in the select area - is reported once per build: a latch
//   set at the win and cleared by the next build; after it, touches and hints change
//   nothing. The report goes to LevelManager::levelComplete (completionHandler instead,
//   when set).
// - hint: the first piece off its solution cell goes there as a hinted piece; clearPieceArea
//   sends the pieces it overlaps back to their slots, stopping at an obstacle or a piece
//   already in the select area and after at most one pass per piece; then the win test.
//   refresh: rebuilds with the hinted pieces back on their places; colours stay.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/scene/Registry.h"
#include "framework/events/UIEvent.h"
#include "puzzles/shapes/tangram/TangramTextures.h"
#include "puzzles/shapes/tangram/rules/TangramOverlap.h"
#include "puzzles/shapes/tangram/rules/TangramRecords.h"

namespace tangram {
class PieceController;
}
class TangramLevelManager;

class TangramLevelLoader : public engine::Component {
 public:
  static inline engine::Ref<TangramLevelLoader> instance;
  static constexpr int COLLISION_NO = TangramOverlap::COLLISION_NO;
  static constexpr int COLLISION_EDGE = TangramOverlap::COLLISION_EDGE;
  // When set, a won board calls it instead of LevelManager::levelComplete (tests, tools).
  static inline std::function<void()> completionHandler;

  // Scene.
  engine::Ref<engine::GameObject> piecePanel;
  std::vector<std::string> pieceTextures = tangram::PieceTextureNames();
  std::string hintTexture = tangram::kHintTexture;

  // State.
  std::vector<engine::Ref<tangram::PieceController>> controllers;
  std::vector<int> hintedIndex;
  std::map<int, engine::Color> pieceColors;
  std::map<int, engine::Color> shadowColors;
  std::map<int, std::vector<int>> colorMode1;
  std::map<int, std::vector<int>> colorMode2;
  std::vector<int> colorsIndex;
  std::vector<int> texturesIndex;

  void init();
  void refresh(OUIEvent& e);
  void hint(OUIEvent& e);
  void skipNewbie(OUIEvent& e);
  void checkSuccess();
  void clearPieceArea(tangram::PieceController* pieceController);
  void setPieceToTop(tangram::PieceController* controller);
  void toHome();
  static std::vector<TangramPieceData> randomPieces(int level, const std::vector<TangramPieceData>& oriPieces);
  static engine::Vec3 getCenterPointForPiece(const TangramPieceData& piece);
  void reloadData() {}

  // Overlap and boundary tests over the live pieces.
  int checkCollision(tangram::PieceController* controller);
  bool checkOutSideEdge(tangram::PieceController* controller);
  bool checkOutRectangleOutSideEdge(tangram::PieceController* controller);
  std::vector<TangramBody> bodies() const;
  int positionOf(const tangram::PieceController* controller) const;

  // Colours.
  void initColors();
  void initTextures();
  void initColorsIndex(int pieceCount);
  int getTextureIndex(bool colorMode1First, int pieceCount, int index) const;
  void clearColorsIndex();
  static engine::Color parseColorStr(const std::string& hexColor);
  engine::Color pieceColorOf(int index) const;
  engine::Color shadowColorOf(int index) const;
  // The overlay texture of the piece at position `index`; empty when there is none.
  std::string pieceTextureOf(int index) const;

  bool isWon() const { return won_; }
  bool hasLevel() const { return level_ != nullptr; }
  const tangram::LevelData* level() const { return level_; }
  int completionCount() const { return completions_; }
  int movableCount() const { return movable_; }
  bool isHintedPosition(int listPosition) const;

  static void Describe(engine::TypeBuilder<TangramLevelLoader>& t);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void clearBuild();
  OUIEventManager::OnUIEventHandler hintHandler_;
  OUIEventManager::OnUIEventHandler resetHandler_;
  OUIEventManager::OnUIEventHandler skipHandler_;
  std::shared_ptr<TangramChapterData> chapter_;
  const tangram::LevelData* level_ = nullptr;
  tangram::LevelData* levelMut_ = nullptr;
  bool won_ = false;
  int completions_ = 0;
  int movable_ = 0;
  std::shared_ptr<TangramLevelManager> manager_;
};
