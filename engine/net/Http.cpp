/*
 * Submit checks a request and puts it on a shared queue; WorkerLoop, on its own thread, takes the
 * queue over, drives the transfers through one curl multi handle and hands the results back
 * through MainThread. The two sides meet in HttpState, whose mutex guards the queue, the count of
 * requests and the worker's handles. A ticket taken at submission is later either fulfilled or
 * withdrawn, so the dispatcher is not left expecting a result. The generation number stamps each
 * request, and raising it voids older requests together with answers already queued.
 */
#include "engine/net/Http.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/Dispatcher.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

enum class Method { Get, Post };

// The limit of a transfer asked for without one, with fixed delivery.
constexpr double kFixedDeliveryTimeout = 60;

struct Request {
  // Value of HttpState::generation at submission; a difference later on means the request was
  // cancelled.
  uint64_t generation = 0;
  uint64_t ticket = 0;  // the main thread's expected result (MainThread::Expect)
  Method method = Method::Get;
  std::string url;
  std::string body;
  HttpHeaders headers;
  double timeoutSeconds = 0;
  HttpCallback callback;
};

// curl keeps raw pointers into this object (private pointer, error buffer, POST body, write
// target), so it stays at one heap address for as long as its easy handle exists.
struct Transfer {
  Request request;
  CURL* easy = nullptr;
  curl_slist* headerList = nullptr;
  HttpResponse response;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  // The easy handle goes first because it still refers to the header list. Freeing a null list
  // does nothing, so a transfer that got no handle can be destroyed too.
  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
    curl_slist_free_all(headerList);
  }
};

// No answer will come for these requests.
void WithdrawAll(std::deque<Request>& requests) {
  for (const Request& r : requests) MainThread::Withdraw(r.ticket);
  requests.clear();
}

struct HttpState {
  std::mutex mutex;
  std::deque<Request> incoming;
  // Queued requests plus those the worker holds. Submit raises it at once, and the worker
  // recomputes it from its lists at both ends of a round.
  size_t transferring = 0;
  bool stop = false;
  std::thread worker;
  CURLM* multi = nullptr;
  // The engine that already carries the shutdown hook, so that its later requests do not add
  // another.
  Engine* hookedEngine = nullptr;
  // The engine whose shutdown hook ran, while its destruction is still going on.
  Engine* closingEngine = nullptr;
  std::weak_ptr<char> closingToken;
  // Atomic because the worker and the queued answers compare it without taking the mutex.
  std::atomic<uint64_t> generation{1};

  // Destroying a joinable std::thread terminates the program, so a worker still running at exit is
  // joined here.
  ~HttpState() { StopWorker(); }

  // Takes the thread handle out under the lock but joins after releasing it: WorkerLoop needs the
  // same mutex to see stop, and joining while holding it would deadlock.
  void StopWorker() {
    std::thread t;
    {
      std::lock_guard lock(mutex);
      if (!worker.joinable()) return;
      stop = true;
      WithdrawAll(incoming);
      // Answers already waiting on the main-thread queue carry the old number and are skipped when
      // they run.
      generation.fetch_add(1);
      // Cuts short a curl_multi_poll in progress, so the join need not wait for its time limit.
      curl_multi_wakeup(multi);
      t = std::move(worker);
    }
    t.join();
    std::lock_guard lock(mutex);
    // Safe order: the worker has ended and removed its easy handles, so nothing uses the multi
    // handle any more. Resetting the fields lets the next Submit start afresh.
    curl_multi_cleanup(multi);
    multi = nullptr;
    stop = false;
    transferring = 0;
  }
};

HttpState& State() {
  static HttpState s;
  return s;
}

void EnsureCurlGlobal() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The main-thread part of an answer: the callback, unless CancelAll came in between.
std::function<void()> AnswerWork(uint64_t generation, HttpCallback callback, HttpResponse response) {
  // The comparison happens when the work runs, not when it is queued. A request stamped 4 whose
  // answer is waiting when CancelAll raises the number to 5 is therefore dropped.
  return [generation, cb = std::move(callback), r = std::move(response)] {
    if (State().generation.load() == generation) cb(r);
  };
}

