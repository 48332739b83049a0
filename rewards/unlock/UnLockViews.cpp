/*
 * Runs the dialogs that offer a locked game or world for coins or a rewarded video, and the one
 * that announces a new game. On entering, the base view takes the trial flag from the context,
 * lets the subclass fill in its texts and starts listening for video events. The video button
 * shows a video at once or polls for one behind a loading view. A completed video only sets a
 * flag; its close event then runs the subclass's nextToAction. The dialogs act on
 * LevelManager::gameType and, for worlds, UnLockSectionContext::SectinID, so both must be set
 * before opening.
 */
#include "rewards/unlock/UnLockViews.h"

#include <memory>

#include "data/config/GameConfig.h"
#include "data/config/GlobalGameConfig.h"
#include "data/flow/LevelManager.h"
#include "data/save/GameData.h"
#include "data/save/GameLockData.h"
#include "engine/scene/Resources.h"
#include "engine/time/Timers.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"
#include "framework/events/UIEvent.h"
#include "framework/scene/OrvoSceneManager.h"
#include "framework/text/MultiText.h"
#include "framework/text/MultiUtils.h"
#include "framework/ui/ContextManager.h"
#include "framework/util/CoreExtension.h"
#include "framework/util/GameUtil.h"
#include "rewards/tasks/TaskDataDailyVideo.h"
#include "rewards/unlock/RewardSettings.h"
#include "rewards/unlock/RewardVideo.h"
#include "rewards/unlock/UIQueueTempData.h"
#include "rewards/unlock/UnlockContexts.h"
#include "rewards/video/VideoViews.h"
#include "shell/dialogs/DialogLogic.h"
#include "shell/select/SectionSelectContext.h"
#include "shell/toast/Toast.h"

using Orvo::ContextPtr;
using Orvo::UIType;

namespace {

template <class V>
void BindClick(const engine::Ref<engine::ui::Button>& button, V* view, void (V::*action)()) {
  // A missing button is skipped, so a template may leave some out. The listener holds a bare
  // pointer to the view, which must still exist when the button is clicked.
  if (button) button->onClick.AddListener([view, action] { (view->*action)(); });
}

void Show(const engine::Ref<engine::ui::Button>& b, bool shown) {
  if (b) b->gameObject()->SetActive(shown);
}

// The MultiText of a label, added when missing.
MultiText* MultiOf(const engine::Ref<engine::ui::Text>& text) {
  if (!text) return nullptr;
  auto* multi = text->gameObject()->GetComponent<MultiText>();
  return multi ? multi : text->gameObject()->AddComponent<MultiText>();
}

void SetFormatted(const engine::Ref<engine::ui::Text>& text, const std::string& key, int value) {
  if (MultiText* multi = MultiOf(text)) multi->SetFormatText(key, std::vector<FormatArg>{FormatArg(value)});
}

std::string CurrentGameName() { return ToString(LevelManager::gameType); }

// The game's icon when its picture ships; else the template's stays.
void SetGameIcon(const engine::Ref<engine::ui::Image>& image, GameType type) {
  const std::string name = LocalGlobalSetting::GetUIGameInfo(type).IcoName;
  // The file is looked up first, so a name without a picture does not replace the template's
  // image.
  if (image && !name.empty() && engine::Resources::FindFile(name, {".png"})) image->SetSpriteName(name);
}

}  // namespace

// ---- shared steps ----

void UnLockBaseView::OnAwake() {
  BindClick(btnEnter, this, &UnLockBaseView::OnBtnEnterClicked);
  BindClick(btnVideo, this, &UnLockBaseView::OnBtnWatchVideoClicked);
  BindClick(btnClose, this, &UnLockBaseView::OnBtnCloseClicked);
  BindClick(btnUnlock, this, &UnLockBaseView::OnBtnUnlockClicked);
}

void UnLockBaseView::OnEnter(ContextPtr context) {
  SetActive(true);
  mContext = context;
  // The flag has to be known before InitUI, which picks texts and buttons by it. A context of
  // neither type leaves it unchanged.
  if (auto game = std::dynamic_pointer_cast<UnLockGameContext>(context)) IsTempUnlock = game->isTempUnlock;
  if (auto section = std::dynamic_pointer_cast<UnLockSectionContext>(context)) IsTempUnlock = section->isTempUnlock;
  InitUI();
  Orvo::AnimateView::OnEnter(context);
  // Cleared on each entry, so a reward noted during an earlier showing cannot count for this one.
  isWatchVideo = false;
  // The handlers capture this and the view is also the owner key, so OnExit must unlisten with the
  // same pointer.
  RewardVideo::Listen(
      this, [this](const std::string& from) { OnRewardVideoComplete(from); },
      [this](const std::string& from) { OnRewardVideoClose(from); });
}

