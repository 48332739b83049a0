// TangramBoardView: draws the tangram board and the select area in the world, under the
// pieces: a white panel behind each, and the board's cells as light squares with a gap.
//
// Contract: the drawing follows TangramAreaUtils (its board and select area) and is made
// again by the play controller at every level build, and whenever the cell count changes
// (checked every frame). Sorting order -100 and -99,
// so every piece, shadow and ghost is drawn over it.
// Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/scene/Registry.h"

class TangramBoardView : public engine::Component {
 public:
  static inline engine::Ref<TangramBoardView> instance;
  engine::Color panelColor{1, 1, 1, 1};
  engine::Color cellColor{0.902f, 0.906f, 0.914f, 1};

  void Rebuild();
  int cellsDrawn() const { return drawnCells_; }

  static void Describe(engine::TypeBuilder<TangramBoardView>& t);

 protected:
  void Awake() override { instance = this; }
  void OnDestroy() override {
    if (instance.get() == this) instance.reset();
  }
  void Update() override;

 private:
  int drawnCells_ = 0;
  engine::Ref<engine::GameObject> root_;
};
