/*
 * Checks the base classes that puzzle games share: a helper that loads a section's levels and
 * starts play, a controller that answers the frame's buttons, and a store that keeps an authored
 * level list in a file. The helper takes its level from LevelManager's current position, so tests
 * set that with At before calling playGame, and parsed sections land in a static cache per record
 * type. Controllers register themselves as the current instance and listen to the event bus while
 * they live. Because of this static state the fixture resets the managers and caches on both sides
 * of a test.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/config/GameConfig.h"
#include "data/config/GlobalGameConfig.h"
#include "data/flow/LevelManager.h"
#include "data/levels/BaseGameController.h"
#include "data/levels/BaseLevelDataHelper.h"
#include "data/levels/BaseLevelHelper.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/testing/Harness.h"
#include "framework/events/UIEvent.h"
#include "framework/ui/ContextManager.h"
#include "framework/ui/UIManager.h"
#include "tests/data/config_fixtures.h"

namespace {

// A single JsonFields serves reading and writing, and the order of its calls is the order of
// fields in the written text, which the store tests compare exactly.
struct DotLevel {
  int size = 0;
  std::string name;
  template <class V>
  void JsonFields(V& v) {
    v.Field("size", size);
    v.Field("name", name);
  }
};

struct LinkLevel {
  std::vector<int> cells;
  template <class V>
  void JsonFields(V& v) {
    v.Field("cells", cells);
  }
};

// Counts loads and refreshes on top of the base helper, so tests can tell a cached section from a
// fresh read and a rebuild from a scene load.
template <class L>
class TestLevelHelper : public BaseLevelHelper<L> {
 public:
  TestLevelHelper(GameType type, std::string scene) : BaseLevelHelper<L>(type), scene_(std::move(scene)) {}
  std::string GetSceneName() override { return scene_; }
  bool RefreshLevelData() override {
    ++refreshes;
    return BaseGameController::RefreshLevelData();
  }
  std::string LoadSectionData(int section) override {
    ++loads;
    // An unset `text` falls through to the base loader; a set one is returned as it is, broken or
    // not, which is how parse failures are produced.
    return text ? *text : BaseLevelHelper<L>::LoadSectionData(section);
  }
  int loads = 0;
  int refreshes = 0;
  std::optional<std::string> text;  // replaces the catalogue's section text when set

 private:
  std::string scene_;
};

// Counts its calls; the journal (owned by the test) outlives the controller.
class TestController : public BaseGameController {
 public:
  int resets = 0, hints = 0, skips = 0, undos = 0, inits = 0;
  std::string* journal = nullptr;

 protected:
  void ResetLevel(OUIEvent&) override { Note(++resets, "r"); }
  void LevelHint(OUIEvent&) override { Note(++hints, "h"); }
  void SkipGuide(OUIEvent&) override { Note(++skips, "s"); }
  void Undo(OUIEvent&) override { Note(++undos, "u"); }
  void InitLevel() override { Note(++inits, "i"); }

 private:
  // The first parameter is there so that a handler can raise its counter in the same call. The
  // journal also works as a record once the controller, and its counters, are gone.
  void Note(int, const char* what) {
    if (journal) *journal += what;
  }
};

class DotStore : public BaseLevelDataHelper<DotLevel> {
 public:
  std::string name = "levels/dotline.json";
  std::string GetLevelDataName() override { return name; }
};

engine::testing::TestAppOptions Options() {
  engine::testing::TestAppOptions o;
  o.render = false;
  return o;
}

class LevelBaseTest : public ::testing::Test {
 protected:
  LevelBaseTest() : app(Options()) {
    engine::Log::SetCapture(true);
    engine::Log::ClearCaptured();
    dir = engine::Platform::persistentDataPath();
    sceneNameBefore = OrvoSceneManager::activeSceneName;
    OUIEventManager::Instance()->ResetForTests();
    LevelManager::ResetForTests();
    // The helper's statics exist once per record type, so a further record type needs its own
    // reset here and in the destructor.
    BaseLevelHelper<DotLevel>::ResetForTests();
    BaseLevelHelper<LinkLevel>::ResetForTests();
  }
  // The body runs before the members are destroyed, so the singletons are torn down while the app
  // still exists.
  ~LevelBaseTest() override {
    BaseLevelHelper<DotLevel>::ResetForTests();
    BaseLevelHelper<LinkLevel>::ResetForTests();
    LevelManager::ResetForTests();
    OUIEventManager::Instance()->ResetForTests();
    Orvo::GameConfig::ResetForTests();
    Orvo::UIManager::Destroy();
    Orvo::ContextManager::Destroy();
    engine::Resources::ClearOverrides();
    engine::SceneManager::UnregisterBuilder(kScene);
    OrvoSceneManager::activeSceneName = sceneNameBefore;  // followed the test's scene load
    engine::Log::SetCapture(false);
  }

  // Enciphers a plain section text with the cipher tool and installs it as the built-in
  // section file of that name.
  void InstallSection(const std::string& fileName, const std::string& plain) {
    const std::string settings = R"({"launcher":{"key":")" + std::string(config_test::kKey) + R"(","iv":")" +
                                 config_test::kIv + R"("}})";
    ASSERT_TRUE(engine::Files::WriteAllAtomic(dir + "/settings.json", settings));
    ASSERT_TRUE(engine::Files::WriteAllAtomic(dir + "/plain.txt", plain));
    const std::string tool = std::string(KIVORA_BINARY_DIR) + "/tools/section_cipher";
    const std::string cmd = "'" + tool + "' encode --settings '" + dir + "/settings.json' --in '" + dir +
                            "/plain.txt' --out '" + dir + "/" + fileName + "'";
    const int status = std::system(cmd.c_str());
    // system returns a wait status, so the exit code counts once WIFEXITED says the tool ended
    // normally.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
    auto ciphered = engine::Files::ReadAllText(dir + "/" + fileName);
    ASSERT_TRUE(ciphered);
    ASSERT_EQ(ciphered->find("size"), std::string::npos);  // really ciphered
    engine::Resources::Override("leveldata/" + fileName, *ciphered);
  }

  // DOTLINE and NUMBERLINK, each with a section 1 (and DOTLINE a section 3).
  void InstallCatalogue() {
    auto global = std::make_shared<GlobalGameConfig>();
    global->gameTypeConfigs.push_back({GameType::DOTLINE, "waveline", "katong-waveline", true});
    global->gameTypeConfigs.push_back({GameType::NUMBERLINK, "number-link", "katong-number-link", true});
    GlobalGameController::Instance()->Initialize(global);
    config_test::InitCatalogue(JsonHelper::Parse<Orvo::ResponseGames>(R"({"games":[
      {"type":"DOTLINE","name":"Dot","sections":[{"id":1,"name":{"en":"A"},"count":3,"url":"https://cdn.test/dotline_1"},
                                                 {"id":3,"name":{"en":"B"},"count":1,"url":"dotline_3"}]},
      {"type":"NUMBERLINK","name":"Link","sections":[{"id":1,"name":{"en":"A"},"count":1,"url":"numberlink_1"}]}],
      "version":1})"));
    InstallSection("dotline_1", R"({"list":[{"size":3,"name":"first"},{"size":4,"name":"second"},{"size":5,"name":"third"}]})");
    InstallSection("numberlink_1", R"({"list":[{"cells":[1,2,3]}]})");
  }

  static void At(int section, int level) {
    LevelManager::currentSection = section;
    LevelManager::currentLevel = level;
  }

  static constexpr const char* kScene = "DotLineLevelTest";
  engine::testing::TestApp app;
  std::string dir;
  std::string sceneNameBefore;
};

TEST_F(LevelBaseTest, PlaysTakeTheFlowsLevelFromASectionParsedOnce) {
  InstallCatalogue();
  TestLevelHelper<DotLevel> helper(GameType::DOTLINE, kScene);
  At(1, 1);
  // The position says level 1 and the argument 0: `second` proves that the position won.
  helper.playGame(1, 0, GameInfo::MODE::Guide);  // the arguments are not used
  ASSERT_NE(BaseLevelHelper<DotLevel>::GetLevelData(), nullptr);
  EXPECT_EQ(BaseLevelHelper<DotLevel>::GetLevelData()->name, "second");
  At(1, 2);
  helper.playGame(1, 2, GameInfo::MODE::Normal);
  EXPECT_EQ(BaseLevelHelper<DotLevel>::GetLevelData()->name, "third");
  // Both plays and the list request below are served by one parse.
  EXPECT_EQ(helper.loads, 1);
  EXPECT_EQ(helper.GetLevelList(1).size(), 3u);
  EXPECT_EQ(helper.loads, 1);
  EXPECT_EQ(helper.GetGameInfo(), GameInfo{});

  // Beyond the list: no record.
  At(1, 3);
  helper.playGame(1, 3, GameInfo::MODE::Normal);
  EXPECT_EQ(BaseLevelHelper<DotLevel>::GetLevelData(), nullptr);
  At(1, -1);
  helper.playGame(1, 0, GameInfo::MODE::Normal);
  EXPECT_EQ(BaseLevelHelper<DotLevel>::GetLevelData(), nullptr);
}

TEST_F(LevelBaseTest, CacheKeysNameTheGameAndLevelTypesKeepTheirOwnCaches) {
  InstallCatalogue();
  TestLevelHelper<DotLevel> dot(GameType::DOTLINE, kScene);
  TestLevelHelper<LinkLevel> link(GameType::NUMBERLINK, kScene);
  // Both games have a section 1, so a key made of the id alone would clash in a cache they share.
  EXPECT_EQ(dot.SectionName(3), "DOTLINE_3");
  EXPECT_EQ(link.SectionName(1), "NUMBERLINK_1");
  At(1, 0);
  dot.playGame(1, 0, GameInfo::MODE::Normal);
  link.playGame(1, 0, GameInfo::MODE::Normal);
  EXPECT_EQ(BaseLevelHelper<DotLevel>::GetLevelData()->name, "first");
  EXPECT_EQ(BaseLevelHelper<LinkLevel>::GetLevelData()->cells, (std::vector<int>{1, 2, 3}));

  auto keys = [](const auto& dict) {
    std::vector<std::string> k;
    for (const auto& [key, list] : dict) k.push_back(key);
    return k;
  };
  EXPECT_EQ(keys(BaseLevelHelper<DotLevel>::levelDataDict), (std::vector<std::string>{"DOTLINE_1"}));
  EXPECT_EQ(keys(BaseLevelHelper<LinkLevel>::levelDataDict), (std::vector<std::string>{"NUMBERLINK_1"}));

  // A second game read with the same record type gets its own key in the same cache.
  TestLevelHelper<DotLevel> other(GameType::NUMBERLINK, kScene);
  other.text = R"({"list":[{"size":9,"name":"link as dots"}]})";
  other.playGame(1, 0, GameInfo::MODE::Normal);
  EXPECT_EQ(BaseLevelHelper<DotLevel>::GetLevelData()->name, "link as dots");
  EXPECT_EQ(keys(BaseLevelHelper<DotLevel>::levelDataDict), (std::vector<std::string>{"DOTLINE_1", "NUMBERLINK_1"}));
  EXPECT_EQ(dot.GetLevelList(1)[0].name, "first");
}

TEST_F(LevelBaseTest, ASectionThatDoesNotParseGivesNoLevelAndIsNotCached) {
  InstallCatalogue();
  TestLevelHelper<DotLevel> helper(GameType::DOTLINE, kScene);
  At(3, 0);  // section 3 has no section file at all: its text is empty
  // In turn: the real load, which finds no file, text that is not JSON, JSON whose root is an
  // array, and a field of the wrong type. All must end with no level and an empty cache.
  for (const std::optional<std::string>& text :
       {std::optional<std::string>(), std::optional<std::string>("not json"), std::optional<std::string>("[1]"),
        std::optional<std::string>(R"({"list":[{"size":"big"}]})")}) {
    helper.text = text;
    EXPECT_NO_THROW(helper.playGame(3, 0, GameInfo::MODE::Normal));
    EXPECT_EQ(BaseLevelHelper<DotLevel>::GetLevelData(), nullptr);
    EXPECT_TRUE(BaseLevelHelper<DotLevel>::levelDataDict.empty());
  }
  EXPECT_TRUE(engine::Log::CapturedContains("DOTLINE_3 does not read as a level list"));
  helper.text = R"({"list":[{"size":6,"name":"repaired"}]})";
  // This read can succeed because the failures left no entry; a cached failure would be returned
  // again.
  helper.playGame(3, 0, GameInfo::MODE::Normal);
  ASSERT_NE(BaseLevelHelper<DotLevel>::GetLevelData(), nullptr);
  EXPECT_EQ(BaseLevelHelper<DotLevel>::GetLevelData()->name, "repaired");
}

TEST_F(LevelBaseTest, LoadsThePuzzleSceneOnceAndThenRebuildsInPlace) {
  InstallCatalogue();
  int builds = 0;
  engine::SceneManager::RegisterBuilder(kScene, [&builds](engine::Scene&) {
    ++builds;
    engine::GameObject::Create("Controller")->AddComponent<TestController>();
  });
  TestLevelHelper<DotLevel> helper(GameType::DOTLINE, kScene);
  At(1, 0);
  helper.playGame(1, 0, GameInfo::MODE::Normal);
  EXPECT_EQ(helper.refreshes, 0);
  // The load may need some frames to take effect. The bound of 10 turns a load that does not come
  // into a failed assertion instead of an endless loop.
  for (int i = 0; i < 10 && engine::SceneManager::activeSceneName() != kScene; ++i) app.StepFrames(1);
  ASSERT_EQ(engine::SceneManager::activeSceneName(), kScene);
  EXPECT_EQ(builds, 1);
  auto* controller = dynamic_cast<TestController*>(BaseGameController::instance.get());
  ASSERT_NE(controller, nullptr);

  At(1, 2);
  helper.playGame(1, 2, GameInfo::MODE::Normal);
  EXPECT_EQ(helper.refreshes, 1);
  // One from the refresh and none from the scene load, so the existing controller was rebuilt in
  // place.
  EXPECT_EQ(controller->inits, 1);
  EXPECT_EQ(BaseLevelHelper<DotLevel>::GetLevelData()->name, "third");
  app.StepFrames(5);
  EXPECT_EQ(builds, 1);
}

TEST_F(LevelBaseTest, ControllersFollowTheFramesButtonsWhileTheyLive) {
  auto* first = engine::GameObject::Create("First")->AddComponent<TestController>();
  EXPECT_EQ(BaseGameController::instance.get(), first);
  auto* bus = OUIEventManager::Instance();
  bus->DispatchUIEvent(enUIEventID::UI_Game_Hint);
  bus->DispatchUIEvent(enUIEventID::UI_Game_Reset);
  bus->DispatchUIEvent(enUIEventID::UI_Game_Reset);
  bus->DispatchUIEvent(enUIEventID::UI_Skip_NewbieGuide);
  bus->DispatchUIEvent(enUIEventID::UI_Game_Undo);
  bus->DispatchUIEvent(enUIEventID::UI_Game_Completed);
  EXPECT_EQ((std::vector<int>{first->hints, first->resets, first->skips, first->undos}), (std::vector<int>{1, 2, 1, 1}));
  EXPECT_TRUE(BaseGameController::RefreshLevelData());
  EXPECT_EQ(first->inits, 1);

  // A newer controller takes over; the older one's end leaves it in place.
  auto* second = engine::GameObject::Create("Second")->AddComponent<TestController>();
  EXPECT_EQ(BaseGameController::instance.get(), second);
  // Destruction completes during the next frame. The older controller must clear the shared
  // instance only if it is still the one registered, or it would wipe out its successor.
  engine::GameObject::Destroy(first->gameObject());
  app.StepFrames(1);
  EXPECT_EQ(BaseGameController::instance.get(), second);
  bus->DispatchUIEvent(enUIEventID::UI_Game_Hint);
  EXPECT_EQ(second->hints, 1);

  std::string journal;
  // After destruction the counters cannot be read, so a leftover listener would betray itself by
  // adding letters to this string.
  second->journal = &journal;
  engine::GameObject::Destroy(second->gameObject());
  app.StepFrames(1);
  EXPECT_EQ(BaseGameController::instance.get(), nullptr);
  EXPECT_FALSE(BaseGameController::RefreshLevelData());
  for (auto id : {enUIEventID::UI_Game_Hint, enUIEventID::UI_Game_Reset, enUIEventID::UI_Skip_NewbieGuide,
                  enUIEventID::UI_Game_Undo})
    bus->DispatchUIEvent(id);
  EXPECT_EQ(journal, "");
}

TEST_F(LevelBaseTest, TheAuthoringStoreKeepsItsListInItsFile) {
  const std::string path = dir + "/levels/dotline.json";
  auto* store = engine::GameObject::Create("Store")->AddComponent<DotStore>();
  app.StepFrames(1);
  EXPECT_EQ(store->levelFileName, path);
  EXPECT_EQ(engine::Files::ReadAllText(path), "");  // a first start creates an empty file
  EXPECT_EQ(store->GetLevelCount(), 0);

  store->AppendLevelData({3, "a"});
  // Appending writes the file at once, with no separate save.
  EXPECT_EQ(engine::Files::ReadAllText(path), R"({"list":[{"size":3,"name":"a"}]})");
  store->AppendLevelData({4, "b"});
  store->AppendLevelData({5, "c"});
  // Positions 2 and 0 are swapped: `abc` becomes `cba`. Moving the last level to the front would
  // give `cab`.
  store->ChangeLevelOrder(2, 0);
  auto names = [&] {
    std::string s;
    for (const auto& l : store->GetLevelList()) s += l.name;
    return s;
  };
  EXPECT_EQ(names(), "cba");
  store->DeleteLevel(1);
  EXPECT_EQ(names(), "ca");
  // Indices outside the list change nothing.
  store->DeleteLevel(2);
  store->DeleteLevel(-1);
  // After the deletion two levels remain, so 2 is one past the end here.
  store->ChangeLevelOrder(0, 2);
  EXPECT_EQ(names(), "ca");
  EXPECT_EQ(store->GetLevelData(1)->name, "a");
  EXPECT_EQ(store->GetLevelData(2), nullptr);
  EXPECT_EQ(engine::Files::ReadAllText(path), R"({"list":[{"size":5,"name":"c"},{"size":3,"name":"a"}]})");

  // A later start reads the list back.
  auto* again = engine::GameObject::Create("Again")->AddComponent<DotStore>();
  app.StepFrames(1);
  ASSERT_EQ(again->GetLevelCount(), 2);
  EXPECT_EQ(again->GetLevelData(0)->name, "c");
}

TEST_F(LevelBaseTest, ADamagedLevelFileIsKeptAsideAndTheStoreStartsEmpty) {
  const std::string path = dir + "/levels/dotline.json";
  ASSERT_TRUE(engine::Files::CreateDirectories(dir + "/levels"));
  ASSERT_TRUE(engine::Files::WriteAllAtomic(path, std::string_view(R"({"list":[{"size":)")));
  auto* store = engine::GameObject::Create("Store")->AddComponent<DotStore>();
  app.StepFrames(1);
  EXPECT_EQ(store->GetLevelCount(), 0);
  // The damaged text is kept beside the original because the next append overwrites the level
  // file.
  EXPECT_EQ(engine::Files::ReadAllText(path + ".bad"), R"({"list":[{"size":)");
  EXPECT_TRUE(engine::Log::CapturedContains("does not read"));
  store->AppendLevelData({1, "new"});
  EXPECT_EQ(engine::Files::ReadAllText(path + ".bad"), R"({"list":[{"size":)");

  auto* hold = engine::GameObject::Create("Hold");
  // An inactive object keeps the store from starting by itself, so the test calls LoadLevelFile
  // and catches the exception.
  hold->SetActive(false);
  auto* outside = hold->AddComponent<DotStore>();
  // The first climbs out of the data folder and the second starts at the root, so neither may be
  // joined to the folder's path.
  for (const char* bad : {"../dotline.json", "/tmp/dotline.json", ""}) {
    outside->name = bad;
    EXPECT_THROW(outside->LoadLevelFile(), std::invalid_argument) << bad;
  }
}

}  // namespace