void UnLockBaseView::OnExit(ContextPtr context) {
  Orvo::AnimateView::OnExit(context);
  RewardVideo::Unlisten(this);
  // Without this a running poll could still start a video after the dialog has gone.
  engine::StopRoutine(pollTask_);
}

void UnLockBaseView::InitTempUnlockButtons(bool isGameDialog) {
  // The game dialog shows Enter outside trial mode and the video button while no trial of the game
  // is running. The world dialog shows neither in trial mode; otherwise it always offers the
  // video, and Enter only while the game is on trial.
  const bool onTrial = GameData::GetTempGameUnlockData()->IsUnlock(CurrentGameName());
  bool enter = onTrial, video = !onTrial;
  if (isGameDialog) {
    enter = !IsTempUnlock;
  } else if (IsTempUnlock) {
    enter = video = false;
  } else {
    video = true;
  }
  Show(btnEnter, enter);
  Show(btnVideo, video);
  if (unlockObject) {
    engine::Transform& t = unlockObject->transform();
    const engine::Vec2 pos = t.anchoredPosition();
    const engine::Vec2 size = t.sizeDelta();
    // Only x and width depend on the mode; y and height stay as the template has them.
    t.SetAnchoredPosition({IsTempUnlock ? kCoinPanelAloneX : kCoinPanelX, pos.y});
    t.SetSizeDelta({IsTempUnlock ? kCoinPanelAloneWidth : kCoinPanelWidth, size.y});
  }
  if (MultiText* caption = MultiOf(txtBtnVideo)) caption->SetKey(IsTempUnlock ? "str_Continue" : "str_Trial");
}

void UnLockBaseView::OnBtnWatchVideoClicked() {
  // A ready video needs no waiting. Otherwise the network is checked first, so that an offline
  // player gets a message at once instead of a wait that runs to its timeout.
  if (RewardVideo::IsReady()) {
    RewardVideo::Show(VideoFrom());
    return;
  }
  if (!GameUtil::IsNetworkReachability()) {
    Toast::showToast(MultiUtils::GetString("str_Nonetworkcon"));
    return;
  }
  // Stops an earlier poll, so that two of them never wait side by side and each show a video.
  engine::StopRoutine(pollTask_);
  engine::Ref<UnLockBaseView> self(this);
  Orvo::ContextManager::Instance()->Push(std::make_shared<VideoLoadingContext>([self] {
    if (self) self->OnVideoLoadingClosed();
  }));
  pollTask_ = engine::StartRoutine(this, checkVideoReady());
}

engine::Routine UnLockBaseView::checkVideoReady() {
  // Tests once a second, at most VideoLoadingTimeout times. With a timeout of 10 and a video ready
  // after three waits, count ends at 7 and pollSeconds at 3.
  pollSeconds = 0;
  int count = VideoLoadingTimeout;
  while (count > 0 && !RewardVideo::IsReady()) {
    co_await engine::WaitSeconds{1};
    --count;
    ++pollSeconds;
  }
  Orvo::ContextManager::Instance()->Pop(UIType::VideoLoadingView);
  // Readiness is asked again instead of looking at count, so a video that arrives in the very last
  // second is still shown.
  if (RewardVideo::IsReady()) {
    RewardVideo::Show(VideoFrom());
  } else {
    Toast::showToast(MultiUtils::GetString("str_Loadingfaile"));
  }
}

// Ends the wait together with the loading view, so a video that becomes ready later does not start
// unasked.
void UnLockBaseView::OnVideoLoadingClosed() { engine::StopRoutine(pollTask_); }

void UnLockBaseView::OnRewardVideoComplete(const std::string& from) {
  LogUtil::LogError("UnLockView OnRewardVideoComplete:" + from);
  // Listeners get the events of every video, so the source is compared to leave out those started
  // elsewhere. The reward itself waits for the close event.
  if (from == VideoFrom()) isWatchVideo = true;
}

void UnLockBaseView::OnRewardVideoClose(const std::string& from) {
  if (isWatchVideo && from == VideoFrom()) {
    // Reset before the next step, which may close this view, and so that a second close event
    // cannot grant the reward again.
    isWatchVideo = false;
    nextToAction();
    TaskDataDailyVideo::update();
    return;
  }
  LogUtil::LogError(std::string("UnLockView OnRewardVideoClose:") + (isWatchVideo ? "true " : "false ") + from);
}

bool UnLockBaseView::isGmaeSceneAndPreviewedUnlcok() const { return IsTempUnlock && OrvoSceneManager::IsGame(); }