// Hands a request's answer to the main thread (worker).
void Answer(Request& request, HttpResponse response) {
  // Without a callback there is nothing to run, yet the ticket must still be given back.
  if (!request.callback) {
    MainThread::Withdraw(request.ticket);
    return;
  }
  MainThread::Fulfil(request.ticket, AnswerWork(request.generation, std::move(request.callback), std::move(response)));
}

// Lowers only s, so prefix must be passed in lower case.
bool HasPrefixNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// Line breaks or NUL would let one value end its header line and begin another. A name may also
// hold no colon or blank, since the colon marks where the name ends.
bool SafeHeaderPart(std::string_view s, bool isName) {
  if (isName && s.empty()) return false;
  for (char c : s)
    if (c == '\r' || c == '\n' || c == '\0' || (isName && (c == ':' || c == ' ' || c == '\t'))) return false;
  return true;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  t->response.body.insert(t->response.body.end(), reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + n);
  // Returning any other count would make curl abort the transfer with a write error.
  return n;
}

std::string NoProxyList() {
  std::string list = "localhost,127.0.0.1,::1";
  for (const char* name : {"no_proxy", "NO_PROXY"})
    if (const char* v = std::getenv(name); v && v[0]) {
      list = std::string(v) + "," + list;
      break;
    }
  return list;
}

// Builds the transfer and its easy handle but does not start it. The request is moved into the
// Transfer first, because the options below point into that copy. A null easy tells the caller
// that no handle could be made.
std::unique_ptr<Transfer> Begin(Request request) {
  auto t = std::make_unique<Transfer>();
  t->request = std::move(request);
  const Request& r = t->request;
  CURL* e = curl_easy_init();
  if (!e) return t;
  t->easy = e;
  curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
  // Lets WorkerLoop get from a finished easy handle back to its Transfer.
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  // Keeps curl from using signals for time-outs, which do not work reliably outside a
  // single-threaded program.
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(e, CURLOPT_USERAGENT, "kivora/1.0");
  // Read from the environment once, at the first transfer; later changes to the variables have no
  // effect.
  static const std::string noProxy = NoProxyList();
  curl_easy_setopt(e, CURLOPT_NOPROXY, noProxy.c_str());
  curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnBody);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  if (r.timeoutSeconds > 0) {
    // curl takes 0 as "no limit", so a tiny limit is raised to 1 ms: 0.0004 s rounds to 0 and
    // becomes 1, while 2.5 s gives 2500.
    long ms = std::max(1L, static_cast<long>(std::llround(r.timeoutSeconds * 1000.0)));
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, ms);
  }
  if (r.method == Method::Post) {
    curl_easy_setopt(e, CURLOPT_POST, 1L);
    // The explicit size lets the body hold NUL bytes. curl does not copy POSTFIELDS, so the body
    // has to stay in the Transfer until the end.
    curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r.body.size()));
    curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
    // No "Expect: 100-continue" round trip for large bodies.
    t->headerList = curl_slist_append(t->headerList, "Expect:");
  }
  for (auto& [name, value] : r.headers) {
    // curl reads "Name:" with nothing after it as an order to leave the header out; "Name;" sends
    // it with an empty value.
    std::string line = value.empty() ? name + ";" : name + ": " + value;
    t->headerList = curl_slist_append(t->headerList, line.c_str());
  }
  if (t->headerList) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);
  return t;
}

// The status is taken even after a failure, since a transfer can break off after the status line
// came in. curl's detailed message is preferred to the generic text for the code.
void Finish(Transfer& t, CURLcode rc) {
  long status = 0;
  curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
  t.response.status = status;
  if (rc != CURLE_OK) {
    t.response.error = t.errorBuffer[0] ? t.errorBuffer : curl_easy_strerror(rc);
    t.response.timedOut = rc == CURLE_OPERATION_TIMEDOUT;
  }
}

