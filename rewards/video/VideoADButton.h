// Settings of the rewarded-video coin buttons shared by the shell.
//
// Contract: DEFAULT_DELAY_TIME (0.5 s) is the delay of the coin event of video coin rewards.
#pragma once

class VideoADButton {
 public:
  static constexpr float DEFAULT_DELAY_TIME = 0.5f;
};
