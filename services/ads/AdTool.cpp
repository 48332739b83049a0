#include "services/ads/AdTool.h"

#include "framework/LogUtil.h"

AdTool& AdTool::inst() {
  static AdTool tool;
  return tool;
}

bool AdTool::ShowVideo(const std::string& source, std::function<void()>, std::function<void()>, std::function<void()>) {
  ++videoRequests_;
  LogUtil::Log("AdTool.ShowVideo: no rewarded video ready for " + source);
  return false;
}

bool AdTool::ShowIntAd(const std::string& source) {
  ++interstitialRequests_;
  LogUtil::Log("AdTool.ShowIntAd: no interstitial ready for " + source);
  return false;
}

void ZEBPlugin::ShowAD(std::function<void()>, std::function<void()>, bool interstitial, const std::string& zebPos) {
  if (interstitial)
    AdTool::inst().ShowIntAd(zebPos);
  else
    AdTool::inst().ShowVideo(zebPos);
}

void ZEBPlugin::showZEB(std::function<void()>) { LogUtil::Log("ZEBPlugin.showZEB: no start page configured"); }
