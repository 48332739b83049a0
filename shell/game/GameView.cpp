/*
 * Runs the in-game frame: it fills the bars on entry, wires their buttons, turns bus events into
 * display changes and hands a finished level on to its result. Bus handlers come in two sets, one
 * kept from OnAwake to OnDestroy and one from OnEnter to OnExit. Clicks have a shorter life:
 * InitButtonsEvent attaches them when the enter animation ends, on resume and on the enable event,
 * and ResetButtonsEvent detaches them on pause, exit and the disable event. The bottom bar has to
 * be laid out again whenever a button in it is shown or hidden. Completion pops the frame first
 * and opens the result from a short timer.
 */
#include "shell/game/GameView.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "data/flow/LevelManager.h"
#include "data/save/GameData.h"
#include "engine/ui/Canvas.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"
#include "framework/core/DateTime.h"
#include "framework/scene/OrvoSceneManager.h"
#include "framework/ui/ContextManager.h"
#include "framework/util/CoreExtension.h"
#include "framework/util/FormatArg.h"
#include "framework/util/GameUtil.h"
#include "framework/text/MultiUtils.h"
#include "services/share/ShareManager.h"
#include "shell/RewardHooks.h"
#include "shell/ViewOpener.h"
#include "shell/dialogs/DialogLogic.h"
#include "shell/ext/UIExtension.h"
#include "shell/game/FlyPanelController.h"
#include "shell/game/HintAnimController.h"
#include "shell/game/LevelSettleMentView.h"
#include "shell/game/PlayDialogs.h"
#include "shell/game/PlayerCounters.h"
#include "shell/game/ShellSettings.h"
#include "shell/toast/Toast.h"

using Orvo::ContextPtr;
using Orvo::UIType;
using Handler = OUIEventManager::OnUIEventHandler;

namespace {
// Tags of the frame's bus handlers (identity = the view and the tag).
enum Tag : int {
  kCompleted = 1,
  kCoin,
  kExpLog,
  kLevel,
  kRedDot,
  kUndoShow,
  kDisable,
  kEnable,
  kHintInteractable,
  kUndoInteractable,
  kSkip
};

// Adding and removing both build their key here, so a removal needs the same owner and tag but can
// pass an empty function.
Handler Keyed(const void* owner, int tag, std::function<void(OUIEvent&)> fn) { return Handler::Keyed(owner, tag, std::move(fn)); }

// Having no manager, or an exception while asking it, counts as not daily, so callers need no
// error handling of their own.
bool IsDailyLevel() {
  try {
    if (ILevelManager* manager = LevelManager::getManager()) return manager->GetGameInfo().mode == GameInfo::MODE::Daily;
  } catch (const std::exception& e) {
    LogUtil::LogError(std::string("GameView: ") + e.what());
  }
  return false;
}

// An unset marker gives the world origin instead of a null access.
engine::Vec3 PositionOf(const engine::Ref<engine::GameObject>& obj) {
  return obj ? obj->transform().position() : engine::Vec3{};
}

// How much of a held (disabled) frame button shows.
constexpr float kHeldAlpha = 0.4f;

void ShowButtonActive(engine::ui::Button& button, bool active) {
  button.SetInteractable(active);
  // The alpha sits on a CanvasGroup so that the button's icon and text dim together with it; the
  // group is added on first use if the template has none.
  button.gameObject()->GetOrAddComponent<engine::ui::CanvasGroup>()->SetAlpha(active ? 1.f : kHeldAlpha);
}
}  // namespace

void GameView::Describe(engine::TypeBuilder<GameView>& t) {
  // The base view registers its fields first, so the template can fill both sets.
  Orvo::AnimateView::Describe(t);
  t.Field("txtLevel", &GameView::txtLevel)
      .Field("txtGold", &GameView::txtGold)
      .Field("btnHome", &GameView::btnHome)
      .Field("btnPause", &GameView::btnPause)
      .Field("btnReset", &GameView::btnReset)
      .Field("btnUndo", &GameView::btnUndo)
      .Field("btnHint", &GameView::btnHint)
      .Field("btnSkip", &GameView::btnSkip)
      .Field("btnVideo", &GameView::btnVideo)
      .Field("btnShop", &GameView::btnShop)
      .Field("btnMission", &GameView::btnMission)
      .Field("btnHonor", &GameView::btnHonor)
      .Field("buttons", &GameView::buttons)
      .Field("txtHintCoint", &GameView::txtHintCoint)
      .Field("goUndoButton", &GameView::goUndoButton)
      .Field("contHalfTip", &GameView::contHalfTip)
      .Field("txtHalfCountDown", &GameView::txtHalfCountDown)
      .Field("actionButtons", &GameView::actionButtons)
      .Field("startPoint", &GameView::startPoint)
      .Field("endPoint", &GameView::endPoint)
      .Field("goldInfoUI", &GameView::goldInfoUI)
      .Field("honorButton", &GameView::honorButton)
      .Field("playerInfo", &GameView::playerInfo)
      .Field("hintAnimController", &GameView::hintAnimController)
      .Field("pauseRedDot", &GameView::pauseRedDot);
}

