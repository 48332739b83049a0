/*
 * Puts the notice on the UI stack only while the stored preference allows it, and takes it off
 * again from either button. Show() reads the preference on each call, so a choice not to be
 * prompted takes effect the next time.
 */
#include "puzzles/flow_onestroke/flow/FlowUnfillTipView.h"

#include <memory>

#include "data/prefs/OPrefs.h"
#include "framework/ui/ContextManager.h"

void FlowUnfillTipView::Show() {
  if (OPrefs::GetValue<int>(kShowTipKey, 1) != 1) return;
  Orvo::ContextManager::Instance()->Push(std::make_shared<FlowUnfillTipContext>());
}

void FlowUnfillTipView::Awake() {
  if (btnClose) btnClose->onClick.AddListener([this] { OnClose(); });
  if (btnNoPrompt) btnNoPrompt->onClick.AddListener([this] { OnNoPrompt(); });
}

void FlowUnfillTipView::OnEnter(Orvo::ContextPtr context) {
  Orvo::BaseView::OnEnter(context);
  SetActive(true);
}

void FlowUnfillTipView::OnClose() { UIPopSelf(Orvo::UIType::FlowUnfillTipView); }

void FlowUnfillTipView::OnNoPrompt() {
  UIPopSelf(Orvo::UIType::FlowUnfillTipView);
  OPrefs::SetValue<int>(kShowTipKey, 0);
}
