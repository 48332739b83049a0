// The publisher bridge over our native stand-in and a loopback service: the page's session
// and ad messages, the start page without the signing key, the signed ad-event report whose
// key only salts the hash, the form body, and the disabled bridge of this configuration.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "framework/LogUtil.h"
#include "framework/util/GameUtils.h"
#include "services/ads/AdTool.h"
#include "services/support/ServiceSettings.h"
#include "services/support/ZEBPlugin.h"
#include "tests/data/net_loopback.h"

namespace {



// The native call recorder and the log capture are shared by the whole process, so the constructor
// clears the one and switches on the other, and the destructor undoes the logging. The app is a
// member, so it exists before the constructor's body runs and until the destructor's body has
// finished.
class ZebBridge : public ::testing::Test {
 protected:
  ZebBridge() {
    ZebNativeRecorder::EnsureRegistered();
    ZebNativeRecorder::Clear();
    engine::Log::SetCapture(true);
    LogUtil::isLogOn(true);  // the app's own log lines too: nothing secret may reach them
  }
  ~ZebBridge() override {
    engine::Log::SetCapture(false);
    LogUtil::ResetForTests();
  }
  // Reduces the recorded calls to their names in call order, so a test can compare a whole
  // sequence at once.
  static std::vector<std::string> Methods() {
    std::vector<std::string> out;
    for (const auto& c : ZebNativeRecorder::calls()) out.push_back(c.method);
    return out;
  }
  engine::testing::TestApp app;
};

// A space becomes a plus and reserved characters become percent codes. The second case matters
// most: its value contains & and =, which unescaped would start a new field k=v in the body. No
// fields give an empty body.
TEST_F(ZebBridge, TheFormBodyEscapesEveryValueAsAnHtmlForm) {
  EXPECT_EQ(ZEBPlugin::FormBody({{"a", "1"}, {"b", "x y"}}), "a=1&b=x+y");
  EXPECT_EQ(ZEBPlugin::FormBody({{"p", R"({"r":true}&k=v)"}}), "p=%7B%22r%22%3Atrue%7D%26k%3Dv");
  EXPECT_EQ(ZEBPlugin::FormBody({}), "");
}

TEST_F(ZebBridge, TheSessionMessageTakesTheUidAsANumberOrADecimalText) {
  ZEBPlugin* bridge = ZEBPlugin::Get();
  bridge->setZEBParams(R"({"token":"secret-session","uid":"12345"})");
  EXPECT_EQ(bridge->userId(), 12345);
  EXPECT_EQ(bridge->token(), "secret-session");
  // This uid does not fit into 32 bits, so it has to be read and kept as a 64-bit number.
  bridge->setZEBParams(R"({"token":"t2","uid":9876543210})");
  EXPECT_EQ(bridge->userId(), 9876543210LL);
  bridge->setZEBParams(R"({"token":"t3"})");  // no uid: the old one stays
  EXPECT_EQ(bridge->userId(), 9876543210LL);
  // The text must be a number as a whole: \"12a\" is refused rather than read as 12, and the
  // earlier uid stays.
  bridge->setZEBParams(R"({"token":"t4","uid":"12a"})");
  EXPECT_EQ(bridge->userId(), 9876543210LL);
  EXPECT_TRUE(engine::Log::CapturedContains("no uid found!"));
  // The first token went through the bridge while capture was on, so a log line printing the
  // message would be found here.
  EXPECT_FALSE(engine::Log::CapturedContains("secret-session"));
}

// The answer repeats the name of the request, which lets the page match it, and carries noad. It
// is expected without stepping a frame.
TEST_F(ZebBridge, APageVideoRequestWithNoVideoReadyIsAnsweredNoAdAtOnce) {
  ZEBPlugin* bridge = ZEBPlugin::Get();
  // Precondition: with a video ready the request would take another path.
  ASSERT_FALSE(AdTool::inst().IsRewardAvaiable());
  // This request enters by message name, as the native side delivers it. The interstitial one
  // below calls the method directly.
  bridge->OnNativeMessage("displayAD", R"({"name":"req7","adconfig":[{"type":"v","sub_type":"C_INSPIRE","code":"c"}]})");
  ASSERT_EQ(ZebNativeRecorder::calls().size(), 1u);
  EXPECT_EQ(ZebNativeRecorder::calls()[0].method, "_onAdSuccess");
  EXPECT_EQ(ZebNativeRecorder::calls()[0].args[0], R"({"name":"req7","noad":true})");
  // An interstitial request with none ready is answered the same way.
  bridge->displayAD(R"({"name":"req8","adconfig":[{"sub_type":"FULL"}]})");
  EXPECT_EQ(ZebNativeRecorder::calls().back().args[0], R"({"name":"req8","noad":true})");
}

// Init gets false for the enabled flag. The start listener must still be told, or a game waiting
// for it would not go on, and interstitials are still requested, but nothing may reach the service
// or the native side.
TEST_F(ZebBridge, TheDisabledBridgeStillAsksForInterstitialsAndReportsNothing) {
  net_test::LoopbackServer server([](const net_test::Request&) { return net_test::Reply{200, "{}"}; });
  ZebRemoteConfig config = ZebRemoteConfig::FromSettings();
  // Points the bridge at the loopback server, so a request sent by mistake would be counted.
  config.zebApiURL = server.Url("");
  bool shown = false;
  auto listener = std::make_shared<ZEBPluginListener>();
  listener->onGameShowListener = [&] { shown = true; };
  ZEBPlugin* bridge = ZEBPlugin::Get();
  bridge->Init(listener, false, config);
  app.StepFrames(2);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(bridge->bridgeEnabled());
  const int before = AdTool::inst().interstitialRequests();
  ZEBPlugin::ShowAD(nullptr, nullptr, true, "pos3");
  EXPECT_EQ(AdTool::inst().interstitialRequests(), before + 1);
  bridge->reportADEvent("pos2", "S");
  // An absent request can be checked only after giving it time to arrive, hence the extra frames.
  app.StepFrames(10);
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_TRUE(Methods().empty());  // the native plug-in was never started
}

// Follows a session from start page to ad report: Init opens the page, the session message
// supplies token and uid, the reply fills the ad positions, and the report is signed with all of
// these. The key is then searched for in the page, the requests and the log.
TEST_F(ZebBridge, TheStartPageAndTheSignedReportNeverCarryTheKey) {
  const std::string key = ServiceSettings::Get().publisherKey;
  // The searches for the key below prove something only if there is a real key to find.
  ASSERT_EQ(key.size(), 32u);
  // The pid contains a space on purpose: the form body must escape it while the hash takes it as
  // it is.
  const std::string adReply = R"({"result":{"position":{"pos2":{"adconfig":[{"pid":"P 9","type":"full"}]}}}})";
  net_test::LoopbackServer server([&](const net_test::Request&) { return net_test::Reply{200, adReply}; });
  ZebRemoteConfig config = ZebRemoteConfig::FromSettings();
  config.zebApiURL = server.Url("");
  ZEBPlugin* bridge = ZEBPlugin::Get();
  bridge->Init(std::make_shared<ZEBPluginListener>(), true, config);
  // The order matters to the lines below, which read the page address from the third call.
  EXPECT_EQ(Methods(), (std::vector<std::string>{"init", "_getUserID", "_showZEB"}));
  EXPECT_EQ(bridge->gameObject()->name(), "ZEBObj");
  const std::string page = ZebNativeRecorder::calls()[2].args[0].get<std::string>();
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(page.rfind(ServiceSettings::Get().publisherSiteUrl + "game_start?channel=" + config.zebChannel + "&deviceId=zeb-", 0), 0u)
      << page;
  EXPECT_NE(page.find("&muid=" + engine::Platform::deviceId()), std::string::npos);
  EXPECT_EQ(page.find(key), std::string::npos);
  EXPECT_EQ(page.find("key="), std::string::npos);

  bridge->setZEBParams(R"({"token":"tok-1","uid":"42"})");
  // The second argument is the answer for an unknown position. Polling until it is no longer 7
  // waits for the reply to be read, and pos9, which the reply lacks, keeps giving 7.
  ASSERT_TRUE(net_test::StepUntil(app, [&] { return bridge->GetAdType("pos2", 7) != 7; }));
  // Fixes the base for the report, which must arrive as the fifth request.
  EXPECT_EQ(server.RequestCount(), 4u);
  EXPECT_EQ(bridge->GetAdType("pos2", 7), 1);
  EXPECT_EQ(bridge->GetAdType("pos9", 7), 7);
  bridge->reportADEvent("pos2", "S");
  ASSERT_TRUE(net_test::StepUntil(app, [&] { return server.RequestCount() == 5; }));
  const auto requests = server.Requests();
  const auto& report = requests.back();
  EXPECT_EQ(report.target, "/api/v1/gamecenter/event");
  EXPECT_EQ(report.Header("A-Token-Header"), "tok-1");
  EXPECT_EQ(report.Header("channel"), config.zebChannel);
  const std::string& body = report.body;
  const auto tmAt = body.find("&tm="), hashAt = body.find("&hash=");
  ASSERT_NE(tmAt, std::string::npos);
  ASSERT_NE(hashAt, std::string::npos);
  // The 4 skips the length of \"&tm=\". Here that marker stands at 42, so the value starts at 46,
  // and with the hash marker at 56 its length is 56 - 42 - 4 = 10.
  const std::string tm = body.substr(tmAt + 4, hashAt - tmAt - 4);
  const std::string hash = body.substr(hashAt + 6, 32);
  // The signature is the MD5 of uid, pid, action, channel, time and key joined without separators.
  // The pid goes in raw as \"P 9\", though the body sends P+9.
  EXPECT_EQ(hash, *GameUtils::MD5Encrypt("42P 9S" + config.zebChannel + tm + key));
  EXPECT_EQ(body.rfind("uid=42&pid=P+9&type=full&pos=pos2&action=S&tm=", 0), 0u) << body;
  EXPECT_NE(body.find("&channel=" + config.zebChannel + "&os=android&muid="), std::string::npos);
  // Head and body of every request are searched, not just the report's, since the start-up
  // requests could leak the key too.
  for (const auto& r : requests) {
    EXPECT_EQ(r.head.find(key), std::string::npos);
    EXPECT_EQ(r.body.find(key), std::string::npos);
  }
  EXPECT_FALSE(engine::Log::CapturedContains(key));
  EXPECT_NE(requests[0].body.find("&" + ServiceSettings::Get().publisherPartner + "_position=temp+remove"), std::string::npos);
}

}  // namespace
