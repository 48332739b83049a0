/*
 * Drives the paged intro dialog of the one-stroke puzzle. The pushed context carries four feature
 * flags, OPrefs remembers which pages were seen, and getGuideIndex combines both into the next due
 * page. Entering and closing ask for that page and move the page view, while setPageIndicator
 * recolours the dots, writes the seen flag and starts the page's animation. Because the flag is
 * written as the page is shown, the next close click finds a later page, or none and pops the
 * dialog.
 */
#include "puzzles/flow_onestroke/onestroke/OnestrokeUserGuideView.h"

#include "data/prefs/OPrefs.h"
#include "engine/core/GameObject.h"
#include "framework/LogUtil.h"
#include "framework/ui/ContextManager.h"

namespace {

constexpr const char* kPlayState = "play";

void SetPlayFlag(engine::Animator* anim, bool on) {
  if (!anim) return;
  if (on) {
    if (anim->HasState(kPlayState, -1)) anim->Play(kPlayState, -1, 0);
  } else {
    anim->Stop(-1);
  }
}

const char* Flag(bool b) { return b ? "True" : "False"; }

}  // namespace

// A string that FromHex cannot parse gives white instead of an error.
engine::Color OnestrokeUserGuideView::parseColorStr(const std::string& hexColor) {
  return engine::Color::FromHex(hexColor).value_or(engine::Color::White());
}

// Arguments come in the order more, hole, direction, trigger, but pages rank direction and trigger
// before hole; four plain bools let a swapped call compile. With direction and hole set and
// nothing seen, the result is 1, then 3 once page 1 is marked, then -1.
int OnestrokeUserGuideView::getGuideIndex(bool more, bool hole, bool direction, bool trigger) {
  LogUtil::LogError(std::string("hasMoreThanOneLine: ") + Flag(more) + " hasWormHole: " + Flag(hole) +
                    " hasDirectionLine: " + Flag(direction) + " hasTriggerHole: " + Flag(trigger));
  if (more && !OPrefs::GetValue<bool>(KEY_GUIDE_SHOWN_MORETHANONELINE)) return 0;
  if (direction && !OPrefs::GetValue<bool>(KEY_GUIDE_SHOWN_DIRECTION)) return 1;
  if (trigger && !OPrefs::GetValue<bool>(KEY_GUIDE_SHOWN_TRIGGERHOLE)) return 2;
  if (hole && !OPrefs::GetValue<bool>(KEY_GUIDE_SHOWN_WORMHOLE)) return 3;
  return -1;
}

void OnestrokeUserGuideView::showGuide(bool more, bool hole, bool direction, bool trigger) {
  if (getGuideIndex(more, hole, direction, trigger) < 0 || !Orvo::ContextManager::HasInstance()) return;
  Orvo::ContextManager::Instance()->Push(std::make_shared<OnestrokeUserGuideContext>(more, hole, direction, trigger));
}

int OnestrokeUserGuideView::dueIndex() const {
  const auto* c = onestrokeUserGuideContext.get();
  if (!c) return -1;
  return getGuideIndex(c->hasMoreThanOneLine, c->hasWormHole, c->hasDirectionLine, c->hasTriggerHole);
}

void OnestrokeUserGuideView::OnAwake() {
  if (btnClose) btnClose->onClick.AddListener([this] { onCloseClicked(); });
}

void OnestrokeUserGuideView::OnEnter(Orvo::ContextPtr context) {
  SetActive(true);
  // A context of another type casts to null; dueIndex then gives -1, so InitUi falls back to page
  // 0 and marks nothing. InitUi reads this field, so it has to be set first.
  onestrokeUserGuideContext = std::dynamic_pointer_cast<OnestrokeUserGuideContext>(context);
  Orvo::AnimateView::OnEnter(context);
  if (pageView) pageView->OnPageChanged = [this](int pageIndex) { OnPageChanged(pageIndex); };
  InitUi();
}

void OnestrokeUserGuideView::InitUi() {
  const int p = dueIndex();
  if (p >= 0) {
    if (pageView) pageView->pageTo(p);
    // Called directly so that dots, flag and animation are set even if pageTo reports no page
    // change.
    setPageIndicator(p);
  } else {
    setPageIndicator(0);
  }
}

void OnestrokeUserGuideView::OnPageChanged(int pageIndex) {
  LogUtil::LogError("OnPageChanged : " + std::to_string(pageIndex));
  setPageIndicator(pageIndex);
}

void OnestrokeUserGuideView::setPageIndicator(int pageIndex) {
  if (pageIndex >= 0 && pageIndex < static_cast<int>(pageIndexIndicators.size())) {
    for (auto& dot : pageIndexIndicators)
      if (dot) dot->color = parseColorStr(COLOR_UNSELECTED);
    if (auto& dot = pageIndexIndicators[static_cast<size_t>(pageIndex)]) dot->color = parseColorStr(COLOR_SELECTED);
  }
  const auto* c = onestrokeUserGuideContext.get();
  if (c) {
    // These page numbers must match the results of getGuideIndex; with a mismatch a shown page
    // would stay due and the close button would keep returning to it.
    if (pageIndex == 0 && c->hasMoreThanOneLine) OPrefs::SetValue(KEY_GUIDE_SHOWN_MORETHANONELINE, true);
    if (pageIndex == 1 && c->hasDirectionLine) OPrefs::SetValue(KEY_GUIDE_SHOWN_DIRECTION, true);
    if (pageIndex == 2 && c->hasTriggerHole) OPrefs::SetValue(KEY_GUIDE_SHOWN_TRIGGERHOLE, true);
    if (pageIndex == 3 && c->hasWormHole) OPrefs::SetValue(KEY_GUIDE_SHOWN_WORMHOLE, true);
  }
  startGuideAnimFor(pageIndex);
}

void OnestrokeUserGuideView::startGuideAnimFor(int pageIndex) {
  if (pageIndex < 0 || pageIndex >= static_cast<int>(guideAnims.size())) return;
  for (auto& anim : guideAnims) SetPlayFlag(anim.get(), false);
  SetPlayFlag(guideAnims[static_cast<size_t>(pageIndex)].get(), true);
}

void OnestrokeUserGuideView::onCloseClicked() {
  const int p = dueIndex();
  LogUtil::LogError("index " + std::to_string(p));
  if (p < 0)
    UIPopSelf(Orvo::UIType::OnestrokeUserGuideView);
  else if (pageView)
    pageView->smoothPageTo(p);
}

void OnestrokeUserGuideView::OnEnterAnimateEnd(Orvo::ContextPtr) { LogUtil::LogError("OnEnterAnimateEnd"); }

void OnestrokeUserGuideView::OnExit(Orvo::ContextPtr context) {
  Orvo::AnimateView::OnExit(context);
  // The callback holds a raw this, so it is dropped before the object is destroyed.
  if (pageView) pageView->OnPageChanged = nullptr;
  engine::GameObject::Destroy(gameObject());
}

void OnestrokeUserGuideView::Describe(engine::TypeBuilder<OnestrokeUserGuideView>& t) {
  Orvo::AnimateView::Describe(t);
  t.Field("pageIndexIndicators", &OnestrokeUserGuideView::pageIndexIndicators)
      .Field("pageView", &OnestrokeUserGuideView::pageView)
      .Field("guideAnims", &OnestrokeUserGuideView::guideAnims)
      .Field("btnClose", &OnestrokeUserGuideView::btnClose);
}
