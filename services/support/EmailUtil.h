// EmailUtil: the support mail.
//
// Contract:
// - getDefalutContent(): the default mail body, each line ended by "\n": a line of dashes,
//   "Please don't delete the important info below!", "Version=<app version> native=13",
//   "UDID=<the app's per-install id>", "os Ver=<system>", "Model=<device model>",
//   "TimeZone=GMT+HHMM" (or "GMT-HHMM": the local offset from UTC in hours and minutes),
//   "Screen=<width>x<height>", "Language=<system language>".
// - ContactUs(content): SendEmail(the support address of the settings, "Kivora V<app
//   version> Android", content).
// - SendEmail(email, subject, body): opens "mailto:" + email + "?subject=" +
//   MyEscapeURL(subject) + "&body=" + MyEscapeURL(body) through the system's URL opener
//   (engine::LinkOpener::OpenMail: one argument, no shell; an address with blanks or control
//   characters is refused). The last mail handed on is kept in lastMail().
// - MyEscapeURL(text): HTML-form escaping (letters, digits and "-_.*" kept, a space as "+",
//   every other byte as %XX), then every "+" replaced by "%20"; a plus sign of the text was
//   already escaped as "%2B" and stays one for the mail app.
// - TimeZoneText(offsetMinutes): "GMT+0800", "GMT-0500", "GMT+0000", "GMT+0530".
// Main thread only.
#pragma once

#include <string>

class EmailUtil {
 public:
  static constexpr const char* kAppVersion = "1.0.0";

  struct Mail {
    std::string to;
    std::string subject;
    std::string body;
    std::string url;  // the mailto: address handed to the opener
  };

  static std::string getDefalutContent();
  static void ContactUs(const std::string& content);
  static bool SendEmail(const std::string& email, const std::string& subject, const std::string& body);
  static std::string MyEscapeURL(const std::string& text);
  // HTML-form escaping alone (a space as "+").
  static std::string FormEscape(const std::string& text);
  static std::string TimeZoneText(int offsetMinutes);
  static std::string SupportAddress();
  static const Mail& lastMail() { return last_; }
  static void ResetForTests() { last_ = {}; }

 private:
  static inline Mail last_;
};
