// AdTool: the ad front end over the ad-mediation SDK, as the shell reaches it.
//
// Contract (single instance, inst()):
// - Init() initialises the mediation manager once (initialized() then answers true).
// - No ad network is connected in this configuration, so no ad is ever ready:
//   IsRewardAvaiable() and IsInterstitialReady() answer false; ShowVideo(...) and
//   ShowIntAd(...) show nothing, call nothing and answer false. Requests are counted so
//   callers and their tests can see them.
// Main thread only.
#pragma once

#include <functional>
#include <string>

class AdTool {
 public:
  static AdTool& inst();

  void Init() { initialized_ = true; }
  bool initialized() const { return initialized_; }
  bool IsRewardAvaiable() const { return false; }
  bool IsInterstitialReady() const { return false; }
  bool ShowVideo(const std::string& source, std::function<void()> onReward = nullptr,
                 std::function<void()> onClosedOrFail = nullptr, std::function<void()> onShow = nullptr);
  bool ShowIntAd(const std::string& source);

  int videoRequests() const { return videoRequests_; }
  int interstitialRequests() const { return interstitialRequests_; }

 private:
  bool initialized_ = false;
  int videoRequests_ = 0;
  int interstitialRequests_ = 0;
};

// The publisher's web-page plug-in: ShowAD(onShow, onClose, interstitial, zebPos) asks the
// ad front end for an interstitial (or a rewarded video) at that position; the callbacks
// are not called. showZEB opens the publisher's start page (none in this configuration).
class ZEBPlugin {
 public:
  static void ShowAD(std::function<void()> onShowCallBack, std::function<void()> onCloseCallBack, bool interstitial,
                     const std::string& zebPos);
  static void showZEB(std::function<void()> onUrlLoaded = nullptr);
};
