// UIQueueTempData: newly unlocked games waiting to be announced on the home screen.
//
// Contract: the queue is read from the preference "UnLockGame_Queue" (a JSON array of game
// names) when first used; AddUnlockGame appends a name it does not hold yet and stores the
// whole queue. GetWaitUnlockGame takes the oldest name out (and stores the queue); "" when
// the queue is empty. A stored queue that does not parse is kept aside and reported, and the
// queue starts empty. Main thread only.
#pragma once

#include <string>
#include <vector>

class UIQueueTempData {
 public:
  static constexpr const char* PREFS_KEY = "UnLockGame_Queue";

  static void AddUnlockGame(const std::string& gameType);
  static bool HasWaitShowUnlockGame();
  static std::string GetWaitUnlockGame();
  static const std::vector<std::string>& UnlockGameQueue();
  // Forgets the queue in memory; the next use reads the preference again.
  static void ResetForTests();

 private:
  static std::vector<std::string>& Queue();
  static void Save();
  static inline bool loaded_ = false;
};
