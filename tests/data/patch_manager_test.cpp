/*
 * Runs the patch manager's start-up update from Initialize to its finish callback: two queries,
 * for the game catalogue and the settings, then the downloads of section files the catalogue
 * names. A loopback server plays the service, and the tests check the final state, its reason, the
 * cached files and the saved version pair. The manager, reachability, resource overrides and
 * download queue hold shared state, so the fixtures reset them around a test. Service addresses
 * have to be set after that reset and before Initialize.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/config/ConfigVersion.h"
#include "data/config/PathHelper.h"
#include "data/config/ServerData.h"
#include "data/net/DownLoadManager.h"
#include "data/net/NetManager.h"
#include "data/patch/PatchManager.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Resources.h"
#include "engine/testing/Harness.h"
#include "framework/ClientVersion.h"
#include "tests/data/net_loopback.h"

using Orvo::enPatchState;
using Orvo::PatchManager;
using Orvo::ResponseGamesPtr;
using net_test::LoopbackServer;
using net_test::Reply;
using net_test::Request;
using net_test::StepUntil;

namespace {

// Counts the calls instead of keeping a flag, so that a second finish of the same run shows up.
struct Finish {
  int calls = 0;
  ResponseGamesPtr res, cache;
};

// The callback writes through a reference, so the Finish has to outlive the run, including late
// answers.
PatchManager::FinishCallback Recorder(Finish& f) {
  return [&f](ResponseGamesPtr res, ResponseGamesPtr cache) {
    ++f.calls;
    f.res = res;
    f.cache = cache;
  };
}

class PatchTest : public ::testing::Test {
 protected:
  // The app is built here, before SetUp runs, so a fixture that needs other options has to pass
  // them through this constructor.
  explicit PatchTest(engine::testing::TestAppOptions options = {}) : app(options) {}
  void SetUp() override {
    ClientVersion::isTestClient = true;
    PatchManager::ResetForTests();
    JsonHelper::ClearCacheForTests();
  }
  // Undoes what a test may have changed in shared state. Cancelling the queue keeps leftover
  // downloads from going on in a later test, when the server they point to is gone.
  void TearDown() override {
    ClientVersion::isTestClient = false;
    NetManager::SetReachableForTesting(std::nullopt);
    PatchManager::ResetForTests();
    engine::Resources::ClearOverrides();
    if (auto* q = DownLoadManager::Instance()) q->CancelAllDownload();
  }
  engine::testing::TestApp app;
};

// Frames that go on while the service keeps silent, as a window's do.
engine::testing::TestAppOptions WindowDelivery() {
  engine::testing::TestAppOptions o;
  o.fixedDelivery = false;
  return o;
}

class PatchWindowTest : public PatchTest {
 protected:
  PatchWindowTest() : PatchTest(WindowDelivery()) {}
};

TEST_F(PatchTest, WithoutNetworkItFinishesAtOnceWithTheBuiltInCatalogue) {
  app.SetReachable(true);  // the device's network does not matter
  LoopbackServer server([](const Request&) { return Reply{200, "{}"}; });
  PatchManager::SetServiceAddresses(server.Url(""), server.Url(""));
  Finish f;
  PatchManager::Instance()->Initialize(Recorder(f), true, true, false);
  EXPECT_EQ(f.calls, 1);  // inside Initialize
  ASSERT_TRUE(f.res);
  // With nothing fetched, both arguments are the same object.
  EXPECT_EQ(f.res, f.cache);
  EXPECT_EQ(PatchManager::EnPatchState(), enPatchState::Failed);
  // The trailing space belongs to the reason; the comparison is exact.
  EXPECT_EQ(PatchManager::PatchReason(), std::optional<std::string>("NoInternet "));
  // The shipped catalogue is handed over.
  ASSERT_EQ(f.res->games.size(), 1u);
  EXPECT_EQ(f.res->games[0]->GameType, "FILL");
  EXPECT_EQ(f.res->games[0]->Sections.size(), 22u);
  // Thirty more frames would reveal a late request or a second finish.
  app.StepFrames(30);
  EXPECT_EQ(server.RequestCount(), 0u);  // nothing was sent
  EXPECT_EQ(f.calls, 1);
  EXPECT_FALSE(engine::Files::Exists(ConfigVersion::CacheFullname()));
}

TEST_F(PatchTest, MissingFinishCallbackIsLoggedAndTheBuiltInCatalogueIsMissingSafely) {
  engine::Log::ClearCaptured();
  PatchManager::Instance()->Initialize(nullptr, false, false, false);
  EXPECT_TRUE(engine::Log::CapturedContains("未设置完成的回调！！！"));
  // Unreadable text in place of the built-in catalogue: the finish callback must still run once,
  // with a null result.
  engine::Resources::Override("json_game", "not json");
  Finish f;
  PatchManager::Instance()->Initialize(Recorder(f), false, false, false);
  EXPECT_EQ(f.calls, 1);
  EXPECT_FALSE(f.res);
}

TEST_F(PatchTest, QueryAddressesCarryVersionsDeviceAndOneTimeStamp) {
  PatchManager::SetServiceAddresses("https://test.example", "https://api.example");
  auto* patch = PatchManager::Instance();
  patch->IsTest = true;
  const std::string did = engine::Platform::deviceId();
  const std::string game = patch->GetGameConfigUrl(4);
  // rfind with position 0 checks the start of the address. The argument 4 appears as dv, and the
  // address ends in a time that cannot be known beforehand, so the comparison stops at "time=".
  EXPECT_EQ(game.rfind("https://test.example/api/kivora/gameconfig?pv=0&dv=4&did=" + did + "&time=", 0), 0u) << game;
  EXPECT_EQ(patch->GetServerConfigUrl(2).rfind("https://test.example/api/kivora/settings_v3?platform=1&did=" + did + "&version=2&time=", 0),
            0u);
  patch->IsTest = false;
  const std::string online = patch->GetServerConfigUrl(7);
  EXPECT_NE(online.find("https://api.example/api/kivora/settings_v3?platform=1&did="), std::string::npos);
  EXPECT_NE(online.find("&version=2&time="), std::string::npos);
  // The time is the last parameter, so the text after the last equals sign is the stamp. Addresses
  // built by the same manager must share it.
  const std::string stamp = game.substr(game.rfind('=') + 1);
  EXPECT_EQ(online.substr(online.rfind('=') + 1), stamp);
  EXPECT_GT(std::stoll(stamp), 1600000000LL);
}

// A maker's service on loopback: a newer catalogue naming two missing section files.
class PatchServiceTest : public PatchTest {
 protected:
  // The base SetUp resets the manager, so it has to run before the addresses are set.
  void SetUp() override {
    PatchTest::SetUp();
    NetManager::SetReachableForTesting(true);
    PatchManager::SetServiceAddresses(server.Url(""), server.Url(""));
    // Makes fill_1 count as a file shipped with the app, so the update has no need to fetch it.
    engine::Resources::Override("sections", "fill_1|");
    auto* q = DownLoadManager::Instance();
    q->CancelAllDownload();
    q->Initialize(3, 3, false);
  }
  // Built on request because the file addresses contain the server's port. Each entry covers a
  // case: 1 is built in, 2 is plainly missing, 3 and 4 share a file, and 5 has a name that must be
  // refused.
  std::string CatalogueAnswer() const {
    return R"({"code":200,"msg":"ok","data":{"version":9,"games":[{"type":"FILL","name":"Fill","sections":[
      {"id":1,"name":{"en":"a"},"count":1,"url":")" + server.Url("/files/fill_1") + R"("},
      {"id":2,"name":{"en":"b"},"count":1,"url":")" + server.Url("/files/fill_2") + R"("},
      {"id":3,"name":{"en":"c"},"count":1,"url":")" + server.Url("/files/fill_3") + R"("},
      {"id":4,"name":{"en":"d"},"count":1,"url":")" + server.Url("/files/fill_3") + R"("},
      {"id":5,"name":{"en":"e"},"count":1,"url":")" + server.Url("/files/..") + R"("}]}]}})";
  }
  // Runs on the server's threads and reads the members below without a lock, so a test sets them
  // before Run. The query is cut off because it carries the device id and the time; with no
  // question mark, find gives npos and the whole target stays.
  Reply Answer(const Request& r) {
    const std::string path = r.target.substr(0, r.target.find('?'));
    if (path == "/api/kivora/gameconfig") return {200, catalogue};
    if (path == "/api/kivora/settings_v3") return {200, settings};
    if (path == "/files/fill_2") return {200, "CIPHER-2"};
    if (path == "/files/fill_3") return fileThreeFails ? Reply{500, ""} : Reply{200, "CIPHER-3"};
    return {404, ""};
  }
  // Returns at the first finish callback, or false at the time limit. A run that fails early can
  // finish while its other query is still under way.
  bool Run(Finish& f) {
    PatchManager::Instance()->Initialize(Recorder(f), true, true, false);
    return StepUntil(app, [&] { return f.calls > 0; });
  }
  std::string catalogue;
  std::string settings = R"({"code":0,"msg":"","data":{"global":{"initialCoin":5},"version":6}})";
  bool fileThreeFails = false;
  // Declared last so that it is destroyed first: its destructor joins the threads that read the
  // strings and the flag above.
  LoopbackServer server{[this](const Request& r) { return Answer(r); }};
};

TEST_F(PatchServiceTest, DownloadsMissingSectionFilesAndSavesTheNewerData) {
  catalogue = CatalogueAnswer();
  std::vector<int> progress;
  PatchManager::SetProgressHandler([&progress](int percent, float) { progress.push_back(percent); });
  engine::Log::ClearCaptured();
  Finish f;
  ASSERT_TRUE(Run(f));
  EXPECT_EQ(PatchManager::EnPatchState(), enPatchState::Success) << PatchManager::PatchReason().value_or("");
  EXPECT_FALSE(PatchManager::PatchReason());
  EXPECT_EQ(f.res, f.cache);
  // Built in (fill_1), listed once (fill_3 twice), unsafe (..) skipped: two downloads.
  EXPECT_EQ(engine::Files::ReadAllText(PathHelper::GetCacheFullNameFromUrl("fill_2")), "CIPHER-2");
  EXPECT_EQ(engine::Files::ReadAllText(PathHelper::GetCacheFullNameFromUrl("fill_3")), "CIPHER-3");
  EXPECT_FALSE(engine::Files::Exists(PathHelper::GetCacheFullNameFromUrl("fill_1")));
  EXPECT_TRUE(engine::Log::CapturedContains("unsafe section file name"));
  // The whole sequence is compared, so an extra, missing or reordered report fails the test.
  EXPECT_EQ(progress, (std::vector<int>{40, 50}));
  // Newer catalogue and settings are cached, with their versions.
  auto cached = Orvo::DeserializeGames(*engine::Files::ReadAllBytes(PathHelper::PB_CACHE_GAME_DATA_FILEPATH()));
  // Checked before the next line looks inside, as an unreadable cache gives a null result.
  ASSERT_TRUE(cached);
  EXPECT_EQ(cached->Version, 9);
  auto settingsCache = DeserializeServerData(*engine::Files::ReadAllBytes(PathHelper::PB_CACHE_DATA_FILEPATH()));
  ASSERT_TRUE(settingsCache);
  EXPECT_EQ(settingsCache->global->initialCoin, 5);
  // The catalogue's version comes first and the settings' second: 9 from CatalogueAnswer, 6 from
  // the default settings.
  EXPECT_EQ(FileHelper::readAllText(ConfigVersion::CacheFullname()), "9|6");
  // The queries carried the versions in force (the shipped "1|1").
  bool sawCatalogueQuery = false;
  for (const auto& r : server.Requests())
    if (r.target.rfind("/api/kivora/gameconfig?pv=0&dv=1&did=", 0) == 0) sawCatalogueQuery = true;
  EXPECT_TRUE(sawCatalogueQuery);
}

TEST_F(PatchServiceTest, ServiceErrorCodeMeansNoNewCatalogueButNewSettingsAreSaved) {
  // The error code sits in the body of an answer with HTTP status 200, so the request itself
  // succeeds and the run still ends in Success.
  catalogue = R"({"code":500,"msg":"busy"})";
  Finish f;
  ASSERT_TRUE(Run(f));
  EXPECT_EQ(PatchManager::EnPatchState(), enPatchState::Success);
  EXPECT_FALSE(engine::Files::Exists(PathHelper::PB_CACHE_GAME_DATA_FILEPATH()));
  EXPECT_TRUE(engine::Files::Exists(PathHelper::PB_CACHE_DATA_FILEPATH()));
  // The two halves move independently: the catalogue stays at the shipped 1 while the settings go
  // to 6.
  EXPECT_EQ(FileHelper::readAllText(ConfigVersion::CacheFullname()), "1|6");
}

TEST_F(PatchServiceTest, NothingNewWritesNothing) {
  // Both answers are readable but bring nothing: an empty game list, and settings without data.
  // The run succeeds and must leave no version file behind.
  catalogue = R"({"code":200,"data":{"games":[]}})";
  settings = R"({"code":0})";
  engine::Log::ClearCaptured();
  Finish f;
  ASSERT_TRUE(Run(f));
  EXPECT_EQ(PatchManager::EnPatchState(), enPatchState::Success);
  EXPECT_TRUE(engine::Log::CapturedContains("[TestInfo]没有需要下载的关卡数据"));
  EXPECT_FALSE(engine::Files::Exists(ConfigVersion::CacheFullname()));
  EXPECT_FALSE(engine::Files::Exists(PathHelper::PB_CACHE_DATA_FILEPATH()));
}

TEST_F(PatchServiceTest, UnreadableAnswersFailWithTheirReason) {
  struct Case {
    std::string catalogue, settings, reason;
  };
  // The number in the reason names the query that failed: 1 for the catalogue, 2 for the settings.
  // The second case pairs a readable catalogue error with broken settings, so the failure comes
  // from the settings. The last one shows that a bare null, though valid JSON, counts as
  // unreadable.
  for (const Case& c : {Case{"not json", R"({"code":0})", "Server Error 1"}, Case{R"({"code":500})", "[1,2", "Server Error 2"},
                        Case{"null", R"({"code":0})", "Server Error 1"}}) {
    PatchManager::ResetForTests();
    // Each case begins with a reset manager, so the addresses are set again.
    PatchManager::SetServiceAddresses(server.Url(""), server.Url(""));
    catalogue = c.catalogue;
    settings = c.settings;
    Finish f;
    ASSERT_TRUE(Run(f)) << c.reason;
    EXPECT_EQ(PatchManager::EnPatchState(), enPatchState::Failed);
    EXPECT_EQ(PatchManager::PatchReason(), std::optional<std::string>(c.reason));
    // Let the other answer arrive before the next run starts.
    ASSERT_TRUE(StepUntil(app, [] { return PatchManager::Instance()->ContextHttpCount() == 2; }));
    app.StepFrames(2);
    // The second answer came after the run had already failed and must not finish it again.
    EXPECT_EQ(f.calls, 1);
  }
}

TEST_F(PatchServiceTest, AFileThatCannotBeFetchedFailsTheUpdateAndKeepsWhatArrived) {
  catalogue = CatalogueAnswer();
  fileThreeFails = true;
  Finish f;
  ASSERT_TRUE(Run(f));
  EXPECT_EQ(PatchManager::EnPatchState(), enPatchState::Failed);
  EXPECT_EQ(PatchManager::PatchReason(), std::optional<std::string>("Server Error"));
  // fill_2 stays on disk although the update failed, but no version file is written, so the saved
  // versions do not claim the new catalogue.
  EXPECT_TRUE(engine::Files::Exists(PathHelper::GetCacheFullNameFromUrl("fill_2")));
  EXPECT_FALSE(engine::Files::Exists(PathHelper::GetCacheFullNameFromUrl("fill_3")));
  EXPECT_FALSE(engine::Files::Exists(ConfigVersion::CacheFullname()));
}

TEST_F(PatchWindowTest, AServiceThatNeverAnswersTimesOutOnRealTime) {
  NetManager::SetReachableForTesting(true);
  // Both queries hang, so the run can end here through its own time-out alone. The server's
  // destructor releases them at the end of the test.
  LoopbackServer server([](const Request&) { return Reply{200, "", true}; });
  PatchManager::SetServiceAddresses(server.Url(""), server.Url(""));
  engine::Time::SetTimeScale(0);  // game time stands still; the time-out counts real time
  Finish f;
  PatchManager::Instance()->Initialize(Recorder(f), true, false, false);
  // No finish after 3.9 seconds and one after 4.2 in total, which places the time-out between the
  // two.
  app.StepSeconds(3.9);
  EXPECT_EQ(f.calls, 0);
  app.StepSeconds(0.3);
  // The time scale is global, so it is restored before the checks, where a failed ASSERT would
  // leave the test early.
  engine::Time::SetTimeScale(1);
  EXPECT_EQ(f.calls, 1);
  EXPECT_EQ(PatchManager::EnPatchState(), enPatchState::Failed);
  EXPECT_EQ(PatchManager::PatchReason(), std::optional<std::string>("Timeout1"));
  ASSERT_TRUE(f.res);
  // Both queries did go out, and waiting for them must not bring a second finish.
  EXPECT_TRUE(StepUntil(app, [&] { return server.RequestCount() == 2; }));
  EXPECT_EQ(f.calls, 1);
}

}  // namespace
