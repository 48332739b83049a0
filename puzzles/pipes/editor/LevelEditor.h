// LevelEditor: the pipe level editor of the scene "plumber_editor", a LevelGenerator in editor
// mode. The designer picks a level (0..49, level dropdown or previous/next, wrapping) and a
// square grid (5..10, size dropdown), draws the used cells (a press on an empty cell starts a
// stroke that moving over cells extends; a press on a drawn cell with no stroke erases it;
// Left Control clicks join or split two neighbours; Left Alt clicks restyle a crossing or
// turn), drags sources and destinations from the palette (PipePalette.h) onto cells, checks
// the board (state Edit: a solved board's facings become the solution, state Save) or
// shuffles it (state Save), and saves it into the authoring file (EditorSession).
//
// Contract:
// - The drawing is PipeRecording's White graph; every change of it goes through the store and
//   raises its change events; after every change the board is rebuilt from it: a cell
//   joined to two or three neighbours gets the ordinary piece opening exactly towards them,
//   four neighbours two straights (or two bends North-West and East-South once switched), an
//   endpoint cell with at most one join its endpoint (the dropped piece itself, turned to
//   face the join; without one it keeps its facing, a new one faces East);
//   a four-way cell pairs its neighbours in the order they were first drawn (DenseGraph slot
//   order: straight strokes across give a crossing, other orders two bends) until a Left Alt
//   click fixes its style;
//   drawn cells without a piece show a sign, every join a line. Only cells that need pieces,
//   had them in the last rebuild (lastShow) or hold an endpoint are rebuilt.
// - Strokes, joins and drags do nothing while an endpoint is carried; Left Control held stops
//   strokes and drags; a release with a modifier held keeps the stroke for the next press.
// - The authoring file is EditorFilePath(editorFolder, working directory).
// - Messages: "加载缓存关卡数据成功！" n, "加载缓存关卡数据失败:" reason, "关卡数据基本校验失败！"
//   JSON, the failed check's name, "请继续编辑", the save's message.
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/time/Routine.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "puzzles/pipes/LevelGenerator.h"
#include "puzzles/pipes/editor/PipeEditorSession.h"
#include "puzzles/pipes/rules/DenseGraph.h"
#include "puzzles/pipes/rules/PipeRecording.h"

namespace Plumber {

enum class EEditorState : int { None = 0, Edit = 1, Mixed = 2, Save = 3 };

class LevelEditor : public LevelGenerator {
 public:
  static LevelEditor* Editor() { return dynamic_cast<LevelEditor*>(LevelGenerator::Instance()); }

  // Scene settings.
  std::string editorFolder;  // empty: the working directory's "LevelData"
  engine::Ref<engine::ui::Text> TextError;
  engine::Ref<engine::ui::Text> ButtonMixText;
  engine::Ref<engine::ui::Text> TextLevel;
  engine::Ref<engine::ui::Dropdown> mDrowDownLelevs;    // levels "0".."49" (added at start)
  engine::Ref<engine::ui::Dropdown> mDropdown;          // grid sizes 5x5..10x10
  engine::Ref<engine::ui::Dropdown> mDropDownSections;  // section names
  engine::Ref<engine::ui::Toggle> toggleAuto;           // the automatic check
  engine::Ref<engine::GameObject> TextVertext;          // hidden at start
  static constexpr int dictionaryMatrix[6] = {5, 6, 7, 8, 9, 10};
  static constexpr const char* dicSelections[5] = {"section_0", "section_1", "section_2", "section_3", "section_4"};

  EEditorState EditState() const { return mEditState; }
  const std::string& message() const { return message_; }
  EditorSession* session() { return session_.get(); }

  void OnLevelSelectedChanged(int n);
  void OnDropDownSelectedChanged(int index);  // grid size dictionaryMatrix[index]
  void OnSectionSeclectedChanged(int index);  // only logs
  std::string GetCurrentSelectionFileName() const { return std::string(dicSelections[0]) + ".txt"; }
  void OnBtnMix();
  void OnBtnSaveClicked();
  void OnBtnResetClicked();
  void BtnRecoverToTarget();
  // Previous and next wrap 0 <-> 49; they set the level dropdown, whose change selects.
  void OnBtnPreLevel() { SelectThroughDropdown(mCurrentLevelIndex == 0 ? kEditorLevelLength - 1 : mCurrentLevelIndex - 1); }
  void OnBtnNextLevel() { SelectThroughDropdown(mCurrentLevelIndex == kEditorLevelLength - 1 ? 0 : mCurrentLevelIndex + 1); }
  // The automatic check: from the edited level upwards, each level recovered to its targets
  // and checked; it stops at the first failure, or with "检查完成" after the last level.
  void OnToggleAutoValueChanged(bool value);
  Ls_Pipe GetSaveLs_Pipe() const;
  // Places an endpoint of `kind` and `color` at `vertex`. A carried piece (a palette drag's
  // or a picked-up endpoint) becomes the placed endpoint itself: it moves under the cell's
  // piece root facing East and the rebuild turns it towards its join. Without one (or when
  // the drop is refused) a new piece is made or the carried one is deleted.
  void DropEndpoint(int vertex, EPipeType kind, EColor color, PipeComponent* carried = nullptr);
  bool HasCurrentLevel() const { return session_ && !session_->edited().IsEmpty(); }

