// The editor's endpoint palette and drag placement.
//
// Contract:
// - PipeOptions: the colour toggles under `toggleGroup` (a toggle's colour is the first
//   decimal digit of its object's name, an EColor number) and the palette items (ViewPipeNode
//   objects under the palette). SetOptionPipeColor runs at start and on every toggle change:
//   it stores the selection (SelectedEColor, SelectedColor), paints every item in it and, for
//   Green, Purple, Orange and White, shows destinations only (sources are primary colours).
// - IDragPipes, on a palette item: a drag carries a new endpoint piece of the item's kind in
//   the selected colour under the pointer; on a placed endpoint (CloneObject): a drag lifts it
//   off the board (its record is found by cell and kind) and carries it. Released over a
//   cell the endpoint is placed there in the selected colour ("拖入："); released elsewhere the
//   carried piece is deleted ("脱离编辑区"). The palette item never moves. No drag starts
//   while Left Control is held, and placed endpoints then let pointer rays through to their
//   cells.
// - UINodeOptions: a small panel that hides itself when made; Instance is the last one made.
// Main thread, editor scene only.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "puzzles/pipes/PipeViews.h"

namespace Plumber {

class ViewPipeNode : public engine::Component {
 public:
  std::vector<EDirection> Directions;
  EPipeType ePipeType = EPipeType::First;
  bool IsEndPoint() const { return ePipeType == EPipeType::First || ePipeType == EPipeType::Last; }
  static void Describe(engine::TypeBuilder<ViewPipeNode>& t);
};

class PipeOptions : public engine::Component {
 public:
  engine::Ref<engine::ui::ToggleGroup> toggleGroup;
  std::vector<engine::Ref<PipeColor>> listPipeColor;  // collected from the items at start
  static inline EColor SelectedEColor = EColor::Blue;
  static engine::Color SelectedColor() { return ToEngine(PipeColors::GetColor(SelectedEColor)); }

  void SetOptionPipeColor();
  void OnToggleValueChanged(bool) { SetOptionPipeColor(); }
  engine::ui::Toggle* GetActiveToggle() const;
  static void Describe(engine::TypeBuilder<PipeOptions>& t);

 protected:
  void Start() override;
};

class IDragPipes : public engine::Component,
                   public engine::ui::IBeginDragHandler,
                   public engine::ui::IDragHandler,
                   public engine::ui::IEndDragHandler {
 public:
  static bool IsDragEndPipe() { return static_cast<bool>(LastDragObj); }
  static inline engine::Ref<engine::GameObject> LastDragObj;
  static inline engine::Ref<engine::GameObject> selectedObject;
  bool IsClone() const { return gameObject()->GetComponent<CloneObject>() != nullptr; }

  void OnBeginDrag(engine::ui::PointerEventData& e) override;
  void OnDrag(engine::ui::PointerEventData& e) override;
  void OnEndDrag(engine::ui::PointerEventData& e) override;
  // Lets pointer rays through a placed endpoint (Left Control held) or not.
  void PassRays(bool through);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  static void Follow(engine::Vec2 screen);
  static void EndDrag();
  static inline EPipeType carriedKind_ = EPipeType::First;
  static inline engine::Ref<engine::GameObject> sourceObject_;
};

class UINodeOptions : public engine::Component {
 public:
  static inline engine::Ref<UINodeOptions> Instance;
  void Show(bool value) { gameObject()->SetActive(value); }
  void OnBtnClose() { Show(false); }

 protected:
  void Awake() override {
    Instance = this;
    Show(false);
  }
};

}  // namespace Plumber
