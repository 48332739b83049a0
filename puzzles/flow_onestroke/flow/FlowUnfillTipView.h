// FlowUnfillTipView: the notice that every cell must be filled, shown when all pairs of a
// flow board are joined but cells are left. Show() pushes it while the preference
// "flow_show_tip" is 1 (also when absent); the close button pops it, the never-again button
// pops it and stores 0. Main thread only.
#pragma once

#include "engine/scene/Registry.h"
#include "engine/ui/Selectable.h"
#include "framework/ui/BaseContext.h"
#include "framework/ui/BaseView.h"
#include "framework/ui/UIType.h"

class FlowUnfillTipContext : public Orvo::BaseContext {
 public:
  FlowUnfillTipContext() : Orvo::BaseContext(Orvo::UIType::FlowUnfillTipView) {}
};

class FlowUnfillTipView : public Orvo::BaseView {
 public:
  static constexpr const char* kShowTipKey = "flow_show_tip";

  engine::Ref<engine::ui::Button> btnClose;
  engine::Ref<engine::ui::Button> btnNoPrompt;

  static void Show();
  void OnEnter(Orvo::ContextPtr context) override;
  void OnClose();
  void OnNoPrompt();

  static void Describe(engine::TypeBuilder<FlowUnfillTipView>& t) {
    t.Field("btnClose", &FlowUnfillTipView::btnClose).Field("btnNoPrompt", &FlowUnfillTipView::btnNoPrompt);
  }

 protected:
  void Awake() override;
};
