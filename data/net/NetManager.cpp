/*
 * Sends GET, form and text requests over engine::Http and reports their outcome through callbacks.
 * The static entry points start a coroutine on the singleton; it issues the request with a Capture
 * callback, waits until the shared Pending is marked done, and then picks the callback. Get and
 * PostForm leave that choice to Deliver, which accepts status 200 alone, while Post and loadUrl go
 * by PlainError, which accepts 200 to 299.
 */
#include "data/net/NetManager.h"

#include <iconv.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/net/Http.h"

namespace {

// Shared by the HTTP callback and the waiting coroutine. The callback's own reference keeps it
// alive if the coroutine is stopped before the answer comes.
struct Pending {
  bool done = false;
  engine::HttpResponse response;
};

engine::HttpCallback Capture(const std::shared_ptr<Pending>& pending) {
  return [pending](const engine::HttpResponse& r) {
    pending->response = r;
    pending->done = true;
  };
}

// The older request object's error text: a transport failure or a status outside 2xx.
std::string PlainError(const engine::HttpResponse& r) {
  if (!r.error.empty()) return r.error;
  if (r.status < 200 || r.status >= 300) return "HTTP error " + std::to_string(r.status);
  return {};
}

// UTF-8 to GB2312; the text unchanged when it cannot be converted.
std::string ToGb2312(const std::string& text) {
  iconv_t cd = iconv_open("GB2312", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  // Large enough for any result: a GB2312 character takes at most two bytes and comes from at
  // least one UTF-8 byte. For "A中" the input is 4 bytes and the buffer 12; the output takes 3,
  // outLeft ends at 9, and the resize below cuts the string to 12 - 9 = 3.
  std::string out(text.size() * 2 + 4, '\0');
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* dst = out.data();
  size_t outLeft = out.size();
  const size_t rc = iconv(cd, &in, &inLeft, &dst, &outLeft);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) {
    engine::Log::Warning("NetManager.Post: the body is not representable in GB2312; sent as UTF-8");
    return text;
  }
  out.resize(out.size() - outLeft);
  return out;
}

void Deliver(const std::string& url, const engine::HttpResponse& r, const NetManager::SuccessCallback& onSuccess,
             const NetManager::ErrorCallback& onError) {
  // The transport error is checked first, since without a complete answer the status does not
  // decide the outcome.
  if (!r.error.empty()) {
    if (onError) onError(url, r.error);
    return;
  }
  if (auto error = NetManager::StatusError(r.status)) {
    if (onError) onError(url, *error);
    return;
  }
  if (onSuccess) onSuccess(url, r.body);
}

}  // namespace

bool NetManager::netWorkReachable() {
  if (reachableOverride_) return *reachableOverride_;
  return false;
}

// A 204, for example, gives "[2]response code:204" here, although PlainError lets it pass as a
// success.
std::optional<std::string> NetManager::StatusError(long status) {
  if (status == 200) return std::nullopt;
  if (status == 404 || status == 500) return "[1]response code:" + std::to_string(status);
  return "[2]response code:" + std::to_string(status);
}

// Without a singleton instance this returns and neither callback runs; PostForm and Post do the
// same.
void NetManager::Get(const std::string& url, SuccessCallback onSuccess, ErrorCallback onError) {
  auto* self = Instance();
  if (!self) return;
  engine::StartRoutine(self, self->GetRoutine(url, std::move(onSuccess), std::move(onError)));
}

void NetManager::PostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields,
                          SuccessCallback onSuccess, ErrorCallback onError) {
  auto* self = Instance();
  if (!self) return;
  engine::StartRoutine(self, self->PostFormRoutine(url, fields, std::move(onSuccess), std::move(onError)));
}

