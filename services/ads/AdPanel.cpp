/*
 * Presents ad shows as a countdown page and drives the ad network's clock from the engine's
 * frames. Install must run first: it hooks the engine and hands the network an opener, which
 * builds a panel for each request. The panel counts down in Update, then Close reports the result
 * to the network and destroys it. The script command reaches the same open panel through gCurrent.
 */
#include "services/ads/AdPanel.h"

#include <cmath>
#include <string>

#include "engine/automation/Script.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Template.h"
#include "services/ads/AdNetwork.h"

namespace {
// The engine already hooked. The shutdown hook resets it, so a later engine is hooked even if it
// is allocated at the same address.
engine::Engine* gHooked = nullptr;
engine::Ref<AdPanelView> gCurrent;

// Script command "ad WHAT": the outcome of the next show, or how shows are presented.
std::string AdCommand(const std::vector<std::string>& args, engine::Driver&) {
  const std::string& what = args[0];
  adnet::AdNetwork& network = adnet::AdNetwork::Get();
  if (what == "panel") {
    network.SetPresentation(adnet::Presentation::Panel);
  } else if (what == "immediate") {
    network.SetPresentation(adnet::Presentation::Immediate);
  } else if (what == "close-panel") {
    if (!gCurrent) return "no ad panel is open";
    gCurrent->CloseNow();
  } else if (auto outcome = adnet::ParseOutcome(what)) {
    network.SetNextOutcome(*outcome);
  } else {
    return "unknown ad outcome '" + what + "'";
  }
  return {};
}

// Initialising this constant registers the command during static initialisation; nothing reads the
// value itself.
[[maybe_unused]] const bool kAdCommandAdded = [] {
  engine::Script::AddCommand(
      "ad", 1, 1, AdCommand,
      "ad OUTCOME           the next ad show ends as OUTCOME: watched, closed-early, show-failed,\n"
      "                       play-failed, never-closes; never-loads: ads expire and loads hang until\n"
      "                       another outcome is chosen; panel / immediate: draw the ad panel or end\n"
      "                       shows at once; close-panel: close the open panel now");
  return true;
}();
}  // namespace

void AdPanelView::Awake() {
  // The button is active only after the countdown, so a click normally passes true.
  if (btnClose) btnClose->onClick.AddListener([this] { Close(remaining_ <= 0); });
}

// The fields are set before Refresh because the first drawn state depends on remaining_: with 5
// seconds it shows "5" and hides the close button.
void AdPanelView::Open(int64_t showId, bool rewarded, double seconds) {
  showId_ = showId;
  rewarded_ = rewarded;
  remaining_ = seconds;
  Refresh();
  adnet::AdNetwork::Get().PanelShown(showId_);
}

void AdPanelView::Update() {
  if (closed_ || remaining_ <= 0) return;
  // Unscaled time keeps the countdown running when game time is slowed or paused.
  remaining_ -= engine::Time::unscaledDeltaTime();
  Refresh();
}

void AdPanelView::Refresh() {
  const bool done = remaining_ <= 0;
  // Rounds up, so 4.2 seconds left reads "5", and "0" appears only when the close button does. The
  // clamp hides an overshoot below zero.
  if (txtCountdown)
    txtCountdown->text = std::to_string(static_cast<int>(std::ceil(std::max(0.0, remaining_))));
  if (countdown) countdown->SetActive(!done);
  if (btnClose) btnClose->gameObject()->SetActive(done);
}

void AdPanelView::CloseNow() { Close(remaining_ <= 0); }

void AdPanelView::Close(bool ranOut) {
  // Guards against a second close, such as a click followed by the script's close-panel, so one
  // panel reports one result.
  if (closed_) return;
  closed_ = true;
  adnet::AdNetwork::Get().PanelClosed(showId_, ranOut);
  engine::GameObject::Destroy(gameObject());
}

void AdPanel::Register() { engine::ComponentRegistry::Register<AdPanelView>("AdPanelView"); }

AdPanelView* AdPanel::Current() { return gCurrent.get(); }

void AdPanel::Install() {
  engine::Engine* e = engine::Engine::Current();
  // A repeated call for the same engine changes nothing, which keeps one Tick per frame and any
  // presentation a script has selected.
  if (!e || gHooked == e) return;
  gHooked = e;
  Register();
  e->AddShutdownHook([] { gHooked = nullptr; });
  adnet::AdNetwork::Get().SetPresentation(e->options().headless ? adnet::Presentation::Immediate
                                                                : adnet::Presentation::Panel);
  // The network's clock follows this engine's real time from now on (ad loads are timed on
  // it); its callbacks then reach the main thread's queue, drained next frame.
  adnet::AdNetwork::Get().RestartClock(engine::Time::realtimeSinceStartup());
  e->AddHook(engine::FramePhase::EndOfFrame,
             [] { adnet::AdNetwork::Get().Tick(engine::Time::realtimeSinceStartup()); });
  adnet::AdNetwork::PanelOpener = [](const adnet::PanelRequest& request) {
    engine::GameObject* go = engine::Template::Instantiate(AdPanel::kTemplate);
    AdPanelView* view = go ? go->GetComponent<AdPanelView>() : nullptr;
    if (!view) {
      engine::Log::Error(std::string("ad panel: ") + AdPanel::kTemplate +
                         " could not be made; the show ends unwatched");
      // The show is still reported as opened and closed, so the network isn't left waiting for a
      // panel; false means no reward.
      adnet::AdNetwork::Get().PanelShown(request.showId);
      adnet::AdNetwork::Get().PanelClosed(request.showId, false);
      return;
    }
    engine::GameObject::DontDestroyOnLoad(go);
    gCurrent = engine::Ref<AdPanelView>(view);
    view->Open(request.showId, request.rewarded, request.seconds);
  };
}
