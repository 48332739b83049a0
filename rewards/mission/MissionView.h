// MissionView: the mission list (view type MissionView, opened by MissionContext) as far as
// this configuration has it: a titled panel that closes again.
// Registered as "MissionView" by RegisterShellHomeExtraComponents(). Main thread only.
#pragma once

#include "rewards/common/ClosableView.h"

class MissionView : public ClosableView {
 public:
  static void Describe(engine::TypeBuilder<MissionView>& t) { ClosableView::Describe(t); }
};
