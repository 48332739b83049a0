/*
 * Queues promotion events and posts them one at a time, oldest first. Each record copies the
 * promotion details when the event happens, so later changes to PromotionUtil don't alter it. A
 * single Send routine drains the queue, with isRunning_ keeping a second one from starting.
 */
#include "services/promotion/PromotionPost.h"

#include <memory>

#include "data/net/NetManager.h"
#include "framework/LogUtil.h"
#include "services/promotion/PromotionUtil.h"
#include "services/support/DeviceInfo.h"

void PromotionPost::postPromotionLogData(const std::string& type) {
  PromotionUtil* util = PromotionUtil::instance();
  PromotionLogData record;
  if (util) record = {util->Channel, util->Platform, util->Gn, type, util->timeStamp};
  else record.eventType = type;
  datas_.push_back(record);
  // The running sender picks up the new record by itself, since it tests the queue after each
  // answer.
  if (isRunning_) return;
  NetManager* net = NetManager::Instance();
  // The record stays queued and goes out once a later event can start the sender.
  if (!net) return;
  engine::StartRoutine(net, Send());
}

engine::Routine PromotionPost::Send() {
  isRunning_ = true;
  int attempts = 0;
  while (!datas_.empty()) {
    const PromotionLogData record = datas_.front();
    // Shared with both callbacks, so a late answer still has a place to write.
    auto done = std::make_shared<int>(0);  // 0 waiting, 1 success, 2 error
    ++postsSent_;
    NetManager::PostForm(PromotionUtil::SERVER + "feedprom",
                         {{"did", DeviceInfo::DeviceId()},
                          {"ch", record.channel},
                          {"p", record.platform},
                          {"gn", record.gn},
                          {"ev", record.eventType},
                          {"ts", record.timeStamp}},
                         [done](const std::string&, const std::vector<uint8_t>&) { *done = 1; },
                         [done](const std::string&, const std::string& error) {
                           LogUtil::LogWarning("promotion event: " + error);
                           *done = 2;
                         });
    const int* state = done.get();
    co_await engine::WaitUntil([state] { return *state != 0; });
    // Success on the first try drops the record with attempts at 0; errors raise it to 1, 2, then
    // 3, which drops the record too. The reset gives the next record its full three tries.
    if (*done == 1 || ++attempts >= kAttemptsPerRecord) {
      // The queue may have been cleared during the wait, and pop_front on an empty deque is
      // undefined.
      if (!datas_.empty()) datas_.pop_front();
      attempts = 0;
    }
  }
  isRunning_ = false;
}

void PromotionPost::ResetForTests() {
  datas_.clear();
  isRunning_ = false;
  postsSent_ = 0;
}
