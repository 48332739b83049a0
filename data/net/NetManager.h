// NetManager: the app's small HTTP front over engine::Http (a scene component singleton).
//
// Each request runs as a routine of the singleton, resumed over frames on the main thread,
// and ends in exactly one callback (null callbacks are skipped):
// - Get / PostForm (time-out TimeOut seconds; GET carries "Content-Type: application/json"
//   written with a leading blank, the form POST "application/x-www-form-urlencoded"):
//   a transport failure (no connection, refused, time-out) calls onError(url, the
//   client's error text); status 200 calls onSuccess(url, body); 404 and 500 call
//   onError(url, "[1]response code:" + code); any other status onError(url,
//   "[2]response code:" + code).
// - Post (no time-out, body encoded as GB2312, header "application/json"): a request the
//   client refuses at once (e.g. not an http/https URL) calls onError at once; otherwise a
//   transport error or a status outside 200-299 ("HTTP error " + code) calls onError, the
//   rest onSuccess.
// - loadUrl(url, finish) returns a routine the caller runs on its own object: finish(text)
//   or, after "数据加载失败:url:..." in the engine's error log, finish(null).
// StopAll() stops every running request routine of the singleton; their callbacks never run.
// netWorkReachable answers false in this configuration (the HTTP client reports no
// network); tests may force it with SetReachableForTesting. No request is gated by it here:
// the callers that must stay offline (start-up update, compensation) ask it first.
// Only http:// and https:// URLs are sent (engine::Http refuses the rest).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/time/Routine.h"
#include "framework/Singleton.h"

class NetManager : public BaseMonoSingleton<NetManager> {
 public:
  using SuccessCallback = std::function<void(const std::string& url, const std::vector<uint8_t>& body)>;
  using ErrorCallback = std::function<void(const std::string& url, const std::string& error)>;
  using TextCallback = std::function<void(const std::optional<std::string>& text)>;

  int TimeOut = 5;

  void Initialize(int timeOut) { TimeOut = timeOut; }
  using BaseMonoSingleton<NetManager>::Initialize;

  static bool netWorkReachable();
  static void SetReachableForTesting(std::optional<bool> reachable) { reachableOverride_ = reachable; }

  static void Get(const std::string& url, SuccessCallback onSuccess, ErrorCallback onError);
  // The fields are sent in the order given.
  static void PostForm(const std::string& url, const std::vector<std::pair<std::string, std::string>>& fields,
                       SuccessCallback onSuccess, ErrorCallback onError);
  static void Post(const std::string& url, const std::string& body, SuccessCallback onSuccess, ErrorCallback onError);
  // The routine of a second text POST (JSON body as UTF-8, time-out TimeOut); nothing
  // starts it in the app.
  engine::Routine _PostAsync1(std::string url, std::string body, SuccessCallback onSuccess, ErrorCallback onError);
  void StopAll();
  static engine::Routine loadUrl(std::string url, TextCallback finish);

  // The outcome rule of Get and PostForm (see the header comment); empty for success.
  static std::optional<std::string> StatusError(long status);

 private:
  engine::Routine GetRoutine(std::string url, SuccessCallback onSuccess, ErrorCallback onError);
  engine::Routine PostFormRoutine(std::string url, std::vector<std::pair<std::string, std::string>> fields,
                                  SuccessCallback onSuccess, ErrorCallback onError);
  engine::Routine PostRoutine(std::string url, std::string body, SuccessCallback onSuccess, ErrorCallback onError);

  static inline std::optional<bool> reachableOverride_;
};
