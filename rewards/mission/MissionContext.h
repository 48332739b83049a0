// The context of the mission list view (view type MissionView); no fields.
#pragma once

#include "framework/ui/BaseContext.h"

class MissionContext : public Orvo::BaseContext {
 public:
  MissionContext() : Orvo::BaseContext(Orvo::UIType::MissionView) {}
};