// ---- Handlers that live with the object ----

void GameView::OnAwake() {
  // A second call would register the lasting handlers again. The same flag tells OnDestroy whether
  // there is anything to remove.
  if (startHandlers_) return;
  startHandlers_ = true;
  auto* bus = OUIEventManager::Instance();
  // InitView hides the undo button, and this event brings it back. The row then has one more
  // button, so it must be laid out again.
  bus->AddUIEventListener(enUIEventID::UI_Enable_GameViewUndoButton, Keyed(this, kUndoShow, [this](OUIEvent&) {
                            if (goUndoButton) goUndoButton->SetActive(true);
                            LayOutBottomBar();
                          }));
  // Clicks are detached before the buttons are dimmed; the enable event below undoes both through
  // InitButtonsEvent.
  bus->AddUIEventListener(enUIEventID::UI_Disable_GameViewButtons, Keyed(this, kDisable, [this](OUIEvent&) {
                            ResetButtonsEvent();
                            HoldFrameButtons();
                          }));
  bus->AddUIEventListener(enUIEventID::UI_Enable_GameViewButtons,
                          Keyed(this, kEnable, [this](OUIEvent&) { InitButtonsEvent(); }));
  // A button switched off here before a hold stays off after it, because HoldFrameButtons passes
  // over buttons that are not interactable.
  bus->AddUIEventListener(enUIEventID::UI_Set_GameHitButtonInteractable, Keyed(this, kHintInteractable, [this](OUIEvent& e) {
                            if (btnHint) btnHint->SetInteractable(e.m_eventParams.bool_param1);
                          }));
  bus->AddUIEventListener(enUIEventID::UI_Set_UndoButtonInteractable, Keyed(this, kUndoInteractable, [this](OUIEvent& e) {
                            if (btnUndo) btnUndo->SetInteractable(e.m_eventParams.bool_param1);
                          }));
  // Shows the play buttons without sending UI_Skip_NewbieGuide, which only the skip button's own
  // click does.
  bus->AddUIEventListener(enUIEventID::UI_Game_Skip, Keyed(this, kSkip, [this](OUIEvent&) { ShowPlayButtons(); }));
}

void GameView::OnDestroy() {
  // A result still waiting on this timer is dropped when the view is destroyed.
  completionTimer_.Cancel();
  halfOffTimer.Cancel();
  // During shutdown the bus may already be gone, so it is checked for before being asked for.
  if (!OUIEventManager::HasInstance()) return;
  auto* bus = OUIEventManager::Instance();
  auto none = [](OUIEvent&) {};
  if (startHandlers_) {
    bus->RemoveUIEventListener(enUIEventID::UI_Enable_GameViewUndoButton, Keyed(this, kUndoShow, none));
    bus->RemoveUIEventListener(enUIEventID::UI_Disable_GameViewButtons, Keyed(this, kDisable, none));
    bus->RemoveUIEventListener(enUIEventID::UI_Enable_GameViewButtons, Keyed(this, kEnable, none));
    bus->RemoveUIEventListener(enUIEventID::UI_Set_GameHitButtonInteractable, Keyed(this, kHintInteractable, none));
    bus->RemoveUIEventListener(enUIEventID::UI_Set_UndoButtonInteractable, Keyed(this, kUndoInteractable, none));
    bus->RemoveUIEventListener(enUIEventID::UI_Game_Skip, Keyed(this, kSkip, none));
  }
  // Covers a view destroyed without passing through OnExit.
  RemoveEnterHandlers();
}

// ---- Handlers that live from entry to exit ----

