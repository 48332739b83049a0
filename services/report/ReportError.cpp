/*
 * Turns an error message into a log line, an entry in a bounded history and, when there is a
 * network and a service address, one form post. Initialize takes a snapshot of the device and
 * build text, and each later Report reuses it, so a report made before Initialize carries an empty
 * base and goes to the test service.
 */
#include "services/report/ReportError.h"

#include <vector>

#include "data/net/NetManager.h"
#include "engine/core/Log.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "framework/util/KeepLast.h"
#include "services/support/DeviceInfo.h"
#include "services/support/ServiceSettings.h"

void ReportError::Initialize(bool isTest) {
  isTest_ = isTest;
  std::string s;
  s += "version:" + DeviceInfo::AppVersion() + "\n";
  s += std::string("isTest:") + (isTest ? "True" : "False") + "\n";
  s += std::string("isUpgrage:") + (ClientVersion::isUpgrade ? "True" : "False") + "--" + ClientVersion::fromVersion +
       "->" + ClientVersion::toVersion + "\n";
  s += "os Ver=" + DeviceInfo::OsDescription() + "\n";
  s += "Model=" + DeviceInfo::DeviceModel() + "\n";
  s += "Screen=" + DeviceInfo::ScreenText() + "\n";
  s += "Language=" + DeviceInfo::SystemLanguage() + "\n";
  baseInfo_ = s;
}

std::string ReportError::getUrl() const {
  const std::string& base = ServiceSettings::Get().ServiceBase(isTest_);
  // The path is added only to a real base, because Report takes an empty result to mean there is
  // no address.
  return base.empty() ? std::string() : base + kApi;
}

std::vector<std::pair<std::string, std::string>> ReportError::FormFields(const std::string& msg) const {
  return {{"did", DeviceInfo::DeviceId()},
          {"p", DeviceInfo::PlatformCode()},
          {"v", DeviceInfo::AppVersion()},
          {"e", "baseInfo:" + baseInfo_ + " info:" + msg}};
}

void ReportError::Report(const std::string& msg) {
  // Kept and logged before the network check, so an unsent report can still be read back.
  KeepLast(reports_, msg, kKeptReports);
  engine::Log::Error("ReportError: baseInfo:" + baseInfo_ + " info:" + msg);
  if (!NetManager::netWorkReachable()) {
    LogUtil::Log("ReportError: no network, the report is not sent");
    return;
  }
  const std::string url = getUrl();
  if (url.empty()) {
    LogUtil::LogError("ReportError: no report address in the settings");
    return;
  }
  // Counts posts handed over; neither callback changes it.
  ++postsSent_;
  NetManager::PostForm(
      url, FormFields(msg),
      [msg](const std::string&, const std::vector<uint8_t>&) { LogUtil::LogError("report success " + msg); },
      [](const std::string&, const std::string& error) { LogUtil::LogError("report error " + error); });
}
