// The base of every view component (the component on a view's root object).
//
// Contract: the view stack sets mContext and then calls OnEnter, OnPause, OnResume or
// OnExit with the context (all empty here; screens override them). UIPopSelf(type)
// deactivates the view's object and then pops `type` from the stack with resume;
// UIPopSelf() pops the view type of mContext with resume without deactivating (nothing
// when there is no context). Instantiate(template) copies a template object under the
// template's own parent (or under `parent`), sets the copy's local position to zero,
// remembers it in mCaches and returns it; the template is left as it was. ClearCaches
// destroys every remembered copy still alive and empties the list.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "framework/ui/BaseContext.h"

namespace Orvo {

class BaseView : public engine::Component {
 public:
  std::vector<engine::Ref<engine::GameObject>> mCaches;
  ContextPtr mContext;

  virtual void OnEnter(ContextPtr context) {}
  virtual void OnExit(ContextPtr context) {}
  virtual void OnPause(ContextPtr context) {}
  virtual void OnResume(ContextPtr context) {}
  virtual void UIPopSelf(UIType* uIType);
  virtual void UIPopSelf();

  // Activates or deactivates the view's object, only when its own active flag differs.
  void SetActive(bool active);
  void SetContext(ContextPtr context) { mContext = std::move(context); }
  void DestroySelf();
  engine::GameObject* Instantiate(engine::GameObject* templateObject);
  engine::GameObject* Instantiate(engine::GameObject* templateObject, engine::GameObject* parent);
  void ClearCaches();
  void InitPlayerInfoUI() {}

  template <class C>
  static void Describe(engine::TypeBuilder<C>&) {}
};

}  // namespace Orvo
