/*
 * Builds support mails as mailto links and opens them through LinkOpener. ContactUs adds the
 * address and subject and passes its content on unchanged, so the device block from
 * getDefalutContent is in the mail only if the caller put it there.
 */
#include "services/support/EmailUtil.h"

#include <cstdlib>

#include "engine/core/Time.h"
#include "engine/platform/LinkOpener.h"
#include "framework/LogUtil.h"
#include "services/support/DeviceInfo.h"
#include "services/support/ServiceSettings.h"

std::string EmailUtil::FormEscape(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Three characters a byte is the worst case, when each one becomes a percent code.
  out.reserve(text.size() * 3);
  // Read as unsigned so that bytes above 127 give a table index from 0 to 15; the UTF-8 bytes C3
  // A9 become "%C3%A9".
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '*') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Any plus sign left after FormEscape stands for a space, as a real one is already "%2B". So "a+b
// c" becomes "a%2Bb+c" and then "a%2Bb%20c".
std::string EmailUtil::MyEscapeURL(const std::string& text) {
  std::string escaped = FormEscape(text);
  std::string out;
  out.reserve(escaped.size());
  for (char c : escaped) {
    if (c == '+')
      out += "%20";
    else
      out += c;
  }
  return out;
}

std::string EmailUtil::TimeZoneText(int offsetMinutes) {
  // Split without the sign, which is added back from the original offset: -210 gives 3 and 30, so
  // "GMT-0330".
  const int total = std::abs(offsetMinutes);
  const int hours = total / 60, minutes = total % 60;
  char buf[16];
  std::snprintf(buf, sizeof buf, "GMT%c%02d%02d", offsetMinutes < 0 ? '-' : '+', hours, minutes);
  return buf;
}

std::string EmailUtil::SupportAddress() { return ServiceSettings::Get().supportMail; }

std::string EmailUtil::getDefalutContent() {
  std::string s;
  s += "--------------------------\n";
  s += "Please don't delete the important info below!\n";
  s += "Version=" + DeviceInfo::AppVersion() + " native=13\n";
  s += "UDID=" + DeviceInfo::DeviceId() + "\n";
  s += "os Ver=" + DeviceInfo::OsDescription() + "\n";
  s += "Model=" + DeviceInfo::DeviceModel() + "\n";
  s += "TimeZone=" + TimeZoneText(engine::Clock::UtcOffsetMinutes()) + "\n";
  s += "Screen=" + DeviceInfo::ScreenText() + "\n";
  s += "Language=" + DeviceInfo::SystemLanguage() + "\n";
  return s;
}

bool EmailUtil::SendEmail(const std::string& email, const std::string& subject, const std::string& body) {
  const std::string url = "mailto:" + email + "?subject=" + MyEscapeURL(subject) + "&body=" + MyEscapeURL(body);
  // Stored before the address check, so last_ also holds a mail that was not opened.
  last_ = Mail{email, subject, body, url};
  if (email.empty()) {
    LogUtil::LogError("EmailUtil: no support address in the settings");
    return false;
  }
  return engine::LinkOpener::OpenMail(url);
}

void EmailUtil::ContactUs(const std::string& content) {
  SendEmail(SupportAddress(), std::string("Kivora V") + kAppVersion + " " + "Android", content);
}
