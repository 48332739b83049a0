// RewardHooks: what the shell's screens read from and tell the rewards (the unlock queue,
// honours, missions, the watch-a-video panel), so shell/ includes nothing of rewards/, which
// stands on it. game/ installs these hooks at start-up (game::InstallLayerHooks); the views of
// the rewards open through ViewOpener. A hook that is not installed does nothing and answers
// false or "" (HasWaitingUnlockGame, WaitingUnlockGame).
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "framework/core/GameType.h"

namespace engine {
class GameObject;
}

namespace RewardHooks {

// An unlocked game waits to be announced (the unlock queue).
inline std::function<bool()> HasWaitingUnlockGame;
// The waiting announcement of that game's unlock ("" when none waits).
inline std::function<std::string(GameType game)> WaitingUnlockGame;
// Asks for the player's world rank (the honours' query).
inline std::function<void()> QueryWorldRank;
// Opens the missions from a mission button (marks the button seen first).
inline std::function<void()> OpenMissions;
// Shows the watch-a-video panel over the canvas.
inline std::function<void()> ShowVideoPanel;
// The player used a hint (the day's missions move on).
inline std::function<void()> HintUsed;
// The player watched the level-up video on the result screen (the day's missions move on).
inline std::function<void()> LevelUpVideoWatched;
// Plays the honour button's tier-change animation when the tier changed (the object holding
// the honour button).
inline std::function<void(engine::GameObject* honourButton)> PlayHonourChange;

// Calls a hook when it is installed.
template <class F, class... A>
void Call(const F& hook, A&&... args) {
  if (hook) hook(std::forward<A>(args)...);
}

}  // namespace RewardHooks
