// The view stack: which screens and dialogs are open, in which order.
//
// Contract:
// - Push(ctx): a ShopContext (or a class derived from it) is ignored (IgnoredContext,
//   installed from game/, tells it). When the top context
//   is of exactly the class of ctx, the top view is entered again with the top's own context
//   and ctx is dropped. Otherwise the top view is paused, ctx is stacked and its view
//   entered; the banner is hidden for a Dialog view type, shown for a Normal one and left
//   for an Overlay one. The layers are refreshed after either kind of push.
// - Pop(type, needResume): the lowest context of that type (anywhere in the stack) is
//   removed, remembered as popPreContext and its view exited. Then, while the stack is not
//   empty, the top view is resumed (when needResume), the top type's cut-out style is
//   announced (UI_UPDATE_CUTOUT; after the top view's exitAnimationLength on a game-time
//   timer when it is an AnimateView, else at once) and the layers are refreshed; the banner
//   is shown when the top type is Normal. A type not on the stack still resumes the top.
// - PopAll(ignores) pops every context by its type from the top down, except the types in
//   `ignores`.
// - refreshLayer(): the top view's root object goes to "ForwardUI"; the root objects below
//   go to "OutUI" when the top type is Normal (a full-screen view hides them from the UI
//   camera), else to "ForwardUI". Descendants keep their layers.
// - Every lifecycle call fetches the type's live view (UIManager::GetSingleUI; with refresh
//   only for OnEnter), sets its mContext and calls it. A view that cannot be had (template
//   missing, no BaseView on it) is logged and its lifecycle calls are skipped; the stack
//   itself still changes as described.
// - Pushes and pops made inside a lifecycle call run nested. Main thread only.
// - Held pushes: while a PushHold holds (from its making to EndHolding, or to its end), Push
//   keeps the contexts it is given in that hold, in order, off the stack (pops and look-ups do
//   not see them); when the hold ends they are pushed as above, in that order (into the hold
//   around it when that one still holds). A hold ended by an exception drops them (logged).
//   Holds nest and end in the reverse order of their making.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/time/Timers.h"
#include "framework/Singleton.h"
#include "framework/ui/BaseContext.h"

namespace Orvo {

class BaseView;

class ContextManager : public Singleton<ContextManager> {
 public:
  std::vector<ContextPtr> _contextStack;
  int FORWARD_UI_LAYER = 0;
  int OUTUI = 0;
  ContextPtr popPreContext;
  engine::TimerHandle _timer;

  void Push(ContextPtr nextContext);
  void Pop(UIType* uIType, bool needResume = true);
  void PopAll(const std::vector<UIType*>* ignores = nullptr);
  void PopAll(const std::vector<UIType*>& ignores) { PopAll(&ignores); }
  // Holds pushes (see the contract).
  class PushHold {
   public:
    PushHold();
    ~PushHold() noexcept(false);  // a held view that fails to open fails here, as at once
    PushHold(const PushHold&) = delete;
    PushHold& operator=(const PushHold&) = delete;
    // Later pushes go on as usual; what is held waits for the end of the hold.
    void EndHolding();

   private:
    friend class ContextManager;
    std::vector<ContextPtr> held_;
    PushHold* outer_ = nullptr;
    bool holding_ = true;
    int exceptions_ = 0;
  };

  ContextPtr PeekOrNull() const { return _contextStack.empty() ? nullptr : _contextStack.back(); }
  int GetCount() const { return static_cast<int>(_contextStack.size()); }
  ContextPtr GetPopPreContext() const { return popPreContext; }
  // True when the top context is a T (T itself or a class derived from it).
  template <class T>
  bool IsTargetContext() const {
    return !_contextStack.empty() && dynamic_cast<const T*>(_contextStack.back().get()) != nullptr;
  }
  // True when the top context is of exactly the class of `context`.
  bool IsTargetContext(const BaseContext* context) const;
  ContextPtr GetUIType(UIType* uIType) const;
  void refreshLayer();

  // Hooks installed from game/: the ad banner's visibility, and which contexts Push drops
  // (the shop's). Not installed: no banner, nothing dropped.
  static inline std::function<void(bool visible)> BannerVisibility;
  static inline std::function<bool(const BaseContext& context)> IgnoredContext;

 private:
  friend class Singleton<ContextManager>;
  ContextManager();
  // The live view of the context's type with mContext set; null (logged) when unavailable.
  BaseView* ViewFor(const ContextPtr& context, bool refresh);
  static void SetBanner(bool visible);

  PushHold* _holder = nullptr;  // the innermost hold still holding
};

}  // namespace Orvo
