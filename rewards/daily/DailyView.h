// DailyView: the daily-challenge screen (view type DailyView, opened by DailyContext) as far
// as this configuration has it: a titled panel that closes again. The day's levels are
// played through DailyManager::StartDailyMatch, which nothing on this screen calls yet.
// Registered as "DailyView" by RegisterShellHomeExtraComponents(). Main thread only.
#pragma once

#include "rewards/common/ClosableView.h"

class DailyView : public ClosableView {
 public:
  static void Describe(engine::TypeBuilder<DailyView>& t) { ClosableView::Describe(t); }
};