void UnLockBaseView::OnBtnCloseClicked() {
  // On a trial in the game scene, closing also leaves the game: all views are popped and home is
  // loaded. In other cases only this dialog closes.
  if (isGmaeSceneAndPreviewedUnlcok()) {
    Orvo::ContextManager::Instance()->PopAll();
    OrvoSceneManager::DelayLoadToHome(0.45f, true, nullptr);
    return;
  }
  UIPopSelf(OwnType());
}

// ---- game dialog ----

UIType* UnLockGameView::OwnType() const { return UIType::UnLockGameView; }

void UnLockGameView::InitUI() {
  const std::string name = CurrentGameName();
  const int level = RewardSettings::UnlockGameLevel(name);
  const int price = RewardSettings::UnlockGameCoin(name);
  InitTempUnlockButtons(true);
  // In trial mode the text names the level from the temporary unlock setting, otherwise the level
  // the game itself requires.
  if (IsTempUnlock)
    SetFormatted(txtUnlockLevel, "str_Youcanplayth", RewardSettings::TemporaryUnlockLevel());
  else
    SetFormatted(txtUnlockLevel, "str_Youneedtorea", level);
  if (txtUnlockCoin) txtUnlockCoin->text = std::to_string(price);
  if (txtGameName)
    txtGameName->text = Orvo::GameConfig::IsInitialized() ? Orvo::GameConfig::GetLocalDisplayName(LevelManager::gameType) : name;
  SetGameIcon(statuImage, LevelManager::gameType);
}

void UnLockGameView::OnBtnUnlockGameClicked() {
  const std::string name = CurrentGameName();
  GameUnlockData* unlocked = GameData::GetGameUnLockData();
  // A game that is already unlocked costs nothing and the dialog just closes. The batch below ends
  // with this block, before the dialog is popped.
  if (!unlocked->IsUnlock(name)) {
    const int price = RewardSettings::UnlockGameCoin(name);
    PlayerData* player = GameData::GetPlayerData();
    // The exact price is enough: at a price of 500, 499 coins are refused and 500 leave 0.
    if (player->Coin() < price) {
      Toast::showToast(MultiUtils::GetString("str_Notenoughcoins"));
      return;
    }
    // The price and the unlock it buys are one commit.
    GameData::SaveBatch batch;
    player->AddCoin(-price, enCoinChangeType::unlock, true, 0);
    unlocked->DoUnlockGame(name, enUnlockGameType::buy, true);
  }
  UIPopSelf(UIType::UnLockGameView);
}

// Takes the player into the current game, both after a watched video and from the announcement's
// play button. The self argument names the view to close where only that one should go.
void UnlockGameNextToAction(UIType* self) {
  auto* stack = Orvo::ContextManager::Instance();
  const GameType type = LevelManager::gameType;
  const std::string name = ToString(type);
  // Tested before anything is granted, so a game that cannot start does not get a trial.
  if (!LevelManager::CanCreateLevelManager(type)) {
    LogUtil::LogError("UnlockGameNextToAction: no level manager for " + name);
    stack->Pop(self);
    return;
  }
  // An unlocked game is left alone; only a locked one gets a trial.
  if (!GameData::GetGameUnLockData()->IsUnlock(name))
    GameData::GetTempGameUnlockData()->DoUnlockGame(name, enUnlockGameType::trial, true);
  // Inside the game scene the level is already there behind the dialog, so closing it is enough.
  if (OrvoSceneManager::IsGame()) {
    stack->Pop(self);
    return;
  }
  // With no completed level in this game the player goes straight to the newbie level instead of
  // the world selection.
  if (GameData::GetAllCompletedLevelsCount(type) < 1) {
    LevelManager::playNewbieLevel(type);
    return;
  }
  stack->PopAll();
  // Opens the world selection 0.45 seconds after the other views were popped. The callback
  // captures nothing, so it does not matter whether the dialog still exists by then.
  engine::Timers::After(0.45, [] { Orvo::ContextManager::Instance()->Push(std::make_shared<SectionSelectContext>(-1, false)); });
}

void UnLockGameView::nextToAction() { UnlockGameNextToAction(UIType::UnLockGameView); }

// ---- world dialog ----

UIType* UnLockSectionView::OwnType() const { return UIType::UnLockSectionView; }

