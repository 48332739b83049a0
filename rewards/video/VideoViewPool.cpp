#include "rewards/video/VideoViewPool.h"

#include "engine/core/Engine.h"
#include "engine/scene/Template.h"
#include "services/ads/AdTool.h"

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

void VideoViewPanel::Awake() {
  if (btnClose) btnClose->onClick.AddListener([this] { gameObject()->SetActive(false); });
  if (btnWatch) btnWatch->onClick.AddListener([this] { OnWatch(); });
}

void VideoViewPanel::OnEnable() {
  if (txtNoVideo) txtNoVideo->SetActive(false);
}

void VideoViewPanel::OnWatch() {
  const bool shown = AdTool::inst().IsRewardAvaiable() && AdTool::inst().ShowVideo("VideoView");
  if (!shown && txtNoVideo) txtNoVideo->SetActive(true);
}
