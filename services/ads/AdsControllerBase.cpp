/*
 * Carries the controller's operations over to the AdTool singleton and turns its callbacks back
 * into controller events. A show call copies the events it needs into callbacks for AdTool to
 * invoke; loading, readiness and banner calls pass straight through. The controller itself is made
 * on demand and cached in inst_.
 */
#include "services/ads/AdsControllerBase.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "services/ads/AdTool.h"

AdsControllerBase* AdsControllerBase::getAdsController() { return DefaultAdsController::inst(); }

DefaultAdsController* DefaultAdsController::inst() {
  if (inst_) return inst_.get();
  if (!engine::Engine::Current()) return nullptr;
  auto* go = engine::GameObject::Create("");
  engine::GameObject::DontDestroyOnLoad(go);
  DefaultAdsController* c = go->GetComponent<DefaultAdsController>();
  if (!c) c = go->AddComponent<DefaultAdsController>();
  inst_ = engine::Ref<DefaultAdsController>(c);
  return c;
}

bool DefaultAdsController::showInterstitial(const std::string&) {
  AdTool::inst().ShowIntAd(
      "", [closed = onInterstitialClosed] { closed.Invoke(); }, nullptr);
  // True says the request went to AdTool, not that an ad appeared; nothing here reads back the
  // outcome.
  return true;
}

bool DefaultAdsController::isInterstitialReady(const std::string&) {
  return AdTool::inst().IsNormalAvaiable();
}

void DefaultAdsController::loadInterstitial(const std::string&) { AdTool::inst().RequestIntDefault(""); }

bool DefaultAdsController::isRewardVideoReady() { return AdTool::inst().IsRewardAvaiable(); }

bool DefaultAdsController::showRewardVideo() {
  // The callbacks hold copies of the events and not the controller's pointer, so running them does
  // not touch the controller.
  AdTool::inst().ShowVideo(
      "", [complete = onRewardVideoComplete] { complete.Invoke(); },
      [close = onRewardVideoClose] { close.Invoke(); }, nullptr);
  return true;
}

void DefaultAdsController::loadRewardedVideo() { AdTool::inst().RequestReward(""); }

void DefaultAdsController::showBanner() { AdTool::inst().ShowBannerDefault(""); }

void DefaultAdsController::setBannerVisibility(bool visible) {
  if (visible)
    AdTool::inst().ShowBannerDefault("");
  else
    AdTool::inst().HideBannerDefault("");
}

void DefaultAdsController::removeBanner() { AdTool::inst().HideBannerDefault(""); }
