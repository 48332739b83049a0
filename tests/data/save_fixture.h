// Shared fixture of the save-record and level-flow tests: a headless app over a fresh data
// folder (so a real preferences store), small settings and catalogue tables registered with
// SaveConfig, fresh static state of the records and their neighbours, a recorder of UI bus
// events, and trivial views for the view types the level flow pushes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/flow/LevelManager.h"
#include "data/flow/LineGuideQuery.h"
#include "data/prefs/JsonHelper.h"
#include "data/prefs/OPrefs.h"
#include "data/save/GameData.h"
#include "data/save/SaveConfig.h"
#include "data/save/SaveRecovery.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Prefs.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Resources.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Ui.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "framework/events/UIEvent.h"
#include "framework/ui/BaseView.h"
#include "framework/ui/ContextManager.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/ViewComponents.h"
#include "game/Game.h"
#include "rewards/tasks/TaskDataDailyLevelComplete.h"
#include "rewards/tasks/TaskDataLevelComplete.h"
#include "rewards/tasks/TaskDataLevelUp.h"
#include "rewards/tasks/TaskDataUnlock.h"
#include "rewards/unlock/UIQueueTempData.h"
#include "services/ads/AdsManager.h"
#include "services/analytics/AnalyticsTool.h"
#include "services/report/ReportError.h"

namespace savetest {

// A context of its own class for one screen: the view stack treats two contexts of the same
// class as the same screen, so test screens must not share a class.
template <int Tag>
class ScreenContext : public Orvo::BaseContext {
 public:
  explicit ScreenContext(Orvo::UIType* type) : Orvo::BaseContext(type) {}
};

class TestCatalogue : public ISaveCatalogue {
 public:
  std::vector<SaveGameInfo> games;
  std::map<int, SaveWorldInfo> worlds;
  const std::vector<SaveGameInfo>& Games() const override { return games; }
  std::optional<SaveWorldInfo> FillWorld(int uId) const override {
    auto it = worlds.find(uId);
    if (it == worlds.end()) return std::nullopt;
    return it->second;
  }
};

struct RecordedEvent {
  enUIEventID id;
  stUIEventParams p;
};

// A view that does nothing, for the view types the flow pushes and pops.
class QuietView : public Orvo::BaseView {};

inline engine::testing::TestAppOptions AppOptions() {
  engine::testing::TestAppOptions o;
  o.render = false;
  // An asset folder of its own, so only the view templates a test installs exist.
  auto dir = std::filesystem::temp_directory_path() / "kivora_save_tests_assets";
  std::filesystem::create_directories(dir);
  o.assetRoot = dir.string();
  return o;
}

class SaveTest : public ::testing::Test {
 protected:
  SaveTest() : app(AppOptions()) {
    ClientVersion::SetIsTestClient(true);
    LogUtil::ResetForTests();
    engine::Log::SetCapture(true);
    engine::Log::ClearCaptured();
    ResetStatics();

    settings.initialCoin = 300;
    settings.maxLevel = 200;
    for (int level = 1; level < 200; ++level) {
      settings.levelExp[level] = 100;
      settings.levelUpCoin[level] = 10 * level;
    }
    settings.unlockGameLevel = {{"FILL", 0}, {"PLUMBER", 2}, {"FLOW", 5}};
    settings.sectionExp = {{"easy", 30}, {"hard", 250}};
    settings.videoTimes = 5;
    SaveConfig::SetServerSettings(&settings);

    catalogue.games = {
        {"FILL", {{1, "Spring", 3, "easy", false}, {2, "Summer", 2, "hard", true}, {3, "Autumn", 2, "easy", true}}},
        {"PLUMBER", {{10, "Pipes", 4, "easy", false}, {11, "Valves", 4, "easy", true}}},
    };
    catalogue.worlds = {{1, {1, 0, 3}}, {2, {2, 5, 2}}, {3, {3, 50, 2}}};
    SaveConfig::SetCatalogue(&catalogue);

    RecordEvents();
    InstallQuietViews();
  }

  ~SaveTest() override {
    ResetStatics();
    SaveConfig::SetServerSettings(nullptr);
    SaveConfig::SetCatalogue(nullptr);
    Orvo::UIManager::Destroy();
    Orvo::ContextManager::Destroy();
    engine::Resources::ClearOverrides();
    engine::Log::SetCapture(false);
    ClientVersion::SetIsTestClient(false);
  }

