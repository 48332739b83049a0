// The in-game frame's context and the experience record it hands to the level result.
//
// Contract:
// - GameContext (view type GameView): GameTitle is the text shown at the top of the frame;
//   made without a title, from a section name and a one-based level number ("{0} - {1}"),
//   or from a ready-made title.
// - PlayerExpValueChangee: one experience change (before, after adding, the level before the
//   change, the coins at that time); ToString() is "exp:{0}->{1},currentLevel:{2},OldCoin:{3}".
// - PlayerExpQueue::Queue() is the first-in-first-out queue shared by the in-game frame
//   (keeps only the last change of a completion) and the level result (looks at, then takes
//   the first record).
// Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "framework/ui/BaseContext.h"

class GameContext : public Orvo::BaseContext {
 public:
  GameContext() : Orvo::BaseContext(Orvo::UIType::GameView) {}
  GameContext(const std::string& sectionName, int levelNumber)
      : Orvo::BaseContext(Orvo::UIType::GameView), GameTitle(sectionName + " - " + std::to_string(levelNumber)) {}
  explicit GameContext(std::string title) : Orvo::BaseContext(Orvo::UIType::GameView), GameTitle(std::move(title)) {}

  std::string GameTitle;
};

struct PlayerExpValueChangee {
  float BeforeValue = 0;
  float AfterValue = 0;
  int32_t CurrentLevel = 0;
  int32_t OldCoin = 0;

  std::string ToString() const;
};

class PlayerExpQueue {
 public:
  static std::deque<PlayerExpValueChangee>& Queue() {
    static std::deque<PlayerExpValueChangee> queue;
    return queue;
  }
};
