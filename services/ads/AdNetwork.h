// AdNetwork: the local stand-in for the ad-mediation SDK (no ad network is reachable here).
//
// Contract:
// - Units are configured from the settings (Configure): per unit id a load delay (seconds of
//   the network's clock) and a load result (ok, or a failure code and message). A load of an
//   unknown unit fails with code "1003" ("unit not configured"). A unit holds at most one
//   loaded ad; a show consumes it. A load while one is pending or loaded does nothing more.
// - The network's clock advances only through Tick(seconds) (the app calls it once a frame
//   with the real time since start-up). Every callback to a listener runs on the network's
//   worker thread, during a Tick: Tick hands the due work to the worker and waits until it
//   is done, so a run stepped frame by frame sees callbacks at the same frames every time
//   (with fixed delivery, engine::MainThread::FixedDelivery, however long the worker takes;
//   otherwise Tick gives up after 2 seconds of waiting).
//   Listeners get the callbacks on that worker thread, never on the caller's.
// - Show outcomes. With the panel presentation (windowed runs) a show opens the ad panel
//   through PanelOpener on the main thread (an "Ad" title, a countdown of panelSeconds, then
//   a close button); the panel reports PanelClosed(showId, countdownRanOut), and a rewarded
//   unit grants only when the countdown ran out. With the immediate presentation (headless
//   runs) a show ends at once as watched. SetNextOutcome selects the outcome of the next show
//   instead (either presentation): Watched (rewarded true), ClosedEarly (false), ShowFailed
//   (the show never starts: "failed to show"/"play failed" callback), PlayFailed (starts,
//   fails while playing, then closes), NeverCloses (starts, never closes). NeverLoads is
//   sticky: loaded ads expire and loads never finish until another outcome is selected.
// - initSDK answers its listener once (success when the app id and key are set, else fail).
// Every public call may be made from any thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace adnet {

struct LoadResult {
  bool ok = true;
  std::string code;
  std::string message;
};

struct UnitConfig {
  std::string unitId;
  double loadDelaySeconds = 0.5;
  LoadResult result;
};

enum class Outcome { Watched, ClosedEarly, ShowFailed, PlayFailed, NeverLoads, NeverCloses };
enum class Presentation { Immediate, Panel };

// Script names: "watched", "closed-early", "show-failed", "play-failed", "never-loads",
// "never-closes".
std::optional<Outcome> ParseOutcome(const std::string& name);
const char* OutcomeName(Outcome o);

class InitListener {
 public:
  virtual ~InitListener() = default;
  virtual void initSuccess() = 0;
  virtual void initFail(const std::string& message) = 0;
};

class InterstitialListener {
 public:
  virtual ~InterstitialListener() = default;
  virtual void onInterstitialAdLoad(const std::string& unit) = 0;
  virtual void onInterstitialAdLoadFail(const std::string& unit, const std::string& code,
                                        const std::string& message) = 0;
  virtual void onInterstitialAdShow(const std::string& unit) = 0;
  virtual void onInterstitialAdFailedToShow(const std::string& unit, const std::string& code,
                                            const std::string& message) = 0;
  virtual void onInterstitialAdClose(const std::string& unit) = 0;
  virtual void onInterstitialAdClick(const std::string& unit) = 0;
  virtual void onInterstitialAdStartPlayingVideo(const std::string& unit) = 0;
  virtual void onInterstitialAdEndPlayingVideo(const std::string& unit) = 0;
  virtual void onInterstitialAdFailedToPlayVideo(const std::string& unit, const std::string& code,
                                                 const std::string& message) = 0;
};

class RewardedVideoListener {
 public:
  virtual ~RewardedVideoListener() = default;
  virtual void onRewardedVideoAdLoaded(const std::string& unit) = 0;
  virtual void onRewardedVideoAdLoadFail(const std::string& unit, const std::string& code,
                                         const std::string& message) = 0;
  virtual void onRewardedVideoAdPlayStart(const std::string& unit) = 0;
  virtual void onRewardedVideoAdPlayEnd(const std::string& unit) = 0;
  virtual void onRewardedVideoAdPlayFail(const std::string& unit, const std::string& code,
                                         const std::string& message) = 0;
  virtual void onRewardedVideoAdPlayClosed(const std::string& unit, bool isReward) = 0;
  virtual void onRewardedVideoAdPlayClicked(const std::string& unit) = 0;
  virtual void onReward(const std::string& unit) = 0;
};

