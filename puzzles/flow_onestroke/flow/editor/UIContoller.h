// flow::UIContoller: the board view of the flow authoring scene "flow", a play controller
// with an entry mode (presses place colour pairs on an empty grid) and an edit mode (presses
// move endpoints). It loads no level itself and runs no guide; loadLevel shows the
// Generator's level and 0.1 s later draws its stored answer (one hint per pair).
#pragma once

#include "puzzles/flow_onestroke/flow/FlowGameController.h"

namespace flow {

class Generator;

class UIContoller : public FlowGameController {
 public:
  bool modify = false;
  bool write = false;
  int colorIndex = 0;
  engine::Ref<VertexUI> genModeSelectVertexUI;
  engine::Ref<VertexUI> genModeWriteVertexUI;

  void loadLevel(Graph* graph);
  void showAllAnswer();

  void onVertexEnter(VertexUI* vertexUI, bool isHint = false) override;
  void onVertexUp(VertexUI* downVertexUI) override;
  void onVertexDown(VertexUI* vertexUI, bool isHint = false) override;

  static void Describe(engine::TypeBuilder<UIContoller>& t) { DescribeFields(t); }

 protected:
  void Start() override {}

 private:
  Generator* generator() const;
  engine::TimerHandle answerTimer_;
};

}  // namespace flow
