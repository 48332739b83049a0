// Cross-promotion: the picture cache's eviction and recency, the loader's memory, disk and
// network roads, the promotion query's retries, the event queue's drops, the once-a-day
// rule and the dialog on the real home screen, all against loopback servers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "data/config/ServerConfig.h"
#include "data/net/NetManager.h"
#include "data/prefs/OPrefs.h"
#include "engine/core/Time.h"
#include "engine/platform/Files.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Prefs.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Template.h"
#include "engine/ui/Canvas.h"
#include "framework/scene/OrvoSceneManager.h"
#include "framework/ui/ContextManager.h"
#include "framework/ui/UIType.h"
#include "services/promotion/LRUCache.h"
#include "services/promotion/PromotionPost.h"
#include "services/promotion/PromotionRecords.h"
#include "services/promotion/PromotionUtil.h"
#include "services/support/ServiceSettings.h"
#include "tests/data/net_loopback.h"
#include "tests/services/support/pop_to_home.h"
#include "tests/shell/road_fixture.h"

namespace {

using net_test::Reply;
using net_test::Request;

// The object the loaders run their routines on.
class Host : public engine::Component {};

// A small opaque PNG of one colour.
std::string PngBytes(uint8_t r, uint8_t g, uint8_t b, const std::string& dir) {
  // Returns the encoded file rather than raw pixels, because the loopback server sends it as a
  // reply body. The picture goes through dir/pic.png, which each call overwrites; dir must exist
  // and be writable.
  engine::Image img(8, 12);
  for (int i = 0; i < 8 * 12; ++i) {
    uint8_t* p = img.pixels() + i * 4;
    p[0] = r, p[1] = g, p[2] = b, p[3] = 255;
  }
  const std::string path = dir + "/pic.png";
  img.SavePng(path);
  auto bytes = engine::Files::ReadAllBytes(path);
  return std::string(bytes->begin(), bytes->end());
}

// Keys() lists the most recent first. After the five inserts and TryGet(1) the order is 1, 5, 4,
// 3, 2, so 6 pushes out 2. Setting 3 again gives 3, 6, 1, 5, 4, so 7 pushes out 4. Lowering the
// capacity to 2 trims from the old end at once and leaves 7, 3.
TEST(PromotionCache, TheSixthEntryEvictsTheLeastRecentAndContainsKeyLeavesRecencyAlone) {
  LruPromotion::LRUCache<int, std::string> cache(5);
  for (int k = 1; k <= 5; ++k) cache.Set(k, "v" + std::to_string(k));
  std::string v;
  ASSERT_TRUE(cache.TryGet(1, v));  // 1 becomes the most recent: 2 is now the least
  EXPECT_EQ(v, "v1");
  EXPECT_TRUE(cache.ContainsKey(2));  // a look that must not refresh 2
  cache.Set(6, "v6");
  EXPECT_FALSE(cache.ContainsKey(2));
  EXPECT_TRUE(cache.ContainsKey(1));
  EXPECT_EQ(cache.Count(), 5);
  EXPECT_EQ(cache.Keys(), (std::vector<int>{6, 1, 5, 4, 3}));
  cache.Set(3, "again");  // Set refreshes too
  cache.Set(7, "v7");
  EXPECT_FALSE(cache.ContainsKey(4));
  EXPECT_TRUE(cache.ContainsKey(3));
  cache.SetCapacity(2);
  EXPECT_EQ(cache.Keys(), (std::vector<int>{7, 3}));
  cache.SetCapacity(0);  // ignored
  EXPECT_EQ(cache.Capacity(), 2);
  // A constructor capacity of zero or less falls back to the default of 255, whereas
  // SetCapacity(0) above keeps the value already set.
  EXPECT_EQ((LruPromotion::LRUCache<int, int>(0).Capacity()), 255);
  EXPECT_EQ((LruPromotion::LRUCache<int, int>(-3).Capacity()), 255);
  EXPECT_EQ((LruPromotion::LRUCache<int, int>().Capacity()), 255);
}

TEST(PromotionCache, TheReplyParsesItsFirstEntryAndNullIsNoResult) {
  auto r = PromotionResult::ParseResult(
      R"({"code":"0","data":[{"image":{"vertical":"http://x/v.png","icon":"i"},"name":"Other","url":"https://o.example"}]})");
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(r->data.size(), 1u);
  EXPECT_EQ(r->data[0].image.vertical, "http://x/v.png");
  EXPECT_EQ(r->data[0].name, "Other");
  // The text "null" is valid JSON and gives a null result, while broken text or a field of the
  // wrong type throws. The query depends on the difference: it gives up at once on null but tries
  // again after a parse error.
  EXPECT_EQ(PromotionResult::ParseResult("null"), nullptr);
  EXPECT_THROW(PromotionResult::ParseResult("{oops"), std::exception);
  EXPECT_THROW(PromotionResult::ParseResult(R"({"data":[{"name":5}]})"), std::exception);
  // The picture cache uses this hash of the address as its key, so equal addresses must give equal
  // values.
  EXPECT_EQ(PromotionHash("abc"), PromotionHash("abc"));
  EXPECT_NE(PromotionHash("abc"), PromotionHash("abd"));
}

// The promotion client over a loopback server, on a bare harness app.
class PromotionNet : public ::testing::Test {
 protected:
  // The server's handler captures this and may be called from the server's side while the test
  // steps the app. The loader, the post queue and the opener's record are shared by the process,
  // so they are cleared both here and, apart from the record, in the destructor.
  PromotionNet()
      : server([this](const Request& r) { return Answer(r); }) {
    saved = ServiceSettings::Get();
    PromotionImageLoader::GetSingleton().ResetForTests();
    PromotionPost::ResetForTests();
    engine::LinkOpener::ClearRecorded();
    host = engine::GameObject::Create("host");
    component = host->AddComponent<Host>();
  }
  ~PromotionNet() override {
    ServiceSettings::Mutable() = saved;
    PromotionImageLoader::GetSingleton().ResetForTests();
    PromotionPost::ResetForTests();
  }
  // Routes by the start of the path; rfind(prefix, 0) == 0 means "starts with". Scripted replies
  // are used up one by one. After that pictures answer with the good PNG but queries answer 500,
  // so a test must script each query it wants to succeed. The lock covers the lists and the
  // picture count.
  virtual Reply Answer(const Request& r) {
    std::lock_guard lock(mutex);
    if (r.target.rfind("/pic", 0) == 0) {
      ++pictureRequests;
      return pictureReplies.empty() ? Reply{200, png} : Pop(pictureReplies);
    }
    if (r.target.rfind("/api/getpromotion", 0) == 0) return queryReplies.empty() ? Reply{500, ""} : Pop(queryReplies);
    if (r.target.rfind("/api/feedprom", 0) == 0) return Reply{feedStatus, "ok"};
    return Reply{404, ""};
  }
  // The list must not be empty; Answer() checks that first. The reply is copied out before erase()
  // destroys the element.
  static Reply Pop(std::vector<Reply>& list) {
    Reply r = list.front();
    list.erase(list.begin());
    return r;
  }
  // Builds the reply with one entry whose picture lives on this same server, so a successful query
  // leads on to a picture request.
  std::string Promotion(const std::string& picture) const {
    return R"({"code":"0","data":[{"image":{"vertical":")" + server.Url(picture) +
           R"("},"name":"Moon Blocks","url":"https://store.example/moon"}]})";
  }
  // Counts what reached the server, independently of the client's own counters such as
  // postsSent(). Each comparison adds 0 or 1.
  int Requests(const std::string& prefix) const {
    int n = 0;
    for (const auto& r : server.Requests()) n += r.target.rfind(prefix, 0) == 0;
    return n;
  }

  engine::testing::TestApp app;
  std::mutex mutex;
  std::vector<Reply> queryReplies, pictureReplies;
  int pictureRequests = 0;
  int feedStatus = 200;
  // Declaration order matters here: app comes first because its data directory is used, and server
  // comes after the lists and the picture because its handler reads them. Destruction runs in
  // reverse, so the server goes before what it uses.
  std::string png = PngBytes(40, 160, 220, app.dataDir());
  net_test::LoopbackServer server;
  ServiceSettings saved;
  engine::GameObject* host = nullptr;
  engine::Component* component = nullptr;
};

