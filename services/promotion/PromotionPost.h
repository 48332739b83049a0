// PromotionPost: the queue of promotion events (show "1", click "2", close "3") posted to the
// promotion service.
//
// Contract:
// - postPromotionLogData(type) appends {channel, platform, gn of PromotionUtil, type, its
//   timeStamp} and starts the sender on the HTTP client's component (NetManager) unless it
//   is running.
// - The sender posts the oldest record as a form to SERVER + "feedprom" with "did" (the
//   app's per-install id), "ch", "p", "gn", "ev", "ts", and waits for the answer: success
//   drops the record; an error counts, and the third error in a row for a record drops it.
//   Either way the next post follows at once; an empty queue ends the sender.
// Main thread only.
#pragma once

#include <deque>
#include <string>

#include "engine/time/Routine.h"

class PromotionPost {
 public:
  static constexpr const char* EVENT_TYPE_SHOW = "1";
  static constexpr const char* EVENT_TYPE_CLICK = "2";
  static constexpr const char* EVENT_TYPE_CLOSE = "3";
  static constexpr int kAttemptsPerRecord = 3;

  struct PromotionLogData {
    std::string channel, platform, gn, eventType, timeStamp;
  };

  static void postPromotionLogData(const std::string& type);
  static const std::deque<PromotionLogData>& datas() { return datas_; }
  static bool isRunning() { return isRunning_; }
  static int postsSent() { return postsSent_; }
  static void ResetForTests();

 private:
  static engine::Routine Send();
  static inline std::deque<PromotionLogData> datas_;
  static inline bool isRunning_ = false;
  static inline int postsSent_ = 0;
};
