/*
 * Exercises the HTTP client against a real server on the loopback address: answers, headers, form
 * encoding, timeouts, refusals, cancellation and shutdown. Requests finish away from the test's
 * thread, and their callbacks run inside Engine::Step, so a test starts a request, steps frames
 * until its slot is filled, then checks the result. HttpTest uses fixed delivery, where a frame
 * waits for outstanding answers; HttpWindowTest turns it off for tests that must step frames while
 * the server holds a request. The server's atomics let a test know when a request has reached its
 * handler and decide when it is answered.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Dispatcher.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/Http.h"

using namespace engine;
using namespace std::chrono_literals;

namespace {

// Waits for a condition; the limit only keeps a broken build from hanging.
bool WaitFor(const std::function<bool()>& done, const std::function<void()>& each = nullptr) {
  auto end = std::chrono::steady_clock::now() + 20s;
  // The condition is tested before the clock, so one that already holds returns true without
  // running the step function. That function runs on the calling thread, which lets tests step the
  // engine from here.
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    if (each) each();
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// An HTTP server on 127.0.0.1 with a free port, run on its own thread.
class LoopbackServer {
 public:
  // Routes are registered and the port is bound before the thread starts, so Url() has the real
  // port as soon as the constructor returns. The final wait makes sure the server is running
  // before a test sends anything or the destructor stops it.
  LoopbackServer() {
    svr.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi there", "text/plain"); });
    svr.Get("/echo-header", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.get_header_value("X-Token"), "text/plain");
    });
    svr.Post("/form", [](const httplib::Request& req, httplib::Response& res) {
      std::string out = req.get_header_value("Content-Type") + "|";
      // A missing field shows as "?" and an empty one as "=", so a dropped empty value can be told
      // from one that arrived.
      for (const char* name : {"name", "sym", "uni", "empty"})
        out += std::string(name) + (req.has_param(name) ? "=" + req.get_param_value(name) : "?") + ";";
      res.set_content(out, "text/plain");
    });
    // Echoes content type, X-Kind, the number of Content-Type headers and the body, separated by
    // bars; the count reveals a default header sent beside the caller's. Status 201 shows that
    // success is not tied to 200.
    svr.Post("/text", [](const httplib::Request& req, httplib::Response& res) {
      res.status = 201;
      res.set_content(req.get_header_value("Content-Type") + "|" + req.get_header_value("X-Kind") + "|" +
                          std::to_string(req.get_header_value_count("Content-Type")) + "|" + req.body,
                      "text/plain");
    });
    svr.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Counted before blocking, so a test can wait until its request is really inside the
      // handler. The handler then holds a server thread until release is set or the WaitFor limit
      // passes.
      slowEntered++;
      WaitFor([this] { return release.load(); });
      res.set_content("late", "text/plain");
    });
    svr.Get("/late", [](const httplib::Request&, httplib::Response& res) {
      // Ends by itself, unlike /slow, for a test whose thread is inside Step and cannot set
      // release.
      std::this_thread::sleep_for(300ms);
      res.set_content("late", "text/plain");
    });
    svr.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/passwd"); });
    port = svr.bind_to_any_port("127.0.0.1");
    thread = std::thread([this] { svr.listen_after_bind(); });
    WaitFor([this] { return svr.is_running(); });
  }
  ~LoopbackServer() {
    // Has to come first: a handler still blocked in /slow would otherwise keep the server thread,
    // and so the join, waiting until its limit ran out.
    release = true;
    svr.stop();
    thread.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

  httplib::Server svr;
  int port = 0;
  std::thread thread;
  // Atomic because handlers run on the server's threads while the test reads and writes these from
  // its own.
  std::atomic<int> slowEntered{0};
  std::atomic<bool> release{false};
};

class HttpTest : public ::testing::Test {
 protected:
  // fixedDelivery: as headless runs (answers land in the frame after the request) or as a
  // window (answers land in the first frame after they arrived).
  explicit HttpTest(bool fixedDelivery = true) : fixedDelivery_(fixedDelivery) {}
  void SetUp() override {
    Log::SetCapture(true);
    Log::ClearCaptured();
    NewEngine();
  }
  void NewEngine() {
    EngineOptions options;
    options.fixedDelivery = fixedDelivery_;
    // The new engine is built before the assignment destroys an old one, so tests reset eng before
    // calling this again.
    eng = std::make_unique<Engine>(options);
  }
  void TearDown() override {
    // The engine goes first, while the server still runs and the log is still captured.
    eng.reset();
    Log::SetCapture(false);
    Log::ClearCaptured();
  }
  // Runs frames until the answer arrives.
  HttpResponse Await(std::optional<HttpResponse>& slot) {
    EXPECT_TRUE(WaitFor([&] { return slot.has_value(); }, [&] { eng->Step(1.0 / 60); }));
    // After a timeout this gives a blank response, so the caller's checks fail instead of reading
    // an empty optional.
    return slot.value_or(HttpResponse{});
  }
  HttpCallback Into(std::optional<HttpResponse>& slot) {
    // Keeps a reference to the slot, which therefore has to outlive the request. A second answer
    // to the same request is reported as a failure.
    return [&slot](const HttpResponse& r) {
      EXPECT_FALSE(slot.has_value()) << "one answer per request";
      slot = r;
    };
  }
  // The pause gives stray answers real time to arrive; frames alone would pass too quickly to
  // catch them.
  void StepFrames(int n) {
    for (int i = 0; i < n; ++i) {
      eng->Step(1.0 / 60);
      std::this_thread::sleep_for(2ms);
    }
  }

  bool fixedDelivery_;
  LoopbackServer server;
  // Declared after the server, so it is destroyed before it even if TearDown did not reset it.
  std::unique_ptr<Engine> eng;
};

// Answers while requests are still on their way: a window's frames never wait for them.
class HttpWindowTest : public HttpTest {
 protected:
  HttpWindowTest() : HttpTest(false) {}
};

}  // namespace

TEST_F(HttpTest, GetDeliversStatusAndBody) {
  std::optional<HttpResponse> got;
  Http::Get(server.Url("/hello"), {}, 10, Into(got));
  HttpResponse r = Await(got);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.text(), "hi there");
  EXPECT_EQ(r.error, "");
  EXPECT_FALSE(r.timedOut);
  EXPECT_TRUE(r.ok());
}

// An HTTP error status leaves the error text empty; only ok() tells it from success.
TEST_F(HttpTest, NotFoundIsAnAnswerNotATransportError) {
  std::optional<HttpResponse> got;
  Http::Get(server.Url("/nowhere"), {}, 10, Into(got));
  HttpResponse r = Await(got);
  EXPECT_EQ(r.status, 404);
  EXPECT_EQ(r.error, "");
  EXPECT_FALSE(r.ok());
}

TEST_F(HttpTest, RequestHeadersAreSent) {
  std::optional<HttpResponse> got;
  Http::Get(server.Url("/echo-header"), {{"X-Token", "abc 123"}}, 10, Into(got));
  EXPECT_EQ(Await(got).text(), "abc 123");
}

// The values hold characters that have a meaning in a form body. Unescaped, "a&b=c+d%" would split
// at the ampersand and its plus would turn into a space.
TEST_F(HttpTest, FormFieldsArriveDecoded) {
  std::optional<HttpResponse> got;
  Http::PostForm(server.Url("/form"),
                 {{"name", "Ann Lee"}, {"sym", "a&b=c+d%"}, {"uni", "\xe6\x97\xa5\xe6\x9c\xac"}, {"empty", ""}}, {}, 10,
                 Into(got));
  HttpResponse r = Await(got);
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.text(),
            "application/x-www-form-urlencoded|name=Ann Lee;sym=a&b=c+d%;uni=\xe6\x97\xa5\xe6\x9c\xac;empty=;");
}

// A space becomes %20 rather than a plus, the marks ~ - . _ stay as they are, and other text is
// escaped byte by byte: the two UTF-8 bytes C3 A9 give %C3%A9.
TEST(HttpForm, Encoding) {
  EXPECT_EQ(Http::EncodeForm({}), "");
  EXPECT_EQ(Http::EncodeForm({{"a", "1"}, {"b c", "x&y=z"}, {"t", "~-._"}, {"u", "\xc3\xa9/"}}),
            "a=1&b%20c=x%26y%3Dz&t=~-._&u=%C3%A9%2F");
}

TEST_F(HttpTest, TextBodyAndHeadersArrive) {
  std::optional<HttpResponse> got;
  Http::PostText(server.Url("/text"), "line one\nline two", {{"X-Kind", "note"}}, 10, Into(got));
  HttpResponse r = Await(got);
  EXPECT_EQ(r.status, 201);
  EXPECT_TRUE(r.ok());
  EXPECT_EQ(r.text(), "text/plain; charset=utf-8|note|1|line one\nline two");

  // A caller's Content-Type replaces the default one.
  std::optional<HttpResponse> json;
  // The lower-case name has to match the default header regardless of case. A count of 1 proves it
  // was replaced, not added, and the gap between the bars is the X-Kind that was not sent.
  Http::PostText(server.Url("/text"), "{}", {{"content-type", "application/json"}}, 10, Into(json));
  EXPECT_EQ(Await(json).text(), "application/json||1|{}");
}

TEST_F(HttpTest, TimeOutIsReportedAsSuch) {
  std::optional<HttpResponse> got;
  // Nothing releases the handler in this test, so the 0.2 s limit is what ends the request.
  Http::Get(server.Url("/slow"), {}, 0.2, Into(got));
  HttpResponse r = Await(got);
  EXPECT_TRUE(r.timedOut);
  EXPECT_NE(r.error, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.ok());
}

// Needs window mode: with fixed delivery the first Step would wait for the held answer, and the
// line that releases it would not be reached.
TEST_F(HttpWindowTest, ZeroTimeOutWaitsForTheAnswer) {
  std::optional<HttpResponse> got;
  Http::Get(server.Url("/slow"), {}, 0, Into(got));
  // Let the request sit in the handler for a number of frames before answering.
  ASSERT_TRUE(WaitFor([&] { return server.slowEntered.load() > 0; }, [&] { eng->Step(1.0 / 60); }));
  // At least 60 ms of real time, in which a zero limit taken literally would already have ended
  // the request.
  StepFrames(30);
  EXPECT_FALSE(got.has_value());
  server.release = true;
  HttpResponse r = Await(got);
  EXPECT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.text(), "late");
}

TEST_F(HttpWindowTest, CancelAllStopsRunningRequestsWithoutCallbacks) {
  int calls = 0;
  for (int i = 0; i < 3; ++i) Http::Get(server.Url("/slow"), {}, 0, [&](const HttpResponse&) { ++calls; });
  // All three have to be inside their handlers, so that the cancel hits running requests and not
  // ones still waiting to start.
  ASSERT_TRUE(WaitFor([&] { return server.slowEntered.load() == 3; }, [&] { eng->Step(1.0 / 60); }));
  Http::CancelAll();
  // Cancelling does not finish at once, so the test waits for the requests to end before it
  // releases the server. Released earlier, an answer could still win the race.
  ASSERT_TRUE(WaitFor([] { return Http::activeCount() == 0; }));
  server.release = true;
  StepFrames(50);
  EXPECT_EQ(calls, 0);

  // Requests made after CancelAll are answered.
  std::optional<HttpResponse> got;
  Http::Get(server.Url("/hello"), {}, 10, Into(got));
  EXPECT_TRUE(Await(got).ok());
  EXPECT_EQ(calls, 0);
}

// Covers the other moment for a cancel: the requests are finished and only their callbacks remain
// in the queue. The refused gopher URL takes the same route as a real answer, which makes two
// pending entries.
TEST_F(HttpTest, CancelAllDropsAnswersAlreadyQueued) {
  int calls = 0;
  Http::Get(server.Url("/hello"), {}, 10, [&](const HttpResponse&) { ++calls; });
  Http::Get("gopher://example", {}, 10, [&](const HttpResponse&) { ++calls; });
  // Both answers wait on the main-thread queue; no frame has run.
  ASSERT_TRUE(WaitFor([] { return MainThread::Pending() == 2 && Http::activeCount() == 0; }));
  Http::CancelAll();
  StepFrames(3);
  EXPECT_EQ(calls, 0);
}

TEST_F(HttpTest, AnswersArriveOnlyDuringAStep) {
  std::optional<HttpResponse> got;
  Http::Get(server.Url("/hello"), {}, 10, Into(got));
  EXPECT_FALSE(got.has_value());
  // Waits without stepping, which separates the arrival of an answer from its delivery.
  ASSERT_TRUE(WaitFor([] { return MainThread::Pending() == 1; }));
  EXPECT_FALSE(got.has_value());
  eng->Step(1.0 / 60);
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(got->status, 200);
}

TEST_F(HttpTest, OnlyHttpAndHttpsUrlsAreAccepted) {
  // Besides foreign schemes, the list has an empty string, a scheme without a host, one that
  // merely begins with "http", and addresses without a scheme.
  const char* refused[] = {"ftp://127.0.0.1/x", "file:///etc/passwd", "javascript:alert(1)", "", "http://",
                           "httpx://host", "/relative", "127.0.0.1:80"};
  for (const char* url : refused) {
    std::optional<HttpResponse> got;
    Http::Get(url, {}, 10, Into(got));
    EXPECT_FALSE(got.has_value()) << "never inline: " << url;
    // A single frame is enough, since a refusal needs no network.
    eng->Step(1.0 / 60);
    ASSERT_TRUE(got.has_value()) << url;
    EXPECT_EQ(got->status, 0) << url;
    EXPECT_NE(got->error.find("unsupported URL"), std::string::npos) << url;
  }
  // The scheme is matched regardless of case.
  EXPECT_TRUE(Http::IsSupportedUrl("HTTPS://example.com/"));
  EXPECT_TRUE(Http::IsSupportedUrl("http://127.0.0.1:8080/a?b=c"));
}

TEST_F(HttpTest, RedirectToAnotherSchemeIsRefused) {
  std::optional<HttpResponse> got;
  Http::Get(server.Url("/to-file"), {}, 10, Into(got));
  HttpResponse r = Await(got);
  EXPECT_NE(r.error, "");
  EXPECT_FALSE(r.ok());
  // The text would show up in the body if the redirect had been followed into the local file.
  EXPECT_EQ(r.text().find("root:"), std::string::npos);
}

TEST_F(HttpTest, HeaderInjectionIsRefused) {
  // Line breaks in a value or a name, an empty name, a colon in a name, and a zero byte in a
  // value. The explicit length of 3 keeps the bytes from the zero onwards, which a plain literal
  // would lose.
  const HttpHeaders bad[] = {
      {{"X-A", "1\r\nX-Evil: 1"}}, {{"X-A\nB", "1"}}, {{"", "v"}}, {{"X:A", "v"}}, {{"X-A", std::string("a\0b", 3)}}};
  for (auto& headers : bad) {
    std::optional<HttpResponse> got;
    Http::Get(server.Url("/hello"), headers, 10, Into(got));
    HttpResponse r = Await(got);
    EXPECT_NE(r.error.find("invalid header"), std::string::npos) << headers[0].first;
    EXPECT_EQ(r.status, 0);
  }
}

TEST_F(HttpWindowTest, EngineShutdownStopsTheWorker) {
  int calls = 0;
  Http::Get(server.Url("/slow"), {}, 0, [&](const HttpResponse&) { ++calls; });
  ASSERT_TRUE(WaitFor([&] { return server.slowEntered.load() == 1; }, [&] { eng->Step(1.0 / 60); }));
  EXPECT_TRUE(Http::workerRunning());
  // The handler is still holding the request, so shutdown has to end it from the client's side
  // without waiting for an answer.
  eng.reset();
  EXPECT_FALSE(Http::workerRunning());
  EXPECT_EQ(Http::activeCount(), 0u);
  server.release = true;

  // A new engine gets no stale answer, and its own requests work.
  NewEngine();
  // The old request's handler has been released by now, so a late answer would have time to show
  // up in these frames.
  StepFrames(20);
  EXPECT_EQ(calls, 0);
  std::optional<HttpResponse> got;
  Http::Get(server.Url("/hello"), {}, 10, Into(got));
  EXPECT_TRUE(Await(got).ok());
  eng.reset();
  EXPECT_FALSE(Http::workerRunning());
}

namespace {
class RequestsOnDestroy : public Component {
 public:
  std::string url;
  int* calls = nullptr;

 protected:
  void OnDestroy() override {
    // Copies the pointer instead of capturing the component, which is being destroyed and would be
    // gone when a callback ran.
    Http::Get(url, {}, 0, [c = calls](const HttpResponse&) { ++*c; });
  }
};
}  // namespace

// A request made while the engine is being destroyed must not bring the worker back. The first
// request shows that the client worked before, so the refusal found in the log comes from the
// shutdown.
TEST_F(HttpTest, RequestDuringEngineDestructionLeavesNoWorker) {
  std::optional<HttpResponse> got;
  Http::Get(server.Url("/hello"), {}, 10, Into(got));
  ASSERT_TRUE(Await(got).ok());
  int calls = 0;
  auto* c = GameObject::Create("sender")->AddComponent<RequestsOnDestroy>();
  c->url = server.Url("/hello");
  // The counter belongs to the test body, so it outlives the engine and the component.
  c->calls = &calls;
  eng.reset();
  EXPECT_FALSE(Http::workerRunning());
  EXPECT_TRUE(Log::CapturedContains("the engine is shutting down"));

  NewEngine();
  StepFrames(5);
  EXPECT_EQ(calls, 0);
  std::optional<HttpResponse> again;
  Http::Get(server.Url("/hello"), {}, 10, Into(again));
  EXPECT_TRUE(Await(again).ok());
}

TEST_F(HttpTest, WithFixedDeliveryAnswersLandInTheFrameAfterTheRequestInRequestOrder) {
  std::vector<std::string> order;
  std::vector<int64_t> frames;
  auto record = [&](const char* name) {
    return [&, name](const HttpResponse& r) {
      EXPECT_TRUE(r.ok()) << name << ": " << r.error;
      order.push_back(name);
      frames.push_back(Time::frameCount());
    };
  };
  eng->Step(1.0 / 60);
  const int64_t asked = Time::frameCount();
  // The slow answer comes last over the wire; it still runs first, and in the same frame.
  Http::Get(server.Url("/late"), {}, 10, record("late"));
  Http::Get(server.Url("/hello"), {}, 10, record("hello"));
  // Expected first although it was asked last: its answer needs no network and does not queue
  // behind the two real ones. It records no frame number, hence only two entries in frames.
  Http::Get("gopher://example", {}, 10, [&](const HttpResponse&) { order.push_back("refused"); });
  // One Step has to deliver everything, so it blocks for about the 300 ms that /late takes;
  // "hello" is in long before and still waits its turn.
  eng->Step(1.0 / 60);
  EXPECT_EQ(order, (std::vector<std::string>{"refused", "late", "hello"}));
  EXPECT_EQ(frames, (std::vector<int64_t>{asked + 1, asked + 1}));
  EXPECT_EQ(MainThread::Outstanding(), 0u);
}

TEST_F(HttpTest, WithFixedDeliveryCancelledRequestsHoldNoFrameBack) {
  int calls = 0;
  for (int i = 0; i < 2; ++i) Http::Get(server.Url("/slow"), {}, 0, [&](const HttpResponse&) { ++calls; });
  // Each request is announced as soon as Get returns, before any frame has run.
  EXPECT_EQ(MainThread::Outstanding(), 2u);
  Http::CancelAll();
  // Waits without stepping, because a Step would itself wait for results that are still
  // outstanding.
  ASSERT_TRUE(WaitFor([] { return MainThread::Outstanding() == 0; }));
  // The server holds both requests until the test ends; the frames go on without them.
  StepFrames(3);
  EXPECT_EQ(calls, 0);
}
