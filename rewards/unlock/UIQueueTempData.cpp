/*
 * Keeps the names of games to announce in one static list, loaded on first use and written back
 * whole after a change. Queue() is the only way to the list, so whichever method comes first
 * triggers the load. The taking methods first let HasWaitShowUnlockGame clear unknown names from
 * the front.
 */
#include "rewards/unlock/UIQueueTempData.h"

#include <algorithm>

#include "data/config/GameConfig.h"
#include "data/save/SaveRecovery.h"
#include "framework/LogUtil.h"
#include "framework/util/CoreExtension.h"

std::vector<std::string>& UIQueueTempData::Queue() {
  static std::vector<std::string> queue;
  if (!loaded_) {
    // Set before the read, so a failed read is not repeated on each access.
    loaded_ = true;
    auto stored = SaveRecovery::Read<std::vector<std::string>>(PREFS_KEY);
    queue = stored.value ? *stored.value : std::vector<std::string>{};
  }
  return queue;
}

void UIQueueTempData::Save() { SaveRecovery::Write(PREFS_KEY, Queue()); }

bool UIQueueTempData::IsKnownGame(const std::string& gameType) {
  if (!Orvo::GameConfig::IsInitialized()) return false;
  const GameType type = CoreExtension::ToGameType(gameType);
  // The name must survive the round trip exactly, because lookups by type search the queue for
  // ToString(type).
  return type != GameType::UNKNOW && ToString(type) == gameType && Orvo::GameConfig::HasGame(type);
}

void UIQueueTempData::AddUnlockGame(const std::string& gameType) {
  auto& q = Queue();
  if (std::find(q.begin(), q.end(), gameType) == q.end()) q.push_back(gameType);
  Save();
}

bool UIQueueTempData::HasWaitShowUnlockGame() {
  if (!Orvo::GameConfig::IsInitialized()) return false;
  auto& q = Queue();
  bool dropped = false;
  // Only the front is checked; an unknown name further back stays until it gets there.
  while (!q.empty() && !IsKnownGame(q.front())) {
    LogUtil::LogError("UnLockGame_Queue: unknown game dropped:" + q.front());
    q.erase(q.begin());
    dropped = true;
  }
  if (dropped) Save();
  return !q.empty();
}

std::string UIQueueTempData::GetWaitUnlockGame() {
  if (!HasWaitShowUnlockGame()) return "";
  auto& q = Queue();
  // Copied, as the erase ends the element's life.
  std::string first = q.front();
  q.erase(q.begin());
  Save();
  return first;
}

std::string UIQueueTempData::GetWaitUnlockGameByGameType(GameType gameType) {
  const std::string name = ToString(gameType);
  if (!HasWaitShowUnlockGame()) return name;
  auto& q = Queue();
  auto it = std::find(q.begin(), q.end(), name);
  if (it != q.end()) q.erase(it);
  Save();
  return name;
}

std::string UIQueueTempData::GetUnlockGame(GameType gameType) {
  if (!Orvo::GameConfig::IsInitialized() || !Orvo::GameConfig::HasGame(gameType)) return "";
  const std::string name = ToString(gameType);
  const auto& q = Queue();
  return std::find(q.begin(), q.end(), name) != q.end() ? name : "";
}

const std::vector<std::string>& UIQueueTempData::UnlockGameQueue() { return Queue(); }

void UIQueueTempData::ResetForTests() {
  // Clear first, flag second: the other way round, Queue() would load again and leave an emptied
  // list marked as loaded.
  Queue().clear();
  loaded_ = false;
}
