// SlotContext / SlotView: the slot machine of the timed reward (view type SlotView).
//
// Contract: SlotContext takes, when it is made, the reward list of the server settings'
// timed-reward section (empty when the settings or the section are missing). SlotView is
// the machine as far as this configuration has it: a titled panel that closes again; it
// grants nothing and leaves the timed-reward clock (GameData::LastGotReward) unchanged.
// SlotView is registered as "SlotView" by RegisterShellHomeExtraComponents(). Main thread only.
#pragma once

#include <vector>

#include "data/config/ServerDataSections.h"
#include "framework/ui/BaseContext.h"
#include "rewards/common/ClosableView.h"

class SlotContext : public Orvo::BaseContext {
 public:
  SlotContext();
  std::vector<TimeRewardItem> rewards;
};

class SlotView : public ClosableView {
 public:
  static void Describe(engine::TypeBuilder<SlotView>& t) { ClosableView::Describe(t); }
};
