// Shared fixture of the editor tests: opens the editor scene, draws strokes through the
// editor's cell handlers and reads the open sides of a cell's pieces.
#pragma once

#include <set>
#include <vector>

#include "engine/input/Input.h"
#include "puzzles/pipes/editor/LevelEditor.h"
#include "tests/puzzles/pipes/pipes_play_fixture.h"

namespace pipestest {

class PipesEditorTest : public PipesPlayTest {
 protected:

  LevelEditor* OpenEditor() {
    engine::SceneManager::LoadScene("plumber_editor");
    app.StepFrames(2);
    return LevelEditor::Editor();
  }
  void Stroke(LevelEditor* e, std::vector<int> cells) {
    e->EditorCellDown(cells.front());
    for (size_t i = 1; i < cells.size(); ++i) e->EditorCellEnter(cells[i]);
    e->EditorCellUp();
  }
  // The open sides of every piece in a cell at its current front.
  std::set<std::set<EDirection>> Shapes(LevelEditor* e, int v) {
    std::set<std::set<EDirection>> out;
    for (PipeComponent* c : e->CellOf(v)->gameObject()->GetComponentsInChildren<PipeComponent>(false)) {
      const auto d = c->mBasePipe()->GetDirections(c->mBasePipe()->m_CurrentFront);
      out.insert(std::set<EDirection>(d.begin(), d.end()));
    }
    return out;
  }
  void TearDown() override {
    engine::Input::Reset();
    LevelEditor::LeftControlPressed = false;
    PipesPlayTest::TearDown();
  }
};

}  // namespace pipestest
