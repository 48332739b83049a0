// Registration of the unlock dialogs, the unlocked-game announcement, the slot machine, the
// honours and the new-player rewards with the component registry, and of their icons drawn
// by code (reward gifts "gift-*", the day rewards "coin-day<i>-normal|gray" and
// "halfOff-normal|gray", honour tiers "honor/tier0..2", "honor/flag", "honor/riseUp",
// "honor/riseDown", the padlock "unlock/lock"; white shapes an image's colour tints). Idempotent.
// RewardIcons() lists those icons (name, size, drawing) for the build step that draws them
// once into <assetRoot>/icons/<kRewardIconsSet>/.
#pragma once

#include <vector>

#include "shell/CodeIcons.h"

inline constexpr const char* kRewardIconsSet = "rewards";

std::vector<CodeIcon> RewardIcons();
void RegisterUnlockRewardComponents();
