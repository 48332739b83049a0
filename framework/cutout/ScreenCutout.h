// Screen cut-out handling: which screens have a notch, the strip heights kept free on them,
// the camera that shrinks its viewport there and the strip drawn behind the notch.
//
// Contract:
// - ScreenCutout::IsCutoutScreen() is true exactly for screens of 1125x2436, 828x1792 and
//   1242x2688 pixels (width by height; a turned screen is not notched). The free strips are
//   GetTopHeight() = 90 and GetBottomHeight() = 102 canvas units.
// - ScreenCutoutCamera: InitCamera() takes the camera on its own object when `_camera` is
//   not set (also in Awake); when it starts it calls RefreshViewRect() once, which sets the
//   camera's viewport to cutoutSize on a notched screen, else normalSize. GetViewrectSize()
//   is the rectangle RefreshViewRect would use. No camera: nothing changes (logged).
// - CutoutImage (component singleton): its Initialize() hook adds OnUpdateCutout to
//   UI_UPDATE_CUTOUT; the handler is removed again when the component is destroyed, so a
//   destroyed strip (or a discarded duplicate) is never called. OnUpdateCutout shows the
//   sprite named by the event's cut-out configuration (StatuImage::SetSprite; an empty name
//   shows the image's own sprite) and sets cutoutImage's colour to its colorForCutout; an
//   event without a configuration changes nothing. The strip draws only on a notched
//   screen: cutoutImage is enabled there and disabled elsewhere, when the strip starts and
//   each time a style is applied.
// Main thread only.
#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/world/Camera.h"
#include "framework/Singleton.h"
#include "framework/events/UIEvent.h"
#include "framework/ui/SpriteSwitch.h"

class ScreenCutout {
 public:
  ScreenCutout() = delete;
  static bool IsCutoutScreen();
  // The same test for a given size in pixels.
  static bool IsCutoutScreen(int width, int height);
  static float GetTopHeight() { return 90.f; }
  static float GetBottomHeight() { return 102.f; }
};

class ScreenCutoutCamera : public engine::Component {
 public:
  engine::Rect cutoutSize{0, 0.02f, 1, 0.96f};
  engine::Rect normalSize{0, 0, 1, 1};
  engine::Ref<engine::Camera> _camera;

  void InitCamera();
  void RefreshViewRect();
  engine::Rect GetViewrectSize() const;

  static void Describe(engine::TypeBuilder<ScreenCutoutCamera>& t) {
    t.Field("cutoutSize", &ScreenCutoutCamera::cutoutSize)
        .Field("normalSize", &ScreenCutoutCamera::normalSize)
        .Field("_camera", &ScreenCutoutCamera::_camera);
  }

 protected:
  void Awake() override { InitCamera(); }
  void Start() override { RefreshViewRect(); }
};

class CutoutImage : public BaseMonoSingleton<CutoutImage> {
 public:
  engine::Ref<SpriteSwitch> statuImage;  // the StatuImage of the strip
  engine::Ref<engine::ui::Image> cutoutImage;

  void Initialize() override;
  void OnUpdateCutout(OUIEvent& uiEvent);

  static void Describe(engine::TypeBuilder<CutoutImage>& t);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void ShowOnNotchedScreens();
  bool listening_ = false;
};
