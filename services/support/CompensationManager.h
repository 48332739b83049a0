// CompensationManager: coin compensations granted by the maker's support service.
//
// Contract: a plain singleton holding the compensation records still to show, in order
// (nothing in this configuration queries the service, so the list starts empty).
// showCompensation() takes the first pending record; for the type "coins" it pushes the
// coin-compensation dialog, whose claim stores the record's id among the compensated ids
// (preference "compensation", ids joined by "|") and shows the next pending record. Records
// of other types are dropped. IsCompensated(id) reads the stored ids. The dialog is shown
// through ShowDialog (installed by game/); while it is not installed the records stay pending.
// Main thread only.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "framework/Singleton.h"

class CompensationManager : public Orvo::Singleton<CompensationManager> {
 public:
  struct Compensation {
    int id = 0;
    int num = 0;  // coins, for the type "coins"
    std::string type;
  };
  static constexpr const char* PREFS_KEY = "compensation";

  std::deque<Compensation> pending;
  // Shows the coin-compensation dialog of a record; its claim calls onClaim with the record.
  static inline std::function<void(const Compensation& record, std::function<void(const Compensation&)> onClaim)>
      ShowDialog;

  void showCompensation();
  static bool IsCompensated(int id);
  static std::vector<int> CompensatedIds();

 private:
  friend class Orvo::Singleton<CompensationManager>;
  CompensationManager() = default;
  static void MarkCompensated(int id);
};
