/*
 * Checks how the remote ad settings are loaded, cached, replaced and obeyed. Each test starts with
 * no record in memory, so the first Instance() call reads the cache file or falls back to the
 * defaults. Tests write that file, inspect the record and the captured log, and drop the record to
 * imitate a new run. The last test hands a record straight to the ad front end and changes its
 * switches in place.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "data/ads/RemoteConfig.h"
#include "data/config/PathHelper.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/testing/Harness.h"
#include "game/Game.h"
#include "services/ads/AdsManager.h"

namespace {

class AdSwitchTest : public ::testing::Test {
 protected:
  // The app is built before the body runs and destroyed after the destructor's body, so it exists
  // during both resets of the record.
  AdSwitchTest() : app(Options()) {
    // Passing null drops the cached record, so the next Instance() reads the file again.
    RemoteConfig::Instance(nullptr);
    engine::Log::SetCapture(true);
    engine::Log::ClearCaptured();
  }
  ~AdSwitchTest() override {
    RemoteConfig::Instance(nullptr);
    engine::Log::SetCapture(false);
  }
  static engine::testing::TestAppOptions Options() {
    engine::testing::TestAppOptions o;
    o.render = false;
    return o;
  }
  static void WriteFile(const std::string& text) {
    // A fatal assertion returns from this helper only; the calling test is marked failed but keeps
    // running.
    ASSERT_TRUE(FileHelper::WriteAllText(PathHelper::CACHE_REMOTE_CONFIG_FILE(), text));
  }
  // Keep these eight values equal to the member defaults, as several tests use them as their
  // reference.
  static void ExpectDefaults(const RemoteConfig& c) {
    EXPECT_EQ(c.is_interstitial_open, 1);
    EXPECT_EQ(c.is_rewardvideo_open, 1);
    EXPECT_EQ(c.is_banner_open, 1);
    EXPECT_FLOAT_EQ(c.interstitial_pause_interval, 5);
    EXPECT_EQ(c.interstitial_level_interval, 3);
    EXPECT_FLOAT_EQ(c.interstitial_time_interval, 90);
    EXPECT_EQ(c.interstitial_level_show, 5);
    EXPECT_EQ(c.banner_level_show, 5);
  }

  engine::testing::TestApp app;
};

TEST_F(AdSwitchTest, WithoutAFileTheDefaultsHold) {
  ASSERT_FALSE(engine::Files::Exists(PathHelper::CACHE_REMOTE_CONFIG_FILE()));
  ExpectDefaults(*RemoteConfig::Instance());
  // A plainly constructed record must agree with the one obtained through Instance().
  ExpectDefaults(RemoteConfig());
}

TEST_F(AdSwitchTest, TheFileGivesEveryMember) {
  // Apart from is_interstitial_open, the values differ from the defaults, so a member that was not
  // read would show.
  WriteFile(R"({"is_interstitial_open":1,"is_rewardvideo_open":0,"is_banner_open":0,
      "interstitial_pause_interval":12.5,"interstitial_level_interval":4,"interstitial_time_interval":60,
      "interstitial_level_show":2,"banner_level_show":8})");
  const auto& c = *RemoteConfig::Instance();
  EXPECT_EQ(c.is_banner_open, 0);
  EXPECT_EQ(c.is_rewardvideo_open, 0);
  EXPECT_EQ(c.is_interstitial_open, 1);
  EXPECT_FLOAT_EQ(c.interstitial_pause_interval, 12.5f);
  EXPECT_EQ(c.interstitial_level_interval, 4);
  EXPECT_FLOAT_EQ(c.interstitial_time_interval, 60);
  EXPECT_EQ(c.interstitial_level_show, 2);
  EXPECT_EQ(c.banner_level_show, 8);
}

TEST_F(AdSwitchTest, MissingMembersKeepTheirDefaults) {
  // The unknown member must not cause the whole file to be rejected.
  WriteFile(R"({"is_banner_open":0,"interstitial_level_interval":6,"unknown_member":"x"})");
  auto c = *RemoteConfig::Instance();
  EXPECT_EQ(c.is_banner_open, 0);
  EXPECT_EQ(c.interstitial_level_interval, 6);
  // c is a copy, so the cached record stays as loaded. Putting the two given members back to their
  // defaults lets ExpectDefaults check the other six.
  c.is_banner_open = 1;
  c.interstitial_level_interval = 3;
  ExpectDefaults(c);
}

TEST_F(AdSwitchTest, AnUnreadableFileFallsBackToTheDefaultsAndIsLogged) {
  // The cases are text that is not JSON, an array instead of an object, a string for a number, a
  // fraction for an integer, and an empty file.
  for (const char* text : {"not json", "[1,2]", R"({"is_banner_open":"off"})", R"({"interstitial_level_interval":2.5})", ""}) {
    SCOPED_TRACE(text);
    // Without this reset, every round after the first would get the record already cached;
    // clearing the log likewise keeps an earlier message from satisfying the check.
    RemoteConfig::Instance(nullptr);
    engine::Log::ClearCaptured();
    WriteFile(text);
    ExpectDefaults(*RemoteConfig::Instance());
    EXPECT_TRUE(engine::Log::CapturedContains("the defaults are used"));
  }
}

TEST_F(AdSwitchTest, TheRecordIsReadOnceAndCanBeReplaced) {
  WriteFile(R"({"is_interstitial_open":0})");
  const auto first = RemoteConfig::Instance();
  EXPECT_EQ(first->is_interstitial_open, 0);
  // Neither a changed nor a removed file is read again.
  WriteFile(R"({"is_interstitial_open":1})");
  // Compares pointers, so even a reloaded record with equal values would fail.
  EXPECT_EQ(RemoteConfig::Instance(), first);
  std::filesystem::remove(PathHelper::CACHE_REMOTE_CONFIG_FILE());
  EXPECT_EQ(RemoteConfig::Instance(), first);
  EXPECT_EQ(RemoteConfig::Instance()->is_interstitial_open, 0);

  auto fetched = std::make_shared<RemoteConfig>();
  // 9 is neither the default of 3 nor a value from a file, so it can only come from the
  // replacement.
  fetched->interstitial_level_interval = 9;
  RemoteConfig::Instance(fetched);
  EXPECT_EQ(RemoteConfig::Instance(), fetched);
  EXPECT_EQ(RemoteConfig::Instance()->interstitial_level_interval, 9);
}

TEST_F(AdSwitchTest, AFetchedFileIsParsedIntoTheRecordAndKeptForTheNextRun) {
  const std::string text = R"({"is_banner_open":0,"interstitial_level_show":2})";
  // No record has been loaded at this point, so the values below come from the fetched text.
  ASSERT_TRUE(RemoteConfig::UseFetched(text));
  EXPECT_EQ(RemoteConfig::Instance()->is_banner_open, 0) << "in force at once";
  EXPECT_EQ(RemoteConfig::Instance()->interstitial_level_show, 2);
  EXPECT_TRUE(engine::Log::CapturedContains("云端配置数据更新成功"));
  // With the record gone, the values can only come back from the file that UseFetched wrote.
  RemoteConfig::Instance(nullptr);  // the next run
  EXPECT_EQ(RemoteConfig::Instance()->is_banner_open, 0);
  EXPECT_EQ(RemoteConfig::Instance()->interstitial_level_show, 2);

  // An answer that does not read changes neither the record nor the file.
  const auto before = RemoteConfig::Instance();
  // The last case is valid JSON with a wrongly typed member, which must be refused as a whole. The
  // pointer and the file text are both compared with their state before the loop.
  for (const char* bad : {"<html>", "[]", R"({"is_banner_open":"on"})"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(RemoteConfig::UseFetched(bad));
    EXPECT_EQ(RemoteConfig::Instance(), before);
    EXPECT_EQ(FileHelper::readAllText(PathHelper::CACHE_REMOTE_CONFIG_FILE()).value_or(""), text);
  }
}

TEST_F(AdSwitchTest, TheAdFrontEndReadsTheSwitchesInForce) {
  game::InstallLayerHooks();
  auto record = std::make_shared<RemoteConfig>();
  record->is_banner_open = 1;
  record->banner_level_show = 2;
  record->is_interstitial_open = 0;
  // The test keeps its own pointer to this record, so the later edits reach the front end without
  // installing it again.
  RemoteConfig::Instance(record);
  // Two completed levels meet a banner level of 2 exactly, which tests the inclusive edge.
  AdsManager::CompletedLevels = [] { return 2; };
  AdsManager* ads = AdsManager::Instance();
  ASSERT_NE(ads, nullptr);
  ads->setBannerVisibility(true);
  EXPECT_TRUE(ads->bannerVisible()) << "2 completed levels reach the switches' banner level";
  record->banner_level_show = 3;
  // The request to hide is the probe: the banner staying visible shows that the call was not
  // passed on.
  ads->setBannerVisibility(false);
  EXPECT_TRUE(ads->bannerVisible()) << "below the banner level the banner is not told";
  // The level condition is met again, so the closed switch alone can account for the next result.
  record->banner_level_show = 2;
  record->is_banner_open = 0;
  ads->setBannerVisibility(false);
  EXPECT_TRUE(ads->bannerVisible()) << "banners switched off: not told either";

  // Counted relative to this value, so requests made earlier do not matter.
  const int requests = ads->interstitialLoadRequests();
  ads->loadInterstitial();
  EXPECT_EQ(ads->interstitialLoadRequests(), requests) << "interstitials switched off";
  record->is_interstitial_open = 1;
  ads->loadInterstitial();
  EXPECT_EQ(ads->interstitialLoadRequests(), requests + 1);
  // The hook is static and would otherwise keep reporting two levels to later tests in the same
  // process.
  AdsManager::CompletedLevels = [] { return 0; };
}

}  // namespace