// What the panel shows: one show of one unit.
struct PanelRequest {
  int64_t showId = 0;
  bool rewarded = false;
  double seconds = 5;
};

class AdNetwork {
 public:
  static AdNetwork& Get();
  ~AdNetwork();

  // Settings: the units and the panel's countdown.
  void Configure(std::vector<UnitConfig> units, double panelSeconds);
  void initSDK(const std::string& appId, const std::string& appKey, InitListener* listener);
  void setLogDebug(bool on);

  void setInterstitialListener(InterstitialListener* l);
  void loadInterstitialAd(const std::string& unit, const std::map<std::string, std::string>& extras = {});
  bool hasInterstitialAdReady(const std::string& unit);
  void showInterstitialAd(const std::string& unit);

  void setRewardedVideoListener(RewardedVideoListener* l);
  void loadVideoAd(const std::string& unit, const std::map<std::string, std::string>& extras = {});
  bool hasAdReady(const std::string& unit);
  void showAd(const std::string& unit);

  // Native and banner units: nothing of this build loads them; readiness answers false.
  bool hasNativeAdReady(const std::string&) { return false; }
  void cleanNativeView(const std::string&) {}
  void removeBanner(const std::string&) {}

  // Scripting.
  void SetNextOutcome(Outcome o);
  std::optional<Outcome> nextOutcome();
  void SetPresentation(Presentation p);
  Presentation presentation();

  // Advances the clock to `seconds` and runs, on the worker, everything due by then.
  void Tick(double seconds);
  // A new run of the engine whose clock reads `seconds`: a clock further on moves back to
  // it, and what is pending keeps its time from now. Runs nothing.
  void RestartClock(double seconds);
  double clock();
  // The panel of the windowed presentation (installed by the app; main thread).
  static inline std::function<void(const PanelRequest&)> PanelOpener;
  // Main thread, from the panel.
  void PanelShown(int64_t showId);
  void PanelClosed(int64_t showId, bool countdownRanOut);

  // Forgets units, loads, shows, listeners and scripted outcomes (tests; main thread).
  void ResetForTests();
  // The worker's id (tests check where callbacks ran).
  std::thread::id workerId();
  int loadRequests(const std::string& unit);

 private:
  AdNetwork();
  enum class Kind { Interstitial, Reward };
  struct Unit {
    UnitConfig config;
    bool configured = false;
    bool loading = false;
    bool loaded = false;
    int loads = 0;
  };
  struct Show {
    std::string unit;
    Kind kind;
  };
  struct Task {
    double due;
    uint64_t seq;
    std::function<void()> fn;
  };

  void Load(Kind kind, const std::string& unit);
  void ShowUnit(Kind kind, const std::string& unit);
  void Schedule(double delay, std::function<void()> fn);  // lock held
  std::pair<InterstitialListener*, RewardedVideoListener*> Listeners();
  void RunOutcome(Kind kind, const std::string& unit, Outcome o);  // worker
  void Finish(Kind kind, const std::string& unit, bool rewarded);  // worker
  void WorkerLoop();
  void MoveClockBack(double seconds);  // lock held

  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::map<std::string, Unit> units_;
  double panelSeconds_ = 5;
  InterstitialListener* interstitial_ = nullptr;
  RewardedVideoListener* reward_ = nullptr;
  std::optional<Outcome> next_;
  bool neverLoads_ = false;
  Presentation presentation_ = Presentation::Immediate;
  std::map<int64_t, Show> panels_;
  int64_t nextShowId_ = 1;
  std::vector<Task> tasks_;
  uint64_t seq_ = 0;
  double clock_ = 0;
  uint64_t tickGen_ = 0, doneGen_ = 0;
  bool busy_ = false;
  bool stop_ = false;
  std::thread worker_;
};

}  // namespace adnet
