// ShareUtil: the native share, as the desktop stands in for it.
//
// ShareNative(shareText, imagePath, url, subject): there is no system share sheet here.
// The picture stays where it was written (a file in the data folder) and the text (the link
// is already inside it; url is not used) goes to the clipboard: the system clipboard when a
// display is up, else it is kept in the app (clipboardText()). Each share is logged with the
// engine log ("share: <picture path>" and "share: copied to the clipboard: <text>"), so a
// headless run's log file shows it.
// Main thread only.
#pragma once

#include <string>

class ShareUtil {
 public:
  struct Share {
    std::string text, imagePath, url, subject;
  };

  static void ShareNative(const std::string& shareText, const std::string& imagePath, const std::string& url,
                          const std::string& subject);
  static const std::string& clipboardText() { return clipboard_; }
  static const Share& lastShare() { return last_; }
  static int shareCount() { return count_; }
  static void ResetForTests();

 private:
  static inline std::string clipboard_;
  static inline Share last_;
  static inline int count_ = 0;
};
