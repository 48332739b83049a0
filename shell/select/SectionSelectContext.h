// The contexts of the world list and the level grid.
//
// Contract:
// - SectionSelectContext(newAchSectionId, isExtend) opens the world list (view type
//   SectionSelectView). newAchSectionId is the id of a section just completed, or -1 (none):
//   the list then scrolls to that section and plays its fireworks once, after which the view
//   sets it back to -1. isExtend is stored for the callers and not read by the view.
// - LevelSelectContext opens the level grid (view type LevelSelectView) of LevelManager's
//   current game and section; it carries nothing else.
#pragma once

#include "framework/ui/BaseContext.h"

class SectionSelectContext : public Orvo::BaseContext {
 public:
  explicit SectionSelectContext(int newAchSectionId = -1, bool isExtend = false)
      : Orvo::BaseContext(Orvo::UIType::SectionSelectView), newAchSectionId(newAchSectionId), isExtend(isExtend) {}

  int newAchSectionId = -1;
  bool isExtend = false;
};

class LevelSelectContext : public Orvo::BaseContext {
 public:
  LevelSelectContext() : Orvo::BaseContext(Orvo::UIType::LevelSelectView) {}
};
