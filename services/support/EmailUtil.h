// EmailUtil: the support mail.
//
// Contract:
// - getDefalutContent(): the default feedback body: a line of dashes, "Please don't delete
//   the important info below!", then "Version=<app version> native=13", "UDID=<device id>",
//   "os Ver=<system>", "Model=<device model>", "TimeZone=<GMT offset in hours>",
//   "Screen=<width>x<height>" and "Language=<system language>", one per line.
// - ContactUs(content): hands a mail to the native mail composer: to kSupportAddress,
//   subject "Kivora V<app version> Android", body `content`. The composer is the native
//   class kMailClass, method "ContactUs", called with [address, subject, body]; when no such
//   class is registered (the desktop build) the mail is only logged. The last mail handed
//   on is kept in lastMail() either way.
// Main thread only.
#pragma once

#include <string>

class EmailUtil {
 public:
  static constexpr const char* kSupportAddress = "support@kivora.app";
  static constexpr const char* kMailClass = "com.vantor.utils.mail.MailComposer";
  static constexpr const char* kAppVersion = "1.0.0";

  struct Mail {
    std::string to;
    std::string subject;
    std::string body;
  };

  static std::string getDefalutContent();
  static void ContactUs(const std::string& content);
  static const Mail& lastMail() { return last_; }
  static void ResetForTests() { last_ = {}; }

 private:
  static inline Mail last_;
};
