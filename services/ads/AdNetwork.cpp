/*
 * Plays the part of an ad network on a clock that moves only when Tick or RestartClock sets it.
 * Load and show requests change the unit's state and queue timed tasks; Tick advances the clock,
 * wakes the worker thread and waits for it to run what is due. Those tasks call the registered
 * listeners, following a scripted outcome, an immediate "watched" or the reports of an on-screen
 * panel. One mutex guards all state and is released while a task runs, because listeners call back
 * into this class.
 */
#include "services/ads/AdNetwork.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Dispatcher.h"
#include "engine/core/Log.h"

namespace adnet {

namespace {
// The position of a name is the numeric value of its Outcome, so "show-failed" is 2. The order
// must match the enum, and the limit of 6 in ParseOutcome must follow the table's length.
constexpr const char* kNames[] = {"watched",     "closed-early", "show-failed",
                                  "play-failed", "never-loads",  "never-closes"};
}

std::optional<Outcome> ParseOutcome(const std::string& name) {
  for (int i = 0; i < 6; ++i)
    if (name == kNames[i]) return static_cast<Outcome>(i);
  return std::nullopt;
}

const char* OutcomeName(Outcome o) { return kNames[static_cast<int>(o)]; }

AdNetwork& AdNetwork::Get() {
  static AdNetwork network;
  return network;
}

AdNetwork::AdNetwork() {
  // The thread starts in the constructor body, when all members have been constructed, so the loop
  // can use them at once.
  worker_ = std::thread([this] { WorkerLoop(); });
}

AdNetwork::~AdNetwork() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so that a thread between testing its condition and going to sleep cannot
    // miss the change. Both the worker and a waiting Tick are then woken, and the join keeps the
    // members alive until the loop has ended. Tasks still queued are dropped.
    stop_ = true;
  }
  wake_.notify_all();
  done_.notify_all();
  if (worker_.joinable()) worker_.join();
}

// Replaces the settings of the listed units and keeps their load count and loaded state; units not
// listed stay as they are. Entries with an empty id are skipped, and a panel time of zero or less
// becomes 5 seconds.
void AdNetwork::Configure(std::vector<UnitConfig> units, double panelSeconds) {
  std::lock_guard lock(mutex_);
  for (UnitConfig& c : units) {
    if (c.unitId.empty()) continue;
    Unit& u = units_[c.unitId];
    u.config = std::move(c);
    u.configured = true;
  }
  panelSeconds_ = panelSeconds > 0 ? panelSeconds : 5;
}

// Takes mutex_ itself, so it may be called only without the lock, as the running tasks do.
std::pair<InterstitialListener*, RewardedVideoListener*> AdNetwork::Listeners() {
  std::lock_guard lock(mutex_);
  return {interstitial_, reward_};
}

// The caller must hold mutex_. At clock 10.0 a delay of 1.5 gives a due time of 11.5, and a
// negative delay counts as 0. The sequence number keeps tasks with equal due times in the order
// they were queued. Queuing does not wake the worker; Tick does.
void AdNetwork::Schedule(double delay, std::function<void()> fn) {
  tasks_.push_back({clock_ + std::max(0.0, delay), seq_++, std::move(fn)});
}

void AdNetwork::initSDK(const std::string& appId, const std::string& appKey, InitListener* listener) {
  std::lock_guard lock(mutex_);
  const bool ok = !appId.empty() && !appKey.empty();
  // Success and failure both arrive later on the worker thread, never inside initSDK, so the
  // listener must still exist then.
  Schedule(0, [listener, ok] {
    if (!listener) return;
    if (ok)
      listener->initSuccess();
    else
      listener->initFail("app id or app key missing");
  });
}

void AdNetwork::setLogDebug(bool) {}

void AdNetwork::setInterstitialListener(InterstitialListener* l) {
  std::lock_guard lock(mutex_);
  interstitial_ = l;
}

void AdNetwork::setRewardedVideoListener(RewardedVideoListener* l) {
  std::lock_guard lock(mutex_);
  reward_ = l;
}

void AdNetwork::loadInterstitialAd(const std::string& unit, const std::map<std::string, std::string>&) {
  Load(Kind::Interstitial, unit);
}

void AdNetwork::loadVideoAd(const std::string& unit, const std::map<std::string, std::string>&) {
  Load(Kind::Reward, unit);
}