void GameView::AddEnterHandlers() {
  auto* bus = OUIEventManager::Instance();
  bus->AddUIEventListener(enUIEventID::UI_Game_Completed, Keyed(this, kCompleted, [this](OUIEvent& e) { OnGameCompleted(e); }));
  bus->AddUIEventListener(enUIEventID::Data_PlayerCoin_Changed, Keyed(this, kCoin, [this](OUIEvent& e) { OnCoinChanged(e); }));
  bus->AddUIEventListener(enUIEventID::Data_PlayerExp_ChangeLog, Keyed(this, kExpLog, [this](OUIEvent& e) { OnExpChangeLog(e); }));
  bus->AddUIEventListener(enUIEventID::Data_PlayerLevel_Changed, Keyed(this, kLevel, [](OUIEvent&) {}));
  bus->AddUIEventListener(enUIEventID::UI_PAUSE_RED_DOT, Keyed(this, kRedDot, [this](OUIEvent& e) { OnPauseRedDot(e); }));
}

void GameView::RemoveEnterHandlers() {
  if (!OUIEventManager::HasInstance()) return;
  auto* bus = OUIEventManager::Instance();
  auto none = [](OUIEvent&) {};
  bus->RemoveUIEventListener(enUIEventID::UI_Game_Completed, Keyed(this, kCompleted, none));
  bus->RemoveUIEventListener(enUIEventID::Data_PlayerCoin_Changed, Keyed(this, kCoin, none));
  bus->RemoveUIEventListener(enUIEventID::Data_PlayerExp_ChangeLog, Keyed(this, kExpLog, none));
  bus->RemoveUIEventListener(enUIEventID::Data_PlayerLevel_Changed, Keyed(this, kLevel, none));
  bus->RemoveUIEventListener(enUIEventID::UI_PAUSE_RED_DOT, Keyed(this, kRedDot, none));
}

// ---- Lifecycle ----

void GameView::InitView(const ContextPtr& context) {
  // Buttons may still be held from the previous level, so they get their full alpha back before
  // the new state is set.
  ReleaseFrameButtons();
  for (auto& b : actionButtons)
    if (b) b->SetEnabled(true);
  // Clears an off state that the interactable events may have left behind in an earlier level.
  if (btnHint) btnHint->SetInteractable(true);
  if (btnUndo) btnUndo->SetInteractable(true);
  RefreshHalfOffTime();
  if (goUndoButton) goUndoButton->SetActive(false);
  if (btnPause) btnPause->gameObject()->SetActive(!IsDailyLevel());
  // A null context or one of another type gives a null cast, and the title is then left empty.
  auto game = std::dynamic_pointer_cast<GameContext>(context);
  if (txtLevel) txtLevel->text = game ? game->GameTitle : std::string();
  if (txtGold) txtGold->text = std::to_string(GameData::GetPlayerData()->Coin());
  if (txtHintCoint) txtHintCoint->text = std::to_string(GameData::GetHintCoin());
  if (btnSkip) btnSkip->gameObject()->SetActive(LevelManager::isGuideLevel());
  if (pauseRedDot) pauseRedDot->SetActive(PauseView::IsNeedRedDot());
  // Must come last: the layout counts only active buttons, and the lines above decide which of
  // them are.
  LayOutBottomBar();
}

void GameView::OnEnter(ContextPtr context) {
  if (buttons) buttons->SetActive(!LevelManager::isGuideLevel());
  // Has to precede InitView, since LayOutBottomBar skips any button that is not active in the
  // hierarchy and would find none under an inactive view.
  SetActive(true);
  InitView(context);
  Orvo::AnimateView::OnEnter(context);
  AddEnterHandlers();
  if (playerInfo) playerInfo->Refresh();
}

// Opens at most one follow-up, in order of precedence: an unlocked game, an unlocked section, a
// delayed dialog, then the dialog queue. An unlock below the trial level does not stop the search;
// it falls through to the later cases.
void GameView::OnEnterAnimateEnd(ContextPtr) {
  InitButtonsEvent();
  const std::string gameName = ToString(LevelManager::gameType);
  const int trialLevel = ShellSettings::TrialSectionLevel();
  if (GameData::GetTempGameUnlockData()->IsUnlock(gameName) && LevelManager::currentLevel >= trialLevel) {
    ViewOpener::Open(UIType::UnLockGameView, {"", 0, true});
  } else if (GameData::GetTempSectionUnlockData()->IsUnlock(std::to_string(LevelManager::currentSection)) &&
             LevelManager::currentLevel >= trialLevel) {
    ViewOpener::Open(UIType::UnLockSectionView, {"", LevelManager::currentSection, true});
  } else if (GameData::IsDelayDialogDisplay()) {
    // The delay is used up by one entry. The return also skips the honour animation below.
    GameData::SetDelayDialogDisplay(false);
    return;
  } else if (DialogLogic* queue = DialogLogic::Instance()) {
    queue->DisplayDialog();
  }
  if (honorButton) RewardHooks::Call(RewardHooks::PlayHonourChange, honorButton.get());
}

