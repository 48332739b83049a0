// GameInfo: the position of the level being played, as a level manager reports it.
//
// Contract: section is the catalogue id of the section (not its position), levelId the
// zero-based level index within it, mode Normal 0, Daily 1 or Guide 2. A plain value.
#pragma once

struct GameInfo {
  enum class MODE : int { Normal = 0, Daily = 1, Guide = 2 };

  int section = 0;
  int levelId = 0;
  MODE mode = MODE::Normal;

  void SetGameInfo(int section_, int levelId_, MODE mode_) {
    section = section_;
    levelId = levelId_;
    mode = mode_;
  }
  bool operator==(const GameInfo&) const = default;
};