bool AdNetwork::hasInterstitialAdReady(const std::string& unit) {
  std::lock_guard lock(mutex_);
  auto it = units_.find(unit);
  // Uses find, so asking about an unknown unit does not create an entry for it.
  return it != units_.end() && it->second.loaded && !neverLoads_;
}

bool AdNetwork::hasAdReady(const std::string& unit) { return hasInterstitialAdReady(unit); }

void AdNetwork::showInterstitialAd(const std::string& unit) { ShowUnit(Kind::Interstitial, unit); }

void AdNetwork::showAd(const std::string& unit) { ShowUnit(Kind::Reward, unit); }

void AdNetwork::Load(Kind kind, const std::string& unit) {
  std::lock_guard lock(mutex_);
  Unit& u = units_[unit];
  // Counted before the early return, so loadRequests also includes requests that are ignored
  // because the unit is loading or already loaded. Ignored requests get no callback.
  ++u.loads;
  if (neverLoads_ || u.loading || u.loaded) return;
  auto fail = [this, kind, unit](const std::string& code, const std::string& message) {
    auto [il, rl] = Listeners();
    if (kind == Kind::Interstitial && il) il->onInterstitialAdLoadFail(unit, code, message);
    if (kind == Kind::Reward && rl) rl->onRewardedVideoAdLoadFail(unit, code, message);
  };
  if (!u.configured) {
    Schedule(0, [fail] { fail("1003", "unit not configured"); });
    return;
  }
  u.loading = true;
  Schedule(u.config.loadDelaySeconds, [this, kind, unit, fail] {
    LoadResult result;
    InterstitialListener* il = nullptr;
    RewardedVideoListener* rl = nullptr;
    {
      // State is changed and the listeners are copied under the lock, but they are called after it
      // is released. The manager's load handlers read clock(), which takes this same mutex and
      // would otherwise block forever.
      std::lock_guard lock(mutex_);
      auto it = units_.find(unit);
      // The load may have been cancelled while waiting. If NeverLoads is set at clock 11 for a
      // load due at 12, loading is already false here and no callback is sent.
      if (it == units_.end() || !it->second.loading) return;
      it->second.loading = false;
      // Loads that hang: the ad never arrives.
      if (neverLoads_) return;
      // The result is read when the load ends, so a Configure during the wait still changes it,
      // while the delay was fixed at the request.
      result = it->second.config.result;
      it->second.loaded = result.ok;
      il = interstitial_;
      rl = reward_;
    }
    if (!result.ok) {
      fail(result.code, result.message);
      return;
    }
    if (kind == Kind::Interstitial && il) il->onInterstitialAdLoad(unit);
    if (kind == Kind::Reward && rl) rl->onRewardedVideoAdLoaded(unit);
  });
}

void AdNetwork::ShowUnit(Kind kind, const std::string& unit) {
  std::lock_guard lock(mutex_);
  Unit& u = units_[unit];
  // A show without a loaded ad fails through the listener and leaves a scripted outcome in place
  // for the next show that has one.
  if (!u.loaded || neverLoads_) {
    Schedule(0, [this, kind, unit] { RunOutcome(kind, unit, Outcome::ShowFailed); });
    return;
  }
  // One load pays for one show: the ad is used up here, before anything is displayed.
  u.loaded = false;
  std::optional<Outcome> scripted = next_;
  next_.reset();
  if (!scripted && presentation_ == Presentation::Panel) {
    const PanelRequest request{nextShowId_++, kind == Kind::Reward, panelSeconds_};
    // Recorded before the panel is asked for, since PanelShown and PanelClosed ignore ids they do
    // not find here.
    panels_[request.showId] = {unit, kind};
    // The network opens its own full-screen page; here the app draws it on the main thread.
    Schedule(0, [request] {
      engine::MainThread::Post([request] {
        if (PanelOpener) PanelOpener(request);
      });
    });
    return;
  }
  const Outcome o = scripted ? *scripted : Outcome::Watched;
  Schedule(0, [this, kind, unit, o] { RunOutcome(kind, unit, o); });
}

