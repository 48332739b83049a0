#include "rewards/unlock/UIQueueTempData.h"

#include <algorithm>

#include "data/save/SaveRecovery.h"

std::vector<std::string>& UIQueueTempData::Queue() {
  static std::vector<std::string> queue;
  if (!loaded_) {
    loaded_ = true;
    auto stored = SaveRecovery::Read<std::vector<std::string>>(PREFS_KEY);
    queue = stored.value ? *stored.value : std::vector<std::string>{};
  }
  return queue;
}

void UIQueueTempData::Save() { SaveRecovery::Write(PREFS_KEY, Queue()); }

void UIQueueTempData::AddUnlockGame(const std::string& gameType) {
  auto& q = Queue();
  if (std::find(q.begin(), q.end(), gameType) == q.end()) q.push_back(gameType);
  Save();
}

bool UIQueueTempData::HasWaitShowUnlockGame() { return !Queue().empty(); }

std::string UIQueueTempData::GetWaitUnlockGame() {
  auto& q = Queue();
  if (q.empty()) return "";
  std::string first = q.front();
  q.erase(q.begin());
  Save();
  return first;
}

const std::vector<std::string>& UIQueueTempData::UnlockGameQueue() { return Queue(); }

void UIQueueTempData::ResetForTests() {
  Queue().clear();
  loaded_ = false;
}
