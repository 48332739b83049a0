// Shared fixture of the select-screen tests: a headless app over the committed assets, a
// small fill catalogue (sections and their worlds), fresh save records and view stack,
// quiet views for the screens the select screens open, and a level manager that records
// which levels were started.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/config/GameConfig.h"
#include "data/config/GlobalGameConfig.h"
#include "data/config/VantorConfig.h"
#include "data/flow/LevelManager.h"
#include "data/prefs/JsonHelper.h"
#include "data/save/GameData.h"
#include "data/save/GameLockData.h"
#include "data/save/SaveConfig.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Resources.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Ui.h"
#include "engine/world/Camera.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "framework/events/UIEvent.h"
#include "framework/text/TextComponents.h"
#include "framework/ui/ContextManager.h"
#include "framework/ui/UIManager.h"
#include "framework/ui/ViewComponents.h"
#include "game/Game.h"
#include "puzzles/fill/FillLevelManager.h"
#include "rewards/unlock/UIQueueTempData.h"
#include "shell/game/GameContext.h"
#include "shell/select/LevelSelectView.h"
#include "shell/select/SectionSelectView.h"
#include "shell/select/SelectComponents.h"
#include "shell/settings/SettingsRegistration.h"
#include "shell/toast/Toast.h"
#include "shell/widgets/ShellWidgets.h"

namespace selecttest {

// A world of the test catalogue.
struct World {
  // Section id in the save records, and in the configuration together with a matching type name:
  // uId 3 gives type "world3".
  int uId;
  std::string name;
  int levels;
  // The star price is handed out twice, by FillWorld to the save layer and by UseWorlds to the
  // configuration, so both work with one number.
  int unlockStar;
  bool needUnlock;
};

// Answers the save layer from two lists that UseWorlds fills together. They have to describe the
// same worlds, because Games() serves the sections while FillWorld serves the star price and level
// count.
class TestCatalogue : public ISaveCatalogue {
 public:
  std::vector<SaveGameInfo> games;
  std::vector<World> worlds;
  const std::vector<SaveGameInfo>& Games() const override { return games; }
  std::optional<SaveWorldInfo> FillWorld(int uId) const override {
    // The first match wins if two worlds share an id; an unknown id gives nullopt and not a
    // default world.
    for (const auto& w : worlds)
      if (w.uId == uId) return SaveWorldInfo{w.uId, w.unlockStar, w.levels};
    return std::nullopt;
  }
};

// A start is written down and no puzzle is built. The info kept from it is what GetGameInfo later
// hands back.
class RecordingLevelManager : public ILevelManager {
 public:
  struct Start {
    int section, level;
  };
  // Static because the registered factory makes a new manager on each call, out of reach of the
  // tests. The list therefore outlives a test, and ResetStatics has to empty it.
  static inline std::vector<Start> starts;
  void playGame(int section, int level, GameInfo::MODE mode) override {
    starts.push_back({section, level});
    info.SetGameInfo(section, level, mode);
  }
  GameInfo GetGameInfo() override { return info; }
  GameInfo info;
};

// Only shows and hides its object, so a screen opened by the code under test can come and go
// without its real layout or logic.
class QuietView : public Orvo::BaseView {
 public:
  void OnEnter(Orvo::ContextPtr) override { SetActive(true); }
  void OnExit(Orvo::ContextPtr) override { SetActive(false); }
};

// A free function, so the options can be built in the initializer list, before the fixture has any
// members.
inline engine::testing::TestAppOptions AppOptions() {
  engine::testing::TestAppOptions o;
  o.assetRoot = std::string(KIVORA_SOURCE_DIR) + "/assets";
  return o;
}

class SelectTest : public ::testing::Test {
 protected:
  // Statics are cleared first, then component types are registered, because templates name their
  // components by string. The stack managers come last, once the canvas and the tagged camera
  // exist.
  SelectTest() : app(AppOptions()) {
    ClientVersion::SetIsTestClient(true);
    LogUtil::ResetForTests();
    engine::Log::SetCapture(true);
    engine::Log::ClearCaptured();
    ResetStatics();

    engine::ui::RegisterComponents();
    RegisterFrameworkViewComponents();
    RegisterTextComponents();
    RegisterShellWidgetComponents();
    game::InstallLayerHooks();  // the calls the lower layers make upward
    RegisterShellToastComponents();
    RegisterShellSelectComponents();
    RegisterShellSettingsComponents();  // the skin components of the templates
    // The name must equal the type string in the template text below, or the replaced screens
    // would get no QuietView.
    engine::ComponentRegistry::Register<QuietView>("SelectTestQuietView");
    // These template paths now answer with a one-component template. The world list and the level
    // grid are left out, since they are the views under test.
    for (Orvo::UIType* t : {Orvo::UIType::GameView, Orvo::UIType::SceneLoadingView, Orvo::UIType::HomeView,
                            Orvo::UIType::UnLockGameView, Orvo::UIType::UnLockSectionView,
                            Orvo::UIType::NetworkErrorView})
      engine::Resources::Override(t->Path, R"({"name": "V", "rect": {}, "components": [{"type": "SelectTestQuietView"}]})");

    settings.unlockGameLevel = {{"FILL", 0}};
    // The address of a member is handed over, so the destructor has to withdraw it before the
    // member dies.
    SaveConfig::SetServerSettings(&settings);
    LevelManager::RegisterLevelManagerFactory(GameType::FILL, [] { return std::make_shared<RecordingLevelManager>(); });
    // Makes a real GameContext, which lets a test find it on top of the stack and read the title
    // the level flow gave it.
    LevelManager::GameContextMaker = [](const std::string& name, int number) {
      return std::make_shared<GameContext>(name, number);
    };

    root = engine::ui::CreateUiRoot();
    auto* cameraObject = engine::GameObject::Create("UICamera");
    cameraObject->SetTag("uiCamera");
    cameraObject->AddComponent<engine::Camera>();
    // Drops managers that may still be alive before new ones are made, so each test begins with
    // its own stack.
    Orvo::UIManager::Destroy();
    Orvo::ContextManager::Destroy();
    Orvo::UIManager::Create();
    Orvo::ContextManager::Create();
  }

