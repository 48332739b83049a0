/*
 * Shows pending coin records one dialog at a time and remembers claimed ids in a preference
 * string. Each claim stores its id and then calls showCompensation again, which moves the queue
 * on.
 */
#include "services/support/CompensationManager.h"

#include <memory>

#include "data/prefs/OPrefs.h"
#include "framework/util/CoreExtension.h"

void CompensationManager::showCompensation() {
  // Without a dialog to show them in, the records stay pending.
  if (!ShowDialog) return;
  while (!pending.empty()) {
    // Copied before the pop, which destroys the queued element.
    Compensation record = pending.front();
    pending.pop_front();
    if (record.type != "coins") continue;
    ShowDialog(record, [](const Compensation& claimed) {
      MarkCompensated(claimed.id);
      CompensationManager::Instance()->showCompensation();
    });
    return;
  }
}

std::vector<int> CompensationManager::CompensatedIds() {
  std::vector<int> ids;
  std::string stored = OPrefs::GetValue<std::string>(PREFS_KEY);
  size_t start = 0;
  // "12|7" gives 12 and 7. Empty pieces are skipped, and an empty string ends after one pass with
  // no ids.
  while (start <= stored.size()) {
    size_t end = stored.find('|', start);
    if (end == std::string::npos) end = stored.size();
    std::string piece = stored.substr(start, end - start);
    if (!piece.empty()) ids.push_back(CoreExtension::ToInt32(piece));
    start = end + 1;
  }
  return ids;
}

bool CompensationManager::IsCompensated(int id) {
  for (int stored : CompensatedIds())
    if (stored == id) return true;
  return false;
}

void CompensationManager::MarkCompensated(int id) {
  // Keeps each id stored once, so a repeated claim leaves the string unchanged.
  if (IsCompensated(id)) return;
  std::string stored = OPrefs::GetValue<std::string>(PREFS_KEY);
  if (!stored.empty()) stored += "|";
  stored += std::to_string(id);
  OPrefs::SetValue(PREFS_KEY, stored);
}
