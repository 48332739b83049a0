/*
 * Checks HTTP requests and the download queue against a loopback server whose answers depend on
 * the request target. A test starts a request with callbacks that write into local variables, then
 * steps the app's frames until one of them has fired, since answers arrive on the main thread
 * between frames. The server's own request log shows what was sent and how often. The queue is a
 * shared instance, so its tests cancel leftover downloads before they set its limits.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "data/net/DownLoadManager.h"
#include "data/net/NetManager.h"
#include "engine/core/Log.h"
#include "engine/testing/Harness.h"
#include "tests/data/net_loopback.h"

using net_test::LoopbackServer;
using net_test::Reply;
using net_test::Request;
using net_test::StepUntil;

namespace {

Reply Route(const Request& r) {
  const std::string& t = r.target;
  if (t == "/ok") return {200, "body-ok"};
  if (t == "/form") return {200, r.Header("Content-Type") + "|" + r.body};
  if (t == "/hang") return {200, "", true};
  // rfind with position 0 is a prefix test; "/status/" has 8 characters, so "/status/404" yields
  // status 404.
  if (t.rfind("/status/", 0) == 0) return {std::stoi(t.substr(8)), "s"};
  return {404, "missing"};
}

// Either callback sets done; body and error stay empty unless their own callback ran, so a test
// can tell which one it was.
struct Outcome {
  bool done = false;
  std::string url;
  std::optional<std::string> body;
  std::optional<std::string> error;
};

// The callback keeps a reference, so the Outcome must outlive the request or the frames that could
// still deliver its answer.
NetManager::SuccessCallback OnSuccess(Outcome& o) {
  return [&o](const std::string& url, const std::vector<uint8_t>& body) {
    o.done = true;
    o.url = url;
    o.body = std::string(body.begin(), body.end());
  };
}
NetManager::ErrorCallback OnError(Outcome& o) {
  return [&o](const std::string& url, const std::string& error) {
    o.done = true;
    o.url = url;
    o.error = error;
  };
}

// The forced reachability is static and would leak into the next test, so TearDown lifts it. The
// server is declared after app and is therefore destroyed first, which releases hanging answers
// and joins its threads.
class NetManagerTest : public ::testing::Test {
 protected:
  void TearDown() override { NetManager::SetReachableForTesting(std::nullopt); }
  engine::testing::TestApp app;
  LoopbackServer server{Route};
};

// The error text starts with [1] for 404 and 500 and with [2] for 302, 403 and 201, so even a 2xx
// status other than 200 is an error here. Comparing both optionals also proves that the other
// callback stayed silent.
TEST_F(NetManagerTest, StatusCodesMapToTheErrorTexts) {
  struct Case {
    const char* path;
    std::optional<std::string> body;
    std::optional<std::string> error;
  };
  const Case cases[] = {
      {"/ok", "body-ok", std::nullopt},
      {"/status/404", std::nullopt, "[1]response code:404"},
      {"/status/500", std::nullopt, "[1]response code:500"},
      {"/status/302", std::nullopt, "[2]response code:302"},
      {"/status/403", std::nullopt, "[2]response code:403"},
      {"/status/201", std::nullopt, "[2]response code:201"},
  };
  for (const Case& c : cases) {
    Outcome o;
    const std::string url = server.Url(c.path);
    NetManager::Get(url, OnSuccess(o), OnError(o));
    ASSERT_TRUE(StepUntil(app, [&] { return o.done; })) << c.path;
    EXPECT_EQ(o.url, url);
    EXPECT_EQ(o.body, c.body) << c.path;
    EXPECT_EQ(o.error, c.error) << c.path;
  }
  // The GET carries the JSON content type.
  auto requests = server.Requests();
  // The cases run one after another, so the first recorded request is the one for "/ok".
  ASSERT_FALSE(requests.empty());
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].Header("Content-Type"), "application/json");
}

// The route echoes the content type and the raw body. The space must arrive as %20 and the
// ampersand as %26; a bare ampersand would split the second value into another field.
TEST_F(NetManagerTest, FormPostSendsUrlEncodedFields) {
  Outcome o;
  NetManager::PostForm(server.Url("/form"), {{"did", "ab c"}, {"e", "x&y"}}, OnSuccess(o), OnError(o));
  ASSERT_TRUE(StepUntil(app, [&] { return o.done; }));
  ASSERT_TRUE(o.body) << o.error.value_or("");
  EXPECT_EQ(*o.body, "application/x-www-form-urlencoded|did=ab%20c&e=x%26y");
}

TEST_F(NetManagerTest, TransportFailureAndTimeOutReachTheErrorCallback) {
  Outcome refused;
  NetManager::Get("http://127.0.0.1:1/none", OnSuccess(refused), OnError(refused));
  ASSERT_TRUE(StepUntil(app, [&] { return refused.done; }));
  ASSERT_TRUE(refused.error);
  // A refused connection has no status, so its message must not look like one of the status errors
  // above.
  EXPECT_EQ(refused.error->find("response code"), std::string::npos);
  EXPECT_FALSE(refused.error->empty());

  NetManager::Instance()->Initialize(1);
  Outcome late;
  // This route gives no answer while the server lives, so the request can end here through the
  // time-out alone.
  NetManager::Get(server.Url("/hang"), OnSuccess(late), OnError(late));
  ASSERT_TRUE(StepUntil(app, [&] { return late.done; }));
  ASSERT_TRUE(late.error);
  EXPECT_FALSE(late.body);
  // Leaving out the first letter accepts both "Timed out" and "timed out".
  EXPECT_NE(late.error->find("imed out"), std::string::npos) << *late.error;

  Outcome scheme;
  NetManager::Get("file:///etc/passwd", OnSuccess(scheme), OnError(scheme));
  ASSERT_TRUE(StepUntil(app, [&] { return scheme.done; }));
  EXPECT_TRUE(scheme.error);
}

TEST_F(NetManagerTest, NullCallbacksAndStopAll) {
  NetManager::Get(server.Url("/ok"), nullptr, nullptr);
  ASSERT_TRUE(StepUntil(app, [&] { return server.RequestCount() == 1; }));
  // The request has reached the server, but its answer may not be delivered yet; these frames let
  // it arrive with no callback to call.
  app.StepFrames(5);

  Outcome stopped;
  NetManager::Get(server.Url("/ok"), OnSuccess(stopped), OnError(stopped));
  // No frame runs between Get and StopAll. The server still sees the request, yet its callback
  // must stay silent through the ten frames that follow.
  NetManager::Instance()->StopAll();
  ASSERT_TRUE(StepUntil(app, [&] { return server.RequestCount() == 2; }));
  app.StepFrames(10);
  EXPECT_FALSE(stopped.done);
}

TEST_F(NetManagerTest, TextPostAndTextFetch) {
  Outcome posted;
  NetManager::Post(server.Url("/form"), "{\"a\":\"中文\"}", OnSuccess(posted), OnError(posted));
  ASSERT_TRUE(StepUntil(app, [&] { return posted.done; }));
  ASSERT_TRUE(posted.body) << posted.error.value_or("");
  // GB2312 bytes of 中文 are D6 D0 CE C4.
  EXPECT_EQ(*posted.body, "application/json|{\"a\":\"\xD6\xD0\xCE\xC4\"}");

  Outcome refused;
  NetManager::Post("ftp://x/y", "b", OnSuccess(refused), OnError(refused));
  // No frame was stepped: Post reports a refused scheme before it returns.
  EXPECT_TRUE(refused.done);  // at once
  EXPECT_TRUE(refused.error);

  // The outer optional tells whether the callback ran, the inner one whether it got a text. A
  // failed load is thus a set outer value holding an empty inner one.
  std::optional<std::optional<std::string>> text;
  engine::StartRoutine(nullptr, NetManager::loadUrl(server.Url("/ok"), [&text](const std::optional<std::string>& t) { text = t; }));
  ASSERT_TRUE(StepUntil(app, [&] { return text.has_value(); }));
  EXPECT_EQ(*text, std::optional<std::string>("body-ok"));
  // Without the reset the next StepUntil would return at once on the old result.
  text.reset();
  engine::Log::ClearCaptured();
  engine::StartRoutine(nullptr,
                       NetManager::loadUrl(server.Url("/status/500"), [&text](const std::optional<std::string>& t) { text = t; }));
  ASSERT_TRUE(StepUntil(app, [&] { return text.has_value(); }));
  EXPECT_FALSE(*text);
  EXPECT_TRUE(engine::Log::CapturedContains("数据加载失败:url:" + server.Url("/status/500")));
}

TEST_F(NetManagerTest, ReachabilityAnswersNoNetworkUnlessATestForcesIt) {
  app.SetReachable(true);  // the device has a network; the HTTP client still says no
  EXPECT_FALSE(NetManager::netWorkReachable());
  NetManager::SetReachableForTesting(true);
  EXPECT_TRUE(NetManager::netWorkReachable());
}

// ---- the download queue ----

class DownloadQueueTest : public NetManagerTest {
 protected:
  DownLoadManager* Queue() {
    auto* q = DownLoadManager::Instance();
    q->CancelAllDownload();
    return q;
  }
};

TEST_F(DownloadQueueTest, StartsOneAttemptPerTickUpToTheLimit) {
  auto* q = Queue();
  q->Initialize(3, 3, false);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(q->AddDownLoad(server.Url("/hang?") + std::to_string(i), nullptr, nullptr));
  // The same address is refused while it still waits in the queue, and again below while it is
  // running.
  EXPECT_FALSE(q->AddDownLoad(server.Url("/hang?0"), nullptr, nullptr));
  q->Pump();
  EXPECT_EQ(q->DownLoadingPool.size(), 1u);
  q->Pump();
  q->Pump();
  // The pool grows by one per Pump to 3; this fourth call must start nothing, which leaves 2 of
  // the 5 waiting.
  q->Pump();
  EXPECT_EQ(q->DownLoadingPool.size(), 3u);
  EXPECT_EQ(q->TaskPool.size(), 2u);
  EXPECT_FALSE(q->AddDownLoad(server.Url("/hang?1"), nullptr, nullptr));  // running
  q->CancelAllDownload();
}

TEST_F(DownloadQueueTest, RetriesUpToTheLimitThenReportsOnce) {
  auto* q = Queue();
  q->Initialize(3, 3, false);
  int errors = 0, successes = 0;
  std::string lastError;
  const std::string url = server.Url("/status/404");
  q->AddDownLoad(
      url, [&](const std::string&, const std::shared_ptr<DownloadRequest>&) { ++successes; },
      [&](const std::string& u, const std::string& e) {
        EXPECT_EQ(u, url);
        lastError = e;
        ++errors;
      });
  ASSERT_TRUE(StepUntil(app, [&] { return errors > 0; }));
  // Extra frames would bring out a fourth attempt or a second report.
  app.StepFrames(20);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(successes, 0);
  // Three requests on the server but one error callback: the failures in between are not reported.
  EXPECT_EQ(server.RequestCount(), 3u);
  EXPECT_EQ(lastError, "HTTP error 404");
  EXPECT_EQ(q->ErrorPool.at(url), 3);
}

TEST_F(DownloadQueueTest, SuccessHandsTheRequestAndCancelledDownloadsNeverCallBack) {
  auto* q = Queue();
  q->Initialize(3, 3, false);
  std::string received;
  bool cancelledCalled = false;
  q->AddDownLoad(server.Url("/ok"), [&](const std::string&, const std::shared_ptr<DownloadRequest>& www) { received = www->text(); },
                 nullptr);
  q->AddDownLoad(
      server.Url("/status/500"), [&](const std::string&, const std::shared_ptr<DownloadRequest>&) { cancelledCalled = true; },
      [&](const std::string&, const std::string&) { cancelledCalled = true; });
  app.StepFrames(2);
  q->CancelDownload({server.Url("/status/500")});
  ASSERT_TRUE(StepUntil(app, [&] { return !received.empty(); }));
  EXPECT_EQ(received, "body-ok");
  // Gives the cancelled download, which would otherwise fail and retry, time to show a stray
  // callback.
  app.StepFrames(30);
  EXPECT_FALSE(cancelledCalled);
}

// A task with no request attached throws when asked whether it is done, but still answers the
// error queries with a fixed text.
TEST(DownloadTask, WithoutARequest) {
  DownLoadTask task("u", nullptr, nullptr);
  EXPECT_THROW(task.IsDone(), std::runtime_error);
  EXPECT_TRUE(task.HasError());
  EXPECT_EQ(task.GetError(), "未知错误");
  EXPECT_EQ(task.ToString(), "[TaskDownlow]url:u");
  EXPECT_TRUE(task == DownLoadTask("u", nullptr, nullptr));
}

}  // namespace
