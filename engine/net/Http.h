// HTTP client (libcurl) with answers delivered on the main thread.
//
// Get, PostForm and PostText queue a request and return at once. Transfers run on one
// worker thread (curl multi). Every answer, including refusals and transport errors, reaches
// its callback through the main-thread dispatcher, so it runs at the start of a later
// Engine::Step and never inside the call that made the request. With fixed delivery
// (MainThread::FixedDelivery: headless runs, tests) the answer runs in the frame after the
// request, which waits for the transfer, and answers of one frame run in request order; a
// transfer asked for without a limit is then bounded by 60 seconds, so no frame waits for
// ever. Otherwise an answer runs in the first frame after it arrived.
//
// Only http:// and https:// URLs are accepted (redirects too); anything else, and header
// names or values holding CR, LF or NUL, or names holding ':' or blanks, fail with an error
// answer. timeoutSeconds bounds the whole transfer; 0 means no limit (see above).
// Redirects are followed (at most 5). Loopback hosts never go through a proxy.
//
// An answer has status = the HTTP status of the final response (0 when none arrived) and
// error = empty when a response arrived (whatever its status), else what went wrong;
// timedOut tells a time-out apart.
//
// CancelAll ends every request made so far: no callback of theirs runs afterwards, including
// answers already waiting on the main-thread queue. The worker stops when the current engine
// shuts down (each engine's first request registers a shutdown hook), on Shutdown, or at
// process exit; pending requests are then dropped without callbacks. Requests made during
// the rest of that engine's destruction (OnDestroy, later shutdown hooks) get a "shutting
// down" error answer, which the engine drops. A later request starts the worker again.
//
// Thread: make requests and call CancelAll from the main thread (the first request of an
// engine registers its shutdown hook).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct HttpResponse {
  long status = 0;
  std::vector<uint8_t> body;
  std::string error;  // empty when a response arrived
  bool timedOut = false;

  bool ok() const { return error.empty() && status >= 200 && status < 300; }
  std::string text() const { return std::string(body.begin(), body.end()); }
};

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;
using HttpFields = std::vector<std::pair<std::string, std::string>>;
using HttpCallback = std::function<void(const HttpResponse&)>;

class Http {
 public:
  static void Get(const std::string& url, const HttpHeaders& headers, double timeoutSeconds, HttpCallback callback);
  // Sends the fields url-encoded (application/x-www-form-urlencoded), in order.
  static void PostForm(const std::string& url, const HttpFields& fields, const HttpHeaders& headers,
                       double timeoutSeconds, HttpCallback callback);
  // Sends body as is; Content-Type is "text/plain; charset=utf-8" unless headers set one.
  static void PostText(const std::string& url, const std::string& body, const HttpHeaders& headers,
                       double timeoutSeconds, HttpCallback callback);

  static void CancelAll();
  // Stops the worker thread and drops every pending request (no callbacks).
  static void Shutdown();

  // Requests queued or transferring on the worker (answers waiting on the main-thread queue
  // are not counted).
  static size_t activeCount();
  static bool workerRunning();

  // "a=1&b=x%20y": each name and value percent-encoded (RFC 3986 unreserved kept).
  static std::string EncodeForm(const HttpFields& fields);
  static bool IsSupportedUrl(std::string_view url);
};

}  // namespace engine
