// GameView: the in-game frame over the running puzzle scene (view type GameView, opened
// with a GameContext).
//
// Contract:
// - Buttons talk to the puzzle only through the UI event bus: reset sends UI_Game_Reset,
//   undo UI_Game_Undo, a paid hint UI_Game_Hint carrying its price in int_param1 (with the "hint" sound except in ESCAPE and
//   ONESTROKE, and one count of the daily hint mission), skip UI_Skip_NewbieGuide (and shows
//   the play buttons); a hint the player cannot pay opens the free-hint dialog. Home pops
//   every context and loads "Home" after 0.45 s with the home view; pause opens the pause
//   dialog; the shop button asks for the shop (which the view stack drops).
// - Button handlers are attached after the entry animation and on resume, and detached on
//   pause, on exit and on UI_Disable_GameViewButtons, attached again on
//   UI_Enable_GameViewButtons; they are never attached twice. UI_Disable_GameViewButtons
//   (a hint replaying itself, a completion) also shows home, pause, reset, undo and hint
//   disabled (not interactable, dimmed); attaching the handlers again, or entering, shows
//   those it disabled active again.
// - A hint the player cannot pay first says what a hint costs (a toast of
//   "str_Ahintcosts" with the price), then opens the free-hint dialog.
// - The visible buttons of the bottom bar (pause, reset, undo, hint, skip) share one margin:
//   the same space at both ends and between neighbours, laid out again when the set of
//   visible buttons changes (entry, undo shown, guide skipped). Each keeps its template
//   width unless that leaves less than 24 between them; then all narrow in proportion.
// - On entry: play buttons hidden and the skip button shown on a guide level; pause hidden
//   in daily mode; title, coins, hint price and the pause red dot written; the undo holder
//   hidden; the half-price countdown refreshed (a 1 s repeating timer while the window is
//   open, paused outside it).
// - After the entry animation: a trial that ran out opens its unlock dialog; else a pending
//   delayed-dialog flag is cleared (and nothing more happens); else the auto-dialog queue is
//   asked; then (unless the flag was pending) the honour button's change animation.
// - Coin changes: a gain of at least 1 flies coins from startPoint to endPoint and rolls the
//   counter from the first arrival; a loss or no change rolls the counter over 1 s.
// - Experience changes: only the last change is kept in PlayerExpQueue for the result.
// - UI_Game_Completed: the frame pops itself and 0.4 s later pushes the level result
//   (LevelSettlementContext) or, in daily mode, the daily result.
// Main thread only.
#pragma once

#include <map>
#include <vector>

#include "engine/time/Timers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/core/GameType.h"
#include "framework/events/UIEvent.h"
#include "framework/ui/AnimateView.h"
#include "shell/game/GameContext.h"

class GoldInfoUI;
class PlayerInfoUI;
class HintAnimController;

class GameView : public Orvo::AnimateView {
 public:
  engine::Ref<engine::ui::Text> txtLevel;
  engine::Ref<engine::ui::Text> txtGold;
  engine::Ref<engine::ui::Button> btnHome;
  engine::Ref<engine::ui::Button> btnPause;
  engine::Ref<engine::ui::Button> btnReset;
  engine::Ref<engine::ui::Button> btnUndo;
  engine::Ref<engine::ui::Button> btnHint;
  engine::Ref<engine::ui::Button> btnSkip;
  engine::Ref<engine::ui::Button> btnVideo;
  engine::Ref<engine::ui::Button> btnShop;
  engine::Ref<engine::ui::Button> btnMission;
  engine::Ref<engine::ui::Button> btnHonor;
  engine::Ref<engine::GameObject> buttons;
  engine::Ref<engine::ui::Text> txtHintCoint;
  engine::Ref<engine::GameObject> goUndoButton;
  engine::Ref<engine::GameObject> contHalfTip;
  engine::Ref<engine::ui::Text> txtHalfCountDown;
  std::vector<engine::Ref<engine::ui::Button>> actionButtons;
  engine::Ref<engine::GameObject> startPoint;
  engine::Ref<engine::GameObject> endPoint;
  engine::Ref<GoldInfoUI> goldInfoUI;
  engine::Ref<engine::GameObject> honorButton;  // the object holding the honour button
  engine::TimerHandle halfOffTimer;
  engine::Ref<PlayerInfoUI> playerInfo;
  engine::Ref<HintAnimController> hintAnimController;
  engine::Ref<engine::GameObject> pauseRedDot;

  // What the completion handler copied from the event.
  GameType completedGameType = GameType::FILL;
  int completedSection = 0;
  int completedLevel = 0;
  bool completedNew = false;

  void OnEnter(Orvo::ContextPtr context) override;
  void OnExit(Orvo::ContextPtr context) override;
  void OnPause(Orvo::ContextPtr context) override;
  void OnResume(Orvo::ContextPtr context) override;
  void OnEnterAnimateEnd(Orvo::ContextPtr context) override;
  void OnExitAnimateEnd(Orvo::ContextPtr context) override;

  void InitButtonsEvent();
  void ResetButtonsEvent();
  bool buttonsAttached() const { return attached_; }
  // Spreads the visible bottom-bar buttons with one margin (see the contract).
  void LayOutBottomBar();

  void OnBtnHomeClicked();
  void OnBtnPauseClicked();
  void OnBtnResetClicked();
  void OnBtnUndoClicked();
  void OnBtnHintClicked();
  void OnBtnSkipClicked();
  void OnBtnVideoClicked() {}
  void OnBtnShopClicked();
  void OnBtnAskClicked();
  void RefreshHalfOffTime();

  static void Describe(engine::TypeBuilder<GameView>& t);

 protected:
  // The handlers that live with the object are added when it wakes, before its first entry,
  // so a puzzle's word on its buttons sent while the frame opens is not lost.
  void OnAwake() override;
  void OnDestroy() override;

 private:
  void InitView(const Orvo::ContextPtr& context);
  void OnGameCompleted(OUIEvent& e);
  void OnCoinChanged(OUIEvent& e);
  void OnExpChangeLog(OUIEvent& e);
  void OnPauseRedDot(OUIEvent& e);
  void AddEnterHandlers();
  void RemoveEnterHandlers();
  void ShowPlayButtons();
  // Shows the frame's play buttons disabled while the puzzle holds them, or gives back those
  // it disabled.
  void HoldFrameButtons();
  void ReleaseFrameButtons();

  struct Attached {
    engine::Ref<engine::ui::Button> button;
    int id = 0;
  };
  std::vector<Attached> attachedHandlers_;
  std::vector<engine::Ref<engine::ui::Button>> heldButtons_;
  // The bottom-bar buttons' template widths, kept before the first layout changes them.
  std::map<const engine::Transform*, float> templateWidths_;
  float WidthOf(const engine::Transform& button);
  bool attached_ = false;
  bool startHandlers_ = false;
  engine::TimerHandle completionTimer_;
};