// Runs on the worker thread without the lock. A listener that was not set means the outcome passes
// silently.
void AdNetwork::RunOutcome(Kind kind, const std::string& unit, Outcome o) {
  auto [il, rl] = Listeners();
  if (kind == Kind::Reward) {
    if (!rl) return;
    switch (o) {
      case Outcome::ShowFailed:
        rl->onRewardedVideoAdPlayFail(unit, "2001", "the ad could not be shown");
        return;
      // One show gives a failure and then a close, so a listener has to accept two endings for it.
      case Outcome::PlayFailed:
        rl->onRewardedVideoAdPlayStart(unit);
        rl->onRewardedVideoAdPlayFail(unit, "2002", "the video stopped playing");
        rl->onRewardedVideoAdPlayClosed(unit, false);
        return;
      case Outcome::NeverCloses:
        rl->onRewardedVideoAdPlayStart(unit);
        return;
      case Outcome::ClosedEarly:
        rl->onRewardedVideoAdPlayStart(unit);
        Finish(kind, unit, false);
        return;
      default:
        rl->onRewardedVideoAdPlayStart(unit);
        Finish(kind, unit, true);
        return;
    }
  }
  if (!il) return;
  switch (o) {
    case Outcome::ShowFailed:
      il->onInterstitialAdFailedToShow(unit, "2001", "the ad could not be shown");
      return;
    case Outcome::PlayFailed:
      il->onInterstitialAdShow(unit);
      il->onInterstitialAdStartPlayingVideo(unit);
      il->onInterstitialAdFailedToPlayVideo(unit, "2002", "the video stopped playing");
      il->onInterstitialAdClose(unit);
      return;
    case Outcome::NeverCloses:
      il->onInterstitialAdShow(unit);
      return;
    // Covers ClosedEarly too: an interstitial cut short differs from a watched one only in that
    // Finish leaves out the "end playing" call.
    default:
      il->onInterstitialAdShow(unit);
      il->onInterstitialAdStartPlayingVideo(unit);
      Finish(kind, unit, o != Outcome::ClosedEarly);
      return;
  }
}

// For a watched rewarded ad the order is reward, play end, close, so the close is the last call of
// the show. An early close skips the first two and reports false.
void AdNetwork::Finish(Kind kind, const std::string& unit, bool watched) {
  auto [il, rl] = Listeners();
  if (kind == Kind::Reward) {
    if (!rl) return;
    if (watched) {
      rl->onReward(unit);
      rl->onRewardedVideoAdPlayEnd(unit);
    }
    rl->onRewardedVideoAdPlayClosed(unit, watched);
    return;
  }
  if (!il) return;
  if (watched) il->onInterstitialAdEndPlayingVideo(unit);
  il->onInterstitialAdClose(unit);
}

void AdNetwork::PanelShown(int64_t showId) {
  std::lock_guard lock(mutex_);
  auto it = panels_.find(showId);
  if (it == panels_.end()) return;
  // The task gets a copy, because PanelClosed may erase the entry before the worker runs it. If
  // both are queued at the same clock time, the lower sequence number still puts the start before
  // the close.
  const Show show = it->second;
  Schedule(0, [this, show] {
    auto [il, rl] = Listeners();
    if (show.kind == Kind::Reward && rl) rl->onRewardedVideoAdPlayStart(show.unit);
    if (show.kind == Kind::Interstitial && il) {
      il->onInterstitialAdShow(show.unit);
      il->onInterstitialAdStartPlayingVideo(show.unit);
    }
  });
}

void AdNetwork::PanelClosed(int64_t showId, bool countdownRanOut) {
  std::lock_guard lock(mutex_);
  auto it = panels_.find(showId);
  if (it == panels_.end()) return;
  const Show show = it->second;
  // Erasing the entry makes a second close of the same panel do nothing.
  panels_.erase(it);
  Schedule(0, [this, show, countdownRanOut] { Finish(show.kind, show.unit, countdownRanOut); });
}

void AdNetwork::SetNextOutcome(Outcome o) {
  std::lock_guard lock(mutex_);
  // NeverLoads is a lasting mode, not a script for one show: it also discards loaded ads and
  // cancels running loads. Any other outcome ends the mode, and units then need a new load
  // request.
  if (o == Outcome::NeverLoads) {
    neverLoads_ = true;
    for (auto& [id, u] : units_) u.loaded = u.loading = false;
    next_.reset();
    return;
  }
  neverLoads_ = false;
  next_ = o;
}