// Walks one picture through all three sources: network, disk file and memory. The memory cache
// holds five sprites, so the sixth download pushes out /pic1 while its file stays.
TEST_F(PromotionNet, ASixthPictureEvictsTheOldestFromMemoryAndItsDiskFileServesItAgain) {
  auto& loader = PromotionImageLoader::GetSingleton();
  int done = 0;
  PromotionSprite last;
  auto load = [&](const std::string& path) {
    loader.loadImage(component, server.Url(path), [&](const std::string&, PromotionSprite s) {
      last = s;
      ++done;
    });
  };
  // Each load is awaited before the next starts. Loads in parallel could finish in another order,
  // and then /pic1 would not surely be the oldest entry.
  for (int i = 1; i <= 6; ++i) {
    load("/pic" + std::to_string(i));
    ASSERT_TRUE(net_test::StepUntil(app, [&] { return done == i; }));
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->pivot.x, 0.f);
    EXPECT_EQ(last->image->width(), 8);
  }
  EXPECT_EQ(pictureRequests, 6);
  EXPECT_FALSE(loader.spriteCache().ContainsKey(PromotionHash(server.Url("/pic1"))));
  EXPECT_TRUE(loader.spriteCache().ContainsKey(PromotionHash(server.Url("/pic6"))));
  EXPECT_TRUE(engine::Files::Exists(PromotionImageLoader::CacheFile(server.Url("/pic1"))));
  // Back from the disk file: no new download, and it is in memory again.
  load("/pic1");
  ASSERT_TRUE(net_test::StepUntil(app, [&] { return done == 7; }));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(pictureRequests, 6);
  EXPECT_TRUE(loader.spriteCache().ContainsKey(PromotionHash(server.Url("/pic1"))));
  // A memory hit answers at once.
  load("/pic6");
  EXPECT_EQ(done, 8);
}

