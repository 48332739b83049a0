// Analytics dispatch: values turned into text, the statistics SDK's event ids, the events
// file of a run, the SDK event queue and the wrappers' start-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/testing/Harness.h"
#include "services/analytics/AnalyticsTool.h"
#include "services/analytics/ThirdInit.h"
#include "services/analytics/ThirdSDK.h"

namespace {

namespace fs = std::filesystem;
using ThirdInnerSdk::StatsSDK;

// The analytics objects are shared by the whole process, so each test starts by emptying both
// records and naming the two ad units from which the ad type of AD_Show is told.
class Analytics : public ::testing::Test {
 protected:
  void SetUp() override {
    AnalyticsTool::inst().ClearForTests();
    StatsSDK::inst().ClearForTests();
    StatsSDK::inst().SetAdUnits("i0000000000001", "r0000000000001");
  }
  // Resets the events file even when an assertion ended the test early, since the SDK object lives
  // on into the next test.
  void TearDown() override { StatsSDK::inst().SetEventsFile(""); }
  // The id of the newest delivered event, or an empty text when there is none, so that a missing
  // event shows up as a plain mismatch.
  static std::string LastId() {
    auto all = StatsSDK::inst().DeliveredEvents();
    return all.empty() ? std::string() : all.back().id;
  }
};

TEST_F(Analytics, ValuesReachTheSdksAsTextInTheirOrder) {
  AnalyticsTool& tool = AnalyticsTool::inst();
  // One scratch table shared by its callers and emptied each time it is asked for. EventBuild must
  // therefore take what it needs before it returns.
  AnalyticsTool::Dictionary& d = tool.GetTempDic();
  d.Set("level", std::string("3-12"));
  d.Set("use_time", int64_t{42});
  d.Set("is_new_level_completed", true);
  d.Set("curremt_star", int64_t{7});
  d.Set("loadTime", -0.001f);
  tool.EventBuild("GameFinish", &d);
  tool.GetTempDic();  // clearing the scratch table at once leaves the event as it was
  auto delivered = StatsSDK::inst().DeliveredEvents();
  ASSERT_EQ(delivered.size(), 1u);
  // The text forms are fixed: a bool is written "True" with a capital, and the float comes out as
  // "-0.001" without the extra digits of its binary value. The keys are compared as they are
  // spelled.
  const ThirdSdk::TextTable want = {{"level", "3-12"},
                                    {"use_time", "42"},
                                    {"is_new_level_completed", "True"},
                                    {"curremt_star", "7"},
                                    {"loadTime", "-0.001"}};
  EXPECT_EQ(delivered[0].id, "GameFinish");
  EXPECT_EQ(delivered[0].params, want);
}

TEST_F(Analytics, ANullTableSendsTheEventWithNoParameters) {
  AnalyticsTool::inst().EventBuild("GameStart", nullptr);
  auto delivered = StatsSDK::inst().DeliveredEvents();
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_TRUE(delivered[0].params.empty());
}

TEST_F(Analytics, AdShowIsNamedByItsAdTypeAndEveryOtherNameIsKept) {
  // What matters is whether adunit is there at all: an unknown or empty unit gives the ending
  // NONE, a missing one leaves the name alone. Other names stay as they are even with a known
  // unit.
  struct Case {
    std::string name;
    ThirdSdk::TextTable params;
    std::string id;
  } cases[] = {
      {"AD_Show", {{"adunit", "i0000000000001"}, {"source", "pos2"}}, "AD_ShowINT_NORMAL"},
      {"AD_Show", {{"adunit", "r0000000000001"}}, "AD_ShowREWARD"},
      {"AD_Show", {{"adunit", "x0000000000001"}}, "AD_ShowNONE"},
      {"AD_Show", {{"adunit", ""}}, "AD_ShowNONE"},
      {"AD_Show", {{"source", "pos2"}}, "AD_Show"},
      {"AD_Click", {{"adunit", "i0000000000001"}}, "AD_Click"},
      {"AD_Request", {{"adunit", "r0000000000001"}}, "AD_Request"},
  };
  for (const Case& c : cases) {
    // Sent below AnalyticsTool, with the parameters already text. The record is not cleared
    // between cases, since only the newest id is read.
    ThirdSdk::ThirdSDK::inst().SendAnalyticsEvent(c.name, c.params);
    EXPECT_EQ(LastId(), c.id) << c.name;
  }
}

TEST_F(Analytics, EachEventIsOneJsonLineOfTheEventsFile) {
  // The process id keeps test runs going on at the same time out of each other's file. A file left
  // behind is removed first, so that old lines are not counted.
  const fs::path file =
      fs::temp_directory_path() / ("kivora-events-" + std::to_string(::getpid()) + ".jsonl");
  fs::remove(file);
  StatsSDK::inst().SetEventsFile(file.string());
  ThirdSdk::ThirdSDK::inst().SendAnalyticsEvent("AD_Show",
                                                {{"adunit", "r0000000000001"}, {"source", "null"}});
  ThirdSdk::ThirdSDK::inst().SendAnalyticsEvent("GameStart", {{"level", "1-0"}});
  // Read while the SDK still has the file set, so each line must have reached the file by the time
  // the send returns.
  std::ifstream in(file);
  std::vector<nlohmann::json> lines;
  // The parser throws on a malformed line, which fails the test.
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "AD_ShowREWARD");
  EXPECT_EQ(lines[0]["params"]["source"], "null");
  EXPECT_EQ(lines[1]["event"], "GameStart");
  EXPECT_EQ(lines[1]["params"]["level"], "1-0");
  fs::remove(file);
}

