// flow::VertexUI: the view of one flow cell and its touch target.
//
// Contract:
// - Before its first frame the endpoint dot (colorPair) shows exactly when the cell is an
//   endpoint. Cover and unfill start hidden.
// - Pointer down / enter / up go to the controller (onVertexDown / onVertexEnter /
//   onVertexUp, unforced); nothing without a controller or a cell.
// - setColor(c, force): unforced it changes nothing while the cover shows; otherwise the dot
//   takes c and the cover c at alpha 0.2. shine() flashes the unfill overlay in a random
//   colour of the controller's TargetColors every 0.15 s until stopShine(); reset() clears
//   the hint lock, the shine and the cover.
// Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/time/Routine.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "puzzles/flow_onestroke/flow/rules/FlowGraph.h"

class FlowGameController;

namespace flow {

class VertexUI : public engine::Component,
                 public engine::ui::IPointerEnterHandler,
                 public engine::ui::IPointerUpHandler,
                 public engine::ui::IPointerDownHandler {
 public:
  engine::Ref<engine::ui::Image> Cover;
  engine::Ref<engine::ui::Image> colorPair;
  engine::Ref<engine::ui::Image> unfill;
  engine::Ref<engine::GameObject> anchorGo;  // "anchor" in templates (the name anchor is taken by Component)
  Graph::Vertex* vertex = nullptr;
  engine::Color color = engine::Color::White();
  engine::Ref<FlowGameController> controller;
  bool isHint = false;
  bool isShine = false;

  void OnPointerEnter(engine::ui::PointerEventData& e) override;
  void OnPointerUp(engine::ui::PointerEventData& e) override;
  void OnPointerDown(engine::ui::PointerEventData& e) override;

  void setColor(engine::Color c, bool force = false);
  void setCoverVisibility(bool visible);
  bool coverShown() const;
  void setDotVisibility(bool visible);
  void shine();
  void stopShine();
  void reset();
  // World position of the anchor (the cell's centre when there is no anchor).
  engine::Vec3 anchorPosition() const;

  static void Describe(engine::TypeBuilder<VertexUI>& t);

 protected:
  void Awake() override;
  void Start() override;

 private:
  engine::Routine shineRoutine();
};

}  // namespace flow
