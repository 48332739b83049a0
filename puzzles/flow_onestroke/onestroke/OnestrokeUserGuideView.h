// The one-stroke intro dialog: four pages (0 more than one line between two nodes, 1 one-way
// lines, 2 direction triggers, 3 wormholes), each shown until seen once per installation.
//
// Contract:
// - showGuide(more, hole, direction, trigger) pushes an OnestrokeUserGuideContext when
//   getGuideIndex gives a page: the first page, in the order 0..3, whose feature the level
//   has and whose flag (KEY_GUIDE_SHOWN_MORETHANONELINE, _DIRECTION, _TRIGGERHOLE,
//   _WORMHOLE; absent = unseen) is not set; -1 when none.
// - Entering opens on that page at once; a page becomes seen as soon as it is current and the
//   level has its feature (a page without use for the level is never marked). The current
//   page's dot takes COLOR_SELECTED, the others COLOR_UNSELECTED; only its animation plays.
//   The close button moves to the next page still due, or pops the dialog when none is.
// - Template children (paths from the root): "panel/pageView" (PageView, pages under
//   "panel/pageView/content": pageLines, pageDirection, pageTrigger, pageHole, each with an
//   "anim" Animator), "panel/dots/dot0".."dot3", "panel/btnClose".
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/Registry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "framework/ui/AnimateView.h"
#include "framework/ui/BaseContext.h"
#include "shell/widgets/PageView.h"

class OnestrokeUserGuideContext : public Orvo::BaseContext {
 public:
  OnestrokeUserGuideContext(bool hasMoreThanOneLine, bool hasWormHole, bool hasDirectionLine, bool hasTriggerHole)
      : Orvo::BaseContext(Orvo::UIType::OnestrokeUserGuideView),
        hasMoreThanOneLine(hasMoreThanOneLine),
        hasWormHole(hasWormHole),
        hasDirectionLine(hasDirectionLine),
        hasTriggerHole(hasTriggerHole) {}
  bool hasMoreThanOneLine = false;
  bool hasWormHole = false;
  bool hasDirectionLine = false;
  bool hasTriggerHole = false;
};

class OnestrokeUserGuideView : public Orvo::AnimateView {
 public:
  static constexpr const char* KEY_GUIDE_SHOWN_MORETHANONELINE = "KEY_GUIDE_SHOWN_MORETHANONELINE";
  static constexpr const char* KEY_GUIDE_SHOWN_WORMHOLE = "KEY_GUIDE_SHOWN_WORMHOLE";
  static constexpr const char* KEY_GUIDE_SHOWN_DIRECTION = "KEY_GUIDE_SHOWN_DIRECTION";
  static constexpr const char* KEY_GUIDE_SHOWN_TRIGGERHOLE = "KEY_GUIDE_SHOWN_TRIGGERHOLE";
  static constexpr const char* COLOR_SELECTED = "#F5315BFF";
  static constexpr const char* COLOR_UNSELECTED = "#C2C8D6FF";

  engine::Ref<PageView> pageView;
  std::vector<engine::Ref<engine::ui::Image>> pageIndexIndicators;
  std::vector<engine::Ref<engine::Animator>> guideAnims;
  engine::Ref<engine::ui::Button> btnClose;
  std::shared_ptr<OnestrokeUserGuideContext> onestrokeUserGuideContext;

  static void showGuide(bool hasMoreThanOneLine, bool hasWormHole, bool hasDirectionLine, bool hasTriggerHole);
  static int getGuideIndex(bool hasMoreThanOneLine, bool hasWormHole, bool hasDirectionLine, bool hasTriggerHole);
  static engine::Color parseColorStr(const std::string& hexColor);

  void OnEnter(Orvo::ContextPtr context) override;
  void OnExit(Orvo::ContextPtr context) override;
  void OnEnterAnimateEnd(Orvo::ContextPtr context) override;
  void InitUi();
  void OnPageChanged(int pageIndex);
  void setPageIndicator(int pageIndex);
  void startGuideAnimFor(int pageIndex);
  void onCloseClicked();

  static void Describe(engine::TypeBuilder<OnestrokeUserGuideView>& t);

 protected:
  void OnAwake() override;

 private:
  int dueIndex() const;
};
