/*
 * Puts the authoring modes in front of the play controller: while write or modify is on, presses
 * change the links between endpoints and drags are ignored; otherwise touches go to the base
 * class. Generator switches the flags and owns the graph, so the pointer given to loadLevel() must
 * stay valid while the level is shown.
 */
#include "puzzles/flow_onestroke/flow/editor/UIContoller.h"

#include "puzzles/flow_onestroke/flow/editor/Generator.h"

namespace flow {

Generator* UIContoller::generator() const { return gameObject()->GetComponent<Generator>(); }

void UIContoller::loadLevel(Graph* graph) {
  LevelInfo = graph;
  hintPathCache.clear();
  unfillTipShowed = true;  // the authoring tool never shows the notice
  initGraph();
  // Two loads within 0.1 s leave one pending draw, so the hints are not requested twice.
  answerTimer_.Cancel();
  answerTimer_ = engine::Invoke(this, 0.1, [this] { showAllAnswer(); });
}

void UIContoller::showAllAnswer() {
  const int n = generator() ? generator()->colorPairCount : 0;
  for (int i = 0; i < n; ++i) onHint();
}

void UIContoller::onVertexEnter(VertexUI* vertexUI, bool isHint) {
  if (modify || write) return;
  FlowGameController::onVertexEnter(vertexUI, isHint);
}

void UIContoller::onVertexUp(VertexUI* downVertexUI) {
  if (modify || write) return;
  FlowGameController::onVertexUp(downVertexUI);
}

void UIContoller::onVertexDown(VertexUI* vertexUI, bool isHint) {
  if (!vertexUI || !vertexUI->vertex) return;
  Graph::Vertex* v = vertexUI->vertex;
  if (write) {
    // Two presses make a pair: the first cell waits without a target, the second links both and
    // moves on to the next colour. With 5 pairs colorIndex runs from 0 to 4, and at 5 no new pair
    // starts.
    if (v->target) return;
    const int pairs = generator() ? generator()->colorPairCount : 0;
    if (VertexUI* waiting = genModeWriteVertexUI.get()) {
      if (waiting == vertexUI) return;
      waiting->vertex->setTarget(v);
      v->setTarget(waiting->vertex);
      if (static_cast<size_t>(colorIndex) < TargetColors.size()) vertexUI->setColor(TargetColors[static_cast<size_t>(colorIndex)]);
      vertexUI->setDotVisibility(true);
      genModeWriteVertexUI.reset();
      ++colorIndex;
    } else if (colorIndex < pairs && static_cast<size_t>(colorIndex) < TargetColors.size()) {
      genModeWriteVertexUI = vertexUI;
      vertexUI->setColor(TargetColors[static_cast<size_t>(colorIndex)]);
      vertexUI->setDotVisibility(true);
    }
    return;
  }
  if (modify) {
    if (v->target) {
      genModeSelectVertexUI = vertexUI;
      return;
    }
    VertexUI* selected = genModeSelectVertexUI.get();
    if (!selected || !selected->vertex) return;
    // To move A of the pair A-B to C, B is read before A is unlinked; then C and B point at each
    // other and A at nothing.
    Graph::Vertex* partner = selected->vertex->target;
    v->setTarget(partner);
    if (partner) partner->setTarget(v);
    selected->vertex->setTarget(nullptr);
    vertexUI->setColor(selected->color, true);
    selected->setDotVisibility(false);
    vertexUI->setDotVisibility(true);
    genModeSelectVertexUI.reset();
    return;
  }
  FlowGameController::onVertexDown(vertexUI, isHint);
}

}  // namespace flow
