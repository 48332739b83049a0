// Error reports and the support mail: the report's form fields and where they go (never
// while the HTTP client reports no network), the mail's escaping and time-zone text, and the
// mailto: address handed to the system's opener as it stands.
#include <gtest/gtest.h>

#include "data/net/NetManager.h"
#include "engine/core/Time.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/Platform.h"
#include "services/report/ReportError.h"
#include "services/support/EmailUtil.h"
#include "services/support/ServiceSettings.h"
#include "tests/data/net_loopback.h"

namespace {

// ReportError, EmailUtil, ServiceSettings, NetManager and LinkOpener keep state for the whole
// process, so each test starts from cleared records and ends with the saved settings back.
class ReportAndMail : public ::testing::Test {
 protected:
  ReportAndMail() {
    saved = ServiceSettings::Get();
    engine::LinkOpener::ClearRecorded();
    EmailUtil::ResetForTests();
    ReportError::Instance()->ClearForTests();
  }
  ~ReportAndMail() override {
    ServiceSettings::Mutable() = saved;
    NetManager::SetReachableForTesting(std::nullopt);
    // One test switches the flag to false; this returns the reporter to the test service for
    // whatever runs next.
    ReportError::Instance()->Initialize(true);
  }
  engine::testing::TestApp app;
  ServiceSettings saved;
};

TEST_F(ReportAndMail, AReportPostsItsFourFieldsInOrderToTheExceptionService) {
  net_test::LoopbackServer server([](const net_test::Request&) { return net_test::Reply{200, "ok"}; });
  ServiceSettings::Mutable().testBaseUrl = server.Url("");
  // Has to be set before Report(), which sends nothing while no network is reported. The address
  // in the settings likewise comes before Initialize(), which picks the service.
  NetManager::SetReachableForTesting(true);
  ReportError* r = ReportError::Instance();
  r->Initialize(true);
  EXPECT_EQ(r->baseInfo().rfind("version:1.0.0\nisTest:True\nisUpgrage:False--->\nos Ver=", 0), 0u);
  EXPECT_NE(r->baseInfo().find("\nScreen=1080x1920\nLanguage=en\n"), std::string::npos);
  r->Report("bad save");
  // The post completes over later frames, so the app is stepped until the request arrives.
  ASSERT_TRUE(net_test::StepUntil(app, [&] { return server.RequestCount() == 1; }));
  const auto req = server.Requests()[0];
  EXPECT_EQ(req.method, "POST");
  EXPECT_EQ(req.target, "/api/kivora/exception");
  const std::string did = engine::Platform::deviceId();
  EXPECT_EQ(did.size(), 32u);
  // The fields are escaped in the body: ":" becomes %3A, the line break %0A and a space %20.
  // FormFields() below returns them unescaped and can be read without sending anything.
  EXPECT_EQ(req.body.rfind("did=" + did + "&p=1&v=1.0.0&e=baseInfo%3Aversion%3A1.0.0%0AisTest%3ATrue", 0), 0u)
      << req.body;
  EXPECT_NE(req.body.find("%20info%3Abad%20save"), std::string::npos);
  const auto fields = r->FormFields("m");
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[0].first, "did");
  EXPECT_EQ(fields[1], (std::pair<std::string, std::string>{"p", "1"}));
  EXPECT_EQ(fields[3].second, "baseInfo:" + r->baseInfo() + " info:m");
}

TEST_F(ReportAndMail, NoReportIsSentWhileTheClientReportsNoNetwork) {
  net_test::LoopbackServer server([](const net_test::Request&) { return net_test::Reply{200, "ok"}; });
  ServiceSettings::Mutable().testBaseUrl = server.Url("");
  NetManager::SetReachableForTesting(std::nullopt);  // the configuration: no network
  // The counter covers the whole process, so it is compared with its earlier value and not with
  // zero.
  const int sent = ReportError::Instance()->postsSent();
  ReportError::Instance()->Report("offline fault");
  // Thirty frames leave time for a request that should not come. The report is still kept in
  // reports(), so having no network prevents the sending but not the record.
  app.StepFrames(30);
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_EQ(ReportError::Instance()->postsSent(), sent);
  ASSERT_EQ(ReportError::Instance()->reports().size(), 1u);
}

TEST_F(ReportAndMail, TheTestFlagChoosesTheServiceBase) {
  ServiceSettings::Mutable().testBaseUrl = "https://t.example";
  ServiceSettings::Mutable().onlineBaseUrl = "https://p.example";
  ReportError::Instance()->Initialize(true);
  EXPECT_EQ(ReportError::Instance()->getUrl(), "https://t.example/api/kivora/exception");
  ReportError::Instance()->Initialize(false);
  EXPECT_EQ(ReportError::Instance()->getUrl(), "https://p.example/api/kivora/exception");
}

