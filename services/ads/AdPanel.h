// AdPanel: how the stand-in ad network appears in the app.
//
// Contract:
// - Install() (from AdTool::Init, main thread): ticks the network's clock at the end of
//   every frame of the running engine (once per engine), opens kTemplate for each panel
//   request of the network, and picks the presentation: the drawn panel in a window,
//   immediate outcomes headless (a script may switch either way).
// - AdPanelView (on the panel's root, registered as "AdPanelView"): a full-screen page over
//   everything with the title "Ad", a countdown of whole seconds (real time) and, once the
//   countdown has run out, a close button. Closing reports to the network whether the
//   countdown ran out (a rewarded unit grants only then) and destroys the panel.
//   CloseNow() closes it at once (before the end: not watched).
// - Current(): the open panel, or null.
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

class AdPanelView : public engine::Component {
 public:
  engine::Ref<engine::ui::Text> txtTitle;
  engine::Ref<engine::ui::Text> txtCountdown;
  engine::Ref<engine::GameObject> countdown;
  engine::Ref<engine::ui::Button> btnClose;

  void Open(int64_t showId, bool rewarded, double seconds);
  void CloseNow();
  double remaining() const { return remaining_; }
  bool rewarded() const { return rewarded_; }

  static void Describe(engine::TypeBuilder<AdPanelView>& t) {
    t.Field("txtTitle", &AdPanelView::txtTitle)
        .Field("txtCountdown", &AdPanelView::txtCountdown)
        .Field("countdown", &AdPanelView::countdown)
        .Field("btnClose", &AdPanelView::btnClose);
  }

 protected:
  void Awake() override;
  void Update() override;

 private:
  void Refresh();
  void Close(bool ranOut);
  int64_t showId_ = 0;
  bool rewarded_ = false;
  bool closed_ = false;
  double remaining_ = 0;
};

class AdPanel {
 public:
  static constexpr const char* kTemplate = "View/Ads/AdPanel";
  static void Install();
  static void Register();
  static AdPanelView* Current();
};
