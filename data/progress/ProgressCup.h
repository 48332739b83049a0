// ProgressCup: what a progress card needs of one cup of its row: light it or grey it. The
// cup component itself (SectionCupItem) belongs to the honours; the card only names this.
#pragma once

#include "engine/core/Component.h"

class ProgressCup : public engine::Component {
 public:
  virtual void setCup(bool got) = 0;
};
