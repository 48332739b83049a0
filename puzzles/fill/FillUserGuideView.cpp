/*
 * Runs the intro dialog that explains crossings and portals, one page each. The saved seen flags
 * drive it: getGuideIndex reads them to pick the next page, and setPageIndicator writes them when
 * a page becomes current. Opening, swiping and the close button therefore all advance the same
 * state, and the dialog closes once no needed page is unseen.
 */
#include "puzzles/fill/FillUserGuideView.h"

#include <memory>

#include "data/prefs/OPrefs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "framework/LogUtil.h"
#include "framework/ui/ContextManager.h"

namespace {

constexpr const char* kPlayState = "play";

// The page animations' "play" flag: a looping state "play" that runs while the flag is set.
void SetPlayFlag(engine::Animator* anim, bool on) {
  if (!anim) return;
  if (on) {
    // Starts from time 0, so a page that is shown again replays its animation from the beginning.
    if (anim->HasState(kPlayState, -1)) anim->Play(kPlayState, -1, 0);
  } else {
    anim->Stop(-1);
  }
}

// A text that does not parse as a colour falls back to white.
engine::Color HtmlColor(const char* text) { return engine::Color::FromHex(text).value_or(engine::Color::White()); }

}  // namespace

int FillUserGuideView::getGuideIndex(bool fillCross, bool fillHole) {
  // The flags are read anew on every call, so the answer moves on as pages are seen. For a board
  // with both kinds and nothing seen it is 0, then 1 after the crossing page, then -1 after the
  // portal page.
  const bool crossSeen = OPrefs::GetValue<bool>(KEY_GUIDE_SHOWN_FILL_CROSS);
  const bool holeSeen = OPrefs::GetValue<bool>(KEY_GUIDE_SHOWN_FILL_HOLE);
  if (fillCross && !crossSeen) return 0;
  if (fillHole && !holeSeen) return 1;
  return -1;
}

void FillUserGuideView::showGuide(bool fillCross, bool fillHole) {
  if (getGuideIndex(fillCross, fillHole) < 0) return;
  Orvo::ContextManager::Instance()->Push(std::make_shared<FillUserGuideContext>(fillCross, fillHole));
}

void FillUserGuideView::OnAwake() {
  if (btnClose) btnClose->onClick.AddListener([this] { onCloseClicked(); });
}

void FillUserGuideView::OnEnter(Orvo::ContextPtr context) {
  SetActive(true);
  // The cast gives null for a context of another type; InitUi and onCloseClicked then act as if
  // the board had neither kind.
  fillUserGuideContext = std::dynamic_pointer_cast<FillUserGuideContext>(context);
  Orvo::AnimateView::OnEnter(context);
  if (pageView) pageView->OnPageChanged = [this](int pageIndex) { OnPageChanged(pageIndex); };
  InitUi();
}

void FillUserGuideView::InitUi() {
  const bool cross = fillUserGuideContext && fillUserGuideContext->fillCross;
  const bool hole = fillUserGuideContext && fillUserGuideContext->fillHole;
  // The page has to be picked before setPageIndicator runs, since that marks it as seen and would
  // change the answer.
  int index = getGuideIndex(cross, hole);
  if (index >= 0) {
    if (pageView) pageView->pageTo(index);
  } else {
    index = 0;
  }
  // Called directly so that the dots, the seen flag and the animation are set for the first page
  // even when the pager does not report a change.
  setPageIndicator(index);
}

void FillUserGuideView::setPageIndicator(int pageIndex) {
  if (pageIndex >= 0 && pageIndex < static_cast<int>(pageIndexIndicators.size())) {
    for (auto& dot : pageIndexIndicators)
      if (dot) dot->color = HtmlColor(COLOR_UNSELECTED);
    if (auto& dot = pageIndexIndicators[static_cast<size_t>(pageIndex)]) dot->color = HtmlColor(COLOR_SELECTED);
  }
  // The flags depend on the page number alone, so a page counts as seen even if the template has
  // no dot for it.
  if (pageIndex == 1) OPrefs::SetValue(KEY_GUIDE_SHOWN_FILL_HOLE, true);
  if (pageIndex == 0) OPrefs::SetValue(KEY_GUIDE_SHOWN_FILL_CROSS, true);
  startGuideAnimFor(pageIndex);
}

void FillUserGuideView::startGuideAnimFor(int pageIndex) {
  if (pageIndex < 0 || pageIndex >= static_cast<int>(guideAnims.size())) return;
  // All animations are stopped first, so at most the current page's one runs. An index out of
  // range returns earlier and leaves them as they were.
  for (auto& anim : guideAnims) SetPlayFlag(anim.get(), false);
  SetPlayFlag(guideAnims[static_cast<size_t>(pageIndex)].get(), true);
}

bool FillUserGuideView::IsGuideAnimPlaying(int pageIndex) const {
  if (pageIndex < 0 || pageIndex >= static_cast<int>(guideAnims.size())) return false;
  engine::Animator* anim = guideAnims[static_cast<size_t>(pageIndex)].get();
  return anim && anim->IsInState(kPlayState, 0);
}

void FillUserGuideView::OnPageChanged(int pageIndex) {
  LogUtil::LogError("OnPageChanged : " + std::to_string(pageIndex));
  setPageIndicator(pageIndex);
}

void FillUserGuideView::onCloseClicked() {
  const bool cross = fillUserGuideContext && fillUserGuideContext->fillCross;
  const bool hole = fillUserGuideContext && fillUserGuideContext->fillHole;
  // With both pages needed, page 0 is already seen when the dialog is open, so the first click
  // gives 1 and scrolls there. That page change marks page 1, and the next click gives -1 and pops
  // the dialog.
  const int index = getGuideIndex(cross, hole);
  LogUtil::LogError("index " + std::to_string(index));
  if (index == -1) {
    UIPopSelf(Orvo::UIType::FillUserGuideView);
  } else if (pageView) {
    pageView->smoothPageTo(index);
  }
}

void FillUserGuideView::OnEnterAnimateEnd(Orvo::ContextPtr) { LogUtil::LogError("OnEnterAnimateEnd"); }

void FillUserGuideView::OnExit(Orvo::ContextPtr context) {
  Orvo::AnimateView::OnExit(context);
  // The callback captures `this`, so it is removed before the view's object is destroyed.
  if (pageView) pageView->OnPageChanged = nullptr;
  engine::GameObject::Destroy(gameObject());
}

void FillUserGuideView::Describe(engine::TypeBuilder<FillUserGuideView>& t) {
  Orvo::AnimateView::Describe(t);
  t.Field("pageIndexIndicators", &FillUserGuideView::pageIndexIndicators)
      .Field("pageView", &FillUserGuideView::pageView)
      .Field("guideAnims", &FillUserGuideView::guideAnims)
      .Field("btnClose", &FillUserGuideView::btnClose);
}