  void EditorCellDown(int v) override;
  void EditorCellEnter(int v) override;
  void EditorCellUp() override;
  // A click on a cell: with Left Alt a four-way cell switches between a crossing and two
  // bends North-West and East-South (button 0) or turns (another button), any other cell
  // turns once the level has passed its check; with Left Control two neighbouring picks are
  // joined, or split when joined. Left Alt wins over Left Control.
  void EditorCellClick(int v, int button) override;
  bool Joined(int a, int b) const { return graph().HasEdge(a, b); }
  const DenseGraph& drawing() const { return graph(); }
  const std::vector<int>& stroke() const { return dragValue; }
  const std::vector<int>& controlPicks() const { return tempControlList; }
  const std::vector<PathNode>& endPoints() const { return pathEndPoints; }
  // Lifts the placed endpoint of `kind` at `vertex` off the board: its record (found by
  // vertex and kind, whatever colour the palette shows) and its cell leave the drawing.
  // Answers whether a record was found; "移除失败" is logged when none was.
  bool PickUpEndpoint(int vertex, EPipeType kind);
  // The cells that got ordinary pieces in the last rebuild, with their directions; kept over
  // board clears.
  std::map<int, std::vector<EDirection>> lastShow;

  // Keyboard and mouse flags, kept every frame. Losing the focus clears them without raising
  // the event; the next release of the key raises it again.
  static inline bool MouseLeftPressed = false;
  static inline bool MouseRightPressed = false;
  static inline bool LeftControlPressed = false;
  static inline std::function<void()> OnMouseLeftClicked;
  static inline std::function<void()> OnMouseRightClicked;
  // Raised with true when Left Control goes down, false when it comes up. Handlers are keyed
  // by owner so a destroyed subscriber can leave.
  static void SubscribeLeftControl(const void* owner, std::function<void(bool)> fn);
  static void UnsubscribeLeftControl(const void* owner);
  static void RaiseLeftControl(bool held);

  static void Describe(engine::TypeBuilder<LevelEditor>& t);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focused) override;

 private:
  void SetEditState(EEditorState state);
  void SetTextErrorInfo(const std::string& text);
  void ClearAll();
  void ResetDrawing(int size);
  void DrawingFromBoard();
  void Convert();
  bool InGrid(int v) const { return v >= 0 && v < graph().Capacity(); }
  bool Drawn(int v) const { return graph().ContainsVertex(v); }
  void AddCell(int v);
  void RemoveCell(int v);
  void Join(int a, int b);
  ECheckResult CheckBoard();
  void SelectThroughDropdown(int n);
  bool IsEndpointCell(int v) const;
  void StrokeStep(int v);
  void RemovePiecesOf(int v);
  void BindButtons();
  engine::Routine __AutoCheckLevel(int levelIndex);

  std::unique_ptr<EditorSession> session_;
  EEditorState mEditState = EEditorState::None;
  std::string message_;
  // The drawn cells and their joins: the White graph of PipeRecording; the endpoints are its
  // pathEndPoints.
  static DenseGraph& graph() { return PipeRecording::GetGraph(EColor::White); }
  static inline std::vector<PathNode>& pathEndPoints = PipeRecording::pathEndPoints;
  bool pressing_ = false;
  std::vector<int> dragValue;        // the stroke being drawn
  std::vector<int> tempControlList;  // Left Control picks
  std::set<int> lastEnds_;           // endpoint cells of the last rebuild
  std::map<int, bool> fourWayStyle_;  // four-way cells fixed by Left Alt: true crossing, false bends
  static inline std::vector<std::pair<const void*, std::function<void(bool)>>> leftControlHandlers_;
};

}  // namespace Plumber
