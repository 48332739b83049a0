/*
 * Lets a view close itself through the context stack and copy template objects for its lists.
 * Copies are remembered in mCaches, so a screen can refill a list by calling ClearCaches and
 * instantiating again.
 */
#include "framework/ui/BaseView.h"

#include "engine/scene/Template.h"
#include "framework/LogUtil.h"
#include "framework/ui/ContextManager.h"

namespace Orvo {

void BaseView::UIPopSelf(UIType* uIType) {
  // Hidden before the pop, so OnExit runs on an object that is already inactive.
  SetActive(false);
  ContextManager::Instance()->Pop(uIType, true);
}

void BaseView::UIPopSelf() {
  if (mContext) ContextManager::Instance()->Pop(mContext->ViewType, true);
}

void BaseView::SetActive(bool active) {
  if (gameObject()->activeSelf() != active) gameObject()->SetActive(active);
}

void BaseView::DestroySelf() { engine::GameObject::Destroy(gameObject()); }

engine::GameObject* BaseView::Instantiate(engine::GameObject* templateObject) {
  // A null template is passed on, so the other overload reports it.
  return Instantiate(templateObject, templateObject ? templateObject->parent() : nullptr);
}

engine::GameObject* BaseView::Instantiate(engine::GameObject* templateObject, engine::GameObject* parent) {
  if (!templateObject) {
    LogUtil::LogError("BaseView.Instantiate: no template", this);
    return nullptr;
  }
  engine::GameObject* copy = engine::Template::Clone(templateObject, parent, false);
  if (!copy) return nullptr;
  copy->transform().SetLocalPosition({0, 0, 0});
  mCaches.emplace_back(copy);
  return copy;
}

void BaseView::ClearCaches() {
  // A reference tests false once its object is gone, so copies destroyed elsewhere are skipped.
  for (auto& c : mCaches)
    if (c) engine::GameObject::Destroy(c.get());
  mCaches.clear();
}

}  // namespace Orvo