void UnLockSectionView::InitUI() {
  // Kept for the click and video handlers, so InitUI must run before them. It is null without a
  // catalogue, and the handlers test for that.
  CurSection = Orvo::GameConfig::IsInitialized()
                   ? Orvo::GameConfig::GetSection(LevelManager::gameType, UnLockSectionContext::SectinID)
                   : nullptr;
  const int price = CurSection ? CurSection->UnlockCoins : 0;
  InitTempUnlockButtons(false);
  if (IsTempUnlock)
    SetFormatted(txtUnlockLevel, "str_Youcanplayth1", RewardSettings::TemporaryUnlockLevel());
  else
    SetFormatted(txtUnlockLevel, "str_Completethep", price);
  if (txtUnlockCoin) txtUnlockCoin->text = std::to_string(price);
  if (txtGameName) txtGameName->text = CurSection ? CurSection->Name() : "";
}

void UnLockSectionView::OnBtnUnlockSectionClicked() {
  // A world the catalogue does not hold has nothing to unlock.
  if (!CurSection) {
    UIPopSelf(UIType::UnLockSectionView);
    return;
  }
  const GameType type = LevelManager::gameType;
  GameLockData* locks = GameLockData::Instance();
  // A world that is not locked, or a missing lock record, skips the payment and only closes the
  // dialog.
  if (locks && locks->IsLock(type, CurSection->Id, false)) {
    PlayerData* player = GameData::GetPlayerData();
    if (player->Coin() < CurSection->UnlockCoins) {
      Toast::showToast(MultiUtils::GetString("str_Notenoughcoins"));
      return;
    }
    {
      // The price and the unlock it buys are one commit.
      GameData::SaveBatch batch;
      player->AddCoin(-CurSection->UnlockCoins, enCoinChangeType::unlock_section, true, 0);
      locks->UnlockSection(type, CurSection->Id);
      // A bought world no longer needs its temporary unlock. The temporary record is keyed by the
      // world's id as text, the same key nextToAction uses.
      GameData::GetTempSectionUnlockData()->RemoveUnlockGame(std::to_string(CurSection->Id));
    }
    // Sent after the batch's block has closed, so listeners run when the payment and the unlock
    // are already complete.
    OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::Data_UnLockSection, stUIEventParams{});
  }
  UIPopSelf(UIType::UnLockSectionView);
}

void UnLockSectionView::nextToAction() {
  // Falls back to the requested id when the catalogue has no such world.
  const int id = CurSection ? CurSection->Id : UnLockSectionContext::SectinID;
  // Skipped for a world that needs no unlocking.
  if (CurSection && CurSection->NeedUnlock())
    GameData::GetTempSectionUnlockData()->DoUnlockGame(std::to_string(id), enUnlockGameType::buy, false);
  // Set before the level selection is pushed, so that the chosen world is in place when it opens.
  LevelManager::currentSection = id;
  auto* stack = Orvo::ContextManager::Instance();
  stack->Pop(UIType::SectionSelectView);
  stack->Push(std::make_shared<LevelSelectContext>());
  // Pop names the view type, so this dialog can be taken out after the level selection was pushed
  // over it.
  stack->Pop(UIType::UnLockSectionView);
}

// ---- announcement ----

void UnLockNewGameView::OnAwake() {
  BindClick(btnPlay, this, &UnLockNewGameView::OnBtnPlayGameClicked);
  BindClick(btnClose, this, &UnLockNewGameView::OnBtnCloseClicked);
}

void UnLockNewGameView::OnEnter(ContextPtr context) {
  mContext = context;
  SetActive(true);
  Orvo::AnimateView::OnEnter(context);
  auto ctx = std::dynamic_pointer_cast<UnLockNewGameContext>(context);
  // Without the expected context the name is empty. When the catalogue does not know the game, the
  // template's name and picture stay, yet the sound and the refresh event still go out.
  const std::string name = ctx ? ctx->GameName : "";
  const GameType type = CoreExtension::ToGameType(name);
  if (Orvo::GameConfig::IsInitialized() && Orvo::GameConfig::GetGameInfo(type)) {
    if (txtGameName) txtGameName->text = Orvo::GameConfig::GetLocalDisplayName(type);
    SetGameIcon(StatuImage, type);
  }
  AudioManager::PlayOneShot(eAudioId::unlock);
  stUIEventParams p;
  // Carries the game's name, so listeners can tell which game to refresh.
  p.str_gameType = name;
  OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::UI_Refresh_UnLockGame, p);
}

void UnLockNewGameView::OnBtnPlayGameClicked() { UnlockGameNextToAction(UIType::UnLockNewGameView); }

void UnLockNewGameView::OnBtnCloseClicked() {
  // This view closes before the next announcement is asked for, so the two do not stack.
  UIPopSelf(UIType::UnLockNewGameView);
  // The check also drops unknown names from the front, so the dialog logic is called only when a
  // game the catalogue knows is waiting.
  if (UIQueueTempData::HasWaitShowUnlockGame())
    if (DialogLogic* queue = DialogLogic::Instance()) queue->DisplayDialog();
}
