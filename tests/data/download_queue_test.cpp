/*
 * Runs the download queue against an HTTP server in the same process and checks slot limits, retry
 * counts, cancellation and throwing callbacks. A test queues URLs, steps the app's frames until a
 * tally or the server's request log shows progress, then reads the queue's pools. The path of a
 * URL picks how the server behaves, while its query string keeps requests with the same path
 * apart. The queue is a shared singleton, so the fixture cancels whatever it holds before and
 * after a test, and Initialize sets the limits before the first URL goes in.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>

#include "data/net/DownLoadManager.h"
#include "engine/core/Log.h"
#include "engine/testing/Harness.h"
#include "tests/data/net_loopback.h"

using net_test::LoopbackServer;
using net_test::Reply;
using net_test::Request;
using net_test::StepUntil;

namespace {

// Answers held at a gate until the test opens it, plain answers, failing answers and answers
// that fail a set number of times before they succeed.
class Site {
 public:
  // Several requests can be in here at once, as held ones block their caller, so the shared
  // counters are atomic and the rest sits behind the mutex. The query is cut off for choosing a
  // branch but kept in the bodies and in the flaky count, so `/flaky?a` and `/flaky?b` would fail
  // separately.
  Reply Answer(const Request& r) {
    const std::string path = r.target.substr(0, r.target.find('?'));
    if (path == "/gate") {
      const int now = ++inFlight;
      int seen = maxInFlight.load();
      // Raises the recorded peak without a lock. A failed exchange reloads `seen`, so the loop
      // ends once another thread has stored a peak of at least `now`.
      while (now > seen && !maxInFlight.compare_exchange_weak(seen, now)) {
      }
      std::unique_lock lock(mutex);
      cv.wait(lock, [this] { return open; });
      --inFlight;
      return {200, "gated:" + r.target};
    }
    if (path == "/ok") return {200, "ok:" + r.target};
    if (path == "/fail") return {503, "down"};
    if (path == "/flaky") {
      std::lock_guard lock(mutex);
      // The old count is compared before it rises: 0 and 1 give a 500, 2 gives the 200, so the
      // third request for a target is the first to succeed.
      if (flakyFailures[r.target]++ < 2) return {500, "not yet"};
      return {200, "finally"};
    }
    return {404, "missing"};
  }
  void Open() {
    {
      // Setting the flag under the mutex keeps a waiter from testing it and then sleeping through
      // the notification.
      std::lock_guard lock(mutex);
      open = true;
    }
    cv.notify_all();
  }

  std::atomic<int> inFlight{0};
  std::atomic<int> maxInFlight{0};

 private:
  std::mutex mutex;
  std::condition_variable cv;
  bool open = false;
  std::map<std::string, int> flakyFailures;
};

class DownloadQueueLoopback : public ::testing::Test {
 protected:
  explicit DownloadQueueLoopback(engine::testing::TestAppOptions options = {}) : app(options) {
    engine::Log::SetCapture(true);
    engine::Log::ClearCaptured();
    queue = DownLoadManager::Instance();
    queue->CancelAllDownload();
  }
  ~DownloadQueueLoopback() override {
    site.Open();  // lets held answers go before the server stops
    if (queue) queue->CancelAllDownload();
    engine::Log::SetCapture(false);
  }
  size_t Requests(const std::string& target) const {
    const auto all = server.Requests();
    return static_cast<size_t>(std::count_if(all.begin(), all.end(), [&](const Request& r) { return r.target == target; }));
  }

  struct Tally {
    int successes = 0;
    int errors = 0;
    std::string body;
    std::string error;
  };
  // The callbacks hold a reference to `t`, so the tally has to live until the download ends or is
  // cancelled. The result is false when the URL is already waiting or running.
  bool Add(const std::string& url, Tally& t) {
    return queue->AddDownLoad(
        url,
        [&t](const std::string&, const std::shared_ptr<DownloadRequest>& www) {
          ++t.successes;
          t.body = www->text();
        },
        [&t](const std::string&, const std::string& e) {
          ++t.errors;
          t.error = e;
        });
  }

  engine::testing::TestApp app;
  Site site;
  // Declared after `site`, so it is destroyed first and its handler cannot outlive the object it
  // calls.
  LoopbackServer server{[this](const Request& r) { return site.Answer(r); }};
  DownLoadManager* queue = nullptr;
};

// Downloads held by the server while the frames go on, as a window's frames do.
class DownloadQueueHeldAnswers : public DownloadQueueLoopback {
 protected:
  static engine::testing::TestAppOptions WindowDelivery() {
    engine::testing::TestAppOptions o;
    o.fixedDelivery = false;
    return o;
  }
  DownloadQueueHeldAnswers() : DownloadQueueLoopback(WindowDelivery()) {}
};

TEST_F(DownloadQueueHeldAnswers, NeverRunsMoreThanTheLimitAndStartsTheRestAsSlotsFree) {
  queue->Initialize(3, 3, false);
  Tally t[5];
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(Add(server.Url("/gate?") + std::to_string(i), t[i]));
  // One attempt starts per tick.
  queue->Pump();
  EXPECT_EQ(queue->DownLoadingPool.size(), 1u);
  EXPECT_EQ(queue->TaskPool.size(), 4u);

  ASSERT_TRUE(StepUntil(app, [&] { return server.RequestCount() == 3; }));
  // With three answers held no slot can free, so these extra frames would expose a fourth start.
  app.StepFrames(30);
  EXPECT_EQ(server.RequestCount(), 3u);
  EXPECT_EQ(queue->DownLoadingPool.size(), 3u);
  EXPECT_EQ(queue->TaskPool.size(), 2u);

  site.Open();
  ASSERT_TRUE(StepUntil(app, [&] {
    int done = 0;
    for (auto& x : t) done += x.successes;
    return done == 5;
  }));
  EXPECT_EQ(site.maxInFlight.load(), 3);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(t[i].successes, 1);
    EXPECT_EQ(t[i].errors, 0);
    EXPECT_EQ(t[i].body, "gated:/gate?" + std::to_string(i));
  }
  EXPECT_TRUE(queue->DownLoadingPool.empty());
  EXPECT_TRUE(queue->TaskPool.empty());
}

TEST_F(DownloadQueueLoopback, AttemptsPerFailureLimit) {
  // The stored count runs 0, 1, 3, 7, ...; a failure is retried while it is below the limit.
  const std::pair<int, size_t> cases[] = {{0, 1}, {1, 2}, {2, 3}, {3, 3}, {4, 4}, {5, 4}, {7, 4}, {8, 5}};
  for (const auto& [limit, attempts] : cases) {
    SCOPED_TRACE("limit " + std::to_string(limit));
    queue->CancelAllDownload();
    queue->Initialize(3, limit, false);
    const std::string target = "/fail?limit" + std::to_string(limit);
    Tally t;
    ASSERT_TRUE(Add(server.Url(target), t));
    ASSERT_TRUE(StepUntil(app, [&] { return t.errors > 0; }));
    app.StepFrames(20);
    EXPECT_EQ(t.errors, 1);
    EXPECT_EQ(t.successes, 0);
    EXPECT_EQ(Requests(target), attempts);
    EXPECT_EQ(t.error, "HTTP error 503");
    EXPECT_TRUE(queue->TaskPool.empty());
    EXPECT_TRUE(queue->DownLoadingPool.empty());
  }
}

TEST_F(DownloadQueueLoopback, CountsLastForTheRunAndASuccessKeepsThem) {
  queue->Initialize(3, 3, false);
  // Two failures, then a success: three attempts, one success callback, the count stays.
  Tally flaky;
  const std::string flakyUrl = server.Url("/flaky?a");
  ASSERT_TRUE(Add(flakyUrl, flaky));
  ASSERT_TRUE(StepUntil(app, [&] { return flaky.successes > 0; }));
  EXPECT_EQ(flaky.errors, 0);
  EXPECT_EQ(flaky.body, "finally");
  EXPECT_EQ(Requests("/flaky?a"), 3u);
  // Failures took the count from 0 to 1 to 3, which already equals the limit, so one more failure
  // of this URL would be final.
  EXPECT_EQ(queue->ErrorPool.at(flakyUrl), 3);

  // A URL queued again after its final failure gives up at its first failure.
  Tally first, again;
  const std::string url = server.Url("/fail?again");
  ASSERT_TRUE(Add(url, first));
  ASSERT_TRUE(StepUntil(app, [&] { return first.errors > 0; }));
  EXPECT_EQ(Requests("/fail?again"), 3u);
  ASSERT_TRUE(Add(url, again));
  ASSERT_TRUE(StepUntil(app, [&] { return again.errors > 0; }));
  app.StepFrames(10);
  EXPECT_EQ(Requests("/fail?again"), 4u);
  EXPECT_EQ(again.errors, 1);

  // CancelAllDownload forgets the counts.
  queue->CancelAllDownload();
  EXPECT_TRUE(queue->ErrorPool.empty());
}

TEST_F(DownloadQueueHeldAnswers, ACancelledDownloadNeverCallsBackAndTheOthersGoOn) {
  queue->Initialize(3, 3, false);
  Tally cancelled, waiting, other;
  const std::string held = server.Url("/gate?held");
  ASSERT_TRUE(Add(held, cancelled));
  ASSERT_FALSE(Add(held, cancelled));  // already waiting
  ASSERT_TRUE(StepUntil(app, [&] { return server.RequestCount() == 1; }));
  ASSERT_FALSE(Add(held, cancelled));  // already running
  ASSERT_TRUE(Add(server.Url("/ok?other"), other));
  ASSERT_TRUE(StepUntil(app, [&] { return other.successes == 1; }));

  // One slot, taken by the held download: the next one waits.
  queue->Initialize(1, 3, false);
  ASSERT_TRUE(Add(server.Url("/ok?waiting"), waiting));
  app.StepFrames(10);
  EXPECT_EQ(queue->TaskPool.size(), 1u);
  queue->CancelDownload({held, server.Url("/ok?waiting")});
  EXPECT_TRUE(queue->DownLoadingPool.empty());
  EXPECT_TRUE(queue->TaskPool.empty());

  // The server now answers the cancelled request, which is when a stray callback would fire.
  site.Open();
  app.StepFrames(40);
  EXPECT_EQ(cancelled.successes + cancelled.errors, 0);
  EXPECT_EQ(waiting.successes + waiting.errors, 0);
  EXPECT_EQ(Requests("/ok?waiting"), 0u);
  EXPECT_EQ(other.body, "ok:/ok?other");

  // A cancelled URL can be queued again, and a finished one too.
  queue->Initialize(3, 3, false);
  Tally back;
  ASSERT_TRUE(Add(held, back));
  ASSERT_TRUE(Add(server.Url("/ok?other"), other));
  // `other` already holds one success from its first download, hence 2; the gate is still open, so
  // the held URL answers at once.
  ASSERT_TRUE(StepUntil(app, [&] { return back.successes == 1 && other.successes == 2; }));
  EXPECT_EQ(cancelled.successes + cancelled.errors, 0);
}

TEST_F(DownloadQueueLoopback, AFailingCallbackIsLoggedAndTheQueueGoesOn) {
  queue->Initialize(3, 3, false);
  bool thrown = false;
  // The flag is set before the throw so the wait can end. The exception has to stop inside the
  // queue, or it would surface from StepUntil and fail the test.
  queue->AddDownLoad(
      server.Url("/ok?throws"),
      [&thrown](const std::string&, const std::shared_ptr<DownloadRequest>&) {
        thrown = true;
        throw std::runtime_error("handler broke");
      },
      nullptr);
  ASSERT_TRUE(StepUntil(app, [&] { return thrown; }));
  EXPECT_TRUE(engine::Log::CapturedContains("handler broke"));
  Tally later;
  ASSERT_TRUE(Add(server.Url("/ok?later"), later));
  ASSERT_TRUE(StepUntil(app, [&] { return later.successes == 1; }));
}

TEST_F(DownloadQueueLoopback, LimitsBelowOneStillDownload) {
  // Clamping turns 0 slots into 1, without which nothing would start, and -2 into 0, which makes
  // the first failure final.
  queue->Initialize(0, -2, false);
  EXPECT_EQ(queue->maxNumberOfDownloads, 1);
  EXPECT_EQ(queue->maxNumberOfError, 0);
  Tally ok, fail;
  ASSERT_TRUE(Add(server.Url("/ok?zero"), ok));
  ASSERT_TRUE(Add(server.Url("/fail?zero"), fail));
  ASSERT_TRUE(StepUntil(app, [&] { return ok.successes == 1 && fail.errors == 1; }));
  EXPECT_EQ(Requests("/fail?zero"), 1u);
}

}  // namespace
