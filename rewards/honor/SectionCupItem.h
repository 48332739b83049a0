// SectionCupItem: one cup of a game's progress row: shows the lit picture (cupIcon) or the
// grey one (cupGray) on its image (cup). A missing image is logged and ignored.
// Main thread only.
#pragma once

#include <string>

#include "data/progress/ProgressCup.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"

class SectionCupItem : public ProgressCup {
 public:
  engine::Ref<engine::ui::Image> cup;
  std::string cupIcon;  // sprite name of the lit cup
  std::string cupGray;  // sprite name of the grey cup

  void setCup(bool got) override;
  // The last state set (false before any).
  bool isGot() const { return got_; }

  static void Describe(engine::TypeBuilder<SectionCupItem>& t) {
    t.Field("cup", &SectionCupItem::cup).Field("cupIcon", &SectionCupItem::cupIcon).Field("cupGray", &SectionCupItem::cupGray);
  }

 private:
  bool got_ = false;
};
