#include "services/promotion/PromotionUtil.h"

void PromotionUtil::init(const std::string& channel, const std::string& platform) {
  channel_ = channel;
  platform_ = platform;
  request_ = ServiceAddress + "getpromotion?ch=" + channel + "&p=" + platform;
  hasLoader_ = !ServiceAddress.empty();
}

void PromotionUtil::load() {
  ++loadCalls_;
  if (!hasLoader_) return;
}