// Each round takes over new requests, drops cancelled ones, lets curl work, delivers what finished
// and then sleeps until there is activity. The list active belongs to this thread alone, so it
// needs no lock.
void WorkerLoop(HttpState& s) {
  std::list<std::unique_ptr<Transfer>> active;
  CURLM* multi;
  {
    std::lock_guard lock(s.mutex);
    multi = s.multi;
  }
  // The handle must leave the multi handle before erase destroys the Transfer and cleans it up.
  // Returns the next element, so callers can go on iterating.
  auto drop = [&](std::list<std::unique_ptr<Transfer>>::iterator it) {
    curl_multi_remove_handle(multi, (*it)->easy);
    return active.erase(it);
  };
  auto withdraw = [&](std::list<std::unique_ptr<Transfer>>::iterator it) {
    MainThread::Withdraw((*it)->request.ticket);
    return drop(it);
  };
  for (;;) {
    std::deque<Request> fresh;
    {
      std::lock_guard lock(s.mutex);
      if (s.stop) break;
      // Swapping keeps the lock short: the transfers are set up below without blocking Submit.
      fresh.swap(s.incoming);
      s.transferring = active.size() + fresh.size();
    }
    // Must be read after the swap. Read before it, the number could be 3 while a CancelAll and a
    // new Submit put a request stamped 4 into fresh, which would then be withdrawn by mistake.
    uint64_t generation = s.generation.load();
    for (auto it = active.begin(); it != active.end();)
      it = (*it)->request.generation != generation ? withdraw(it) : std::next(it);
    for (auto& r : fresh) {
      if (r.generation != generation) {
        MainThread::Withdraw(r.ticket);
        continue;
      }
      auto t = Begin(std::move(r));
      // A request that cannot start still gets an error answer, so its callback runs like that of
      // any failed transfer.
      if (!t->easy || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
        t->response.error = "cannot start the transfer";
        Answer(t->request, std::move(t->response));
        continue;
      }
      active.push_back(std::move(t));
    }
    int running = 0;
    curl_multi_perform(multi, &running);
    int left = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      Transfer* done = nullptr;
      curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &done);
      // Copied before drop, because removing the easy handle invalidates msg.
      CURLcode rc = msg->data.result;
      for (auto it = active.begin(); it != active.end(); ++it)
        if (it->get() == done) {
          Finish(*done, rc);
          Answer(done->request, std::move(done->response));
          drop(it);
          break;
        }
    }
    {
      std::lock_guard lock(s.mutex);
      s.transferring = active.size() + s.incoming.size();
      if (s.stop) break;
      // A request that came in during this round is started at once instead of after the poll.
      if (!s.incoming.empty()) continue;
    }
    // A wakeup sent after the lock was released is not lost: curl makes the next poll return at
    // once. Otherwise the wait ends on socket activity, a curl time-out or after 1000 ms.
    curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
  }
  while (!active.empty()) withdraw(active.begin());
}

// Refusals are posted as ordinary answers and never reach the worker. An accepted request starts
// the worker if none runs, and an engine's first one also registers the shutdown hook.
void Submit(Method method, const std::string& url, std::string body, HttpHeaders headers, double timeoutSeconds,
            HttpCallback callback) {
  auto& s = State();
  uint64_t generation = s.generation.load();
  Engine* engine = Engine::Current();
  std::string refusal;
  if (!Http::IsSupportedUrl(url)) refusal = "unsupported URL (only http and https): " + url;
  for (auto& [name, value] : headers)
    if (refusal.empty() && (!SafeHeaderPart(name, true) || !SafeHeaderPart(value, false)))
      refusal = "invalid header '" + name + "'";
  // Written as a negation so that NaN, for which every comparison is false, is refused along with
  // negative values.
  if (!(timeoutSeconds >= 0)) refusal = "invalid time-out";
  {
    std::lock_guard lock(s.mutex);
    if (engine && engine == s.closingEngine && !s.closingToken.expired()) refusal = "the engine is shutting down";
  }
  if (!refusal.empty()) {
    Log::Warningf("http: request refused: {}", refusal);
    HttpResponse r;
    r.error = refusal;
    // A refusal has no ticket yet, so it is posted rather than fulfilled, but it obeys CancelAll
    // through the same generation check.
    if (callback) MainThread::Post(AnswerWork(generation, std::move(callback), std::move(r)));
    return;
  }
  // A frame never waits for ever on a transfer: with fixed delivery the next frame waits
  // for the answer, so a transfer without a limit gets one.
  if (timeoutSeconds == 0 && MainThread::FixedDelivery()) timeoutSeconds = kFixedDeliveryTimeout;

  bool hook = false;
  {
    std::lock_guard lock(s.mutex);
    if (engine && s.hookedEngine != engine) {
      s.hookedEngine = engine;
      hook = true;
    }
    // The new thread first locks the mutex held here, so it cannot read multi or the queue before
    // this block is done.
    if (!s.worker.joinable()) {
      EnsureCurlGlobal();
      s.multi = curl_multi_init();
      s.worker = std::thread([&s] { WorkerLoop(s); });
    }
    // The ticket is taken under the same lock as the push, once the request is certain to be
    // queued.
    s.incoming.push_back(Request{generation, MainThread::Expect(), method, url, std::move(body), std::move(headers),
                                 timeoutSeconds, std::move(callback)});
    s.transferring++;
    curl_multi_wakeup(s.multi);
  }
  if (hook)
    engine->AddShutdownHook([engine] {
      Http::Shutdown();
      // Requests made later in this engine's destruction (an OnDestroy, another shutdown
      // hook) are refused so that no worker outlives it. The engine clears the main-thread
      // queue when its destruction completes, which drops the token and ends the refusal;
      // a new engine at the same address is then served normally.
      auto token = std::make_shared<char>();
      {
        std::lock_guard lock(State().mutex);
        if (State().hookedEngine == engine) State().hookedEngine = nullptr;
        State().closingEngine = engine;
        State().closingToken = token;
      }
      MainThread::Post([token] {});
    });
}

