/*
 * Keeps one hidden panel and shows or hides it on request. Awake makes the panel and records the
 * owner in This, which the show and hide calls go through; before that they do nothing.
 */
#include "rewards/video/VideoViewPool.h"

#include "engine/core/Engine.h"
#include "engine/scene/Template.h"
#include "framework/LogUtil.h"

void VideoViewPool::Awake() {
  // The first instance keeps the role; a later one destroys itself before making a panel.
  if (This && This.get() != this) {
    engine::GameObject::Destroy(this);
    return;
  }
  This = engine::Ref<VideoViewPool>(this);
  engine::InstantiateOptions options;
  options.active = false;
  options.scene = gameObject()->scene();
  view = engine::Ref<engine::GameObject>(engine::Template::Instantiate(path, nullptr, options));
  if (!view) {
    LogUtil::LogError("VideoViewPool: cannot make " + path);
    return;
  }
  view->SetActive(false);
}

void VideoViewPool::OnDestroy() {
  // A rejected duplicate must not tear down the owner's panel.
  if (This.get() != this) return;
  if (view) engine::GameObject::Destroy(view.get());
  view = {};
  This = {};
}

void VideoViewPool::ShowVideoView() {
  if (!This || !This->view) return;
  engine::GameObject* panel = This->view.get();
  panel->SetActive(true);
  engine::Engine* e = engine::Engine::Current();
  if (engine::GameObject* canvas = e ? e->FindObject("CanvasRoot") : nullptr) {
    if (panel->parent() != canvas) panel->SetParent(canvas, false);
    // Done on each show, since siblings added since then would draw over the panel.
    panel->SetAsLastSibling();
  }
}

void VideoViewPool::HideVideoView() {
  if (This && This->view) This->view->SetActive(false);
}
