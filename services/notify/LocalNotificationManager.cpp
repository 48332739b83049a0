#include "services/notify/LocalNotificationManager.h"

#include "framework/ClientVersion.h"

void LocalNotificationManager::Initialize() {
  if (started_) return;
  started_ = true;
  testFlag_ = ClientVersion::IsTestClient();
}
