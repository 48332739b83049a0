#include "services/support/EmailUtil.h"

#include <ctime>
#include <string>

#include "engine/native/NativeBridge.h"
#include "engine/platform/Platform.h"
#include "framework/LogUtil.h"
#include "framework/util/GameUtil.h"

namespace {

// Offset of local time from GMT in whole hours, now.
long GmtOffsetHours() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  std::tm utc{};
  localtime_r(&now, &local);
  gmtime_r(&now, &utc);
  utc.tm_isdst = local.tm_isdst;
  const double diff = std::difftime(std::mktime(&local), std::mktime(&utc));
  return static_cast<long>(diff / 3600);
}

}  // namespace

std::string EmailUtil::getDefalutContent() {
  std::string s;
  s += "----------------------------------------\n";
  s += "Please don't delete the important info below!\n";
  s += std::string("Version=") + kAppVersion + " native=13\n";
  s += "UDID=" + GameUtil::GetDeviceIdfa() + "\n";
  s += "os Ver=Linux\n";
  s += "Model=desktop\n";
  s += "TimeZone=" + std::to_string(GmtOffsetHours()) + "\n";
  s += "Screen=" + std::to_string(engine::Platform::screenWidth()) + "x" + std::to_string(engine::Platform::screenHeight()) + "\n";
  s += "Language=" + engine::Platform::language();
  return s;
}

void EmailUtil::ContactUs(const std::string& content) {
  last_ = Mail{kSupportAddress, std::string("Kivora V") + kAppVersion + " " + "Android", content};
  if (engine::NativeBridge::HasClass(kMailClass)) {
    engine::NativeBridge::CallStatic(kMailClass, "ContactUs", {last_.to, last_.subject, last_.body});
    return;
  }
  LogUtil::Log("EmailUtil.ContactUs: no mail composer; to " + last_.to + ", subject " + last_.subject);
}
