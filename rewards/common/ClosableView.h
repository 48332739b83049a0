// ClosableView: the base of the small reward screens that show a title and close again
// (the daily challenge, missions, honours and slot-machine views of this configuration).
//
// Contract: entering activates the view and plays its "OnEnter" state; btnClose and btnOk
// (either may be absent) pop the view's own type with resume; the exit state's end
// deactivates the view. Derived views add their content in OnEnter.
// Main thread only.
#pragma once

#include "engine/ui/Selectable.h"
#include "framework/ui/AnimateView.h"

class ClosableView : public Orvo::AnimateView {
 public:
  engine::Ref<engine::ui::Button> btnClose;
  engine::Ref<engine::ui::Button> btnOk;

  void OnAwake() override;
  void OnEnter(Orvo::ContextPtr context) override;
  void OnExitAnimateEnd(Orvo::ContextPtr context) override;
  // Pops the view type of the current context (nothing without one).
  void Close();

  template <class C>
  static void Describe(engine::TypeBuilder<C>& t) {
    Orvo::AnimateView::Describe(t);
    t.Field("btnClose", static_cast<engine::Ref<engine::ui::Button> C::*>(&ClosableView::btnClose))
        .Field("btnOk", static_cast<engine::Ref<engine::ui::Button> C::*>(&ClosableView::btnOk));
  }
};