TEST_F(Analytics, TheSdkEventQueueDropsTypesWithoutHandlersAndHoldsAHandlerOnce) {
  auto& events = ThirdInnerSdk::ThirdEvent::inst();
  const auto type = static_cast<ThirdSdk::THIRD_EVENT_TYPE>(40);
  // Sent before any handler exists. Update must discard it and not keep it for a handler added
  // later.
  events.SendEvent(type, std::any(1));
  events.Update();
  EXPECT_EQ(events.Queued(), 0u) << "dropped";
  int calls = 0;
  const char key = 0;
  // The address of key and the number 1 identify the handler, so adding it again can be recognised
  // as a repeat.
  auto handler =
      ThirdSdk::EventHandler::Keyed(&key, 1, [&](const std::any& v) { calls += std::any_cast<int>(v); });
  ThirdSdk::ThirdSDK::inst().AddListener(type, handler);
  ThirdSdk::ThirdSDK::inst().AddListener(type, handler);
  EXPECT_EQ(events.HandlerCount(type), 1u);
  events.SendEvent(type, std::any(5));
  events.Update();
  // Being added twice would give 10, and keeping the dropped first event would give 6.
  EXPECT_EQ(calls, 5);
  // The handler refers to locals of this test while the queue lives on, so it has to be removed
  // before they go.
  events.RemoveListener(type, handler);
}

TEST_F(Analytics, InitSdkOutsideTheKnownTypesDoesNothingAndLevelFinishRegistersAnAccount) {
  // Compared with the state found here and not with a fixed value, because an earlier test in the
  // process may have started the SDK.
  const bool started = StatsSDK::inst().started();
  const size_t accounts = ThirdInnerSdk::InstallSDK::inst().Accounts().size();
  for (int type : {2, 7, -1, 100}) ThirdSdk::ThirdSDK::inst().InitSdk(type);
  EXPECT_EQ(StatsSDK::inst().started(), started);
  // Level_Finish adds an account and the similar GameFinish does not, so the two names must not be
  // merged.
  ThirdSdk::ThirdSDK::inst().SendAnalyticsEvent("GameFinish", {});
  EXPECT_EQ(ThirdInnerSdk::InstallSDK::inst().Accounts().size(), accounts);
  ThirdSdk::ThirdSDK::inst().SendAnalyticsEvent("Level_Finish", {});
  ASSERT_EQ(ThirdInnerSdk::InstallSDK::inst().Accounts().size(), accounts + 1);
  // Read as a 64-bit number, since a time in milliseconds does not fit in 32 bits.
  EXPECT_GT(std::stoll(ThirdInnerSdk::InstallSDK::inst().Accounts().back()), 1600000000000LL)
      << "the time in ms";
}

TEST(AnalyticsSettingsParse, KeysOfTheWrongFormAreLeftEmptyAndNamedWithoutTheirValue) {
  std::string problems;
  // One bad key does not spoil the rest: the valid one is kept, the others are left empty. The
  // problem text gives the key's path and never its value, so it can be logged without giving a
  // key away.
  AnalyticsSettings s = AnalyticsSettings::Parse(
      R"({"analytics": {"statsAppKey": "5e8b2c9f1a7d3e6b4c0f8a2d", "installAppKey": "nothex", "eventsFile": "../x"}})",
      &problems);
  EXPECT_EQ(s.statsAppKey, "5e5a1f145552a680cc128394");
  EXPECT_TRUE(s.installAppKey.empty());
  EXPECT_TRUE(s.eventsFile.empty()) << "a path is not a file name";
  EXPECT_NE(problems.find("analytics.installAppKey"), std::string::npos);
  EXPECT_EQ(problems.find("nothex"), std::string::npos);
}

