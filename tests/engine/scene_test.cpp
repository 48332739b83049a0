/*
 * Checks how scenes are loaded, activated and unloaded, both at once and over several frames, and
 * which notifications come out in which order. Probe components, scene builders and SceneManager
 * handlers write short strings into one shared log, and the tests compare that log with an exact
 * expected list. The fixture owns the engine and registers the builders and handlers afresh for
 * each test. Tests empty the log with Take() between steps, so an expected list covers just what
 * happened since the last call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/SceneManager.h"

using namespace engine;

namespace {

// Set to the fixture's log in SetUp and back to null in TearDown. While it is null, Rec drops its
// text, so probes may still run when no test is listening.
std::vector<std::string>* gLog = nullptr;
void Rec(const std::string& s) {
  if (gLog) gLog->push_back(s);
}

// Logs its lifecycle calls under its id. The id can come through the constructor, as the builders
// pass it, or from a scene file through the described field; either way it must be set before
// Awake logs it.
class SProbe : public Component {
 public:
  explicit SProbe(std::string i = "") : id(std::move(i)) {}
  std::string id;
  // Root count of the probe's scene at the moment of Awake, or 0 when the object has no scene.
  size_t sawRoots = 0;
  // Lets a test run code in the middle of a frame, from inside Update.
  std::function<void()> onUpdate;
  static void Describe(TypeBuilder<SProbe>& t) { t.Field("id", &SProbe::id); }

 protected:
  void Awake() override {
    sawRoots = gameObject()->scene() ? gameObject()->scene()->rootCount() : 0;
    Rec("awake:" + id);
  }
  void OnEnable() override { Rec("enable:" + id); }
  void Update() override {
    if (onUpdate) onUpdate();
  }
  void OnDisable() override { Rec("disable:" + id); }
  void OnDestroy() override { Rec("destroy:" + id); }
};

// True when a single captured line of exactly this level contains all the needles; needles spread
// over several lines do not count.
bool Logged(LogLevel level, std::initializer_list<std::string_view> needles) {
  for (const auto& line : Log::Captured()) {
    if (line.level != level) continue;
    bool all = true;
    for (auto n : needles) all = all && line.text.find(n) != std::string::npos;
    if (all) return true;
  }
  return false;
}

// Gives "null" for a null scene, which is what handlers get as the old scene when a load has
// already unloaded it.
std::string Name(Scene* s) { return s ? s->name() : "null"; }

using V = std::vector<std::string>;

class SceneTest : public ::testing::Test {
 protected:
  SceneTest() : eng(EngineOptions{KIVORA_SOURCE_DIR "/tests/engine/fixtures"}) {}
  void SetUp() override {
    ComponentRegistry::Register<SProbe>("SProbe");
    gLog = &log;
    Log::SetCapture(true);
    Log::ClearCaptured();
    SceneManager::sceneUnloaded().Add([](const std::string& n) { Rec("unloaded:" + n); });
    SceneManager::sceneLoaded().Add([](Scene* s) { Rec("loaded:" + Name(s)); });
    // The id is kept so that a test can take this one handler out again.
    activeHandler = SceneManager::activeSceneChanged().Add(
        [](Scene* a, Scene* b) { Rec("active:" + Name(a) + "->" + Name(b)); });
    // Each builder makes one root named after the scene plus "1", with a probe whose id is the
    // scene name: scene "A" holds "A1", which logs "awake:A".
    for (std::string name : {"A", "B", "C"})
      SceneManager::RegisterBuilder(name, [name](Scene& s) {
        Rec("build:" + name);
        EXPECT_EQ(SceneManager::GetActiveScene(), &s) << "the scene is active while it is built";
        auto* g = GameObject::Create(name + "1");
        g->AddComponent<SProbe>(name);
      });
  }
  void TearDown() override {
    // The log is declared after the engine and so is destroyed before it. Without this reset, a
    // probe that records something while the engine shuts down would write into a dead vector.
    gLog = nullptr;
    Log::SetCapture(false);
    Log::ClearCaptured();
  }
  // Swapping leaves the member in place but empty, so gLog stays valid and the next call returns
  // later entries only.
  V Take() {
    V out;
    out.swap(log);
    return out;
  }
  // Loads A and keeps an object across loads; returns A's object.
  Ref<GameObject> StartInA() {
    SceneManager::LoadScene("A");
    keep = GameObject::Create("Keep");
    keep->AddComponent<SProbe>("keep");
    GameObject::DontDestroyOnLoad(keep.get());
    // Drops the entries of the setup itself, so a test starts with an empty log.
    Take();
    // The reference turns false once A1 is destroyed, which is how tests see whether scene A was
    // unloaded.
    return Ref<GameObject>(eng.FindObject("A1"));
  }

  Engine eng;
  V log;
  int activeHandler = 0;
  Ref<GameObject> keep;
};

TEST_F(SceneTest, SyncLoadReplacesScenesInOrder) {
  Scene* a = SceneManager::LoadScene("A");
  ASSERT_NE(a, nullptr);
  // The engine starts with a scene called "Untitled", which the first load replaces. sceneLoaded
  // fires before activeSceneChanged, and the old scene is reported as null because it is gone by
  // then.
  EXPECT_EQ(Take(), (V{"unloaded:Untitled", "build:A", "awake:A", "enable:A", "loaded:A", "active:null->A"}));
  Ref<GameObject> a1 = eng.FindObject("A1");
  keep = GameObject::Create("Keep");
  keep->AddComponent<SProbe>("keep");
  GameObject::DontDestroyOnLoad(keep.get());
  Take();

  Scene* b = SceneManager::LoadScene("B");
  ASSERT_NE(b, nullptr);
  // A's objects are disabled and destroyed before A is reported as unloaded, and B is built only
  // after that. The kept probe adds no entry, so it was neither disabled nor enabled again on the
  // way.
  EXPECT_EQ(Take(), (V{"disable:A", "destroy:A", "unloaded:A", "build:B", "awake:B", "enable:B", "loaded:B", "active:null->B"}));
  EXPECT_FALSE(a1);
  ASSERT_TRUE(keep);
  EXPECT_TRUE(keep->GetComponent<SProbe>()->isActiveAndEnabled());
  EXPECT_EQ(keep->scene(), eng.persistentScene());
  EXPECT_EQ(SceneManager::GetActiveScene(), b);
  EXPECT_EQ(SceneManager::activeSceneName(), "B");
  // The persistent scene that holds the kept object is not in this list.
  EXPECT_EQ(eng.loadedScenes(), (std::vector<Scene*>{b}));
}

TEST_F(SceneTest, AsyncLoadHoldsAtReadyUntilActivationIsAllowed) {
  Ref<GameObject> a1 = StartInA();
  auto op = SceneManager::LoadSceneAsync("B");
  // Setting this after the call is early enough, since the load does nothing until the engine
  // steps.
  op->allowSceneActivation = false;
  int completions = 0;
  op->OnCompleted([&] {
    ++completions;
    Rec("completed");
  });
  EXPECT_FALSE(op->isDone());
  EXPECT_FLOAT_EQ(op->progress(), 0);
  eng.Step(0.016);
  // Loading takes two frames, each worth half of the 0.9 that stands for ready: 0.45, then 0.9.
  // The rest up to 1 comes with activation.
  EXPECT_FLOAT_EQ(op->progress(), 0.45f);
  eng.Step(0.016);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  for (int i = 0; i < 3; ++i) {
    eng.Step(0.016);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
  }
  EXPECT_TRUE(a1) << "nothing is unloaded while activation is held";
  EXPECT_EQ(SceneManager::activeSceneName(), "A");
  EXPECT_TRUE(Take().empty());

  op->allowSceneActivation = true;
  EXPECT_FALSE(op->isDone()) << "activation waits for the next frame";
  EXPECT_TRUE(a1);
  eng.Step(0.016);
  EXPECT_TRUE(op->isDone());
  EXPECT_FALSE(op->failed());
  EXPECT_FLOAT_EQ(op->progress(), 1);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(a1);
  EXPECT_TRUE(keep);
  EXPECT_EQ(SceneManager::activeSceneName(), "B");
  EXPECT_EQ(op->scene(), SceneManager::GetActiveScene());
  // The completion callback runs last, after the new scene is active and all scene notifications
  // are out.
  EXPECT_EQ(Take(), (V{"disable:A", "destroy:A", "unloaded:A", "build:B", "awake:B", "enable:B", "loaded:B", "active:null->B",
                       "completed"}));
  // One more frame shows that the callback is not repeated.
  eng.Step(0.016);
  EXPECT_EQ(completions, 1);
}

TEST_F(SceneTest, AsyncLoadAllowedFromTheStartTakesThreeFrames) {
  StartInA();
  auto op = SceneManager::LoadSceneAsync("B");
  eng.Step(0.016);
  eng.Step(0.016);
  EXPECT_FALSE(op->isDone()) << "ready in the second frame, activated in the third";
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  eng.Step(0.016);
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(SceneManager::activeSceneName(), "B");
}

TEST_F(SceneTest, ActivationAllowedDuringAFrameHappensInTheNextFrame) {
  StartInA();
  auto op = SceneManager::LoadSceneAsync("B");
  op->allowSceneActivation = false;
  eng.Step(0.016);
  eng.Step(0.016);
  // The kept object's probe is used because it updates in the persistent scene. Two frames make
  // the load ready, the third grants permission from inside Update, and only the fourth activates.
  keep->GetComponent<SProbe>()->onUpdate = [op] { op->allowSceneActivation = true; };
  eng.Step(0.016);
  EXPECT_TRUE(op->allowSceneActivation);
  EXPECT_FALSE(op->isDone());
  keep->GetComponent<SProbe>()->onUpdate = nullptr;
  eng.Step(0.016);
  EXPECT_TRUE(op->isDone());
}

TEST_F(SceneTest, AsyncLoadsActivateInRequestOrder) {
  StartInA();
  auto first = SceneManager::LoadSceneAsync("B");
  first->allowSceneActivation = false;
  auto second = SceneManager::LoadSceneAsync("C");
  // A load needs two frames to become ready, so four are enough for both even if they were
  // prepared one after the other.
  for (int i = 0; i < 4; ++i) eng.Step(0.016);
  EXPECT_FALSE(second->isDone()) << "a later load waits for the held one";
  EXPECT_FLOAT_EQ(second->progress(), 0.9f);
  first->allowSceneActivation = true;
  // One frame activates one load: B becomes active here and C has to wait for the next step,
  // although it was ready long before.
  eng.Step(0.016);
  EXPECT_TRUE(first->isDone());
  EXPECT_FALSE(second->isDone());
  EXPECT_EQ(SceneManager::activeSceneName(), "B");
  eng.Step(0.016);
  EXPECT_TRUE(second->isDone());
  EXPECT_EQ(SceneManager::activeSceneName(), "C");
}

TEST_F(SceneTest, UnknownSceneChangesNothing) {
  Ref<GameObject> a1 = StartInA();
  Scene* active = SceneManager::GetActiveScene();
  EXPECT_EQ(SceneManager::LoadScene("Nope"), nullptr);
  EXPECT_TRUE(Logged(LogLevel::Error, {"unknown scene", "Nope"}));

  // An unknown name fails inside the call, with no frame needed, unlike a broken scene file, which
  // fails in the first step.
  auto op = SceneManager::LoadSceneAsync("Nope");
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  EXPECT_NE(op->error().find("Nope"), std::string::npos);
  bool called = false;
  // A callback added to an operation that is already done runs at once.
  op->OnCompleted([&] { called = true; });
  EXPECT_TRUE(called);
  for (int i = 0; i < 3; ++i) eng.Step(0.016);
  EXPECT_TRUE(a1);
  EXPECT_EQ(SceneManager::GetActiveScene(), active);
  EXPECT_TRUE(Take().empty()) << "no notifications";
}

TEST_F(SceneTest, SceneFileRootsAreCompleteBeforeAnyWakes) {
  Scene* menu = SceneManager::LoadScene("Menu");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(SceneManager::activeSceneName(), "Menu");
  auto roots = menu->rootObjects();
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0]->name(), "MenuRoot");
  EXPECT_EQ(roots[1]->tag(), "MainCamera");
  GameObject* badge = roots[1]->Find("Badge");
  ASSERT_NE(badge, nullptr) << "nested templates in scene files";
  // The first root already saw both roots when it woke, so the whole file is built before the
  // first Awake.
  EXPECT_EQ(roots[0]->GetComponent<SProbe>()->sawRoots, 2u);
  EXPECT_EQ(Take(), (V{"unloaded:Untitled", "awake:menu", "enable:menu", "awake:badge", "enable:badge", "loaded:Menu",
                       "active:null->Menu"}));
}

TEST_F(SceneTest, BrokenSceneFileChangesNothing) {
  Ref<GameObject> a1 = StartInA();
  EXPECT_EQ(SceneManager::LoadScene("Bad"), nullptr);
  EXPECT_TRUE(Logged(LogLevel::Error, {"scenes/Bad"}));
  auto op = SceneManager::LoadSceneAsync("Bad");
  // The name is accepted and the operation starts out pending; the failure shows once a frame has
  // tried the file.
  EXPECT_FALSE(op->isDone());
  eng.Step(0.016);
  EXPECT_TRUE(op->failed());
  eng.Step(0.016);
  EXPECT_TRUE(a1);
  EXPECT_EQ(SceneManager::activeSceneName(), "A");
  EXPECT_TRUE(Take().empty());
}

TEST_F(SceneTest, LoadFromABuilderIsRefused) {
  // A non-null marker that is never dereferenced. It makes the null check below prove that the
  // builder ran and that its inner load returned null.
  Scene* inner = reinterpret_cast<Scene*>(1);
  SceneManager::RegisterBuilder("Outer", [&](Scene&) { inner = SceneManager::LoadScene("A"); });
  Scene* outer = SceneManager::LoadScene("Outer");
  EXPECT_EQ(inner, nullptr);
  ASSERT_NE(outer, nullptr);
  EXPECT_EQ(SceneManager::activeSceneName(), "Outer");
  EXPECT_TRUE(Logged(LogLevel::Error, {"'A'", "another scene load"}));
}

TEST_F(SceneTest, ActiveSceneChangesMadeElsewhereAreReported) {
  StartInA();
  Scene* a = SceneManager::GetActiveScene();
  Scene* extra = eng.CreateScene("Extra");
  eng.SetActiveScene(extra);
  // Nothing was unloaded here, so the old scene still has its name in the notification.
  EXPECT_EQ(Take(), (V{"active:A->Extra"}));
  SceneManager::activeSceneChanged().Remove(activeHandler);
  eng.SetActiveScene(a);
  EXPECT_TRUE(Take().empty());
  // A single-mode load unloads the extra scene as well.
  SceneManager::LoadScene("B");
  // No "active:" entry ends this list because that handler was removed above. Extra has no probes,
  // so its unloading leaves a single entry.
  EXPECT_EQ(Take(), (V{"disable:A", "destroy:A", "unloaded:A", "unloaded:Extra", "build:B", "awake:B", "enable:B", "loaded:B"}));
}

TEST(SceneManagerStateTest, EverythingResetsWithTheEngine) {
  std::shared_ptr<SceneLoadOperation> op;
  int calls = 0;
  {
    Engine e;
    SceneManager::RegisterBuilder("X", [](Scene&) {});
    SceneManager::sceneLoaded().Add([&](Scene*) { ++calls; });
    op = SceneManager::LoadSceneAsync("X");
    // One step leaves the load halfway, so it is still pending when the engine goes out of scope.
    // The shared pointer outside the block keeps the operation readable afterwards.
    e.Step(0.016);
    EXPECT_FALSE(op->isDone());
  }
  EXPECT_TRUE(op->failed()) << "a pending load fails when its engine ends";
  Engine e2;
  EXPECT_FALSE(SceneManager::HasScene("X"));
  EXPECT_EQ(SceneManager::sceneLoaded().size(), 0u);
  SceneManager::RegisterBuilder("Y", [](Scene&) {});
  ASSERT_NE(SceneManager::LoadScene("Y"), nullptr);
  // The handler added under the first engine must not hear the second engine's load of Y.
  EXPECT_EQ(calls, 0);
}

TEST(SceneManagerStateTest, ChainsAnExistingEngineHandler) {
  Engine e;
  std::vector<std::string> seen;
  // Set before the test first touches SceneManager. The manager must call this handler as well as
  // its own, and the engine's comes first.
  e.onActiveSceneChanged = [&](Scene* a, Scene* b) { seen.push_back("engine:" + Name(a) + "->" + Name(b)); };
  SceneManager::activeSceneChanged().Add([&](Scene* a, Scene* b) { seen.push_back("manager:" + Name(a) + "->" + Name(b)); });
  Scene* s = e.CreateScene("S");
  e.SetActiveScene(s);
  EXPECT_EQ(seen, (std::vector<std::string>{"engine:Untitled->S", "manager:Untitled->S"}));
}

}  // namespace
