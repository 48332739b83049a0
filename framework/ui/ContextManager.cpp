/*
 * Keeps the stack of open contexts, the last entry being the top, and drives the lifecycle of
 * their views. Push pauses the old top and enters the new one; Pop exits the removed view and then
 * resumes the view now on top. Views are looked up by type through UIManager at each step, and
 * both paths end by reassigning render layers from the top's camera type. While a PushHold is
 * active, pushes are queued in it and replayed when it is destroyed.
 */
#include "framework/ui/ContextManager.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <typeinfo>

#include "engine/core/Layers.h"
#include "framework/LogUtil.h"
#include "framework/events/UIEvent.h"
#include "framework/ui/AnimateView.h"
#include "framework/ui/UIManager.h"

namespace Orvo {

ContextManager::ContextManager()
    : FORWARD_UI_LAYER(UIManager::LAYER_FORWARD_UI_INDEX()), OUTUI(engine::Layers::Define("OutUI")) {}

BaseView* ContextManager::ViewFor(const ContextPtr& context, bool refresh) {
  if (!context || !context->ViewType) return nullptr;
  engine::GameObject* go = UIManager::Instance()->GetSingleUI(context->ViewType, refresh);
  if (!go) {
    LogUtil::LogError("ContextManager: no view for " + context->ViewType->ToString());
    return nullptr;
  }
  BaseView* view = go->GetComponent<BaseView>();
  if (!view) {
    LogUtil::LogError("ContextManager: " + context->ViewType->Name + " has no view component");
    return nullptr;
  }
  // Set before any lifecycle call, so the view's mContext already matches the context that the
  // call passes.
  view->SetContext(context);
  return view;
}

void ContextManager::SetBanner(bool visible) {
  if (BannerVisibility) BannerVisibility(visible);
}

void ContextManager::Push(ContextPtr nextContext) {
  if (!nextContext || !nextContext->ViewType) {
    LogUtil::LogError("ContextManager.Push: no context or view type");
    return;
  }
  // Asked before the hold, so an ignored context is not queued. A queued one is asked again when
  // it is replayed.
  if (IgnoredContext && IgnoredContext(*nextContext)) return;
  if (_holder) {
    _holder->held_.push_back(std::move(nextContext));
    return;
  }

  if (!_contextStack.empty()) {
    ContextPtr top = _contextStack.back();
    // With a context of the same class on top, the stack does not grow: the view is entered again
    // with the context already there, and the new one is discarded.
    if (typeid(*top) == typeid(*nextContext)) {
      if (BaseView* v = ViewFor(top, true)) v->OnEnter(top);
      refreshLayer();
      return;
    }
    if (BaseView* v = ViewFor(top, false)) v->OnPause(top);
  }

  // Stacked before OnEnter, so a view that pushes or pops while entering works on a stack that
  // contains it.
  _contextStack.push_back(nextContext);
  if (BaseView* v = ViewFor(nextContext, true)) v->OnEnter(nextContext);

  switch (nextContext->ViewType->canvansConfig->cameraType) {
    case CameraType::Dialog: SetBanner(false); break;
    case CameraType::Normal: SetBanner(true); break;
    case CameraType::Overlay: break;
  }
  refreshLayer();
}

// The type may stand anywhere: popping B from A, B, C exits B and resumes C. The search starts at
// the bottom, so of two entries with one type the older goes. The steps after the removal also run
// when nothing matched.
void ContextManager::Pop(UIType* uIType, bool needResume) {
  if (!_contextStack.empty()) {
    auto it = std::find_if(_contextStack.begin(), _contextStack.end(),
                           [uIType](const ContextPtr& c) { return c->ViewType == uIType; });
    if (it != _contextStack.end()) {
      // This copy keeps the context alive after the erase, which invalidates the iterator. Erasing
      // before OnExit means the leaving view sees a stack without itself.
      ContextPtr removed = *it;
      popPreContext = removed;
      _contextStack.erase(it);
      if (BaseView* v = ViewFor(removed, false)) v->OnExit(removed);
    }
  }

  if (!_contextStack.empty()) {
    ContextPtr last = _contextStack.back();
    BaseView* view = nullptr;
    if (needResume) {
      view = ViewFor(last, false);
      if (view) view->OnResume(last);
    } else if (engine::GameObject* go = UIManager::Instance()->GetSingleUI(last->ViewType, false)) {
      view = go->GetComponent<BaseView>();
    }

    const CutoutConfig* cutout = last->ViewType->cutoutConfig.get();
    auto announce = [cutout] {
      stUIEventParams p;
      p.cutoutConfig_param1 = cutout;
      OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_UPDATE_CUTOUT, p);
    };
    if (auto* animated = dynamic_cast<AnimateView*>(view))
      _timer = engine::Timers::After(animated->exitAnimationLength, announce, engine::TimeKind::Game);
    else
      announce();
    refreshLayer();
  }

