// SectionSelectView: the world list of the current game - one item per world (the fill
// world configuration's for the fill puzzle, a module's own catalogue sections) with its name, its completed-level count and a state (locked with the
// stars it needs, current, complete). A tap on an unlocked world plays its next unfinished
// level, or opens the level grid when the world is complete; worlds whose star requirement
// is met unlock in place 0.8 s after the list is shown; a just-completed world is scrolled
// to and celebrated with fireworks. Back returns home.
//
// Contract:
// - Template (resource "View/SectionSelectView"): the view component references `group` (the
//   list content), `sectionTemplate` (the inactive item), `scrollRect`, `p1`, `p2` (particle
//   systems), `toggleGroup`, `toggleNormal`, `toggleExtend`, `trans` (the list area),
//   `imgFlagNew`, `btnBack`, `sectionItemColors` (colour index i colours the texts of items
//   built with index i; index 0 is never drawn). The item has a Button and an Animator with
//   "OnEnter" and "OnExit", backgrounds "bg/1" .. "bg/<n-1>", texts "name",
//   "txt_unlock_star", "text_star", marks "complete", "current" and "lock" (the last two
//   with a CanvasGroup) and the image "lock/mash".
// - State of a world: Lock when its needUnlock flag is false (such a world is drawn and
//   treated as locked), else UnLock (complete) when its progress is not 0 and equals its
//   level count, else Current or Lock by GameLockData::IsLock. Drawing world 1 asks IsLock
//   with unlock-by-logic, which may unlock it for the next question.
// - Items are placed by list position (item i at -75 - 308 i); the content is
//   75 + 240 n + 68 (n - 1) high (75 for no worlds) and opens with the first current world
//   at the top.
// - A locked world shows the toast "当前关卡未解锁,请挑战关卡或每日挑战获得星星以解锁更多关卡!".
//   An unfinished world without network opens the network dialog, whose confirm plays
//   anyway. Opening a world removes every item's click listener, plays the items' exits,
//   pops the list and plays the world's next level (LevelManager::playGame, then a
//   GameContext push that the view stack folds into the frame already on top) or pushes
//   LevelSelectContext for a complete world.
// - Data_UnLockSection redraws every item in place with its own colour index. A world's
//   colour index is 1 + its list position modulo (colours - 1), the same on every rebuild;
//   its "name" is the catalogue section's name in the device language (the language list's
//   text of its key when the catalogue has none).
// - A view stacked over the list (the completion badge, a dialog) leaves it shown as it is
//   (no pause fade) and holds its celebrations: a pending in-place unlock and the fireworks
//   of a just-completed world wait until the list is uncovered; then the fireworks play at
//   once and the unlock after the same 0.8 s.
// - Leaving (OnExit) destroys the items at once, plays the fly-out sound 0.1 s later and
//   hides the view; re-entering while the items live does nothing.
// - The new-sections flag: preference bool "ExtSectionFlag-" + the game type's name.
// - The worlds come through Worlds and World (installed by game/: the current game's); while
//   they are not installed the list has no worlds. An in-place unlock unlocks the world in
//   the current game.
// Registered as "SectionSelectView" by RegisterShellSelectComponents(). Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/config/proto/game_config.pb.h"
#include "engine/core/GameObject.h"
#include "engine/time/Routine.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/world/ParticleSystem2D.h"
#include "framework/events/UIEvent.h"
#include "framework/ui/AnimateView.h"
#include "shell/select/SectionSelectContext.h"

class SectionSelectView : public Orvo::AnimateView {
 public:
  enum class ItemState : int { Lock = 0, Current = 1, UnLock = 2 };

  static constexpr const char* kLockedToast = "当前关卡未解锁,请挑战关卡或每日挑战获得星星以解锁更多关卡!";
  // The current game's worlds, in configuration order, and the world of a section (null when
  // none).
  static inline std::function<std::vector<const GameConfigWorld*>()> Worlds;
  static inline std::function<const GameConfigWorld*(int section)> World;

  engine::Ref<engine::GameObject> group;
  engine::Ref<engine::GameObject> sectionTemplate;
  engine::Ref<engine::GameObject> title;
  std::vector<engine::Ref<engine::GameObject>> caches;
  float startPosition = 75;
  float itemHeight = 240;
  float spacingBottom = 68;
  float itemAnimationIntervalTime = 0.01f;
  engine::Ref<engine::ui::ScrollRect> scrollRect;
  engine::Ref<engine::ParticleSystem2D> p1;
  engine::Ref<engine::ParticleSystem2D> p2;
  std::shared_ptr<SectionSelectContext> mContext;
  engine::Ref<engine::ui::ToggleGroup> toggleGroup;
  engine::Ref<engine::ui::Toggle> toggleNormal;
  engine::Ref<engine::ui::Toggle> toggleExtend;
  engine::Ref<engine::GameObject> trans;
  engine::Ref<engine::GameObject> imgFlagNew;
  engine::Ref<engine::ui::Toggle> currentSelectToggle;
  std::vector<engine::Color> sectionItemColors;
  bool IsTempGameUnlock = false;
  int itemIndex = 0;
  engine::Ref<engine::ui::Button> btnBack;

  void OnAwake() override;
  void OnEnter(Orvo::ContextPtr context) override;
  void OnExit(Orvo::ContextPtr context) override;
  void OnExitAnimateEnd(Orvo::ContextPtr context) override;
  void OnPause(Orvo::ContextPtr context) override;
  void OnResume(Orvo::ContextPtr context) override;

  // Template bindings.
  void onToggleValueChanged(bool v);
  void OnBackClicked();

  ItemState GetState(const GameConfigWorld& item, bool isUnlock);
  void SelectSection(int sectionID, const GameConfigWorld& section);
  void onItemClick(const GameConfigWorld& section);
  void refreshUI();
  void Clear();
  void InitNewFlag();
  std::string extSectionFlagKey() const;
  void setExtSectionFlag(bool value);
  bool getExtSectionFlag() const;

  engine::Routine PlayItemAnimation(bool isExit, std::function<void()> callback);
  engine::Routine DelayUnlock(const GameConfigWorld* item, engine::Ref<engine::GameObject> section);
  engine::Routine PlayFire();

  // The colour index an item was built with (0 for an object that is no item).
  int ColorIndexOf(const engine::GameObject* item) const;
  // The live item of a world, or null.
  engine::GameObject* ItemOf(int uId) const;
  // Whether an item's click still opens its world (false once a world is being opened).
  bool ItemsClickable() const { return itemsClickable_; }
  // Whether another view is stacked over the list (between OnPause and OnResume).
  bool Covered() const { return covered_; }

  static void Describe(engine::TypeBuilder<SectionSelectView>& t);

 private:
  void initUI();
  // Builds, draws and hides one item; `position` is the world's place in the list.
  engine::GameObject* CreateItem(const GameConfigWorld& world, int position, ItemState& state);
  ItemState RefreshItem(const GameConfigWorld& world, engine::GameObject* item, int position);
  void OnUnLockSection(OUIEvent& e);
  bool HasLiveItems() const;
  void PlayParticles(engine::ParticleSystem2D* ps);

  struct ParticleBase {
    float size = 0, speedMin = 0, speedMax = 0;
    engine::Vec2 gravity;
  };
  std::map<const engine::ParticleSystem2D*, ParticleBase> particleBase_;

  std::map<const engine::GameObject*, int> colorIndexOf_;
  bool itemsClickable_ = true;
  bool covered_ = false;
  bool subscribed_ = false;
  bool leaving_ = false;
  bool bound_ = false;
};