TEST_F(PromotionNet, APictureThatFailsThreeTimesAnswersNothing) {
  // Three kinds of failure: a server error, a good status with a body that cannot be decoded, and
  // a missing page. The fourth reply would succeed, so one attempt too many would show up as a
  // sprite and a count of 4.
  pictureReplies = {Reply{500, ""}, Reply{200, "not a picture"}, Reply{404, ""}, Reply{200, png}};
  bool done = false;
  // Starts as a real sprite, so the null found below can only come from the callback.
  PromotionSprite got = std::make_shared<engine::Sprite>();
  PromotionImageLoader::GetSingleton().loadImage(component, server.Url("/picx"), [&](const std::string&, PromotionSprite s) {
    got = s;
    done = true;
  });
  ASSERT_TRUE(net_test::StepUntil(app, [&] { return done; }));
  EXPECT_EQ(got, nullptr);
  EXPECT_EQ(pictureRequests, 3);
  // The body that was not a picture must leave no file behind, or a later load would find it on
  // disk and not ask the server again.
  EXPECT_FALSE(engine::Files::Exists(PromotionImageLoader::CacheFile(server.Url("/picx"))));
}

// One script of server replies with its outcome. queries counts all attempts including the first,
// and failure stays empty when the load succeeds.
struct QueryCase {
  const char* name;
  std::vector<Reply> replies;
  bool loaded;
  int queries;
  const char* failure;
};

TEST_F(PromotionNet, TheQueryRetriesThreeTimesAndTakesAnEmptyListAsAFailure) {
  const std::string good = Promotion("/pic1");
  // An empty list, a missing code and a null data field each use up one of three attempts. A bare
  // null ends the load after one. In the third case the good reply arrives on the last attempt
  // allowed, which shows that earlier errors do not spoil it.
  const std::vector<QueryCase> cases = {
      {"empty data three times", {{200, R"({"code":"0","data":[]})"}, {200, R"({"data":[]})"}, {200, R"({"data":null})"}}, false, 3, "load failed"},
      {"null stops at once", {{200, "null"}}, false, 1, "load failed"},
      {"errors then a promotion", {{500, ""}, {200, "{broken"}, {200, good}}, true, 3, ""},
      {"first answer", {{200, good}}, true, 1, ""},
  };
  for (const QueryCase& c : cases) {
    SCOPED_TRACE(c.name);
    {
      // The handler reads this list under the same lock.
      std::lock_guard lock(mutex);
      queryReplies = c.replies;
    }
    // A new object for each case, so its query count starts at zero and its listeners do not carry
    // over to the next case.
    PromotionLoad load;
    bool finished = false;
    std::string failure;
    load.OnPromotionLoaded.AddListener([&] { finished = true; });
    load.OnPromotionFailedToLoad.AddListener([&](const std::string& m) {
      failure = m;
      finished = true;
    });
    load.load(component, server.Url("/api/getpromotion?ch=Kivora&p=1"));
    ASSERT_TRUE(net_test::StepUntil(app, [&] { return finished; }));
    EXPECT_EQ(load.IsLoaded(), c.loaded);
    EXPECT_EQ(load.queries(), c.queries);
    EXPECT_EQ(failure, c.failure);
    if (c.loaded) {
      EXPECT_EQ(load.promotionUrl(), "https://store.example/moon");
      ASSERT_NE(load.promotionSprite(), nullptr);
    }
  }
}

