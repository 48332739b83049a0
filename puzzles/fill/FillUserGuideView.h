// The fill intro dialog: one page explaining crossing cells (page 0) and one explaining portal
// cells (page 1), each shown once per installation.
//
// Contract:
// - FillUserGuideView::showGuide(fillCross, fillHole) pushes a FillUserGuideContext on the view
//   stack when getGuideIndex gives a page, else does nothing. getGuideIndex: 0 when the board
//   has crossings and the crossing page is unseen, else 1 when it has portals and the portal
//   page is unseen, else -1. The seen flags are the preference flags
//   "KEY_GUIDE_SHOWN_FILL_CROSS" and "KEY_GUIDE_SHOWN_FILL_HOE" (spelled so); absent = unseen.
// - Entering the view (an animated view) keeps its context, listens to the pager's page
//   changes and opens on the page still to show (at once); the current page's dot takes
//   COLOR_SELECTED, the others COLOR_UNSELECTED; a page becomes seen as soon as it is the
//   current page (opened, moved to by the close button, or swiped to); only the current
//   page's animation plays (its "play" flag). The close button moves (eased) to the next page
//   still to show, or pops the dialog when none is left. Exiting destroys the view's object.
// - Template children reached by the view (paths from the view's root): "panel/pageView"
//   (PageView over a ScrollRect with the two pages under "panel/pageView/content"),
//   "panel/dots/dot0", "panel/dots/dot1" (images), "panel/btnClose" (button), and one
//   Animator per page under the pages ("panel/pageView/content/pageCross/anim",
//   ".../pageHole/anim"); the view's fields name them in the template.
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

class FillUserGuideContext : public Orvo::BaseContext {
 public:
  FillUserGuideContext(bool fillCross, bool fillHole)
      : Orvo::BaseContext(Orvo::UIType::FillUserGuideView), fillCross(fillCross), fillHole(fillHole) {}
  bool fillCross = false;
  bool fillHole = false;
};

class FillUserGuideView : public Orvo::AnimateView {
 public:
  static constexpr const char* KEY_GUIDE_SHOWN_FILL_CROSS = "KEY_GUIDE_SHOWN_FILL_CROSS";
  static constexpr const char* KEY_GUIDE_SHOWN_FILL_HOLE = "KEY_GUIDE_SHOWN_FILL_HOE";
  static constexpr const char* COLOR_SELECTED = "#F5315BFF";
  static constexpr const char* COLOR_UNSELECTED = "#C2C8D6FF";

  std::vector<engine::Ref<engine::ui::Image>> pageIndexIndicators;
  engine::Ref<PageView> pageView;
  std::shared_ptr<FillUserGuideContext> fillUserGuideContext;
  std::vector<engine::Ref<engine::Animator>> guideAnims;
  engine::Ref<engine::ui::Button> btnClose;

  static void showGuide(bool fillCross, bool fillHole);
  static int getGuideIndex(bool fillCross, bool fillHole);

  void OnEnter(Orvo::ContextPtr context) override;
  void OnExit(Orvo::ContextPtr context) override;
  void OnEnterAnimateEnd(Orvo::ContextPtr context) override;
  void onCloseClicked();
  void OnPageChanged(int pageIndex);
  void setPageIndicator(int pageIndex);
  void startGuideAnimFor(int pageIndex);
  void InitUi();

  // Whether a page's animation plays now (its "play" flag).
  bool IsGuideAnimPlaying(int pageIndex) const;

  static void Describe(engine::TypeBuilder<FillUserGuideView>& t);

 protected:
  void OnAwake() override;
};
