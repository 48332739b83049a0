/*
 * Shows the view on entry, sends both buttons to the same pop, and hides the object once the exit
 * animation has ended.
 */
#include "rewards/common/ClosableView.h"

void ClosableView::OnAwake() {
  if (btnClose) btnClose->onClick.AddListener([this] { Close(); });
  if (btnOk) btnOk->onClick.AddListener([this] { Close(); });
}

void ClosableView::OnEnter(Orvo::ContextPtr context) {
  SetActive(true);
  Orvo::AnimateView::OnEnter(context);
}

void ClosableView::OnExitAnimateEnd(Orvo::ContextPtr) { SetActive(false); }

void ClosableView::Close() {
  if (mContext && mContext->ViewType) UIPopSelf(mContext->ViewType);
}