// Two events are queued while the server answers 500. Each is sent three times and then dropped,
// so 2 x 3 = 6 requests arrive and the queue empties. Had the first event blocked the queue, the
// second one's three requests would be missing.
TEST_F(PromotionNet, AnEventIsDroppedAfterThreeErrorsAndTheQueueGoesOn) {
  PromotionUtil::SERVER = server.Url("/api/");
  feedStatus = 500;
  PromotionPost::postPromotionLogData(PromotionPost::EVENT_TYPE_SHOW);
  PromotionPost::postPromotionLogData(PromotionPost::EVENT_TYPE_CLOSE);
  // The queue counts as running as soon as an event is posted, before a frame is stepped. Without
  // that, the wait below could end before anything was sent.
  EXPECT_TRUE(PromotionPost::isRunning());
  ASSERT_TRUE(net_test::StepUntil(app, [&] { return !PromotionPost::isRunning(); }));
  EXPECT_TRUE(PromotionPost::datas().empty());
  EXPECT_EQ(Requests("/api/feedprom"), 6);
  EXPECT_EQ(PromotionPost::postsSent(), 6);
  // A success sends each record once.
  feedStatus = 200;
  PromotionPost::postPromotionLogData(PromotionPost::EVENT_TYPE_CLICK);
  ASSERT_TRUE(net_test::StepUntil(app, [&] { return !PromotionPost::isRunning(); }));
  // The count includes the six failed requests, so 7 means one request for the click.
  EXPECT_EQ(Requests("/api/feedprom"), 7);
  const std::string body = server.Requests().back().body;
  EXPECT_EQ(body.rfind("did=" + engine::Platform::deviceId() + "&ch=", 0), 0u) << body;
  // The click event goes out as ev=2, with the time stamp after it. The dialog test relies on ts
  // being the last field of the body.
  EXPECT_NE(body.find("&ev=2&ts="), std::string::npos) << body;
}

// The once-a-day rule reads local calendar days.
class PromotionDays : public ::testing::Test {
 protected:
  // The wall clock override is shared by the process and has to be lifted for the tests that
  // follow.
  ~PromotionDays() override { engine::Clock::ClearOverride(); }
  engine::testing::TestApp app;
};

