/*
 * Drives one promotion dialog from showing to destruction. The picture and the play button share
 * one handler, and both that handler and the close button end in close(), which can also be called
 * directly. closed_ is never cleared, so the closing work runs once. Showing hides the ad banner
 * and closing brings it back, so the two form a pair.
 */
#include "services/promotion/PromotionDialog.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/platform/LinkOpener.h"
#include "framework/LogUtil.h"
#include "services/ads/AdsManager.h"
#include "services/promotion/PromotionPost.h"
#include "services/promotion/PromotionUtil.h"

void PromotionDialog::Awake() {
  if (btnPlay) btnPlay->onClick.AddListener([this] { onClick(); });
  if (btnImage) btnImage->onClick.AddListener([this] { onClick(); });
  if (btnClose) btnClose->onClick.AddListener([this] { onCloseClick(); });
}

void PromotionDialog::show(const std::string& url, const PromotionSprite& sprite) {
  if (AdsManager* ads = AdsManager::Instance()) ads->setBannerVisibility(false);
  if (image && sprite) image->SetSprite(std::shared_ptr<const engine::Sprite>(sprite));
  gameUrl = url;
  gameObject()->SetActive(true);
  if (OnShow) OnShow();
  // Set before the post because the post copies this stamp into its record; the later click or
  // close event reads the same field.
  if (PromotionUtil* util = PromotionUtil::instance()) util->timeStamp = std::to_string(engine::Clock::NowUnixMs());
  PromotionPost::postPromotionLogData(PromotionPost::EVENT_TYPE_SHOW);
}

void PromotionDialog::onClick() {
  if (closed_) return;
  PromotionPost::postPromotionLogData(PromotionPost::EVENT_TYPE_CLICK);
  if (!engine::LinkOpener::Open(gameUrl)) LogUtil::LogWarning("promotion: the promoted page is not a web address");
  close();
}

void PromotionDialog::onCloseClick() {
  if (closed_) return;
  PromotionPost::postPromotionLogData(PromotionPost::EVENT_TYPE_CLOSE);
  close();
}

void PromotionDialog::close() {
  if (closed_) return;
  // Set before OnHide runs, so a listener that calls close() again returns at once instead of
  // repeating the event and the destruction.
  closed_ = true;
  if (AdsManager* ads = AdsManager::Instance()) ads->setBannerVisibility(true);
  if (OnHide) OnHide();
  engine::GameObject::Destroy(gameObject());
}
