// The cross-promotion client as the start-up chain and the home screen reach it.
//
// Contract:
// - PromotionUtil (a scene component kept across scene loads; instance() finds or makes
//   it): init(channel, platform) stores both and builds the promotion-list request
//   (promotion service address + "getpromotion?ch=" + channel + "&p=" + platform; no
//   service address is configured, so the request has none and no loader is made).
//   load() starts loading when a loader exists; here it only counts.
// - PromotionDialogLogic::Show() answers false and shows nothing (no promotion is loaded).
// Main thread only.
#pragma once

#include <string>

#include "framework/Singleton.h"

class PromotionUtil : public MonoSingleton<PromotionUtil> {
 public:
  static inline std::string ServiceAddress;
  static PromotionUtil* instance() { return Instance(); }

  void init(const std::string& channel, const std::string& platform);
  void load();

  const std::string& channel() const { return channel_; }
  const std::string& platform() const { return platform_; }
  const std::string& request() const { return request_; }
  int loadCalls() const { return loadCalls_; }

 private:
  std::string channel_, platform_, request_;
  bool hasLoader_ = false;
  int loadCalls_ = 0;
};

class PromotionDialogLogic {
 public:
  static bool Show() { return false; }
};
