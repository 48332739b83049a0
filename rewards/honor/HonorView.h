// HonorView: the honours screen (view type HonorView, opened by HonorContext).
//
// Contract, on every entry:
// - The strip: 16 cells (the 12 tiers and EMPUT_HONOR_COUNT ends) made from honorItemPrefb
//   under honorItemsContent: cells 0 and 15 empty, 1 and 14 the bar ends, cells 2 to 13 the
//   tiers; the current tier's cell is marked. The strip is centred on the current tier
//   (moveToIndex, not animated). The player drags the strip sideways (the template's scroll
//   view on the strip); after a touch on the strip is let go it returns there 5 s later in
//   1 s (a new touch cancels the return, pending or running).
// - The description: "str_Exceeded90of" with the passed-players percentage; the rise icon
//   shows riseDown when the percentage fell since last shown, else riseUp; the shown value is
//   stored as the last one.
// - One progress row (GameProgressInfo) per catalogue game from gameProgressInfoPrefb under
//   gamesProgressInfoContent, kept in mCaches (names that are no game type are skipped).
// - Cells: tier i with current tier c shows getHonorIcon(i, c >= i) and getHonorFlag(i,
//   c >= i) (12 + 12 icons, 4 + 4 flags, one flag per three tiers).
// Closing works as in ClosableView; rows and cells are destroyed on exit, and the view's
// object when its exit ends (every opening builds it anew).
// Registered as "HonorView" (with "HonorItem" and "HonorScrollerView"). Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/time/Timers.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "rewards/common/ClosableView.h"

class HonorView;

class HonorItem : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> flagIcon;
  engine::Ref<engine::ui::Image> honorIcon;
  engine::Ref<engine::ui::Text> levelDes;
  engine::Ref<engine::ui::Text> currentLevelText;
  engine::Ref<engine::GameObject> normalPanel, barLeftPanel, barRightPanel, currentLevelPanel;

  void setHonorItem(HonorView* view, int index, int current);
  void setEndBar(bool left);
  void setEmput();

  static void Describe(engine::TypeBuilder<HonorItem>& t) {
    t.Field("flagIcon", &HonorItem::flagIcon)
        .Field("honorIcon", &HonorItem::honorIcon)
        .Field("levelDes", &HonorItem::levelDes)
        .Field("currentLevelText", &HonorItem::currentLevelText)
        .Field("normalPanel", &HonorItem::normalPanel)
        .Field("barLeftPanel", &HonorItem::barLeftPanel)
        .Field("barRightPanel", &HonorItem::barRightPanel)
        .Field("currentLevelPanel", &HonorItem::currentLevelPanel);
  }
};

class HonorScrollerView : public engine::Component, public engine::ui::IPointerDownHandler, public engine::ui::IPointerUpHandler {
 public:
  std::function<void()> pointerDownAction;
  std::function<void()> pointerUpAction;
  void OnPointerDown(engine::ui::PointerEventData&) override {
    if (pointerDownAction) pointerDownAction();
  }
  void OnPointerUp(engine::ui::PointerEventData&) override {
    if (pointerUpAction) pointerUpAction();
  }
  static void Describe(engine::TypeBuilder<HonorScrollerView>&) {}
};

class HonorView : public ClosableView {
 public:
  static constexpr int EMPUT_HONOR_COUNT = 4;
  static constexpr int kCellCount = 12 + EMPUT_HONOR_COUNT;
  static inline float itemWidth = 240;
  static inline float speceing = 0;
  static constexpr double kScrollBackSeconds = 5;

  engine::Ref<engine::ui::Text> honorDes;
  engine::Ref<engine::ui::Image> riseUpIcon;
  std::string riseUp = "honor/riseUp", riseDown = "honor/riseDown";
  engine::Ref<engine::GameObject> honorItemsContent, honorItemPrefb;
  engine::Ref<engine::GameObject> gamesProgressInfoContent, gameProgressInfoPrefb;
  engine::Ref<engine::GameObject> content, viewPort;
  engine::Ref<HonorScrollerView> honorScrollerView;

  // The tier icons (reached, unreached) and the group flags (one per three tiers).
  std::vector<std::string> honorIcons, honorGrayIcons, honorFlags, honorFlagsGray;
  std::vector<engine::Ref<engine::GameObject>> cells;
  int shownPercent = 0;
  bool risingShown = true;

  HonorView();
  void OnEnter(Orvo::ContextPtr context) override;
  void OnExit(Orvo::ContextPtr context) override;
  void OnExitAnimateEnd(Orvo::ContextPtr context) override;
  void moveToIndex(int tier, bool animated, std::function<void()> onFinish = nullptr);
  // The strip x that centres a tier in a viewport of width w.
  static float CentredX(int tier, float viewportWidth);
  void setHonorDes(int percent);
  // The sprite of a tier's icon and of its group's flag, reached or not.
  std::string getHonorIcon(int tier, bool reached) const;
  std::string getHonorFlag(int tier, bool reached) const;
  bool scrollBackPending() const { return scrollBack_.active(); }

  static void Describe(engine::TypeBuilder<HonorView>& t);

 private:
  void BuildStrip(int current);
  void BuildRows();
  engine::TimerHandle scrollBack_;
  engine::TweenRef stripTween_;
};