// Form encoding would write a space as "+", which a mail program can show as a plus sign, hence
// %20. A plus in the text becomes %2B and so survives decoding. Text outside ASCII is escaped byte
// by byte in UTF-8, three bytes for the one character here.
TEST_F(ReportAndMail, MailEscapingWritesSpacesAsPercentTwentyAndKeepsPlusSigns) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"Kivora V1.0.0 Android", "Kivora%20V1.0.0%20Android"},
      {"a+b c", "a%2Bb%20c"},
      {"x&y=z?", "x%26y%3Dz%3F"},
      {"line\nnext", "line%0Anext"},
      {"谜", "%E8%B0%9C"},
      {"-_.*", "-_.*"},
  };
  for (const Case& c : cases) EXPECT_EQ(EmailUtil::MyEscapeURL(c.in), c.out) << c.in;
}

TEST_F(ReportAndMail, TheTimeZoneIsWrittenAsGmtSignHoursMinutes) {
  struct Case {
    int minutes;
    const char* text;
  } cases[] = {{480, "GMT+0800"}, {0, "GMT+0000"}, {-300, "GMT-0500"}, {600, "GMT+1000"}, {330, "GMT+0530"}, {-570, "GMT-0930"}};
  for (const Case& c : cases) EXPECT_EQ(EmailUtil::TimeZoneText(c.minutes), c.text);
  app.SetWallClock(1798279200000, -300);
  EXPECT_NE(EmailUtil::getDefalutContent().find("\nTimeZone=GMT-0500\n"), std::string::npos);
}

TEST_F(ReportAndMail, ContactUsOpensOneMailtoAddressWithTheSubjectAndBody) {
  ServiceSettings::Mutable().supportMail = "help@kivora.example";
  EmailUtil::ContactUs("hello world\nUDID=x");
  ASSERT_EQ(engine::LinkOpener::recorded().size(), 1u);
  // The "?", "=" and "&" that structure the address stay as they are, while those inside the texts
  // are escaped. "UDID=x" becomes UDID%3Dx, so the mail program reads it as part of the body and
  // not as another field.
  EXPECT_EQ(engine::LinkOpener::recorded()[0],
            "mailto:help@kivora.example?subject=Kivora%20V1.0.0%20Android&body=hello%20world%0AUDID%3Dx");
  const std::string body = EmailUtil::getDefalutContent();
  EXPECT_EQ(body.rfind("--------------------------\nPlease don't delete the important info below!\nVersion=1.0.0 native=13\nUDID=" +
                           engine::Platform::deviceId() + "\n",
                       0),
            0u);
}

// The scheme is matched without regard to case, and a mail address needs something after "mailto:"
// and no blank in it. Web and mail are separate checks, so OpenMail() refuses even a good https
// address.
TEST_F(ReportAndMail, TheOpenerRefusesAddressesOfAnotherSchemeOrWithBlanks) {
  struct Case {
    const char* url;
    bool web, mail;
  } cases[] = {{"https://a.example/x", true, false}, {"http://a.example", true, false},
               {"mailto:a@b.example", false, true},  {"MAILTO:a@b.example?x=1", false, true},
               {"file:///etc/passwd", false, false}, {"javascript:alert(1)", false, false},
               {"mailto:", false, false},            {"mailto:a b@c", false, false},
               {"market://details?id=1", false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(engine::LinkOpener::IsWebAddress(c.url), c.web) << c.url;
    EXPECT_EQ(engine::LinkOpener::IsMailAddress(c.url), c.mail) << c.url;
    EXPECT_EQ(engine::LinkOpener::OpenMail(c.url), c.mail) << c.url;
  }
  // Only the two accepted mail addresses were recorded; a refused one leaves no trace.
  EXPECT_EQ(engine::LinkOpener::recorded().size(), 2u);
}

}  // namespace

namespace {

// The list is kept oldest first and drops from the front. Five reports more than the limit push
// out "report 0" to "report 4", so "report 5" leads.
TEST(ReportKeeping, OnlyTheNewestReportsAreKept) {
  ReportError* r = ReportError::Instance();
  // This test has no fixture, so it clears the shared list itself, here and again at the end.
  r->ClearForTests();
  const size_t total = ReportError::kKeptReports + 5;
  for (size_t i = 0; i < total; ++i) r->Report("report " + std::to_string(i));
  ASSERT_EQ(r->reports().size(), ReportError::kKeptReports);
  EXPECT_EQ(r->reports().front(), "report 5");
  EXPECT_EQ(r->reports().back(), "report " + std::to_string(total - 1));
  r->ClearForTests();
}

}  // namespace
