// The server settings the play screens read, with the values used while no settings are
// loaded (the server settings record or its section is missing): hint wait 10 s, trial
// length 0 levels (no trial runs out), level-up reward multiplier 2, the level-up video
// from level 0, and the level table of the save records (SaveConfig).
// Main thread only.
#pragma once

// How long after a video's coin reward the counters wait to show it (the coins' flight).
inline constexpr float kVideoCoinDelay = 0.5f;

class ShellSettings {
 public:
  static float HintGuideTime();
  static int TrialSectionLevel();
  static float LevelUpReward();
  static int LevelUpVideo();
  static int LevelExp(int level);
  static int LevelUpCoin(int level);
};