// Equal lengths turn the prefix test into a full comparison; name must be in lower case.
bool HasHeader(const HttpHeaders& headers, std::string_view name) {
  for (auto& [n, v] : headers)
    if (n.size() == name.size() && HasPrefixNoCase(n, name)) return true;
  return false;
}

}  // namespace

bool Http::IsSupportedUrl(std::string_view url) {
  return (HasPrefixNoCase(url, "http://") && url.size() > 7) || (HasPrefixNoCase(url, "https://") && url.size() > 8);
}

std::string Http::EncodeForm(const HttpFields& fields) {
  static const char* hex = "0123456789ABCDEF";
  auto encode = [](std::string& out, std::string_view s) {
    // unsigned char keeps bytes from 0x80 up positive, as isalnum and the shift below require.
    for (unsigned char c : s) {
      if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
        out.push_back(static_cast<char>(c));
      } else {
        out.push_back('%');
        // High four bits first: a space, 0x20, gives hex[2] and hex[0], hence "%20".
        out.push_back(hex[c >> 4]);
        out.push_back(hex[c & 15]);
      }
    }
  };
  std::string out;
  for (auto& [name, value] : fields) {
    if (!out.empty()) out.push_back('&');
    encode(out, name);
    out.push_back('=');
    encode(out, value);
  }
  return out;
}

void Http::Get(const std::string& url, const HttpHeaders& headers, double timeoutSeconds, HttpCallback callback) {
  Submit(Method::Get, url, {}, headers, timeoutSeconds, std::move(callback));
}

void Http::PostForm(const std::string& url, const HttpFields& fields, const HttpHeaders& headers,
                    double timeoutSeconds, HttpCallback callback) {
  HttpHeaders h = headers;
  // A Content-Type from the caller wins, in whatever case it is written.
  if (!HasHeader(h, "content-type")) h.emplace_back("Content-Type", "application/x-www-form-urlencoded");
  Submit(Method::Post, url, EncodeForm(fields), std::move(h), timeoutSeconds, std::move(callback));
}

void Http::PostText(const std::string& url, const std::string& body, const HttpHeaders& headers,
                    double timeoutSeconds, HttpCallback callback) {
  HttpHeaders h = headers;
  if (!HasHeader(h, "content-type")) h.emplace_back("Content-Type", "text/plain; charset=utf-8");
  Submit(Method::Post, url, body, std::move(h), timeoutSeconds, std::move(callback));
}

// Queued requests are withdrawn here; those in transfer are left to the worker, which the wakeup
// makes notice the new generation soon.
void Http::CancelAll() {
  auto& s = State();
  std::lock_guard lock(s.mutex);
  s.generation.fetch_add(1);
  WithdrawAll(s.incoming);
  if (s.multi) curl_multi_wakeup(s.multi);
}

void Http::Shutdown() { State().StopWorker(); }

size_t Http::activeCount() {
  std::lock_guard lock(State().mutex);
  return State().transferring;
}

bool Http::workerRunning() {
  std::lock_guard lock(State().mutex);
  return State().worker.joinable();
}

}  // namespace engine
