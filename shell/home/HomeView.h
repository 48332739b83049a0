// The home screen: one card per catalogue game, closed by a coming-soon card, under a
// header with the player's coins and stars.
//
// Contract:
// - HomeContext (view type HomeView) reads the catalogue's games when it is made.
// - On entry the cards are rebuilt from the context's games (name, last-played marker, icon,
//   completed sections and levels, new-game flag, lock overlay and label, card colour; card
//   i at y = -93 - 428 i, the coming-soon card after them), the list opens at the last
//   played game, the cards enter one after another, the coin event refreshes the counter
//   (and flies video and shop gains), and the publisher plug-in is asked for an
//   interstitial at "pos2". When the entry animation ends the auto-dialog queue shows its
//   first due offer, or else the promotion offer decides. On resume after a full-screen
//   view the queue is asked again. On exit the cards are destroyed.
// - A card tap: a game not unlocked (a trial counts as locked) opens the unlock dialog; a
//   game whose forced new-player guide applies plays its first level at once; otherwise the
//   cards leave and the world list opens.
// - Current() is the live home view (null while none exists).
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/config/ResponseGames.h"
#include "engine/anim/Animator.h"
#include "engine/time/Routine.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "framework/core/GameType.h"
#include "framework/events/UIEvent.h"
#include "framework/ui/AnimateView.h"

class PlayerInfoUI;
class GoldInfoUI;

class HomeContext : public Orvo::BaseContext {
 public:
  HomeContext();
  void InitGameInfo();
  std::vector<Orvo::ResponseGameInfoPtr> gameInfos;
};

// A card of the home list: plays "OnEnter" when it becomes active and "OnExit" when it is
// switched off through PlayExit.
class GameItem : public engine::Component {
 public:
  engine::Ref<engine::Animator> animator;
  void PlayEnter();
  void PlayExit();
  static void Describe(engine::TypeBuilder<GameItem>& t) { t.Field("animator", &GameItem::animator); }

 protected:
  void OnEnable() override { PlayEnter(); }
};

class HomeView : public Orvo::AnimateView {
 public:
  static constexpr int firstPosition = -93;
  static constexpr int height = 378;
  static constexpr int paddingBottom = 50;

  engine::Ref<engine::GameObject> group;
  engine::Ref<engine::GameObject> gameTemplate;
  engine::Ref<engine::ui::ScrollRect> scrollRect;
  engine::Ref<GoldInfoUI> goldInfoUI;
  engine::Ref<PlayerInfoUI> playerInfoUI;
  engine::Ref<engine::GameObject> startPoint;
  engine::Ref<engine::GameObject> endPoint;
  engine::Ref<engine::ui::Button> btnStart;
  std::vector<Orvo::ResponseGameInfoPtr> gameInfos;
  float v = 1;
  std::vector<GameType> oldGameList;

  HomeView();
  static HomeView* Current();

  void OnEnter(Orvo::ContextPtr context) override;
  void OnResume(Orvo::ContextPtr context) override;
  void OnPause(Orvo::ContextPtr) override {}
  void OnExit(Orvo::ContextPtr context) override;
  void OnEnterAnimateEnd(Orvo::ContextPtr context) override;
  void OnExitAnimateEnd(Orvo::ContextPtr context) override;

  void OnClickButton_start();
  void LocalteTheUnlockGameType(GameType gameType);
  void RefresUnlockStatu(const std::string& gameName);
  void onItemClick(const Orvo::ResponseGameInfoPtr& gameInfo);
  using Orvo::AnimateView::PlayAnimation;
  bool IsNewGame(GameType gameType) const;
  // The instantiated cards, game cards first, then the coming-soon card.
  const std::vector<engine::Ref<engine::GameObject>>& cards() const { return mCaches; }

  static void Describe(engine::TypeBuilder<HomeView>& t);

 private:
  void initUI();
  void SetUnlock(engine::GameObject* card, GameType gameType, bool isUnLocked, bool isTempUnlocked);
  engine::Routine PlayAnimation(bool isExit, std::function<void()> callback);
  void OnCoinChanged(OUIEvent& e);
  void SetScroll(float value);
  bool subscribed_ = false;
  bool leaving_ = false;
};
