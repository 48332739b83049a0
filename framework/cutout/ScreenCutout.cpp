/*
 * Chooses camera viewports and the visibility of the notch strip from one test of the screen's
 * pixel size. ScreenCutoutCamera applies the result once at start and again when RefreshViewRect
 * is called; CutoutImage applies it at start and after style events. Both ask ScreenCutout anew
 * each time, so no result is stored.
 */
#include "framework/cutout/ScreenCutout.h"

#include "engine/core/Screen.h"
#include "framework/LogUtil.h"
#include "framework/ui/UIType.h"

bool ScreenCutout::IsCutoutScreen() {
  return IsCutoutScreen(engine::Screen::width(), engine::Screen::height());
}

bool ScreenCutout::IsCutoutScreen(int width, int height) {
  return (width == 1125 && height == 2436) || (width == 828 && height == 1792) ||
         (width == 1242 && height == 2688);
}

// ---- ScreenCutoutCamera ----

void ScreenCutoutCamera::InitCamera() {
  // A camera already set is kept. If none is found the reference stays empty, and RefreshViewRect
  // looks again.
  if (!_camera) _camera = engine::Ref<engine::Camera>(GetComponent<engine::Camera>());
}

engine::Rect ScreenCutoutCamera::GetViewrectSize() const {
  return ScreenCutout::IsCutoutScreen() ? cutoutSize : normalSize;
}

void ScreenCutoutCamera::RefreshViewRect() {
  InitCamera();
  if (!_camera) {
    LogUtil::LogError("ScreenCutoutCamera: no camera on " + gameObject()->name());
    return;
  }
  _camera->viewport = GetViewrectSize();
}

// ---- CutoutImage ----

void CutoutImage::Describe(engine::TypeBuilder<CutoutImage>& t) {
  t.Field("statuImage", &CutoutImage::statuImage).Field("cutoutImage", &CutoutImage::cutoutImage);
}

void CutoutImage::Initialize() {
  // Repeated calls must not add the handler twice, as OnDestroy removes it once.
  if (listening_) return;
  OUIEventManager::Instance()->AddUIEventListener(
      enUIEventID::UI_UPDATE_CUTOUT,
      OUIEventManager::OnUIEventHandler::Bind(this, &CutoutImage::OnUpdateCutout));
  listening_ = true;
}

void CutoutImage::Start() { ShowOnNotchedScreens(); }

void CutoutImage::OnDestroy() {
  if (!listening_) return;
  listening_ = false;
  // Avoids asking for the event manager when none exists during teardown. The newly bound delegate
  // matches the added one because equality compares object and method.
  if (OUIEventManager::HasInstance())
    OUIEventManager::Instance()->RemoveUIEventListener(
        enUIEventID::UI_UPDATE_CUTOUT,
        OUIEventManager::OnUIEventHandler::Bind(this, &CutoutImage::OnUpdateCutout));
}

void CutoutImage::OnUpdateCutout(OUIEvent& uiEvent) {
  const Orvo::CutoutConfig* config = uiEvent.m_eventParams.cutoutConfig_param1;
  if (!config) return;
  if (statuImage) statuImage->SetSprite(config->imgCutout);
  if (cutoutImage) {
    // Colour is set before visibility, so a strip that gets enabled already has the new style.
    cutoutImage->color = config->colorForCutout;
    ShowOnNotchedScreens();
  }
}

void CutoutImage::ShowOnNotchedScreens() {
  if (cutoutImage) cutoutImage->SetEnabled(ScreenCutout::IsCutoutScreen());
}
