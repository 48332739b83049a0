// A horizontal pager over the scroll view on the same object.
//
// Contract:
// - When created: page positions (normalised horizontal positions of the scroll view) are
//   0, then w*i/L for i = 1 .. content children - 2, then 1 (w the pager's width, L the
//   content width minus w; when L is not positive the pages are taken as equally spaced,
//   i/(n-1)); so k pages of width w give k positions from 0 to 1, and a content of one page
//   or none still gets 0 and 1. The current page is 0.
// - pageTo(i) jumps there; smoothPageTo(i) eases there (position lerped towards the target
//   with t = elapsed * smooting, done at t >= 1, so 0.25 s with smooting 4). An index outside
//   the pages logs the warning "页码不存在" and changes nothing. SetPageIndex(i) calls
//   OnPageChanged(i) when the page changes.
// - A drag ends on the page nearest to the position projected by the swipe speed
//   (pos + delta * |sensitivity * delta / dt|, clamped to 0..1; the lower page on a tie),
//   and the view then eases there.
#pragma once

#include <functional>
#include <vector>

#include "engine/scene/Registry.h"
#include "engine/ui/ScrollRect.h"

class PageView : public engine::Component, public engine::ui::IBeginDragHandler, public engine::ui::IEndDragHandler {
 public:
  engine::Ref<engine::ui::ScrollRect> rect;
  float targethorizontal = 0;
  bool isDrag = false;
  std::vector<float> posList;
  int currentPageIndex = -1;
  std::function<void(int)> OnPageChanged;
  bool stopMove = true;
  float smooting = 4;
  float sensitivity = 3;
  double startTime = 0;
  float startDragHorizontal = 0;
  double dragStartTime = 0;

  void pageTo(int index);
  void smoothPageTo(int index);
  void SetPageIndex(int index);
  void pageToNext() { pageTo(currentPageIndex + 1); }
  void pageToPrev() { pageTo(currentPageIndex - 1); }
  int pageCount() const { return static_cast<int>(posList.size()); }

  void OnBeginDrag(engine::ui::PointerEventData& e) override;
  void OnEndDrag(engine::ui::PointerEventData& e) override;

  static void Describe(engine::TypeBuilder<PageView>& t) {
    t.Field("smooting", &PageView::smooting).Field("sensitivity", &PageView::sensitivity);
  }

 protected:
  void Awake() override;
  void Update() override;

 private:
  bool ValidPage(int index) const;
  float Position() const;
};
