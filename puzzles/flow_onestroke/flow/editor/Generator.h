// flow::Generator: the authoring scene "flow" - generates a level (random pairs until the
// solver answers, one attempt per frame), lets the author place pairs on an empty grid
// (entry mode) or move endpoints (edit mode), checks a level by solving it, and appends the
// level line to "data.txt" in the working directory.
//
// Contract (beyond the buttons' operations): number fields that do not hold whole numbers
// stop onPanelOk before anything changes, with a message; save refuses a level without
// answer paths (never generated nor checked), with a message, since such a line would not
// read and would fail its whole section. Messages show in messageTxt and are emptied 3 s
// later. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/time/Routine.h"
#include "engine/time/Timers.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "puzzles/flow_onestroke/flow/rules/FlowGraph.h"

namespace flow {

class UIContoller;

class Generator : public engine::Component {
 public:
  static constexpr const char* kNotNumber = "请输入整数";
  static constexpr const char* kNoAnswer = "关卡没有答案，请先生成或验证";
  static constexpr const char* kSaved = "已保存";
  static constexpr const char* kNoSolution = "无解";

  engine::Ref<UIContoller> uiController;
  int rectLength = 7;
  int colorPairCount = 5;
  engine::Ref<engine::ui::Button> saveBtn, writeBtn, editBtn, generateBtn, validateBtn;
  // The size panel's and the tool's other buttons.
  engine::Ref<engine::ui::Button> okBtn, cancelBtn, resetBtn, stopBtn;
  engine::Ref<engine::GameObject> writePanel;
  engine::Ref<engine::ui::InputField> columCountTxt, pairCountTxt;
  engine::Ref<engine::GameObject> genLoading;
  engine::Ref<engine::ui::Text> messageTxt;
  bool stopGen = false;
  bool isWrite = false;
  bool isGen = false;
  std::unique_ptr<Graph> LevelInfo;

  void GenLevel();
  void write();
  void modify();
  void onPanelOk();
  void onPanelCancel();
  void beginWrite();
  void beginGen();
  void onStopGen() { stopGen = true; }
  bool validate();
  bool save();
  void onReset();
  // The file save appends to: "<working directory>/data.txt".
  static std::string dataFile();
  void showMessage(const std::string& text);

  static void Describe(engine::TypeBuilder<Generator>& t);

 protected:
  void Awake() override;

 private:
  engine::Routine generation();
  // Shows the size panel with the current numbers.
  void openPanel();
  void setButtons(bool usable, engine::ui::Button* except);
  void setLabel(engine::ui::Button* b, const char* text);
  engine::TimerHandle messageTimer_;
};

}  // namespace flow
