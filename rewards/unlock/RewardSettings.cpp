/*
 * Each getter fetches the server record through one helper and reads a single field or section of
 * it. Nothing is cached here, so each call sees the record loaded at that moment.
 */
#include "rewards/unlock/RewardSettings.h"

#include "data/config/ServerConfig.h"
#include "data/config/ServerData.h"

namespace RewardSettings {
namespace {
// HasInstance is asked first, so Instance is not touched while there is no config. The pointer is
// borrowed: use it within the call and don't store it.
const ServerData* Data() {
  if (!ServerConfig::HasInstance()) return nullptr;
  return ServerConfig::Instance()->GetServerData().get();
}
}  // namespace

int UnlockGameLevel(const std::string& gameName) {
  const ServerData* d = Data();
  return d && d->gameUnclock ? d->gameUnclock->GetUnlockGameLevel(gameName) : 0;
}

int UnlockGameCoin(const std::string& gameName) {
  const ServerData* d = Data();
  return d && d->gameUnclock ? d->gameUnclock->GetUnlockGameCoin(gameName) : 0;
}

int TemporaryUnlockLevel() {
  const ServerData* d = Data();
  return d && d->global ? d->global->temporaryUnlockLevel : 0;
}

int TrialSectionLevel() {
  const ServerData* d = Data();
  return d && d->global ? d->global->trialSectionLevel : 0;
}

const timedReward* TimedReward() {
  const ServerData* d = Data();
  return d ? d->timedReward.get() : nullptr;
}

const newPlayerReward* NewPlayerReward() {
  const ServerData* d = Data();
  return d ? d->newPlayerReward.get() : nullptr;
}

}  // namespace RewardSettings