void GameView::OnExit(ContextPtr context) {
  ResetButtonsEvent();
  Orvo::AnimateView::OnExit(context);
  RemoveEnterHandlers();
}

// Only the clicks go; the bus handlers stay, so coin changes still reach the counter while another
// view is on top.
void GameView::OnPause(ContextPtr) { ResetButtonsEvent(); }

void GameView::OnResume(ContextPtr context) {
  mContext = context;
  // The amount is written at once, without counting up. The undo, skip and pause buttons keep the
  // state they had before the pause.
  if (txtGold) txtGold->text = std::to_string(GameData::GetPlayerData()->Coin());
  InitButtonsEvent();
  RefreshHalfOffTime();
}

// Deactivation waits for the end of the exit animation, which would otherwise not be seen.
void GameView::OnExitAnimateEnd(ContextPtr) { SetActive(false); }

// ---- Buttons ----

void GameView::InitButtonsEvent() {
  // Makes repeated calls harmless. If the enable event follows the end of the enter animation, for
  // example, a tap would otherwise run its action twice.
  ResetButtonsEvent();
  ReleaseFrameButtons();
  auto attach = [this](const engine::Ref<engine::ui::Button>& b, void (GameView::*action)()) {
    if (!b) return;
    const int id = b->onClick.AddListener([this, action] { (this->*action)(); });
    // The listener id is kept with its button so that ResetButtonsEvent can remove exactly this
    // listener.
    attachedHandlers_.push_back({b, id});
  };
  attach(btnHome, &GameView::OnBtnHomeClicked);
  attach(btnPause, &GameView::OnBtnPauseClicked);
  attach(btnReset, &GameView::OnBtnResetClicked);
  attach(btnUndo, &GameView::OnBtnUndoClicked);
  attach(btnHint, &GameView::OnBtnHintClicked);
  attach(btnSkip, &GameView::OnBtnSkipClicked);
  attach(btnVideo, &GameView::OnBtnVideoClicked);
  attach(btnShop, &GameView::OnBtnShopClicked);
  if (btnMission) btnMission->SetInteractable(true);
  if (btnHonor) btnHonor->SetInteractable(true);
  attached_ = true;
}

// Removes only the listeners added by InitButtonsEvent; others on the same buttons stay. The
// mission and honour buttons get no listener here, so they are switched through their interactable
// flag instead.
void GameView::ResetButtonsEvent() {
  for (auto& a : attachedHandlers_)
    if (a.button) a.button->onClick.RemoveListener(a.id);
  attachedHandlers_.clear();
  if (btnMission) btnMission->SetInteractable(false);
  if (btnHonor) btnHonor->SetInteractable(false);
  attached_ = false;
}

void GameView::HoldFrameButtons() {
  for (const auto* b : {&btnHome, &btnPause, &btnReset, &btnUndo, &btnHint}) {
    // Skipping buttons that are already off keeps the release from turning them on. It also means
    // a second hold adds nothing twice, since held buttons are no longer interactable.
    if (!*b || !(*b)->interactable) continue;
    ShowButtonActive(**b, false);
    heldButtons_.push_back(*b);
  }
}

void GameView::ReleaseFrameButtons() {
  for (auto& b : heldButtons_)
    if (b) ShowButtonActive(*b, true);
  heldButtons_.clear();
}

// Remembers the width a button had when first laid out. The layout overwrites sizeDelta, so
// without this a button shrunk from 200 to 160 would start from 160 the next time and never grow
// back.
float GameView::WidthOf(const engine::Transform& button) {
  auto it = templateWidths_.find(&button);
  if (it == templateWidths_.end()) it = templateWidths_.emplace(&button, button.sizeDelta().x).first;
  return it->second;
}

