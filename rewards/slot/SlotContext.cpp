#include "rewards/slot/SlotContext.h"

#include "data/config/ServerConfig.h"
#include "data/config/ServerData.h"

SlotContext::SlotContext() : Orvo::BaseContext(Orvo::UIType::SlotView) {
  if (!ServerConfig::HasInstance()) return;
  const auto& data = ServerConfig::Instance()->GetServerData();
  if (data && data->timedReward) rewards = data->timedReward->GetRewards();
}
