/*
 * Checks how scene names are classified and what OrvoSceneManager does around a load: announcing
 * it, removing surplus event systems and audio listeners, covering it with a loading view and
 * returning home after a delay. The scenes are builders registered by the fixture, which note
 * their name in `built`. Announcements arrive as UI events in `announced`, and calls on views are
 * read through TakeCalls. Frames are stepped by hand, so a test can tell in which frame something
 * happens.
 */
#include "engine/scene/SceneManager.h"
#include "data/flow/LevelManager.h"
#include "engine/ui/EventSystem.h"
#include "framework/scene/OrvoSceneManager.h"
#include "view_fixture.h"

namespace viewtest {
namespace {

using engine::GameObject;
using engine::SceneManager;

TEST(OrvoSceneNames, GameScenesAreEveryNonEmptyNameButTheThreeShellScenes) {
  struct Case {
    const char* name;
    bool game, home, launcher, loading;
  };
  // The comparison is case-sensitive, so "home" counts as a game scene, while the empty name
  // belongs to no group at all.
  const Case cases[] = {
      {"", false, false, false, false},           {"Home", false, true, false, false},
      {"GameLauncher", false, false, true, false}, {"Loading", false, false, false, true},
      {"FillGame", true, false, false, false},     {"home", true, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OrvoSceneManager::IsGame(c.name), c.game);
    EXPECT_EQ(OrvoSceneManager::IsHome(c.name), c.home);
    EXPECT_EQ(OrvoSceneManager::IsLauncher(c.name), c.launcher);
    EXPECT_EQ(OrvoSceneManager::IsLoading(c.name), c.loading);
  }
}

class SceneManagerTest : public ViewTest {
 protected:
  SceneManagerTest() {
    // Only these three names can be loaded, so a name such as "Nowhere" serves as the scene whose
    // load fails.
    for (const char* name : {"Home", "FillGame", "Loading"})
      SceneManager::RegisterBuilder(name, [this, name](engine::Scene&) {
        built.push_back(name);
        // Read when a scene is built, not when the builder is registered, so a test can still set
        // the flag after the fixture is constructed.
        if (extrasInScenes) {
          GameObject::Create("SceneEvents")->AddComponent<engine::ui::EventSystem>();
          GameObject::Create("SceneEars")->AddComponent<engine::AudioListener>();
        }
      });
    // This name and the game type are static and would carry over from the test before. UNKNOW
    // means that no game is selected.
    OrvoSceneManager::activeSceneName.clear();
    LevelManager::gameType = GameType::UNKNOW;
    OrvoSceneManager::SceneLoadingContextMaker = [] { return Make<Overlay>("loading"); };
    OrvoSceneManager::HomeContextMaker = [] { return Make<FullA>("home"); };
    manager = OrvoSceneManager::Instance();
    // A load destroys the objects of the scene being left, so the canvas and the camera that all
    // tests rely on are marked to survive it.
    GameObject::DontDestroyOnLoad(root.canvasObject);
    GameObject::DontDestroyOnLoad(cameraObject);
    // An event system under a parent shares the fate of that parent, so it is marked by itself
    // only when it has none.
    if (root.eventSystemObject && root.eventSystemObject->parent() == nullptr)
      GameObject::DontDestroyOnLoad(root.eventSystemObject);
    OUIEventManager::Instance()->AddUIEventListener(
        enUIEventID::UI_OnLoad_GameScene, OUIEventManager::OnUIEventHandler::Keyed(this, 1, [this](OUIEvent& e) {
          announced.push_back(e.m_eventParams.isGameScene);
        }));
  }
  ~SceneManagerTest() override {
    // The makers are static and outlive the fixture, so they are taken away again before the next
    // test.
    OrvoSceneManager::SceneLoadingContextMaker = nullptr;
    OrvoSceneManager::HomeContextMaker = nullptr;
    // Also static: tests that run later find FILL here, not the UNKNOW set by the constructor.
    LevelManager::gameType = GameType::FILL;
  }
  // Steps until `done` or 20 frames; the number of frames stepped.
  int StepUntil(const std::function<bool()>& done) {
    // The condition is tested before each step, so one that already holds gives 0. A result of 20
    // does not tell whether it was met, which is why callers check it again.
    int n = 0;
    while (!done() && n < 20) {
      eng.Step(0.02);
      ++n;
    }
    return n;
  }
  bool Active(const char* name) { return SceneManager::activeSceneName() == name; }

