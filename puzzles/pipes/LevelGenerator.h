// LevelGenerator: the pipe board of the scene "plumber_play" (and, with IsEditor, of the level
// editor); MainUi: the scene's link to the in-game frame; Levelresult: a result panel.
//
// Contract:
// - Start (play): hands PlumberLevelManager to the level flow (gameType PLUMBER). When the
//   level flow loaded the scene it loads LevelManager's current section and level; when the
//   scene was opened by name it starts that level through LevelManager::playGame (so the
//   in-game frame opens), falling back to the game's first section when the current one is
//   not a pipe section, and to a direct load when the level flow refuses.
// - LoadLevel(section, level): the section record is held per requested section id; a text
//   that does not parse is logged and nothing loads. LoadLevel(level record): rebuilds cells
//   and pieces; a record that fails ValidateLevel is logged and fails the load with
//   "关卡数据基本校验失败：" + its JSON, leaving the empty cells. A built level is rebuilt and
//   checked at once; 0.01 s later onLoadLevelCallback(ok) runs (not in the editor).
// - Every turn ends with GetLevelResultObj (rebuild + check). A solved board clears the tip,
//   disables the frame's buttons, locks the pieces and calls LevelManager::levelComplete 0.5 s
//   later. Failures show their message in MainUi's tip.
// - Reset turns clickable pieces back to their starting front (hinted pieces stay); the hint
//   turns up to `count` unfinished pieces (whole cells at a time) to their targets and locks
//   them; the guide (level 0 of the first section) unlocks one ordinary piece at a time.
// Main thread only.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/time/Timers.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "framework/events/UIEvent.h"
#include "puzzles/pipes/PipeViews.h"
#include "puzzles/pipes/rules/LevelChecker.h"
#include "puzzles/pipes/rules/PipeRecords.h"
#include "framework/util/PlayRandom.h"

class GuideHand;

namespace Plumber {

class LevelGenerator : public engine::Component, public ILevelCheckerCallBack {
 public:
  static constexpr const char* RES_PIPES_EMPTY_NAME = "PipesEmpty";
  static LevelGenerator* Instance();
  // When set, a solved level calls it instead of LevelManager::levelComplete (tools, tests).
  static inline std::function<void()> completionHandler;

  // Scene settings.
  std::string cellTemplate = "View/Pipes/PipesEmpty";
  std::string handTemplate = "View/Fill/GuideHand";
  engine::Ref<engine::GameObject> TempRoot;
  engine::Ref<engine::GameObject> handParent;

  std::vector<engine::Ref<EmptyPipeComponent>> emptyTransList;
  bool IsEditor = false;
  int MaxRow = 5, MaxCell = 5;
  std::vector<engine::Ref<PipeComponent>> mCachesPipe;
  int m_CurrentLevelIndex = 0;
  int mCurrentSectionIndex = 0;
  int mCurrentLevelIndex = 0;
  std::shared_ptr<Section> mCurrentSection;
  int heldSectionId = -1;  // the id the held section was asked for
  std::shared_ptr<Ls_Pipe> mCurrentLevel;
  std::vector<std::function<void(bool)>> onLoadLevelCallback;
  engine::Ref<GuideHand> guideHand;
  std::deque<engine::Ref<PipeComponent>> guideQueue;
  // Draws cells for the hint (tests may seed it).
  std::mt19937 random{PlayRandom::NextSeed()};

  LoadLevelObj LoadLevel(int sectionId, int levelId);
  LoadLevelObj LoadLevel(int levelId);
  LoadLevelObj LoadLevel(const Ls_Pipe* pipes);
  void GenEmptyGrid(int row, int cell);
  void RecyleEmptyGrid();
  void RecylePipeComponents();
  void ResetGridLayoutGroup();
  engine::Vec2 GetCellSize() const;
  void SetMatrix(int maxRow, int maxCell) {
    MaxRow = maxRow;
    MaxCell = maxCell;
  }
  std::shared_ptr<LevelChecker> mLevelChecker();
  void DropChecker() { levelChecker_.reset(); }
  void GetLevelResultObj();
  void RebuildColor();
  void ResetPipesFront();
  void RandomHintPipes(int count);
  void SkipNewbieGuide();
  void LoadNextLevel(float delay);
  // Every active piece under the board, in hierarchy order.
  std::vector<PipeComponent*> ActivePieces() const;
  EmptyPipeComponent* CellOf(int vertex) const;
  // Puts a piece into a cell: under its piece root, scaled to the cell, its picture at its
  // current front, with its cell number and own colour, letting taps through to the cell.
  void PlacePiece(PipeComponent* piece, int vertex, EColor colour);
  bool completed() const { return completed_; }

  void OnLevelDataError(const std::string& msg) override;
  void OnLevelCompleted() override;
  void OnLevelCheckFailure(ECheckResult result, const std::string& msg, const std::vector<PipePiece*>& failurePipes) override;
  void OnConnectedNewPipe() override;

  // The editor's stroke input from the cells (the play board ignores them).
  virtual void EditorCellDown(int) {}
  virtual void EditorCellEnter(int) {}
  virtual void EditorCellUp() {}
  virtual void EditorCellClick(int, int) {}

  static void Describe(engine::TypeBuilder<LevelGenerator>& t);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnLoaded(bool ok);
  void GuideStep(PipeComponent* turned);
  void PointHand(PipeComponent* piece);
  void HideHand();

  std::shared_ptr<LevelChecker> levelChecker_;
  engine::TimerHandle loadCallbackTimer_, completeTimer_, guideTimer_;
  bool completed_ = false;
  bool loadedOnce_ = false;
  static inline engine::Ref<LevelGenerator> instance_;
};

class MainUi : public engine::Component {
 public:
  static inline engine::Ref<MainUi> Instance;
  engine::Ref<engine::ui::Text> txtTip;
  engine::Ref<engine::GameObject> goMulColorTip;

  void SetHasMulColor(bool isMulColor);
  // Shows the mixes `mixes` (Green, Purple, Orange) in the mixed-colour notice.
  void SetMulColors(const std::vector<EColor>& mixes);
  // "Two colours meet and mix: blue + red = purple", in the device language.
  static std::string MixText(const std::vector<EColor>& mixes);
  static std::string MixParts(const std::vector<EColor>& mixes);
  void SetTipText(const std::string& txt);
  void SetCompleted(bool) {}
  void OnBtnNextClicked();
  void OnBtnBackClicked();
  void onReset(OUIEvent&);
  void onHint(OUIEvent&);
  void onSkip(OUIEvent&);
  static void Describe(engine::TypeBuilder<MainUi>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  OUIEventManager::OnUIEventHandler reset_, hint_, skip_;
};

class Levelresult : public engine::Component {
 public:
  static inline engine::Ref<Levelresult> Instance;
  void Show() { gameObject()->SetActive(true); }
  void OnBtnNextClicked();

 protected:
  void Awake() override;
};

}  // namespace Plumber