TEST_F(PromotionDays, ThePromotionShowsAtMostOncePerCalendarDay) {
  struct Case {
    const char* name;
    int64_t shownMs;  // -1: never shown
    int64_t nowMs;
    bool shownToday;
  };
  // Two cases separate calendar days from a 24-hour span: 00:10 and 23:00 on the same date count
  // as shown today, though almost 23 hours apart, while 23:59 and 00:01 the next day do not,
  // though only two minutes apart.
  const int64_t day = 86400000, dec26 = 1798243200000;  // 2026-12-26 00:00 UTC
  const Case cases[] = {
      {"never", -1, dec26 + 3600000, false},
      {"this morning", dec26 + 600000, dec26 + 23 * 3600000, true},
      {"late yesterday", dec26 - 60000, dec26 + 60000, false},
      {"a week ago", dec26 - 7 * day, dec26, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts without a stored time. "never" depends on that, as it writes none of its
    // own.
    OPrefs::ResetForTests();
    engine::Prefs::DeleteKey(PromotionDialogLogic::KEY_LAST_SHOWTIME);
    if (c.shownMs >= 0) {
      // The clock is first set to the moment of showing so that DateTime::Now() stores it, and is
      // moved to the present of the case only afterwards.
      app.SetWallClock(c.shownMs, 0);
      OPrefs::SetValue(PromotionDialogLogic::KEY_LAST_SHOWTIME, DateTime::Now());
    }
    app.SetWallClock(c.nowMs, 0);
    EXPECT_EQ(PromotionDialogLogic::IsTodayShow(), c.shownToday);
  }
}

// The dialog on the real home screen.
class PromotionHome : public road::App {
 protected:
  // The settings are saved before anything changes them, and the clock is fixed before start-up so
  // that the whole run sees one day. The ads switch can be set only after start-up, when the
  // server data is there. PopToHome() then brings the home view to the top, where the dialog test
  // expects it.
  void SetUp() override {
    saved = ServiceSettings::Get();
    PromotionImageLoader::GetSingleton().ResetForTests();
    PromotionPost::ResetForTests();
    engine::LinkOpener::ClearRecorded();
    app.SetWallClock(1798279200000, 0);
    ASSERT_TRUE(StartToHome());
    services_test::PopToHome(app);
    ServerConfig::Instance()->GetServerData()->adsettings->innerAdsSwitch = "on";
    NetManager::SetReachableForTesting(true);
  }
  void TearDown() override {
    ServiceSettings::Mutable() = saved;
    NetManager::SetReachableForTesting(std::nullopt);
    PromotionImageLoader::GetSingleton().ResetForTests();
    PromotionPost::ResetForTests();
    engine::Clock::ClearOverride();
  }
  // Null covers a missing util, a missing load client and a closed dialog alike, so tests can ask
  // for the dialog at any stage.
  static PromotionDialog* OpenDialog() {
    PromotionUtil* util = PromotionUtil::instance();
    return util && util->loadClient ? util->loadClient->dialog() : nullptr;
  }
  ServiceSettings saved;
};

TEST_F(PromotionHome, ALoadedPromotionShowsOnceADayAndItsEventsShareOneTimeStamp) {
  std::mutex m;
  std::string picture;
  {
    engine::Image img(540, 960);
    // Draws eight bands of 120 rows in two alternating colours, so the picture can be recognised
    // in the saved screenshot and a stretched or cropped one would show.
    for (int y = 0; y < 960; ++y)
      for (int x = 0; x < 540; ++x) {
        uint8_t* p = img.pixels() + (y * 540 + x) * 4;
        const bool band = (y / 120) % 2 == 0;
        p[0] = band ? 0x50 : 0xFD, p[1] = band ? 0xAE : 0xA9, p[2] = band ? 0xFE : 0x45, p[3] = 255;
      }
    img.SavePng(app.dataDir() + "/promo.png");
    auto bytes = engine::Files::ReadAllBytes(app.dataDir() + "/promo.png");
    picture.assign(bytes->begin(), bytes->end());
  }
  // The server's address is known only once it exists, but its replies have to contain it. The
  // handler therefore holds base by reference, and base is filled under the lock before the first
  // request.
  std::string base;
  net_test::LoopbackServer server([&](const Request& r) -> Reply {
    std::lock_guard lock(m);
    if (r.target.rfind("/api/getpromotion", 0) == 0)
      return {200, R"({"code":"0","data":[{"image":{"vertical":")" + base + R"(/promo.png"},"name":"Moon Blocks","url":"https://store.example/moon"}]})"};
    if (r.target == "/promo.png") return {200, picture};
    if (r.target == "/api/feedprom") return {200, "ok"};
    return {404, ""};
  });
  {
    std::lock_guard lock(m);
    base = server.Url("");
  }
  // Must be set before init(), which builds postUrl from it.
  ServiceSettings::Mutable().promotionBaseUrl = server.Url("/api/");
  PromotionUtil* util = PromotionUtil::instance();
  util->init("Kivora", "1");
  EXPECT_EQ(util->postUrl, server.Url("/api/getpromotion?ch=Kivora&p=1"));
  util->load();
  ASSERT_TRUE(net_test::StepUntil(app, [&] { return util->IsLoaded(); }));
  // Loading alone must not put anything on screen: the home view is still on top and the day is
  // not yet marked as shown.
  auto top = Orvo::ContextManager::Instance()->PeekOrNull();
  ASSERT_TRUE(top);
  EXPECT_EQ(top->ViewType, Orvo::UIType::HomeView) << top->ViewType->Name;
  EXPECT_TRUE(OrvoSceneManager::IsHome());
  EXPECT_FALSE(PromotionDialogLogic::IsTodayShow());
  ASSERT_TRUE(PromotionDialogLogic::Show());
  // Gives the dialog a few frames to be built and laid out before it is looked up and drawn.
  app.StepFrames(5);
  PromotionDialog* dialog = OpenDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(util->IsLoaded());  // one load is shown once
  EXPECT_TRUE(OPrefs::HasKey(PromotionDialogLogic::KEY_LAST_SHOWTIME));
  // The extra copy is saved only when the environment names a folder. The screenshot after it is
  // taken in every run, so the open dialog is drawn each time.
  if (const char* dir = std::getenv("KIVORA_SCREENSHOT_DIR"))
    engine::RenderSystem::Get()->Screenshot(std::string(dir) + "/promotion_dialog.png");
  engine::RenderSystem::Get()->Screenshot(app.dataDir() + "/promotion_dialog.png");
  dialog->onCloseClick();
  app.StepFrames(2);
  EXPECT_EQ(OpenDialog(), nullptr);
  // Closing queues an event of its own, so the queue must be empty before the server's requests
  // are read.
  ASSERT_TRUE(net_test::StepUntil(app, [&] { return !PromotionPost::isRunning(); }));
  std::vector<std::string> stamps;
  for (const auto& r : server.Requests())
    if (r.target == "/api/feedprom") {
      const auto ts = r.body.find("&ts=");
      // Skips the four characters of "&ts=" and takes the rest of the body, which works because
      // the stamp is the last field.
      stamps.push_back(r.body.substr(ts + 4));
      EXPECT_NE(r.body.find("&gn=Moon%20Blocks&"), std::string::npos) << r.body;
    }
  ASSERT_EQ(stamps.size(), 2u);  // show and close
  EXPECT_EQ(stamps[0], stamps[1]);
  // The same day: nothing, not even a new load.
  const int queries = util->loadClient->queries();
  EXPECT_FALSE(PromotionDialogLogic::Show());
  app.StepFrames(10);
  EXPECT_EQ(util->loadClient->queries(), queries);
  // The next day: a new load starts first, and nothing shows yet.
  app.SetWallClock(1798279200000 + 86400000, 0);
  // True here means a load was started, not that a dialog opened: the earlier promotion was used
  // up when it was shown. This call does not mark the day as shown either, since the next Show()
  // on the same date succeeds.
  EXPECT_TRUE(PromotionDialogLogic::Show());
  EXPECT_EQ(OpenDialog(), nullptr);
  ASSERT_TRUE(net_test::StepUntil(app, [&] { return util->IsLoaded(); }));
  EXPECT_EQ(util->loadClient->queries(), queries + 1);
  // Following it opens the promoted page in the browser.
  ASSERT_TRUE(PromotionDialogLogic::Show());
  ASSERT_NE(OpenDialog(), nullptr);
  OpenDialog()->onClick();
  ASSERT_EQ(engine::LinkOpener::recorded().size(), 1u);
  EXPECT_EQ(engine::LinkOpener::recorded()[0], "https://store.example/moon");
}

TEST_F(PromotionHome, APromotedPageOfAnotherSchemeIsNeverOpened) {
  PromotionUtil* util = PromotionUtil::instance();
  ASSERT_NE(util, nullptr);
  // The dialog is made straight from its template, without a load, so the address can be chosen
  // freely. The check happens on the click: show() accepts the address and onClick() opens
  // nothing.
  PromotionDialog* dialog = engine::Template::Instantiate(PromotionLoad::kDialogTemplate)->GetComponent<PromotionDialog>();
  ASSERT_NE(dialog, nullptr);
  dialog->show("file:///etc/passwd", nullptr);
  dialog->onClick();
  EXPECT_TRUE(engine::LinkOpener::recorded().empty());
}

TEST_F(PromotionHome, WithTheInnerAdsSwitchOffNeitherLoadNorDialogHappens) {
  ServerConfig::Instance()->GetServerData()->adsettings->innerAdsSwitch = "off";
  // The load client may not exist yet, depending on which tests ran before, and then counts as
  // zero queries. Comparing before and after also copes with queries made by earlier tests.
  const int queries = PromotionUtil::instance()->loadClient ? PromotionUtil::instance()->loadClient->queries() : 0;
  EXPECT_FALSE(PromotionDialogLogic::Show());
  app.StepFrames(10);
  EXPECT_EQ(OpenDialog(), nullptr);
  EXPECT_EQ(PromotionUtil::instance()->loadClient ? PromotionUtil::instance()->loadClient->queries() : 0, queries);
}

}  // namespace