void GameView::LayOutBottomBar() {
  std::vector<engine::Transform*> shown;
  engine::Transform* bar = nullptr;
  auto add = [&](engine::GameObject* obj) {
    if (!obj || !obj->activeInHierarchy()) return;
    shown.push_back(&obj->transform());
  };
  if (btnPause) {
    // The bar is taken from the pause button even when that is hidden, as in a daily level.
    // Without a pause button there is no layout at all.
    bar = btnPause->transform().parent();
    add(btnPause->gameObject());
  }
  if (btnReset) add(btnReset->gameObject());
  add(goUndoButton.get());
  if (btnHint) add(btnHint->gameObject());
  if (btnSkip) add(btnSkip->gameObject());
  if (!bar || shown.empty()) return;
  // Each button keeps its template width unless the row would leave less than kMinMargin
  // between buttons: then all shrink in proportion.
  constexpr float kMinMargin = 24;
  float used = 0;
  for (engine::Transform* t : shown) used += WidthOf(*t);
  const float width = bar->size().x;
  // The margin also stands at both ends, so three buttons have four gaps.
  const float gaps = static_cast<float>(shown.size() + 1);
  // With a width of 1080 and five buttons of 200, six gaps take 144, leaving 936 for 1000, so the
  // scale is 0.936 and the margin 24. With three buttons the scale stays 1 and the margin grows to
  // 120.
  const float scale = used > 0 ? std::min(1.f, std::max(0.f, width - gaps * kMinMargin) / used) : 1.f;
  const float margin = std::max(0.f, (width - used * scale) / gaps);
  // Positions count from the middle of the bar. In the three-button case left starts at -420,
  // which puts the centres at -320, 0 and 320.
  float left = -width / 2 + margin;
  for (engine::Transform* t : shown) {
    const float w = WidthOf(*t) * scale;
    t->SetSizeDelta({w, t->sizeDelta().y});
    t->SetAnchoredPosition({left + w / 2, t->anchoredPosition().y});
    left += w + margin;
  }
}

void GameView::OnBtnHomeClicked() {
  Orvo::ContextManager::Instance()->PopAll();
  OrvoSceneManager::DelayLoadToHome(0.45f, true, nullptr);
}

void GameView::OnBtnPauseClicked() { Orvo::ContextManager::Instance()->Push(std::make_shared<PauseContext>()); }

void GameView::OnBtnResetClicked() { OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Game_Reset); }

void GameView::OnBtnUndoClicked() { OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Game_Undo); }

void GameView::OnBtnHintClicked() {
  // Read before paying, so the event and the toast both carry the price as it stood at the click.
  const int price = GameData::GetHintCoin();
  if (GameData::DoCoinHint()) {
    // These two game types get no hint sound from the frame.
    if (LevelManager::gameType != GameType::ESCAPE && LevelManager::gameType != GameType::ONESTROKE)
      AudioManager::PlayOneShot(eAudioId::hint);
    RewardHooks::Call(RewardHooks::HintUsed);
    // The price goes with the event so a hint that cannot be shown gives it back.
    stUIEventParams p;
    p.int_param1 = price;
    OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Game_Hint, p);
  } else {
    Toast::showToast(GameUtil::Format(MultiUtils::GetString("str_Ahintcosts"), price));
    Orvo::ContextManager::Instance()->Push(std::make_shared<FreeHintContext>());
  }
}

void GameView::ShowPlayButtons() {
  if (btnSkip) btnSkip->gameObject()->SetActive(false);
  if (buttons) buttons->SetActive(true);
  // Runs after both visibility changes, because the row is built from what is active now.
  LayOutBottomBar();
}

void GameView::OnBtnSkipClicked() {
  ShowPlayButtons();
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Skip_NewbieGuide);
}

void GameView::OnBtnShopClicked() { ViewOpener::Open(UIType::ShopView, {"gamepage"}); }

void GameView::OnBtnAskClicked() {
  ShareManager::ShareImage(ShareManager::GetShareText(enShareType::askfriend), enShareType::askfriend);
}

// ---- Half-price window ----

void GameView::RefreshHalfOffTime() {
  // Takes the view as a parameter and captures nothing, so the timer can keep a copy beyond this
  // call.
  auto refresh = [](GameView* self) {
    if (GameData::IsInHalfOffTime()) {
      if (self->contHalfTip) self->contHalfTip->SetActive(true);
      if (self->txtHalfCountDown)
        self->txtHalfCountDown->text = CoreExtension::GetTimeSpanStr(GameData::GetHalfOffOverTime() - DateTime::Now());
    } else {
      if (self->txtHalfCountDown) self->txtHalfCountDown->text.clear();
      if (self->contHalfTip) self->contHalfTip->SetActive(false);
    }
    // Set in both cases, so the shown price also follows the end of the window.
    if (self->txtHintCoint) self->txtHintCoint->text = std::to_string(GameData::GetHintCoin());
  };
  refresh(this);
  if (GameData::IsInHalfOffTime()) {
    if (!halfOffTimer.active()) {
      // The tick tests this reference before using the view, which may have been destroyed since.
      engine::Ref<GameView> self(this);
      halfOffTimer = engine::Timers::Every(1.0, [self, refresh] {
        if (self) refresh(self.get());
      });
    } else if (halfOffTimer.paused()) {
      halfOffTimer.Resume();
    }
  } else if (halfOffTimer.active()) {
    // Paused and not cancelled, so a later window resumes the same timer. A tick never pauses it;
    // that happens on the next call that finds the window over.
    halfOffTimer.Pause();
  }
}