std::optional<Outcome> AdNetwork::nextOutcome() {
  std::lock_guard lock(mutex_);
  if (neverLoads_) return Outcome::NeverLoads;
  return next_;
}

void AdNetwork::SetPresentation(Presentation p) {
  std::lock_guard lock(mutex_);
  presentation_ = p;
}

Presentation AdNetwork::presentation() {
  std::lock_guard lock(mutex_);
  return presentation_;
}

void AdNetwork::RestartClock(double seconds) {
  std::lock_guard lock(mutex_);
  MoveClockBack(seconds);
}

// Keeps the remaining wait of each task when the clock jumps back. From clock 100 to 5, a task due
// at 102 moves by 95 to 7 and is still 2 seconds away. A time that is not earlier changes nothing.
// The caller holds mutex_.
void AdNetwork::MoveClockBack(double seconds) {
  if (seconds >= clock_) return;
  for (Task& t : tasks_) t.due -= clock_ - seconds;
  clock_ = seconds;
}

void AdNetwork::Tick(double seconds) {
  std::unique_lock lock(mutex_);
  MoveClockBack(seconds);  // a new run of the engine: keep what is pending relative to now
  clock_ = seconds;
  // With nothing due, the frame does not wake or wait for the worker. The 1e-9 margin lets a clock
  // of 0.9999999999999999 reach a task due at 1.0.
  const bool anyDue =
      std::any_of(tasks_.begin(), tasks_.end(), [&](const Task& t) { return t.due <= clock_ + 1e-9; });
  if (!anyDue) return;
  // The number names this round, and the wait ends once the worker has finished it or a later one.
  // Waiting releases the mutex so the worker can run. A listener must not call Tick, as the worker
  // would then wait for itself.
  const uint64_t gen = ++tickGen_;
  wake_.notify_all();
  auto finished = [&] { return stop_ || doneGen_ >= gen; };
  // With fixed delivery the frame waits for the due work however long the worker takes;
  // a window's frame gives up after a while (the callbacks then land in a later frame).
  if (engine::MainThread::FixedDelivery())
    done_.wait(lock, finished);
  else
    done_.wait_for(lock, std::chrono::seconds(2), finished);
}

double AdNetwork::clock() {
  std::lock_guard lock(mutex_);
  return clock_;
}

void AdNetwork::WorkerLoop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || tickGen_ != doneGen_; });
    if (stop_) return;
    // Remembered before the tasks run. If another Tick raises tickGen_ meanwhile, the two numbers
    // still differ afterwards and the worker goes round again.
    const uint64_t gen = tickGen_;
    for (;;) {
      // Picks the earliest due task and, for equal times, the lower sequence number: 4.9 runs
      // before 5.0, and of two at 5.0 number 4 runs before number 7. The search restarts after
      // each task, so work that a listener queues with no delay runs in the same round.
      auto due = tasks_.end();
      for (auto it = tasks_.begin(); it != tasks_.end(); ++it)
        if (it->due <= clock_ + 1e-9 &&
            (due == tasks_.end() || it->due < due->due || (it->due == due->due && it->seq < due->seq)))
          due = it;
      if (due == tasks_.end()) break;
      // The function is moved out and its entry erased before unlocking, because the list may
      // change while the task runs.
      std::function<void()> fn = std::move(due->fn);
      tasks_.erase(due);
      lock.unlock();
      try {
        fn();
      } catch (const std::exception& e) {
        engine::Log::Error(std::string("ad network: a listener threw: ") + e.what());
      }
      lock.lock();
      if (stop_) return;
    }
    doneGen_ = gen;
    done_.notify_all();
  }
}

// The clock, the listeners and the running show and sequence numbers are kept. Queued callbacks
// are dropped, so requests made before the reset get no answer.
void AdNetwork::ResetForTests() {
  std::lock_guard lock(mutex_);
  units_.clear();
  tasks_.clear();
  panels_.clear();
  next_.reset();
  neverLoads_ = false;
  presentation_ = Presentation::Immediate;
  panelSeconds_ = 5;
}

std::thread::id AdNetwork::workerId() { return worker_.get_id(); }

int AdNetwork::loadRequests(const std::string& unit) {
  std::lock_guard lock(mutex_);
  auto it = units_.find(unit);
  return it == units_.end() ? 0 : it->second.loads;
}

}  // namespace adnet