  static void ResetStatics() {
    JsonHelper::ClearCacheForTests();
    GameData::ResetForTests();
    LevelManager::ResetForTests();
    LevelManager::GameContextMaker = nullptr;
    LevelManager::UnregisterLevelManagerFactory(GameType::FILL);
    LineGuideQuery::Register(nullptr);
    LineGuideRules::CurrentDotLineMode = nullptr;
    OUIEventManager::Instance()->ResetForTests();
    AnalyticsTool::inst().ClearForTests();
    ReportError::Instance()->ClearForTests();
    TaskDataLevelComplete::updateCount = 0;
    TaskDataLevelComplete::onUpdate = nullptr;
    TaskDataDailyLevelComplete::updateCount = 0;
    TaskDataDailyLevelComplete::onUpdate = nullptr;
    TaskDataLevelUp::updateCount = 0;
    TaskDataLevelUp::onUpdate = nullptr;
    TaskDataUnlock::unlockedGames.clear();
    TaskDataUnlock::onUnlockGame = nullptr;
    UIQueueTempData::ResetForTests();
    SaveRecovery::ResetForTests();
    OPrefs::ResetForTests();
    AdsManager::CompletedLevels = [] { return 0; };
    AdsManager::IsInterstitialOpen = [] { return true; };
  }

  // The root as the launcher leaves it: loaded (or created) and initialised.
  GameData* StartRoot() {
    GameData* root = GameData::Instance();
    root->Initialize(settings);
    return root;
  }

  // A later run of the app over the same data folder: every in-memory state is dropped and
  // the store is reopened from its file.
  void Restart() {
    ResetStatics();
    engine::Prefs::Close();
    RecordEvents();
  }

  std::string Stored(const std::string& key) { return engine::Prefs::GetString(key, ""); }
  OJson StoredJson(const std::string& key) { return OJson::parse(Stored(key)); }

  std::vector<RecordedEvent> EventsOf(enUIEventID id) const {
    std::vector<RecordedEvent> out;
    for (const auto& e : events)
      if (e.id == id) out.push_back(e);
    return out;
  }

  bool Reported(const std::string& needle) const {
    for (const auto& r : ReportError::Instance()->reports())
      if (r.find(needle) != std::string::npos) return true;
    return false;
  }

  void RecordEvents() {
    events.clear();
    for (enUIEventID id : {enUIEventID::UI_Game_Completed, enUIEventID::Data_PlayerExp_Changed,
                           enUIEventID::Data_PlayerExp_ChangeLog, enUIEventID::Data_PlayerCoin_Changed,
                           enUIEventID::Data_PlayerLevel_Changed, enUIEventID::Data_HalfOverTime_Changed,
                           enUIEventID::Data_UnLockNewGame})
      OUIEventManager::Instance()->AddUIEventListener(
          id, OUIEventManager::OnUIEventHandler::Keyed(this, static_cast<int>(id), [this](OUIEvent& e) {
            events.push_back({e.m_eventID, e.m_eventParams});
          }));
  }

  void InstallQuietViews() {
    engine::ui::RegisterComponents();
    RegisterFrameworkViewComponents();
    game::InstallLayerHooks();  // the calls the lower layers make upward
    engine::ComponentRegistry::Register<QuietView>("QuietView");
    for (Orvo::UIType* t : {Orvo::UIType::GameView, Orvo::UIType::SceneLoadingView, Orvo::UIType::HomeView,
                            Orvo::UIType::UnLockGameView, Orvo::UIType::SectionSelectView})
      engine::Resources::Override(t->Path, R"({"name": "V", "rect": {}, "components": [{"type": "QuietView"}]})");
    root = engine::ui::CreateUiRoot();
    Orvo::UIManager::Destroy();
    Orvo::ContextManager::Destroy();
    Orvo::UIManager::Create();
    Orvo::ContextManager::Create();
  }

  engine::testing::TestApp app;
  engine::ui::UiRoot root;
  SaveServerSettingsTable settings;
  TestCatalogue catalogue;
  std::vector<RecordedEvent> events;
};

}  // namespace savetest
