// Shared fixture of the mission tests: the game started to its home screen from the real
// assets, with helpers that replace the mission settings and record bus traffic.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/config/ServerConfig.h"
#include "data/prefs/JsonHelper.h"
#include "rewards/tasks/TaskManager.h"
#include "tests/shell/road_fixture.h"

namespace mission_test {

// Counts the dispatches of the ids it listens to.
class Bus {
 public:
  explicit Bus(std::vector<enUIEventID> ids) : ids_(std::move(ids)) {
    for (enUIEventID id : ids_)
      OUIEventManager::Instance()->AddUIEventListener(
          id, OUIEventManager::OnUIEventHandler::Keyed(this, static_cast<int>(id), [this](OUIEvent& e) {
            seen.push_back(e.m_eventID);
            last = e.m_eventParams;
          }));
  }
  ~Bus() {
    if (!OUIEventManager::HasInstance()) return;
    for (enUIEventID id : ids_)
      OUIEventManager::Instance()->RemoveUIEventListener(
          id, OUIEventManager::OnUIEventHandler::Keyed(this, static_cast<int>(id), [](OUIEvent&) {}));
  }
  int Count(enUIEventID id) const { return static_cast<int>(std::count(seen.begin(), seen.end(), id)); }
  void Clear() { seen.clear(); }
  std::vector<enUIEventID> seen;
  stUIEventParams last{};

 private:
  std::vector<enUIEventID> ids_;
};

// Small mission settings: every daily target 2, three and two tiers, the fill game's unlock.
inline constexpr const char* kSmallMissions = R"({
  "dailyPuzzleCompleted": {"Target": 2, "Reward": 30},
  "dailyGameTime": {"Target": 2, "Reward": 40},
  "dailyVideo": {"Target": 2, "Reward": "coin30"},
  "dailyHint": {"Target": 2, "Reward": "coin20"},
  "puzzleCompleted": {"Target": "5,20,50", "Reward": "20,50,100"},
  "playerLevel": {"Target": "5,10", "Reward": "50,100"},
  "unlock": {"GameName": "FILL", "Reward": "100"}
})";

class Missions : public road::App {
 protected:
  void SetUp() override {
    TaskManager::Destroy();
    ASSERT_TRUE(StartToHome());
  }
  void TearDown() override { TaskManager::Destroy(); }

  // Replaces the "mission" section of the settings in force with this JSON text.
  static void UseMission(const std::string& json) {
    auto parsed = JsonHelper::Parse<::mission>(json);
    ASSERT_TRUE(parsed);
    ServerConfig::Instance()->GetServerData()->mission = parsed;
  }
};

}  // namespace mission_test