  // The body runs before any member is destroyed, so the managers and the pointers to settings and
  // catalogue are gone while app, root and those two objects still exist.
  ~SelectTest() override {
    Orvo::UIManager::Destroy();
    Orvo::ContextManager::Destroy();
    ResetStatics();
    SaveConfig::SetServerSettings(nullptr);
    SaveConfig::SetCatalogue(nullptr);
    engine::Resources::ClearOverrides();
    engine::Log::SetCapture(false);
    ClientVersion::SetIsTestClient(false);
  }

  // Runs at both ends of a test, so records neither leak in nor out. It also removes the level
  // manager factory and the GameContextMaker, which is why the constructor installs them only
  // after this call.
  static void ResetStatics() {
    JsonHelper::ClearCacheForTests();
    GameData::ResetForTests();
    LevelManager::ResetForTests();
    LevelManager::GameContextMaker = nullptr;
    LevelManager::UnregisterLevelManagerFactory(GameType::FILL);
    FillLevelManager::ResetForTests();
    vantor::VantorConfig::ResetForTests();
    Orvo::GameConfig::ResetForTests();
    OUIEventManager::Instance()->ResetForTests();
    UIQueueTempData::ResetForTests();
    RecordingLevelManager::starts.clear();
    LevelSelectView::OpenAllLevels = nullptr;
  }

