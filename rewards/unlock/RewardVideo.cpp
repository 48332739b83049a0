/*
 * Keeps a list of owners with two handlers each and passes the ad front's complete and close
 * events on to them. Listen first makes sure Complete and Close are hooked into the front's
 * events, then stores the handlers. IsReady and Show don't use the list: they ask a hook if one is
 * set, else the ad front.
 */
#include "rewards/unlock/RewardVideo.h"

#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "services/ads/AdsManager.h"

namespace RewardVideo {
namespace {

struct Listener {
  const void* owner;
  Handler onComplete;
  Handler onClose;
};

std::vector<Listener>& Listeners() {
  static std::vector<Listener> list;
  return list;
}

// The ad front instance whose events are forwarded here (empty until the first Listen).
engine::Ref<AdsManager>& Forwarded() {
  static engine::Ref<AdsManager> ads;
  return ads;
}

// Hooks up once. If no ad front exists yet nothing is recorded, so the next Listen tries again.
// The address of the static key identifies this code's handlers, and 0 and 1 tell the two apart.
void EnsureForwarded() {
  if (Forwarded()) return;
  AdsManager* ads = AdsManager::Instance();
  if (!ads) return;
  Forwarded() = engine::Ref<AdsManager>(ads);
  static const char key = 0;
  ads->onRewardVideoComplete.Add(AdsManager::SourceHandler::Keyed(&key, 0, [](const std::string& from) { Complete(from); }));
  ads->onRewardVideoClose.Add(AdsManager::SourceHandler::Keyed(&key, 1, [](const std::string& from) { Close(from); }));
}

}  // namespace

bool IsReady() {
  if (ReadyHook) return ReadyHook();
  AdsManager* ads = AdsManager::Instance();
  return ads && ads->isRewardVideoReady();
}

bool Show(const std::string& from) {
  if (ShowHook) return ShowHook(from);
  AdsManager* ads = AdsManager::Instance();
  return ads && ads->showRewardVideo(from);
}

void Listen(const void* owner, Handler onComplete, Handler onClose) {
  EnsureForwarded();
  // A known owner keeps its place in the list, and so its turn in the calls.
  for (Listener& l : Listeners())
    if (l.owner == owner) {
      l.onComplete = std::move(onComplete);
      l.onClose = std::move(onClose);
      return;
    }
  Listeners().push_back({owner, std::move(onComplete), std::move(onClose)});
}

void Unlisten(const void* owner) {
  auto& list = Listeners();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].owner == owner) {
      list.erase(list.begin() + static_cast<long>(i));
      return;
    }
}

bool IsListening(const void* owner) {
  for (const Listener& l : Listeners())
    if (l.owner == owner) return true;
  return false;
}

int ListenerCount() { return static_cast<int>(Listeners().size()); }

// A handler may close its screen (and so unlisten) while the event runs: each call checks
// that its owner still listens.
void Complete(const std::string& from) {
  // The copy keeps the loop valid when a handler adds or removes listeners. An owner added during
  // the event is first called for the next one.
  const auto snapshot = Listeners();
  for (const Listener& l : snapshot)
    if (IsListening(l.owner) && l.onComplete) l.onComplete(from);
}

void Close(const std::string& from) {
  const auto snapshot = Listeners();
  for (const Listener& l : snapshot)
    if (IsListening(l.owner) && l.onClose) l.onClose(from);
}

void ResetForTests() {
  Listeners().clear();
  Forwarded() = {};
  ReadyHook = nullptr;
  ShowHook = nullptr;
}

}  // namespace RewardVideo
