// UIQueueTempData: newly unlocked games waiting to be announced on the home screen.
//
// Contract: the queue is read from the preference "UnLockGame_Queue" (a JSON array of game
// names, oldest first) when first used; a stored queue that does not parse is kept aside and
// reported, and the queue starts empty. Every change stores the whole queue.
// - AddUnlockGame(name) appends a name it does not hold yet; the queue is stored either way.
// - HasWaitShowUnlockGame() first drops, from the front, names the game catalogue does not
//   lists (a game of an older catalogue, a damaged entry; logged, and the queue stored), then
//   answers whether an entry is left; so the entry it vouched for is the one
//   GetWaitUnlockGame hands out. Without a catalogue nothing is dropped and it answers false.
// - GetWaitUnlockGame() takes the oldest announceable name out; "" (nothing stored) when
//   none waits.
// - GetWaitUnlockGameByGameType(type): when an announceable name waits, takes the entry of
//   that type out (when queued) and stores the queue; answers the type's name either way.
// - GetUnlockGame(type): the queued entry of that type when the catalogue knows the type,
//   else ""; removes nothing.
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "framework/core/GameType.h"

class UIQueueTempData {
 public:
  static constexpr const char* PREFS_KEY = "UnLockGame_Queue";
  static constexpr const char* keyUnlockGame = PREFS_KEY;

  static void AddUnlockGame(const std::string& gameType);
  static bool HasWaitShowUnlockGame();
  static std::string GetWaitUnlockGame();
  static std::string GetWaitUnlockGameByGameType(GameType gameType);
  static std::string GetUnlockGame(GameType gameType);
  static const std::vector<std::string>& UnlockGameQueue();
  // Whether the catalogue holds the game of that name.
  static bool IsKnownGame(const std::string& gameType);
  // Forgets the queue in memory; the next use reads the preference again.
  static void ResetForTests();

 private:
  static std::vector<std::string>& Queue();
  static void Save();
  static inline bool loaded_ = false;
};