  OrvoSceneManager* manager = nullptr;
  std::vector<std::string> built;
  std::vector<bool> announced;
  bool extrasInScenes = false;
};

TEST_F(SceneManagerTest, EachLoadIsAnnouncedAsAGameSceneOrNot) {
  SceneManager::LoadScene("FillGame");
  SceneManager::LoadScene("Home");
  SceneManager::LoadScene("Loading");
  SceneManager::LoadScene("FillGame");
  EXPECT_EQ(announced, std::vector<bool>({true, false, false, true}));
  EXPECT_EQ(OrvoSceneManager::activeSceneName, "FillGame");
  EXPECT_TRUE(OrvoSceneManager::IsGame());
}

TEST_F(SceneManagerTest, InitializingAgainInstallsNothingTwice) {
  // Instance() has already set the manager up. A second subscription to scene loads would announce
  // Home twice and make the size 2.
  manager->Initialize();
  SceneManager::LoadScene("Home");
  EXPECT_EQ(announced.size(), 1u);
}

TEST_F(SceneManagerTest, AGameSceneLoadLeavesOneEventSystemAndOneListener) {
  GameObject* ears = GameObject::Create("Ears");
  ears->AddComponent<engine::AudioListener>();
  GameObject::DontDestroyOnLoad(ears);
  extrasInScenes = true;
  SceneManager::LoadScene("Home");  // not a game scene: extras stay
  // The event system kept by the fixture and the one that Home's builder has just made.
  EXPECT_EQ(eng.FindObjectsOfType<engine::ui::EventSystem>().size(), 2u);
  SceneManager::LoadScene("FillGame");
  // FillGame brings its own event system and listener beside the kept ones, so one of each has to
  // go. Which one stays is left open here.
  EXPECT_EQ(eng.FindObjectsOfType<engine::ui::EventSystem>().size(), 1u);
  EXPECT_EQ(engine::AudioListener::ActiveCount(), 1);
  // A survivor alone is not enough: it must also be the current event system.
  EXPECT_NE(engine::ui::EventSystem::current(), nullptr);
}

TEST_F(SceneManagerTest, LoadSceneAsyncCallsBackBeforeTheSceneIsActiveBehindTheLoadingView) {
  // A view that is already on the stack makes the cover visible in the calls, as it is paused
  // below the loading view and resumed when that leaves.
  stack()->Push(Make<FullB>("game"));
  TakeCalls();
  bool calledBack = false;
  // Starts as true, so the check for false also fails if the callback leaves it untouched.
  bool activeAtCallback = true;
  OrvoSceneManager::LoadSceneAsync("FillGame", true, [&] {
    calledBack = true;
    activeAtCallback = Active("FillGame");
  });
  EXPECT_FALSE(calledBack) << "waits a frame";
  eng.Step(0.02);
  EXPECT_TRUE(calledBack);
  EXPECT_FALSE(activeAtCallback);
  EXPECT_EQ(TakeCalls(), Strings({"GameView.pause(game)", "SceneLoadingView.enter(loading)",
                                  "SceneLoadingView.exit(loading)", "GameView.resume(game)"}));
  EXPECT_EQ(stack()->GetCount(), 1);
  // The load goes on after the callback and after the cover is gone, so the scene becomes active
  // in a later frame.
  StepUntil([&] { return Active("FillGame"); });
  EXPECT_TRUE(Active("FillGame"));
}

TEST_F(SceneManagerTest, LoadSceneAsyncOfAnUnknownSceneIsLoggedWithoutCallback) {
  bool called = false;
  OrvoSceneManager::LoadSceneAsync("Nowhere", true, [&] { called = true; });
  eng.Step(0.02);
  EXPECT_FALSE(called);
  EXPECT_EQ(stack()->GetCount(), 0) << "the loading cover came and went";
  EXPECT_TRUE(engine::Log::CapturedContains("LoadSceneAsync:"));
}

TEST_F(SceneManagerTest, DelayLoadToHomeWaitsAFrameBeforeTheLoadStarts) {
  // Reference: a load started now.
  SceneManager::LoadSceneAsync("Loading");
  // The length of a plain load is measured, not assumed. If it took 2 frames, the delayed load
  // would have to take 3.
  const int direct = StepUntil([&] { return Active("Loading"); });
  bool done = false;
  OrvoSceneManager::DelayLoadToHome(0, false, [&] { done = true; });
  const int delayed = StepUntil([&] { return Active("Home"); });
  EXPECT_EQ(delayed, direct + 1);
  EXPECT_FALSE(done) << "the callback follows the activation";
  StepUntil([&] { return done; });
  EXPECT_TRUE(done);
  // The second argument was false, so no home context was pushed; the next test passes true and
  // finds one.
  EXPECT_EQ(stack()->GetCount(), 0);
}

TEST_F(SceneManagerTest, DelayLoadToHomeCallsBackWithHomeActiveAndTheHomeContextPushed) {
  bool homeActive = false;
  int stacked = 0;
  OrvoSceneManager::DelayLoadToHome(0.5f, true, [&] {
    homeActive = Active("Home");
    // Read inside the callback, which shows that the context is on the stack before the caller is
    // told.
    stacked = stack()->GetCount();
  });
  // 24 steps of 0.02 s make 0.48 s, just short of the delay, so Home's builder may not have run
  // yet.
  for (int i = 0; i < 24; ++i) eng.Step(0.02);
  EXPECT_TRUE(built.empty()) << "still waiting the 0.5 s";
  StepUntil([&] { return stacked > 0; });
  EXPECT_TRUE(homeActive);
  EXPECT_EQ(stacked, 1);
  EXPECT_EQ(TakeCalls(), Strings({"HomeView.enter(home)"}));
}

TEST_F(SceneManagerTest, AFailedHomeLoadIsLoggedAndCallsNothing) {
  // Without its builder the load of Home fails, while the rest of the setup stays as in the tests
  // above.
  SceneManager::UnregisterBuilder("Home");
  bool called = false;
  OrvoSceneManager::DelayLoadToHome(0, true, [&] { called = true; });
  for (int i = 0; i < 10; ++i) eng.Step(0.02);
  EXPECT_FALSE(called);
  EXPECT_EQ(stack()->GetCount(), 0);
  EXPECT_TRUE(engine::Log::CapturedContains("DelayLoadToHome: loading Home failed"));
}

TEST_F(SceneManagerTest, GameSceneEntriesAreLoggedOnlyWhileAGameIsSelected) {
  SceneManager::LoadScene("FillGame");
  SceneManager::LoadScene("Home");
  // "GameScene:" is part of both the OnEnterGameScene and the OnLeaveGameScene line, so one search
  // rules out both.
  EXPECT_FALSE(engine::Log::CapturedContains("GameScene:"));

  LevelManager::gameType = GameType::FILL;
  SceneManager::LoadScene("FillGame");
  EXPECT_TRUE(engine::Log::CapturedContains("OnEnterGameScene:FillGame  FILL"));
  SceneManager::LoadScene("Home");
  // The line names the scene being left, although Home is the one being loaded.
  EXPECT_TRUE(engine::Log::CapturedContains("OnLeaveGameScene:FillGame  FILL"));
}

TEST_F(SceneManagerTest, LoadSceneCallsBackOnlyAfterALoad) {
  bool called = false;
  // No frame is stepped, so the callback has to run within LoadScene itself, and `called` turns
  // true only if Home is active by then.
  OrvoSceneManager::LoadScene("Home", [&] { called = Active("Home"); });
  EXPECT_TRUE(called);
  called = false;
  OrvoSceneManager::LoadScene("Nowhere", [&] { called = true; });
  EXPECT_FALSE(called);
}

}  // namespace
}  // namespace viewtest
