#include "rewards/video/VideoViewPool.h"

#include "engine/core/Engine.h"
#include "engine/scene/Template.h"
#include "rewards/video/VideoADButton.h"
#include "services/ads/AdTool.h"
#include "services/ads/AdsManager.h"

engine::GameObject* VideoViewPool::ShowVideoView() {
  engine::Engine* e = engine::Engine::Current();
  engine::GameObject* canvas = e ? e->FindObject("CanvasRoot") : nullptr;
  if (!panel_) {
    engine::InstantiateOptions options;
    options.active = false;
    panel_ = engine::Ref<engine::GameObject>(engine::Template::Instantiate(kTemplate, canvas, options));
    if (!panel_) return nullptr;
  } else if (canvas && panel_->parent() != canvas) {
    panel_->SetParent(canvas, false);
  }
  panel_->SetAsLastSibling();
  panel_->SetActive(true);
  return panel_.get();
}

void VideoViewPool::HideVideoView() {
  if (panel_) panel_->SetActive(false);
}

void VideoViewPanel::Awake() {
  if (btnClose) btnClose->onClick.AddListener([this] { gameObject()->SetActive(false); });
  // A watch button with its own video button asks and pays through it.
  if (btnWatch && !btnWatch->gameObject()->GetComponent<VideoADButton>())
    btnWatch->onClick.AddListener([this] { OnWatch(); });
}

void VideoViewPanel::OnEnable() { RefreshNoVideo(); }

void VideoViewPanel::Update() { RefreshNoVideo(); }

void VideoViewPanel::RefreshNoVideo() {
  if (!txtNoVideo) return;
  AdsManager* ads = AdsManager::HasInstance() ? AdsManager::Instance() : nullptr;
  const bool ready = ads && ads->isRewardVideoReady();
  if (txtNoVideo->activeSelf() == ready) txtNoVideo->SetActive(!ready);
}

void VideoViewPanel::OnWatch() {
  AdsManager* ads = AdsManager::Instance();
  const bool shown = ads && ads->showRewardVideo(VideoClickFrom::shop);
  if (!shown && txtNoVideo) txtNoVideo->SetActive(true);
}
