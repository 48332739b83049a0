// VideoViewPool: the one watch-a-video panel of the shell, made once and reused.
//
// Contract:
// - ShowVideoView() activates the pooled panel, making it from kTemplate on first use (or
//   again when the earlier one was destroyed with its scene), and parents it under the
//   scene object "CanvasRoot" when that exists (last sibling, so it draws on top).
//   Returns the panel (null when the template cannot be made).
// - HideVideoView() hides it (nothing when it was never made).
// - VideoViewPanel (on the panel's root): its close button hides the panel. Its watch
//   button carries a VideoADButton (source shop: the free-coins video, paid and counted by
//   that button's rule); while no video is ready the "video is loading" line shows.
// VideoViewPanel is registered as "VideoViewPanel" by game::RegisterRewardViewComponents().
// Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Selectable.h"

class VideoViewPool {
 public:
  static constexpr const char* kTemplate = "View/Home/VideoView";
  static engine::GameObject* ShowVideoView();
  static engine::GameObject* Current() { return panel_.get(); }
  static void HideVideoView();

 private:
  static inline engine::Ref<engine::GameObject> panel_;
};

class VideoViewPanel : public engine::Component {
 public:
  engine::Ref<engine::ui::Button> btnClose;
  engine::Ref<engine::ui::Button> btnWatch;
  engine::Ref<engine::GameObject> txtNoVideo;

  void OnWatch();
  // Shows the "video is loading" line while no rewarded video is ready.
  void RefreshNoVideo();

  static void Describe(engine::TypeBuilder<VideoViewPanel>& t) {
    t.Field("btnClose", &VideoViewPanel::btnClose)
        .Field("btnWatch", &VideoViewPanel::btnWatch)
        .Field("txtNoVideo", &VideoViewPanel::txtNoVideo);
  }

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
};
