// LevelSelectView: the level grid of LevelManager's current section - one numbered button
// per level. Completed levels and the next unfinished one can be played, later ones are
// shown locked; while the game or the section is on trial, levels from the trial limit on
// (the server settings' global trialSectionLevel) open the matching unlock dialog instead.
// Back returns to the world list.
//
// Contract:
// - Template (resource "View/LevelSelectView"): the view component references `group` (a
//   GridLayoutGroup whose constraintCount is the column count), `levelTemplate` (the inactive
//   button), `title`, `scrollRect` and `btnBack`; its animator has the states "OnEnter",
//   "OnPause", "OnResume", "OnExit" and "OnBack". The button has a Button, an Animator with
//   "OnExit", and the children "img_bg" (playable face), "img_bg/Text" (the number),
//   "img_bg/img_star" (completed mark) and "img_unlock" (locked face).
// - Building: level i (0-based) is playable when i <= progress (the section's completed
//   levels); the star shows for i < progress; every level is shown and clickable while the
//   developer switch (OpenAllLevels) says so, without changing the star rule. A click with
//   network (or after confirming the network dialog) runs onItemClick(i, progress) with the
//   progress read when the grid was built. The grid opens at the current level's row
//   (select_layout::GridScrollPosition: clamped, the top for fewer levels than columns).
// - onItemClick: trial game and level >= progress and level >= limit: UnLockGameContext(true);
//   trial section (id in the trial-section list) and the same condition:
//   UnLockSectionContext(id, true); otherwise plays the level (LevelManager::playGame, a pop
//   of this view, then a GameContext push that the stack folds into the frame). Taps after
//   the first accepted one are ignored until the grid is built again.
// - Data_UnLockSection: the game counts as no longer on trial; every level up to the
//   progress gets its playable face, is clickable and takes back the template button's own
//   colours (read from the template when the grid is built); later levels keep the locked
//   face and are not clickable.
// - An unknown current section gives an empty grid (logged).
// Registered as "LevelSelectView" by RegisterShellSelectComponents(). Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "data/save/SaveConfig.h"
#include "engine/core/GameObject.h"
#include "engine/time/Routine.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/events/UIEvent.h"
#include "framework/ui/AnimateView.h"
#include "shell/select/SectionSelectContext.h"

class LevelSelectView : public Orvo::AnimateView {
 public:
  enum class ItemState : int { Lock = 0, Current = 1, Unlock = 2 };

  static constexpr const char* kBackState = "OnBack";

  // The developer switch that shows and enables every level (the test panel's
  // "open all levels"); off when not installed.
  static inline std::function<bool()> OpenAllLevels;

  engine::Ref<engine::ui::GridLayoutGroup> group;
  engine::Ref<engine::GameObject> levelTemplate;
  engine::Ref<engine::ui::Text> title;
  SaveSectionInfo CurSection;
  engine::ui::ColorBlock _origincb;
  engine::Ref<engine::ui::ScrollRect> scrollRect;
  engine::Ref<engine::GameObject> goImgAch;
  bool isTempGameUnlock = false;
  engine::Ref<engine::ui::Button> btnBack;

  void OnAwake() override;
  void OnEnter(Orvo::ContextPtr context) override;
  void OnExit(Orvo::ContextPtr context) override;
  void OnExitAnimateEnd(Orvo::ContextPtr context) override;

  // Template binding.
  void OnBackClicked();

  void onItemClick(int level, int progress);
  void refreshUI();
  void OnUnLockSection(OUIEvent& e);
  engine::Routine PlayItemAnimation(bool isBack, std::function<void()> callback);

  // The level buttons of the grid in level order (live ones only).
  std::vector<engine::GameObject*> Buttons() const;
  // The normalised vertical scroll position the grid opened at.
  float OpenedScrollPosition() const { return openedScrollPosition_; }

  static void Describe(engine::TypeBuilder<LevelSelectView>& t);

 private:
  void initUI();
  void ClearButtons();
  static bool OpenAll() { return OpenAllLevels && OpenAllLevels(); }

  bool subscribed_ = false;
  bool bound_ = false;
  bool leaving_ = false;
  float openedScrollPosition_ = 1;
};