  // Installs the worlds as the fill game's sections and world configuration, starts the save
  // records (FILL unlocked) and builds the lock list.
  void UseWorlds(std::vector<World> worlds) {
    catalogue.worlds = worlds;
    SaveGameInfo fill{"FILL", {}};
    auto config = std::make_shared<GameConfigAll>();
    for (const auto& w : worlds) {
      fill.sections.push_back({w.uId, w.name, w.levels, "easy", w.needUnlock});
      GameConfigWorld* cw = config->add_worlds();
      cw->set_uid(w.uId);
      cw->set_type("world" + std::to_string(w.uId));
      cw->set_needunlock(w.needUnlock);
      cw->set_version(1);
      cw->set_unlockstar(w.unlockStar);
      cw->set_difficulty("easy");
      cw->set_langkey(w.name);
      cw->set_levelcount(w.levels);
      cw->set_blockcolor("6DD65B");
    }
    catalogue.games = {fill};
    // Catalogue and configuration go in before the records are started and the lock list is built,
    // so both see the worlds just given.
    SaveConfig::SetCatalogue(&catalogue);
    vantor::VantorConfig::ConfigAll = config;
    GameData::Instance()->Initialize(settings);
    GameLockData::Instance()->updateLockState();
    LevelManager::gameType = GameType::FILL;
  }

  // Marks the first `count` levels of a section completed.
  static void Complete(int section, int count) {
    // The current section is switched for the loop and put back afterwards, so the caller's
    // selection survives. Level indices start at 0: Complete(1, 2) marks levels 0 and 1, and a
    // count of 0 marks nothing.
    const int keep = LevelManager::currentSection;
    LevelManager::currentSection = section;
    for (int i = 0; i < count; ++i) GameData::SetLevelCompleted(GameType::FILL, section, i);
    LevelManager::currentSection = keep;
  }

  static void AddStars(int n) { GameData::GetPlayerData()->AddStar(n); }

  Orvo::ContextManager* stack() { return Orvo::ContextManager::Instance(); }
  // Null for an empty stack and also for a top context of another type. The local shared pointer
  // ends with the call, so the result is good only while something else, such as the stack, holds
  // the context.
  template <class T>
  T* TopIs() {
    auto top = stack()->PeekOrNull();
    return dynamic_cast<T*>(top.get());
  }
  // Null when there is no object for the type or when it lacks the component.
  template <class V>
  V* View(Orvo::UIType* type) {
    engine::GameObject* go = Orvo::UIManager::Instance()->GetSingleUI(type);
    return go ? go->GetComponent<V>() : nullptr;
  }

  // The default of -1 names no world as just completed, so no fireworks are due.
  SectionSelectView* OpenSections(int newAch = -1) {
    stack()->Push(std::make_shared<SectionSelectContext>(newAch, false));
    app.StepFrames(2);
    return View<SectionSelectView>(Orvo::UIType::SectionSelectView);
  }
  LevelSelectView* OpenLevels(int section) {
    // The section reaches the grid through this static and not through the context, so it must be
    // set before the push.
    LevelManager::currentSection = section;
    stack()->Push(std::make_shared<LevelSelectContext>());
    app.StepFrames(2);
    return View<LevelSelectView>(Orvo::UIType::LevelSelectView);
  }

  // Reads the child's own flag, so a hidden parent does not count. A missing item or child reads
  // as inactive.
  static bool Active(engine::GameObject* item, const char* path) {
    engine::GameObject* child = item ? item->Find(path) : nullptr;
    return child && child->activeSelf();
  }
  static std::string TextAt(engine::GameObject* item, const char* path) {
    engine::GameObject* child = item ? item->Find(path) : nullptr;
    auto* text = child ? child->GetComponent<engine::ui::Text>() : nullptr;
    return text ? text->text : std::string("<none>");
  }
  // The assertions return from this helper only: a failed one marks the test as failed, but the
  // caller goes on. The interactable check is needed because onClick is invoked directly, without
  // pointer input.
  static void Click(engine::GameObject* obj) {
    ASSERT_NE(obj, nullptr);
    auto* button = obj->GetComponent<engine::ui::Button>();
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsInteractable());
    button->onClick.Invoke();
  }

  // Declared first, so it is built before the other members and destroyed after them.
  engine::testing::TestApp app;
  engine::ui::UiRoot root;
  SaveServerSettingsTable settings;
  TestCatalogue catalogue;
};

}  // namespace selecttest
