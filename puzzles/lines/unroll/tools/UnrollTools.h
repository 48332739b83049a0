// The unroll-ball authoring scenes.
//
// "UnrollBallLevelGenerator": LevelGenerator (a board over LevelGeneratorModel) and
// LevelGeneratorController (its buttons and lists). The designer places a start, grows a
// track of the chosen length (a search that cannot find one says so: "寻路失败:" and why),
// fills the free cells, shuffles (one slide every 0.06 s) and saves the level to
// "UnrollBall_levels/UnrollBall_section_.json" under the private data directory (written
// atomically; a failed write shows "保存失败"). Tiles can be slid by hand; a press with the
// lock mode on (the lock button) or with Ctrl held toggles a tile's lock.
// "UnrollBallLevelPreview": GamePreview plays, hints, resets, deletes and reorders the saved
// levels on a play board.
// Each scene loads the other by name. Texts are the designer's fixed Chinese strings.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "data/levels/BaseLevelDataHelper.h"
#include "engine/time/Timers.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "puzzles/lines/unroll/UnrollBallGame.h"
#include "puzzles/lines/unroll/rules/LevelGeneratorModel.h"

namespace UnrollBall {

class LevelDataHelper : public BaseLevelDataHelper<UnrollBallLevel> {
 public:
  static constexpr const char* kFileName = "UnrollBall_levels/UnrollBall_section_.json";
  std::string GetLevelDataName() override { return kFileName; }
};

class LevelGenerator : public UnrollBallBaseGame {
 public:
  LevelGeneratorModel model;
  uint32_t seed = 0;  // 0: a fresh seed each run
  bool lockMode = false;
  std::function<void(const std::string&)> toast;

  static void Describe(engine::TypeBuilder<LevelGenerator>& t);

  void GeneratePoint();
  void FindPath();
  void FillEmptyCell();
  void ShufflePointsOnPath();
  std::optional<UnrollBallLevel> GenerateLevelData();
  void SetCellSize(int size);
  void AddOrRemoveLock(Point point);
  void ClearData();
  void ShowToast(const std::string& text, float duration = 1);
  bool shuffling() const { return model.isShuffling; }
  // The model takes the board's values (the designer may have slid tiles by hand).
  void SyncModelFromBoard();
  // The board shows the model: tiles, start, end and lock marks.
  void Refresh();

 protected:
  void Start() override;
  void Update() override;

 private:
  void ShuffleStep();
  Rng rng_;
  engine::TimerHandle layout_, shuffle_;
  std::vector<SlideMove> pendingMoves_;
  size_t nextMove_ = 0;
};

class LevelGeneratorController : public engine::Component {
 public:
  static constexpr const char* kSceneName = "UnrollBallLevelGenerator";
  engine::Ref<LevelGenerator> levelGenerator;
  engine::Ref<engine::ui::Text> toast;
  engine::Ref<engine::ui::Dropdown> cellDropdown, blankDropdown, pathPointDropdown, distractionDropdown;
  engine::Ref<LevelDataHelper> levelDataHelper;
  engine::Ref<engine::ui::Button> btnGenerate, btnFindPath, btnFill, btnShuffle, btnSave, btnPreview, btnLock;
  std::optional<UnrollBallLevel> lastLevelData;

  static void Describe(engine::TypeBuilder<LevelGeneratorController>& t);

  void GenerateLevel();
  void FindPath();
  void FillEmptyCell();
  void ShufflePointsOnPath();
  void SaveLevel();
  void PreviewLevel();
  void ShowToast(const std::string& text, float duration = 1);
  void HideToast();
  std::string ToastText() const { return lastToast_; }
  void CellSizeChanged(int v);
  void EmptyCellCountChanged(int v);
  void PathPointCountChanged(int v);
  void DistractionCountChanged(int v);

 protected:
  void Start() override;

 private:
  std::string lastToast_;
  engine::TimerHandle toastTimer_;
};

class GamePreview : public engine::Component {
 public:
  static constexpr const char* kSceneName = "UnrollBallLevelPreview";
  engine::Ref<UnrollBallGame> game;
  engine::Ref<engine::ui::Text> textLevel;
  engine::Ref<engine::ui::Dropdown> levelDropdown, levelOrderDropdown;
  engine::Ref<engine::GameObject> levelPanel;
  int levelIndex = 0;
  engine::Ref<LevelDataHelper> levelDataHelper;
  engine::Ref<engine::ui::Button> btnPrev, btnNext, btnHint, btnReset, btnDelete, btnOrder, btnReorder,
      btnClosePanel, btnCheck, btnBack;

  static void Describe(engine::TypeBuilder<GamePreview>& t);

  void ShowLevel();
  void OnLevelChanged(int value);
  void PrevLevel();
  void NextLevel();
  void LevelHints();
  void ResetLevel();
  void DeleteCurrentLevel();
  void AdjustLevelOrder();
  void ReorderLevel();
  void OnLevelOrderChanged(int value);
  void CloseLevelPanel();
  void CheckLevelConnection();
  void Back();

 protected:
  void Start() override;

 private:
  int Count() const;
  engine::TimerHandle show_;
};

void RegisterUnrollBallToolComponents();

}  // namespace UnrollBall
