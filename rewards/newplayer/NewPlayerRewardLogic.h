// NewPlayerRewardLogic: the new-player day rewards as the start-up chain and the auto-dialog
// queue reach them.
//
// Contract: a component singleton. Initialize(rewards) stores the day-to-reward-string map
// of the server settings; HasRewards() is true; GetRewards() is the reward of the next day to
// take (GameData::GetNewPlayerRewardsIndex()), "" when the table has none. As an offer of
// the auto-dialog queue it never shows anything (NeedShow and Show answer false).
#pragma once

#include <map>
#include <string>

#include "framework/Singleton.h"
#include "shell/dialogs/DialogLogic.h"

class NewPlayerRewardLogic : public BaseMonoSingleton<NewPlayerRewardLogic>, public IDiaplayDialog {
 public:
  void Initialize(std::map<int, std::string> rewards) { rewards_ = std::move(rewards); }
  using BaseMonoSingleton<NewPlayerRewardLogic>::Initialize;
  bool HasRewards() const { return true; }
  std::string GetRewards() const;
  bool NeedShow() override { return false; }
  bool Show() override { return false; }
  const std::map<int, std::string>& rewards() const { return rewards_; }

 private:
  std::map<int, std::string> rewards_;
};
