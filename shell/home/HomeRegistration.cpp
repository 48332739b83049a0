#include "shell/home/HomeRegistration.h"

#include "engine/scene/Registry.h"
#include "rewards/daily/DailyView.h"
#include "rewards/honor/HonorView.h"
#include "rewards/mission/MissionView.h"
#include "rewards/slot/SlotContext.h"
#include "rewards/unlock/RewardsRegistration.h"
#include "shell/home/HomeSprites.h"

void RegisterShellHomeExtraComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<HonorView>("HonorView");
  ComponentRegistry::Register<SlotView>("SlotView");
  RegisterHomeSprites();
  RegisterUnlockRewardComponents();
  RegisterDailyComponents();
  RegisterMissionComponents();
}
