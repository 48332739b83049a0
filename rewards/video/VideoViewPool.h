// VideoViewPool: the scene component that holds the one watch-a-video panel of the home
// screen (the earn-coins button shows it).
//
// Contract:
// - One live pool: a pool made while another is alive destroys itself at once and leaves
//   the first one's panel in use. Otherwise it becomes This, makes `view` from the
//   template at `path` ("View/Common/VideoView") and hides it. The panel lives as long as
//   the pool (its scene); destroying the pool destroys the panel.
// - ShowVideoView() shows `view` and, when a scene object "CanvasRoot" exists, makes it that
//   object's child (last sibling, drawn on top); nothing without a pool. HideVideoView()
//   hides it.
// - The panel's VideoView pays nothing: its video button only tells that no video is ready
//   (so no video can pay under this panel and another screen's source at once).
// VideoViewPool is registered as "VideoViewPool". Main thread only.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"

class VideoViewPool : public engine::Component {
 public:
  static inline engine::Ref<VideoViewPool> This;
  std::string path = "View/Common/VideoView";
  engine::Ref<engine::GameObject> view;

  static void ShowVideoView();
  static void HideVideoView();
  // The live pool's panel (null without a pool).
  static engine::GameObject* Current() { return This ? This->view.get() : nullptr; }

  static void Describe(engine::TypeBuilder<VideoViewPool>& t) { t.Field("path", &VideoViewPool::path); }

 protected:
  void Awake() override;
  void OnDestroy() override;
};