  // A Dialog or Overlay on top leaves the banner as it was.
  if (!_contextStack.empty() && _contextStack.back()->ViewType->canvansConfig->cameraType == CameraType::Normal)
    SetBanner(true);
}

void ContextManager::PopAll(const std::vector<UIType*>* ignores) {
  // Walks from the top down, because each Pop shrinks the stack. Each one also resumes the next
  // view: for A, B, C, the view of C exits, B resumes and then exits, and so on, while ignored
  // types stay stacked.
  for (int i = static_cast<int>(_contextStack.size()) - 1; i >= 0; --i) {
    // Views may push or pop while they exit; indices past the end are skipped.
    if (i >= static_cast<int>(_contextStack.size())) continue;
    UIType* type = _contextStack[static_cast<size_t>(i)]->ViewType;
    if (ignores && std::find(ignores->begin(), ignores->end(), type) != ignores->end()) continue;
    Pop(type, true);
  }
}

// Holds nest as a chain through outer_, and the innermost one collects the pushes. The exception
// count is stored so that the destructor can tell whether a new exception is ending the scope.
ContextManager::PushHold::PushHold() : exceptions_(std::uncaught_exceptions()) {
  ContextManager* stack = Instance();
  outer_ = stack->_holder;
  stack->_holder = this;
}

void ContextManager::PushHold::EndHolding() {
  if (!holding_) return;
  holding_ = false;
  ContextManager* stack = Instance();
  if (stack->_holder == this) {
    stack->_holder = outer_;
    return;
  }
  // Ended out of order: this hold leaves the chain of holds wherever it stands in it.
  LogUtil::LogError("ContextManager.PushHold: a hold ended before a hold made inside it");
  // If A encloses B and A ends first, B's outer_ still points at A. It is redirected to A's own
  // outer hold, so that ending B does not restore a hold that is gone.
  for (PushHold* h = stack->_holder; h; h = h->outer_)
    if (h->outer_ == this) h->outer_ = outer_;
}

ContextManager::PushHold::~PushHold() noexcept(false) {
  // Must come before the replay, or Push would queue the contexts in this hold again. With an
  // outer hold active, they move into that one instead.
  EndHolding();
  std::vector<ContextPtr> held = std::move(held_);
  // Compared with the stored count, not with zero, so a hold made during unwinding still works: 1
  // at both ends is no failure, 1 then 2 is.
  const bool failed = std::uncaught_exceptions() > exceptions_;
  for (ContextPtr& context : held) {
    if (failed)
      LogUtil::LogError("ContextManager: " + context->ViewType->ToString() + " is not opened: what opened it failed");
    else
      Instance()->Push(std::move(context));
  }
}

// Compares classes, not objects, so a freshly made context matches a top of its class.
bool ContextManager::IsTargetContext(const BaseContext* context) const {
  return context && !_contextStack.empty() && typeid(*_contextStack.back()) == typeid(*context);
}

ContextPtr ContextManager::GetUIType(UIType* uIType) const {
  for (const auto& c : _contextStack)
    if (c->ViewType == uIType) return c;
  return nullptr;
}

void ContextManager::refreshLayer() {
  if (_contextStack.empty()) return;
  UIManager* ui = UIManager::Instance();
  UIType* topType = _contextStack.back()->ViewType;
  engine::GameObject* top = ui->GetSingleUI(topType, false);
  if (top) top->SetLayer(FORWARD_UI_LAYER);
  // The top's type decides for all lower views: a Normal top moves them to OUTUI, while a Dialog
  // or Overlay keeps them on the forward layer beneath it.
  const int below = topType->canvansConfig->cameraType == CameraType::Normal ? OUTUI : FORWARD_UI_LAYER;
  for (int i = static_cast<int>(_contextStack.size()) - 2; i >= 0; --i) {
    engine::GameObject* go = ui->GetSingleUI(_contextStack[static_cast<size_t>(i)]->ViewType, false);
    // A lower context of the top's own type shares its object, which must stay visible.
    if (go && go != top) go->SetLayer(below);
  }
}

}  // namespace Orvo
