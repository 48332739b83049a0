// The daily challenge's screens.
//
// Contract:
// - DailyItem: one card of the daily view, for the difficulty `mode` set in the template.
//   UpdateInfo(): txtStar = "{stars}/{unlockStar}"; txtStar, imgStarBg (with what it holds)
//   and imgLock shown only while the mode is locked; imgIcon in its template colour when
//   open, that colour darkened to half (0.5, 0.5, 0.5) when locked;
//   imgStar's object active only when today's level is done. A mode without an entry shows
//   as locked with no need. StartGame() (the card's button): a done mode toasts
//   "LB_Hint_Daily_Mode_Has_Done" with the mode's name, a locked one
//   "LB_Hint_Daily_Mode_Lock"; otherwise the level starts (DailyManager::StartDailyMatch),
//   and without a network the no-network dialog's play button starts it anyway.
// - DailyView (view type DailyView): on entry re-checks the unlock states and fills every
//   card of `dailyItems`; btnClose (back) pops the view.
// Registered as "DailyView" and "DailyItem" by RegisterDailyComponents(). Main thread only.
#pragma once

#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "rewards/common/ClosableView.h"

struct DailyInfo;

class DailyItem : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> imgLock;
  engine::Ref<engine::ui::Image> imgStarBg;
  engine::Ref<engine::ui::Text> txtStar;
  engine::Ref<engine::ui::Image> imgIcon;
  engine::Ref<engine::ui::Image> imgStar;
  engine::Ref<engine::ui::Button> button;
  int mode = 0;

  void SetInfo(DailyInfo* info);
  void UpdateInfo();
  void StartGame();
  DailyInfo* info() const;

  static void Describe(engine::TypeBuilder<DailyItem>& t);

 protected:
  void Awake() override;

 private:
  engine::Color iconColor_ = engine::Color::White();
};

class DailyView : public ClosableView {
 public:
  std::vector<engine::Ref<DailyItem>> dailyItems;
  engine::Ref<engine::GameObject> modeList;

  void OnEnter(Orvo::ContextPtr context) override;
  void OnResume(Orvo::ContextPtr context) override;
  void OnBtnBackClicked() { Close(); }

  static void Describe(engine::TypeBuilder<DailyView>& t) {
    ClosableView::Describe(t);
    t.Field("dailyItems", &DailyView::dailyItems).Field("modeList", &DailyView::modeList);
  }
};

// Registers the daily components and sprites with the engine.
void RegisterDailyComponents();
