/*
 * Fills the badge text and wires both buttons to the same Close on entry, and unwires them on
 * exit. Close only requests the pop; hiding the object is left to the end of the exit animation.
 */
#include "shell/game/CompleteBadgeView.h"

#include "framework/text/LangProxy.h"

void CompleteBadgeView::Describe(engine::TypeBuilder<CompleteBadgeView>& t) {
  Orvo::AnimateView::Describe(t);
  t.Field("txtContext", &CompleteBadgeView::txtContext)
      .Field("btnClose", &CompleteBadgeView::btnClose)
      .Field("btnComplete", &CompleteBadgeView::btnComplete);
}

void CompleteBadgeView::OnEnter(Orvo::ContextPtr context) {
  SetActive(true);
  Orvo::AnimateView::OnEnter(context);
  // Drops listeners left from an earlier entry, so entering twice without an exit does not close
  // twice per tap.
  Detach();
  if (btnClose) closeId_ = btnClose->onClick.AddListener([this] { Close(); });
  if (btnComplete) completeId_ = btnComplete->onClick.AddListener([this] { Close(); });
  // A context of another type casts to null, which leaves the name empty.
  mBadgeContext = std::dynamic_pointer_cast<CompleteBadgeContext>(context);
  const std::string name = mBadgeContext ? mBadgeContext->levelName : std::string();
  if (txtContext) {
    LangProxy* lang = LangProxy::GetSingleton();
    txtContext->text = lang ? lang->getText("LB_COMPLETE_BADGE_TEXT", LangProxy::Replaces{{"levelName", name}}) : name;
  }
}

void CompleteBadgeView::Detach() {
  if (btnClose && closeId_) btnClose->onClick.RemoveListener(closeId_);
  if (btnComplete && completeId_) btnComplete->onClick.RemoveListener(completeId_);
  // Zero means no listener, so a repeated Detach does nothing.
  closeId_ = completeId_ = 0;
}

void CompleteBadgeView::OnExit(Orvo::ContextPtr context) {
  Detach();
  Orvo::AnimateView::OnExit(context);
}

void CompleteBadgeView::OnExitAnimateEnd(Orvo::ContextPtr) { SetActive(false); }

void CompleteBadgeView::Close() { UIPopSelf(Orvo::UIType::CompleteBadgeView); }