void NetManager::Post(const std::string& url, const std::string& body, SuccessCallback onSuccess, ErrorCallback onError) {
  auto* self = Instance();
  if (!self) return;
  // For a URL refused here onError runs before Post returns, so the caller must be ready for it at
  // that point; later outcomes are reported by the coroutine.
  if (!engine::Http::IsSupportedUrl(url)) {
    if (onError) onError(url, "unsupported URL (only http and https are sent)");
    return;
  }
  engine::StartRoutine(self, self->PostRoutine(url, body, std::move(onSuccess), std::move(onError)));
}

// Parameters are taken by value because the coroutine can outlive the caller's arguments, and its
// frame needs its own copies across the wait. The same holds for the other routines here.
engine::Routine NetManager::GetRoutine(std::string url, SuccessCallback onSuccess, ErrorCallback onError) {
  auto pending = std::make_shared<Pending>();
  engine::Http::Get(url, {{"Content-Type", " application/json"}}, TimeOut, Capture(pending));
  const Pending* waiting = pending.get();  // plain pointer: see the note in Routine.h
  co_await engine::WaitUntil([waiting] { return waiting->done; });
  Deliver(url, pending->response, onSuccess, onError);
}

engine::Routine NetManager::PostFormRoutine(std::string url, std::vector<std::pair<std::string, std::string>> fields,
                                            SuccessCallback onSuccess, ErrorCallback onError) {
  auto pending = std::make_shared<Pending>();
  engine::Http::PostForm(url, fields, {{"Content-Type", "application/x-www-form-urlencoded"}}, TimeOut, Capture(pending));
  const Pending* waiting = pending.get();  // plain pointer: see the note in Routine.h
  co_await engine::WaitUntil([waiting] { return waiting->done; });
  Deliver(url, pending->response, onSuccess, onError);
}

// Differs from PostRoutine in its outcome rule as well as in encoding and time-out: through
// Deliver, a 201 is an error here but a success there.
engine::Routine NetManager::_PostAsync1(std::string url, std::string body, SuccessCallback onSuccess,
                                        ErrorCallback onError) {
  auto pending = std::make_shared<Pending>();
  engine::Http::PostText(url, body, {{"Content-Type", " application/json"}}, TimeOut, Capture(pending));
  const Pending* waiting = pending.get();  // plain pointer: see the note in Routine.h
  co_await engine::WaitUntil([waiting] { return waiting->done; });
  Deliver(url, pending->response, onSuccess, onError);
}

engine::Routine NetManager::PostRoutine(std::string url, std::string body, SuccessCallback onSuccess,
                                        ErrorCallback onError) {
  auto pending = std::make_shared<Pending>();
  engine::Http::PostText(url, ToGb2312(body), {{"Content-Type", "application/json"}}, 0, Capture(pending));
  const Pending* waiting = pending.get();  // plain pointer: see the note in Routine.h
  co_await engine::WaitUntil([waiting] { return waiting->done; });
  const std::string error = PlainError(pending->response);
  if (error.empty()) {
    if (onSuccess) onSuccess(url, pending->response.body);
  } else if (onError) {
    onError(url, error);
  }
}

// Reaches the routines started with this object as owner, as Get, PostForm and Post do; a loadUrl
// routine run on another object is not among them.
void NetManager::StopAll() { engine::StopAllRoutines(this); }

engine::Routine NetManager::loadUrl(std::string url, TextCallback finish) {
  auto pending = std::make_shared<Pending>();
  engine::Http::Get(url, {}, 0, Capture(pending));
  const Pending* waiting = pending.get();  // plain pointer: see the note in Routine.h
  co_await engine::WaitUntil([waiting] { return waiting->done; });
  const std::string error = PlainError(pending->response);
  if (!error.empty()) {
    engine::Log::Error("数据加载失败:url:" + url + "\n" + " error:" + error);
    if (finish) finish(std::nullopt);
    co_return;
  }
  // An empty body is still passed on as a text, so nullopt tells the caller of a failure and
  // nothing else.
  if (finish) finish(pending->response.text());
}
