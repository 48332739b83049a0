// Local notifications as the start-up chain reaches them.
//
// Contract: a component singleton. Initialize() starts the notification plug-in with the
// test-client flag and registers the notification conditions once (a second call does
// nothing); the conditions and scheduling belong to the notification module.
#pragma once

#include "framework/Singleton.h"

class LocalNotificationManager : public BaseMonoSingleton<LocalNotificationManager> {
 public:
  void Initialize() override;
  bool started() const { return started_; }
  bool testFlag() const { return testFlag_; }

 private:
  bool started_ = false;
  bool testFlag_ = false;
};