TEST_F(Analytics, TheRecordsKeepTheNewestEventsAndTheEventsFileRotatesAtItsSize) {
  const fs::path file = fs::temp_directory_path() / ("kivora-rotate-" + std::to_string(::getpid()) + ".jsonl");
  fs::remove(file);
  fs::remove(file.string() + ".1");
  StatsSDK::inst().SetEventsFile(file.string());
  // Padding that makes the events large enough to push the file past its limit. If the limit or
  // the number of kept events changes, this size may have to change too, or no rotation takes
  // place.
  const std::string filler(600, 'x');
  // Ten more than are kept, so events 0 to 9 must drop out and the oldest one left is number 10.
  const size_t total = AnalyticsTool::kKeptEvents + 10;
  for (size_t i = 0; i < total; ++i) {
    AnalyticsTool::Dictionary d;
    d.Set("n", static_cast<int64_t>(i));
    d.Set("pad", filler);
    AnalyticsTool::inst().EventBuild("Tick", &d);
  }
  // Both records are bounded and hold the newest events, oldest first.
  ASSERT_EQ(AnalyticsTool::inst().events().size(), AnalyticsTool::kKeptEvents);
  EXPECT_EQ(AnalyticsTool::inst().events().back().Get("n"), std::to_string(total - 1));
  EXPECT_EQ(AnalyticsTool::inst().events().front().Get("n"), std::to_string(total - AnalyticsTool::kKeptEvents));
  const auto delivered = StatsSDK::inst().DeliveredEvents();
  ASSERT_EQ(delivered.size(), StatsSDK::kKeptEvents);
  // The file never grows past its size; the older lines moved to <file>.1; no line is cut.
  ASSERT_TRUE(fs::exists(file));
  ASSERT_TRUE(fs::exists(file.string() + ".1"));
  EXPECT_LE(fs::file_size(file), StatsSDK::kMaxEventsFileBytes);
  EXPECT_LE(fs::file_size(file.string() + ".1"), StatsSDK::kMaxEventsFileBytes);
  size_t lines = 0;
  std::string last;
  // The rotated file comes first because it holds the older lines; the last line read is then the
  // newest event.
  for (const fs::path& f : {fs::path(file.string() + ".1"), file}) {
    std::ifstream in(f);
    for (std::string line; std::getline(in, line); ++lines) {
      // Parsed without exceptions, so a line cut in two by the rotation comes back as discarded
      // and fails the assertion below.
      auto j = nlohmann::json::parse(line, nullptr, false);
      ASSERT_FALSE(j.is_discarded());
      last = j["params"]["n"];
    }
  }
  EXPECT_EQ(last, std::to_string(total - 1));
  EXPECT_GT(lines, 0u);
  // The SDK lets go of the file before it is deleted, so that a later event does not go to this
  // path again.
  StatsSDK::inst().SetEventsFile("");
  fs::remove(file);
  fs::remove(file.string() + ".1");
}

}  // namespace

namespace {

class ThirdInitTest : public ::testing::Test {
 protected:
  engine::testing::TestApp app;
};

TEST_F(ThirdInitTest, TheFirstInstanceStaysALaterOneGoesAndEngineErrorsReachTheCrashRecord) {
  // The flag is static and may still be set by an earlier test; cleared here, it proves below that
  // this instance ran the start-up.
  ThirdInit::isThirdSDKInit = false;
  auto* first = engine::GameObject::Create("ThirdInit")->AddComponent<ThirdInit>();
  app.StepFrames(2);
  ASSERT_EQ(ThirdInit::inst(), first);
  EXPECT_TRUE(ThirdInit::isThirdSDKInit);
  // A second one (a later scene) destroys its own object; the start-up is not run again.
  engine::Ref<engine::GameObject> second(engine::GameObject::Create("ThirdInit2"));
  second->AddComponent<ThirdInit>();
  app.StepFrames(2);
  EXPECT_FALSE(second);
  EXPECT_EQ(ThirdInit::inst(), first);
  // Errors and exceptions of the engine's log are handed over; other lines are not.
  struct Case {
    engine::LogLevel level;
    int added;
  };
  for (Case c : {Case{engine::LogLevel::Error, 1}, Case{engine::LogLevel::Exception, 1},
                 Case{engine::LogLevel::Warning, 0}, Case{engine::LogLevel::Info, 0}}) {
    SCOPED_TRACE(engine::ToString(c.level));
    // Read anew for each case, so that the expected number is only what this one line adds.
    const int before = ThirdSdk::ThirdSDK::inst().recordedExceptions();
    engine::Log::Write(c.level, "a line of the engine log");
    EXPECT_EQ(ThirdSdk::ThirdSDK::inst().recordedExceptions(), before + c.added);
  }
  // The handler itself, by log type.
  const int before = ThirdSdk::ThirdSDK::inst().recordedExceptions();
  // Called directly, past the engine's log, to reach the types the log levels above do not cover:
  // Assert and Log add nothing, Exception adds one.
  ThirdInit::OnLogCallBack("x", "", ThirdInit::LogType::Assert);
  ThirdInit::OnLogCallBack("x", "", ThirdInit::LogType::Log);
  EXPECT_EQ(ThirdSdk::ThirdSDK::inst().recordedExceptions(), before);
  ThirdInit::OnLogCallBack("x", "", ThirdInit::LogType::Exception);
  EXPECT_EQ(ThirdSdk::ThirdSDK::inst().recordedExceptions(), before + 1);
}

}  // namespace
