// The test information panel of the view stack (view type TestInfoView), opened from the
// settings screen's hidden tap sequence: the catalogue and server-settings configuration
// versions and the logging switch.
//
// Contract: OnEnter shows the view, runs the animated enter, then sets levelVersion to
// "L-" + the catalogue's configuration version, dataVersion to "D-" + the server settings'
// configuration version (ConfigVersion::GetConfigVersion) and the toggle `log` to
// LogUtil::isLogOn() without notifying. onToggleChanged() (bound to the toggle when the view
// wakes) stores the toggle's state as the logging switch. btnClose pops the view; the view
// hides itself when its exit animation ends.
#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/ui/AnimateView.h"
#include "framework/ui/BaseContext.h"

class TestInfoContext : public Orvo::BaseContext {
 public:
  TestInfoContext() : Orvo::BaseContext(Orvo::UIType::TestInfoView) {}
};

class TestInfoView : public Orvo::AnimateView {
 public:
  engine::Ref<engine::ui::Text> levelVersion;
  engine::Ref<engine::ui::Text> dataVersion;
  engine::Ref<engine::ui::Toggle> log;
  engine::Ref<engine::ui::Button> btnClose;

  void OnAwake() override;
  void OnEnter(Orvo::ContextPtr context) override;
  void OnExit(Orvo::ContextPtr context) override;
  void OnExitAnimateEnd(Orvo::ContextPtr context) override;
  void onToggleChanged();

  static void Describe(engine::TypeBuilder<TestInfoView>& t);
};
