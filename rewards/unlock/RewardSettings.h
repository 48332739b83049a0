// RewardSettings: the server settings the unlock dialogs, the slot machine and the new-player
// rewards read, with what they answer while no settings are loaded (no server settings
// record, or its section missing): price and unlocking level 0, trial lengths 0, no timed or
// new-player rewards.
// Main thread only.
#pragma once

#include <string>

class timedReward;
class newPlayerReward;

namespace RewardSettings {

int UnlockGameLevel(const std::string& gameName);
int UnlockGameCoin(const std::string& gameName);
int TemporaryUnlockLevel();
int TrialSectionLevel();
// Null when missing.
const timedReward* TimedReward();
const newPlayerReward* NewPlayerReward();

}  // namespace RewardSettings