// ---- Events ----

void GameView::OnCoinChanged(OUIEvent& e) {
  const int before = e.m_eventParams.int_param1;
  const int after = e.m_eventParams.int_param2;
  // Spending, or no change, just runs the number: 500 to 450 gives -50 and no coins fly. A gain of
  // 1 or more starts a flight.
  if (after - before < 1) {
    if (txtGold) UIExtension::DoIntValueTween(txtGold.get(), before, after);
    return;
  }
  // The flight runs on its own panel and can outlast this view, so the callback holds a reference
  // it can test.
  engine::Ref<GameView> self(this);
  // Passed as both start and second point, so the shift between them is zero and the coins land on
  // their own layout places.
  const engine::Vec3 start = PositionOf(startPoint);
  FlyPanelController::showFlyAnim(after - before,
                                  [self, before, after](CoinType type, float animTime) {
                                    // The counter starts with the first coin and runs for
                                    // animTime, ending as the last one lands: ten coins give 9 x
                                    // 0.02 = 0.18 s. Reacting to later coins would restart it.
                                    if (type != CoinType::First || !self) return;
                                    if (self->txtGold) UIExtension::DoIntValueTween(self->txtGold.get(), before, after, animTime);
                                    if (self->goldInfoUI) self->goldInfoUI->showCoinReachAnim(animTime);
                                  },
                                  start, start, PositionOf(endPoint));
}

// Heard only between OnEnter and OnExit; a change sent outside that span leaves the queue as it
// was.
void GameView::OnExpChangeLog(OUIEvent& e) {
  auto& queue = PlayerExpQueue::Queue();
  queue.clear();
  PlayerExpValueChangee change;
  change.BeforeValue = static_cast<float>(e.m_eventParams.long_param1);
  change.AfterValue = static_cast<float>(e.m_eventParams.long_param2);
  change.CurrentLevel = e.m_eventParams.int_param1;
  change.OldCoin = e.m_eventParams.int_param2;
  queue.push_back(change);
}

void GameView::OnPauseRedDot(OUIEvent&) {
  if (pauseRedDot) pauseRedDot->SetActive(PauseView::IsNeedRedDot());
}

void GameView::OnGameCompleted(OUIEvent& e) {
  completedGameType = e.m_eventParams.gameType;
  completedSection = e.m_eventParams.int_param1;
  completedLevel = e.m_eventParams.int_param2;
  completedNew = e.m_eventParams.bool_param1;
  Orvo::ContextManager::Instance()->Pop(UIType::GameView, true);
  // Local copies let the timer work from plain values without touching the view.
  const GameType type = completedGameType;
  const int section = completedSection;
  const int level = completedLevel;
  const bool isNew = completedNew;
  const int coins = static_cast<int>(e.m_eventParams.long_param1);
  // A second completion within the delay replaces the first, so one result opens and not two.
  completionTimer_.Cancel();
  completionTimer_ = engine::Timers::After(0.4, [type, section, level, isNew, coins] {
    auto* stack = Orvo::ContextManager::Instance();
    // Asked when the timer fires, not at completion, so the game mode must still be set 0.4 s
    // later.
    if (IsDailyLevel())
      ViewOpener::Open(UIType::CompleteDailyMatchView);
    else
      stack->Push(std::make_shared<LevelSettlementContext>(type, section, level, isNew, coins));
  });
}

std::string PlayerExpValueChangee::ToString() const {
  // std::to_string would print a float with six decimals, 10 as 10.000000, so the two experience
  // values go through FormatArg.
  auto text = [](float v) { return FormatArg(v).Text(); };
  return "exp:" + text(BeforeValue) + "->" + text(AfterValue) + ",currentLevel:" + std::to_string(CurrentLevel) +
         ",OldCoin:" + std::to_string(OldCoin);
}
