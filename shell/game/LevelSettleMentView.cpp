/*
 * Presents the result of a finished level and routes the player onward. OnEnter has
 * initPassComplete set the buttons, progress ring, star and coin counters from the context, then
 * starts InitUi, which plays one PlayerExpQueue record on the experience bar and ends in the
 * bottom buttons or the level-up panel. The Next buttons and the panel's buttons meet in goToNext,
 * which goNext lets through once; it waits in CheckStarChanged for the star to land before
 * DelayNext picks the next level, the section list or home. Finish waits for the star too but
 * takes its own route in OnCompleteClick.
 */
#include "shell/game/LevelSettleMentView.h"

#include <algorithm>
#include <cmath>

#include "data/ads/RemoteConfig.h"
#include "data/config/GameConfig.h"
#include "data/config/VantorConfig.h"
#include "data/flow/LevelManager.h"
#include "data/save/GameData.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/time/Timers.h"
#include "engine/tween/Sequence.h"
#include "engine/world/ParticleSystem2D.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"
#include "framework/scene/OrvoSceneManager.h"
#include "framework/text/MultiText.h"
#include "framework/text/MultiUtils.h"
#include "framework/ui/ContextManager.h"
#include "framework/util/FormatArg.h"
#include "framework/util/GameUtil.h"
#include "framework/util/Util.h"
#include "services/ads/AdTool.h"
#include "services/ads/AdsManager.h"
#include "services/ads/Message.h"
#include "services/share/ShareManager.h"
#include "services/support/ZEBPlugin.h"
#include "shell/RewardHooks.h"
#include "shell/ViewOpener.h"
#include "shell/dialogs/CommonContexts.h"
#include "shell/ext/UIExtension.h"
#include "shell/game/CompleteBadgeView.h"
#include "shell/game/FlyPanelController.h"
#include "shell/game/GameContext.h"
#include "shell/game/PlayerCounters.h"
#include "shell/game/ShellSettings.h"
#include "shell/select/SectionSelectContext.h"
#include "shell/toast/Toast.h"

using Orvo::ContextPtr;
using Orvo::UIType;

namespace {
// Together with the view pointer this tag forms the handler's identity on the event bus, so the
// registration in OnEnter and the empty handler built by CoinHandler must use the same value, or
// the removal finds nothing.
constexpr int kCoinHandlerTag = 1;

// A missing anchor gives a default position, so a flight still has coordinates to work with.
engine::Vec3 PositionOf(const engine::Ref<engine::GameObject>& obj) {
  return obj ? obj->transform().position() : engine::Vec3{};
}

// Compares the object's own flag, not its state in the hierarchy, so an object under an inactive
// parent is still set correctly for when the parent is shown.
void Show(const engine::Ref<engine::GameObject>& obj, bool on) {
  if (obj && obj->activeSelf() != on) obj->SetActive(on);
}

// For a component this switches the whole object that holds it, not the component alone.
template <class C>
void Show(const engine::Ref<C>& comp, bool on) {
  if (comp && comp->gameObject()->activeSelf() != on) comp->gameObject()->SetActive(on);
}

void SetInteractable(const engine::Ref<engine::ui::Button>& b, bool on) {
  if (b) b->SetInteractable(on);
}

OUIEventManager::OnUIEventHandler CoinHandler(LevelSettleMentView* view) {
  // Only the identity counts for removal.
  return OUIEventManager::OnUIEventHandler::Keyed(view, kCoinHandlerTag, [](OUIEvent&) {});
}
}  // namespace

void LevelSettlementRewardPanel::onBoxFly() { AudioManager::PlayOneShot(eAudioId::levelUp_box); }

void LevelSettleMentView::Describe(engine::TypeBuilder<LevelSettleMentView>& t) {
  Orvo::AnimateView::Describe(t);
  t.Field("btnDuration", &LevelSettleMentView::btnDuration)
      .Field("particleSystem", &LevelSettleMentView::particleSystem)
      .Field("playerInfo", &LevelSettleMentView::playerInfo)
      .Field("textProgress", &LevelSettleMentView::textProgress)
      .Field("textAddGold", &LevelSettleMentView::textAddGold)
      .Field("btnAd", &LevelSettleMentView::btnAd)
      .Field("btnNext", &LevelSettleMentView::btnNext)
      .Field("btnComplete", &LevelSettleMentView::btnComplete)
      .Field("badgeComplete", &LevelSettleMentView::badgeComplete)
      .Field("startCoinPoint", &LevelSettleMentView::startCoinPoint)
      .Field("endCoinPoint", &LevelSettleMentView::endCoinPoint)
      .Field("startStarPoint", &LevelSettleMentView::startStarPoint)
      .Field("endStarPoint", &LevelSettleMentView::endStarPoint)
      .Field("txtGold", &LevelSettleMentView::txtGold)
      .Field("txtStar", &LevelSettleMentView::txtStar)
      .Field("goldInfoUI", &LevelSettleMentView::goldInfoUI)
      .Field("starSprite", &LevelSettleMentView::starSprite)
      .Field("contObj", &LevelSettleMentView::contObj)
      .Field("buttonAdd", &LevelSettleMentView::buttonAdd)
      .Field("contAd", &LevelSettleMentView::contAd)
      .Field("contSectionCom", &LevelSettleMentView::contSectionCom)
      .Field("animatorSectionCom", &LevelSettleMentView::animatorSectionCom)
      .Field("nativeAds", &LevelSettleMentView::nativeAds)
      .Field("closeBtn", &LevelSettleMentView::closeBtn)
      .Field("shareBtn", &LevelSettleMentView::shareBtn)
      .Field("nextBtn", &LevelSettleMentView::nextBtn)
      .Field("buttonAddBtn", &LevelSettleMentView::buttonAddBtn)
      .Field("sliderExp", &LevelSettleMentView::sliderExp)
      .Field("txtPlayerLevel", &LevelSettleMentView::txtPlayerLevel)
      .Field("levelBg", &LevelSettleMentView::levelBg)
      .Field("goldPanel", &LevelSettleMentView::goldPanel)
      .Field("textGold", &LevelSettleMentView::textGold)
      .Field("light", &LevelSettleMentView::light)
      .Field("rewardPanelAnimator", &LevelSettleMentView::rewardPanelAnimator)
      .Field("goldText", &LevelSettleMentView::goldText)
      .Field("btnWatchVideo", &LevelSettleMentView::btnWatchVideo)
      .Field("btnOk", &LevelSettleMentView::btnOk)
      .Field("btnNoThanks", &LevelSettleMentView::btnNoThanks)
      .Field("rewardBtnTxt", &LevelSettleMentView::rewardBtnTxt)
      .Field("goldJumpTransfrom", &LevelSettleMentView::goldJumpTransfrom)
      .Field("glodSecondPoint", &LevelSettleMentView::glodSecondPoint)
      .Field("glodEndPoint", &LevelSettleMentView::glodEndPoint);
}

// ---- Lifecycle ----

void LevelSettleMentView::OnAwake() {
  // The level-up panel's buttons: the no-thanks button, the OK button and the "btnVideo"
  // child of the video holder.
  if (btnNoThanks) btnNoThanksComp = btnNoThanks->GetComponent<engine::ui::Button>();
  if (btnOk) btnOkComp = btnOk->GetComponent<engine::ui::Button>();
  if (btnWatchVideo)
    if (engine::GameObject* video = btnWatchVideo->Find("btnVideo")) btnWatchVideoComp = video->GetComponent<engine::ui::Button>();
  // The listeners below are not kept for removal, so this flag stops a second wake from adding
  // them twice and running each action twice per click. The buttons attached in AddButtonClick are
  // handled apart, with stored ids.
  if (panelBound_) return;
  panelBound_ = true;
  engine::Ref<LevelSettleMentView> self(this);
  auto bind = [self](const engine::Ref<engine::ui::Button>& b, void (LevelSettleMentView::*action)()) {
    if (b) b->onClick.AddListener([self, action] {
      if (self) (self.get()->*action)();
    });
  };
  bind(btnNoThanksComp, &LevelSettleMentView::OnNoThanksClicked);
  // OK and no-thanks share one action: both accept the level-up coins as they are, without a
  // video. OpenLevelUpPanel shows one or the other.
  bind(btnOkComp, &LevelSettleMentView::OnNoThanksClicked);
  bind(btnWatchVideoComp, &LevelSettleMentView::OnLevelUpVideoClicked);
  bind(closeBtn, &LevelSettleMentView::OnBtnCloseClicked);
  bind(shareBtn, &LevelSettleMentView::OnBtnShareClicked);
  bind(nextBtn, &LevelSettleMentView::OnBtnNextClicked);
  bind(buttonAddBtn, &LevelSettleMentView::OnBtnAddClicked);
}

void LevelSettleMentView::OnEnable() {
  engine::Ref<LevelSettleMentView> self(this);
  engine::Invoke(this, 0.25, [self] {
    if (!self || !self->particleSystem) return;
    for (auto* ps : self->particleSystem->GetComponentsInChildren<engine::ParticleSystem2D>(true)) ps->Play();
  });
  engine::Invoke(this, 0.3, [] { AudioManager::PlayOneShot(eAudioId::win); });
}

// The order matters: the coin listener must be in place before initPassComplete schedules its coin
// event, and mSettlement must be set before initPassComplete and InitUi read it. InitUi comes last
// because it uses moduleSectionOpen_ and moduleLastSection_, which initPassComplete works out. A
// context of another type leaves mSettlement null, and the later code then falls back to
// LevelManager or to zero.
void LevelSettleMentView::OnEnter(ContextPtr context) {
  SetActive(true);
  coinHandler_ = true;
  OUIEventManager::Instance()->AddUIEventListener(
      enUIEventID::Data_PlayerCoin_Changed,
      OUIEventManager::OnUIEventHandler::Keyed(this, kCoinHandlerTag, [this](OUIEvent& e) { OnCoinChanged(e); }));
  mSettlement = std::dynamic_pointer_cast<LevelSettlementContext>(context);
  Orvo::AnimateView::OnEnter(context);
  initPassComplete();
  AddButtonClick();
  engine::StartRoutine(this, InitUi());
}

void LevelSettleMentView::OnEnterAnimateEnd(ContextPtr) { ZEBPlugin::ShowAD(nullptr, nullptr, true, "pos3"); }

void LevelSettleMentView::OnExit(ContextPtr context) {
  if (coinHandler_ && OUIEventManager::HasInstance())
    OUIEventManager::Instance()->RemoveUIEventListener(enUIEventID::Data_PlayerCoin_Changed, CoinHandler(this));
  coinHandler_ = false;
  Orvo::AnimateView::OnExit(context);
  RemoveButtonClick();
}

void LevelSettleMentView::OnExitAnimateEnd(ContextPtr) { DestroySelf(); }

// Repeats the cleanup of OnExit for a view destroyed without an exit. After a normal exit
// coinHandler_ is false and the click list is empty, so this pass finds nothing left to remove.
void LevelSettleMentView::OnDestroy() {
  if (coinHandler_ && OUIEventManager::HasInstance())
    OUIEventManager::Instance()->RemoveUIEventListener(enUIEventID::Data_PlayerCoin_Changed, CoinHandler(this));
  coinHandler_ = false;
  RemoveButtonClick();
}

void LevelSettleMentView::AddButtonClick() {
  // Removing first lets the method be called again without doubling a click handler or the ads
  // listener.
  RemoveButtonClick();
  engine::Ref<LevelSettleMentView> self(this);
  auto attach = [this, self](const engine::Ref<engine::ui::Button>& b, void (LevelSettleMentView::*action)()) {
    if (!b) return;
    clicks_.push_back({b, b->onClick.AddListener([self, action] {
                         if (self) (self.get()->*action)();
                       })});
  };
  attach(btnAd, &LevelSettleMentView::OnAdClick);
  attach(btnNext, &LevelSettleMentView::OnNextClick);
  attach(btnComplete, &LevelSettleMentView::OnCompleteClick);
  adStateListener_ = Message::AddListener(MsgType::ADS_STATE_CHANGE, [self](const std::any&) {
    if (self) self->OnAdStateChange();
  });
}

void LevelSettleMentView::RemoveButtonClick() {
  // Each click is removed by the id its button returned, so other listeners on the same button
  // stay attached.
  for (auto& c : clicks_)
    if (c.button) c.button->onClick.RemoveListener(c.id);
  clicks_.clear();
  // An id of 0 stands for no ads listener, which is why it is zeroed after removal.
  if (adStateListener_) Message::RemoveListener(MsgType::ADS_STATE_CHANGE, adStateListener_);
  adStateListener_ = 0;
}

// ---- Opening ----

void LevelSettleMentView::initPassComplete() {
  SetInteractable(btnComplete, true);
  if (playerInfo) playerInfo->Refresh();
  // Without a result context the section and level come from LevelManager, and the completion
  // counts as a replay because isNew needs the context.
  const int sectionId = mSettlement ? mSettlement->SectionId : LevelManager::currentSection;
  const int levelId = mSettlement ? mSettlement->LevelId : LevelManager::currentLevel;
  const bool isNew = mSettlement && mSettlement->CompletedNewLevel;

  // The level count of the played game's section: the fill world for the fill game, the
  // game's own section for any other (a fill world of the same id says nothing of it).
  const GameType gameType = mSettlement ? mSettlement->GameType : LevelManager::gameType;
  int count = 0;
  int uid = -1;
  // The world config is asked first for the fill game; a world that is missing or has no levels
  // leaves count at 0 and falls through to GameConfig below. uid serves the log line alone, with
  // -1 for no world.
  if (gameType == GameType::FILL) {
    if (const GameConfigWorld* world = vantor::VantorConfig::GetWorldConfig(sectionId)) {
      count = vantor::VantorConfig::GetConfigCount(*world);
      uid = world->uid();
    }
  }
  if (count <= 0) count = Orvo::GameConfig::GetLevelsCount(gameType, sectionId);
  // A world that cannot be found counts the completed level as its last, so the progress
  // stays within 100 % and the player is routed to the section list.
  if (count < levelId + 1) count = levelId + 1;
  isShowBadge = false;
  goNext = false;
  engine::Log::Info(GameUtil::Format("SectionId: {0} , LevelId: {1} , count: {2} , config.uId:{3}", sectionId, levelId,
                                     count, uid));
  SetInteractable(btnAd, AdTool::inst().IsRewardAvaiable());

  // A puzzle module has no world list of its own to finish a section into: after its
  // section's last level the player goes on to its next section (Next), or, after its last
  // section, back home (Finish). One way on: the bottom Next goes where the card's button does.
  moduleLastSection_ = false;
  // levelId counts from 0, so in a section of 10 the last level is 9 and 10 == 9 + 1 holds. A
  // module then shows Finish after its last section and Next after an earlier one; the fill game
  // shows Finish and marks the badge; any other level shows Next.
  if (gameType != GameType::FILL && count == levelId + 1) {
    moduleLastSection_ = Orvo::GameConfig::IsLastSection(gameType, sectionId);
    Show(btnComplete, moduleLastSection_);
    Show(btnNext, !moduleLastSection_);
  } else if (count == levelId + 1) {
    Show(btnComplete, true);
    Show(btnNext, false);
    isShowBadge = true;
  } else {
    Show(btnNext, true);
    Show(btnComplete, false);
  }
  // The world's progress: its completed levels (the one just finished included), so a replay
  // of an earlier level shows how far the world is, not where that level lies in it. A
  // module's levels open in any order (its last level may be the first played), so its ring
  // counts the section's levels completed, under a label that names levels, not the world.
  const bool module = gameType != GameType::FILL;
  const int done = module ? GameData::GetCompletedLevelIdCount(gameType, sectionId)
                          : GameData::GetCompletedSectionCount(gameType, sectionId);
  const int completed = std::clamp(done, 0, count);
  // Tells InitUi not to celebrate a module section that still has gaps. If level 9 of 10 is played
  // first, completed is 1 and 1 < 10, so the section stays open although its last level is done.
  moduleSectionOpen_ = module && completed < count;
  if (module)
    if (engine::GameObject* label = textProgress ? textProgress->gameObject()->parent() : nullptr)
      if (engine::GameObject* caption = label->Find("txtDone"))
        if (auto* multi = caption->GetComponent<MultiText>()) multi->SetKey(kModuleProgressKey);
  // Whole percent, rounded down; a world with any level completed shows at least 1%.
  const int percent = completed > 0 ? std::max(1, completed * 100 / count) : 0;
  // The ring takes the exact fraction and the label the rounded one: 1 level of 150 fills about
  // 0.0067 of the ring, while 1 * 100 / 150 gives 0 and is raised to 1%. The divisor is at least 1
  // for any levelId of 0 or more, since count was raised to levelId + 1 above.
  const float progress = static_cast<float>(completed) / static_cast<float>(count);
  if (textProgress) textProgress->text = std::to_string(percent) + "%";
  if (textAddGold) textAddGold->text = "+" + std::to_string(kCompleteCoins);

  const int stars = GameData::GetPlayerData()->GetAllStar();
  if (isNew) {
    if (badgeComplete) {
      badgeComplete->fillAmount = 0;
      engine::Ref<engine::ui::Image> badge(badgeComplete);
      engine::Tween::To([badge] { return badge ? badge->fillAmount : 0.f; },
                        [badge](float v) {
                          if (badge) badge->fillAmount = v;
                        },
                        progress, 0.5f)
          ->SetTarget(badgeComplete.get());
    }
    // Arms the star flight for FlyStar. Steps left waiting from an earlier opening are dropped, so
    // they cannot route the player now.
    isAddStar = true;
    starInFlight_ = false;
    afterStar_.clear();
    // The saved total already includes the new star, so the counter starts one lower: with 42
    // stars it shows 41 until the flight lands and rolls it to 42.
    if (txtStar) txtStar->text = std::to_string(stars - 1);
    // The star is earned: it flies to the counter without waiting for Next.
    engine::Invoke(this, kStarFlightDelay, [this] { FlyStar(); });
  } else {
    // A replay of a section's last level still shows Finish, but clearing this flag keeps
    // OnCompleteClick from opening the badge or naming a section to celebrate.
    isShowBadge = false;
    if (badgeComplete) badgeComplete->fillAmount = progress;
    if (txtStar) txtStar->text = std::to_string(stars);
  }
  // The completion coins are already paid and saved: show the counter before them, then
  // announce them as their grant used to be, 0.5 s after opening.
  const int paid = mSettlement ? mSettlement->CompletionCoins : 0;
  if (paid > 0) {
    // With a balance of 120 of which 20 were just paid, the counter shows 100 now and the event
    // later reports 100 to 120, which OnCoinChanged turns into a flight of 20 coins. Both numbers
    // are taken at opening, so the event announces this payment alone.
    const int after = GameData::GetPlayerData()->Coin();
    if (txtGold) txtGold->text = std::to_string(after - paid);
    engine::Invoke(this, 0.5, [after, paid] {
      stUIEventParams p;
      p.int_param1 = after - paid;
      p.int_param2 = after;
      p.bool_param1 = true;
      p.float_param1 = 0.5f;
      p.enCoinChangeType = enCoinChangeType::video;
      OUIEventManager::Instance()->DispatchUIEvent(enUIEventID::Data_PlayerCoin_Changed, p);
    });
  }
}

void LevelSettleMentView::OnCoinChanged(OUIEvent& e) {
  const int before = e.m_eventParams.int_param1;
  const int after = e.m_eventParams.int_param2;
  // A loss and an unchanged balance both land here: the counter rolls in place and no coins fly.
  if (after - before < 1) {
    if (txtGold) UIExtension::DoIntValueTween(txtGold.get(), before, after);
    return;
  }
  engine::Ref<LevelSettleMentView> self(this);
  const engine::Vec3 start = PositionOf(startCoinPoint);
  FlyPanelController::showFlyAnim(after - before,
                                  [self, before, after](CoinType type, float animTime) {
                                    // The callback reports several arrivals; the roll starts at
                                    // the first and lasts animTime. Reacting to later ones would
                                    // restart it from the old balance.
                                    if (type != CoinType::First || !self) return;
                                    if (self->txtGold) UIExtension::DoIntValueTween(self->txtGold.get(), before, after, animTime);
                                    if (self->goldInfoUI) self->goldInfoUI->showCoinReachAnim(animTime);
                                  },
                                  start, start, PositionOf(endCoinPoint));
}

// ---- Actions ----

void LevelSettleMentView::OnAdClick() {
  if (!AdTool::inst().IsRewardAvaiable()) {
    Toast::showToast(MultiUtils::GetString("str_Videoisloadi"));
    return;
  }
  // Switched off before the video starts so that a second press cannot ask for another. It comes
  // back through OnAdStateChange once a rewarded video is available.
  SetInteractable(btnAd, false);
  AdTool::inst().ShowVideo(videoFrom, [] {
    GameData::GetPlayerData()->AddCoin(kCompleteCoins, enCoinChangeType::video, true, kVideoCoinDelay);
  });
}

void LevelSettleMentView::OnAdStateChange() { SetInteractable(btnAd, AdTool::inst().IsRewardAvaiable()); }

void LevelSettleMentView::OnNextClick() {
  SetInteractable(btnNext, false);
  goToNext();
}

// This button stays interactable, unlike btnNext, so goNext alone turns away a repeated press.
void LevelSettleMentView::OnBtnNextClicked() {
  if (goNext) return;
  goToNext();
}

// Folds the result away without leaving it: no context is popped, and buttonAdd, shown here,
// unfolds it again through OnBtnAddClicked.
void LevelSettleMentView::OnBtnCloseClicked() {
  PlayAnimation("OnPause");
  Show(buttonAdd, true);
}

void LevelSettleMentView::OnBtnAddClicked() {
  Show(buttonAdd, false);
  PlayAnimation("OnResume");
}

void LevelSettleMentView::OnBtnShareClicked() { ShareManager::ShareLevelSettleMent(levelUp); }

void LevelSettleMentView::OnBtnCoinClicked() {
  ViewOpener::Open(Orvo::UIType::ShopView, {"other"});
}

void LevelSettleMentView::OnVideoLoadingClosed() { goToNext(); }

// Runs next once the star is settled. With no star pending it runs at once; with a star still to
// launch it is queued and the flight starts now, ahead of its delay; with a star in the air it is
// queued and FlyStar returns without effect.
void LevelSettleMentView::CheckStarChanged(std::function<void()> next) {
  if (!isAddStar && !starInFlight_) {
    if (next) next();
    return;
  }
  // Must be queued before FlyStar: when no flight can be made, FlyStar calls StarArrived at once,
  // and a step added afterwards would wait for an arrival that has already passed.
  if (next) afterStar_.push_back(std::move(next));
  FlyStar();
}

void LevelSettleMentView::FlyStar() {
  // Both the delayed call from initPassComplete and CheckStarChanged come here; the flag is
  // cleared by the first, so the star flies once.
  if (!isAddStar) return;  // flown already (or in the air)
  isAddStar = false;
  starInFlight_ = true;
  const int total = GameData::GetPlayerData()->GetAllStar();
  if (txtStar) txtStar->text = std::to_string(total - 1);
  engine::Ref<LevelSettleMentView> self(this);
  FlyPanelController* flight = FlyPanelController::showFlySprite(
      starSprite, PositionOf(startStarPoint), PositionOf(endStarPoint), nullptr, [self, total] {
        if (!self) return;
        if (self->txtStar) UIExtension::DoIntValueTween(self->txtStar.get(), total - 1, total, 0.2f);
        self->StarArrived();
      });
  // Without a flight (its template missing) the counter shows the total and routing goes on.
  if (!flight) {
    if (txtStar) txtStar->text = std::to_string(total);
    StarArrived();
  }
}

void LevelSettleMentView::StarArrived() {
  // Cleared before the steps run, so that a step which calls CheckStarChanged again goes straight
  // through. The list is moved out first, because a step that adds to afterStar_ would otherwise
  // change the vector being walked.
  starInFlight_ = false;
  auto steps = std::move(afterStar_);
  afterStar_.clear();
  for (auto& step : steps) step();
}

void LevelSettleMentView::goToNext() {
  // Several paths can arrive here for one result, such as a button press and the last coin of a
  // flight; the first one wins. InitUi and initPassComplete open the gate again.
  if (goNext) return;
  goNext = true;
  const GameType type = LevelManager::gameType;
  const bool isNew = mSettlement && mSettlement->CompletedNewLevel;
  engine::Ref<LevelSettleMentView> self(this);
  CheckStarChanged([self, type, isNew] {
    // DelayNext is handed to a timer instead of being called here, because its routes pop this
    // view while the step still has showAdAfterClicked to run on it. The lambda holds no view, so
    // routing does not depend on the view still existing. The game type is the one read at the
    // click, while section and level are read when the timer fires.
    engine::Timers::After(0, [type, isNew] {
      DelayNext(type, LevelManager::currentSection, LevelManager::currentLevel, isNew);
    });
    if (self) self->showAdAfterClicked();
  });
}

// Like the other routes this is static, since a timer or a network dialog may call it without a
// view at hand. The result is popped first, and the game frame is pushed from the callback of
// playNextLevel.
void LevelSettleMentView::PlayNextLevel() {
  Orvo::ContextManager::Instance()->Pop(UIType::LevelSettleMentView, true);
  LevelManager::playNextLevel([] {
    // Read inside the callback so that section and level are those of the level just started. A
    // missing section gives an empty title, and the level is shown counting from 1: currentLevel 4
    // reads as 5.
    const SaveSectionInfo* section = LevelManager::getCurrentSection();
    Orvo::ContextManager::Instance()->Push(
        std::make_shared<GameContext>(section ? section->Name : std::string(), LevelManager::currentLevel + 1));
  });
}

// The id goes to the section list as the section to point out; -1 names none. The list is pushed
// from the callback of the home load, after the result has been popped.
void LevelSettleMentView::ReturnToSections(int newAchSectionId) {
  Orvo::ContextManager::Instance()->Pop(UIType::LevelSettleMentView, true);
  OrvoSceneManager::DelayLoadToHome(0.45f, false, [newAchSectionId] {
    Orvo::ContextManager::Instance()->Push(std::make_shared<SectionSelectContext>(newAchSectionId, false));
  });
}

void LevelSettleMentView::ReturnHome() {
  Orvo::ContextManager::Instance()->Pop(UIType::LevelSettleMentView, true);
  OrvoSceneManager::DelayLoadToHome(0.45f, true, nullptr);
}

void LevelSettleMentView::DelayNext(GameType gameType, int section, int level, bool isNew) {
  if (gameType != GameType::FILL) {
    // A module goes on through the level flow: the next level, the first of its next
    // section, or home after its last section (the fill world list is not its own).
    if (Orvo::GameConfig::IsLastLevelInSection(gameType, section, level) && Orvo::GameConfig::IsLastSection(gameType, section)) {
      ReturnHome();
      return;
    }
    // Offline, the result stays on the stack under the network dialog until one of the two
    // callbacks pops it: the first plays the next level, the second goes home.
    if (GameUtil::IsNetworkReachability()) {
      PlayNextLevel();
      return;
    }
    Orvo::ContextManager::Instance()->Push(std::make_shared<NetworkErrorContext>([] { PlayNextLevel(); }, [] { ReturnHome(); }));
    return;
  }
  // Three cases for a fill section's last level: finished for the first time, it returns to the
  // list with the section named; replayed in the last section, it returns to the list with none;
  // replayed in an earlier section, it falls through and plays on like any other level.
  if (Orvo::GameConfig::IsLastLevelInSection(gameType, section, level)) {
    if (isNew) {
      ReturnToSections(section);
      return;
    }
    if (Orvo::GameConfig::IsLastSection(gameType, section)) {
      ReturnToSections(-1);
      return;
    }
  }
  if (GameUtil::IsNetworkReachability()) {
    PlayNextLevel();
    return;
  }
  // The same dialog as for a module, but the second callback leads to the section list instead of
  // home.
  Orvo::ContextManager::Instance()->Push(
      std::make_shared<NetworkErrorContext>([] { PlayNextLevel(); }, [section] { ReturnToSections(section); }));
}

void LevelSettleMentView::OnCompleteClick() {
  // This path does not pass through goNext, so disabling the button is what stops a second Finish.
  SetInteractable(btnAd, false);
  SetInteractable(btnComplete, false);
  if (LevelManager::gameType != GameType::FILL) {
    // A module's last section finished: home, with no fill world badge.
    CheckStarChanged([] { ReturnHome(); });
    return;
  }
  // Copied to locals because the steps below run after the view has been popped, when its fields
  // can no longer be relied on.
  const bool badge = isShowBadge;
  // A section finished for the first time is celebrated by the list; its fireworks wait
  // for the badge over it to close.
  const int celebrated = badge ? LevelManager::currentSection : -1;
  CheckStarChanged([badge, celebrated] {
    Orvo::ContextManager::Instance()->Pop(UIType::LevelSettleMentView, true);
    OrvoSceneManager::DelayLoadToHome(0.45f, false, [badge, celebrated] {
      auto* stack = Orvo::ContextManager::Instance();
      // The list goes on first so that the badge lies over it and closing the badge uncovers the
      // list.
      stack->Push(std::make_shared<SectionSelectContext>(celebrated, false));
      if (badge) {
        const GameConfigWorld* world = vantor::VantorConfig::GetCurrentWorldConfig();
        stack->Push(std::make_shared<CompleteBadgeContext>(world ? vantor::VantorConfig::GetName(*world) : std::string()));
      }
    });
  });
}

// ---- Interstitial rule ----

bool LevelSettleMentView::needShowAd() {
  const RemoteConfig& ads = *RemoteConfig::Instance();
  if (ads.is_interstitial_open != 1) return false;
  if (LevelManager::isGuideLevel()) return false;
  // The level just played counts towards the minimum: with interstitial_level_show at 5, 3
  // completed levels give 4 < 5 and no ad, while 4 give 5 and pass on to the interval checks.
  if (GameData::GelAllCompletedLevels() + 1 < ads.interstitial_level_show) return false;
  // Either limit is enough: reaching the level interval makes the ad due at once, and the time
  // check below is for players who have not reached it.
  if (LevelManager::currentlevelCompleteCount >= ads.interstitial_level_interval) return true;
  // Fewer levels than the interval since the last interstitial: due once enough time passed.
  return static_cast<double>(Util::GetCurrentTime() - AdsManager::lastInterstitialShowTime) >=
         ads.interstitial_time_interval;
}

void LevelSettleMentView::showInterAd() {
  // The rule is evaluated for the record; interstitials after a result come only from the
  // publisher plug-in's "pos3" request after the entry animation.
  const bool due = needShowAd();
  LogUtil::Log(std::string("LevelSettleMentView.showInterAd: due=") + (due ? "1" : "0"));
}

// showAdAfterClick chooses between two moments for the rule: here, after the player moves on, or
// in showAdDelay, when the buttons appear. Each tests the flag the opposite way, so one result
// does not use both. A level-up skips this one.
void LevelSettleMentView::showAdAfterClicked() {
  if (showAdAfterClick && !levelUp) {
    engine::Ref<LevelSettleMentView> self(this);
    engine::Timers::After(AD_DELAY_DEFAULT, [self] {
      if (self) self->showInterAd();
    });
  }
}

void LevelSettleMentView::showAdDelay() {
  if (!showAdAfterClick) engine::Invoke(this, AD_DELAY, [this] { showInterAd(); });
}

// ---- Experience bar and level-up panel ----

void LevelSettleMentView::ShowBottomButtons(bool visible, float scale) {
  for (auto* b : {closeBtn.get(), shareBtn.get(), nextBtn.get()}) {
    if (!b) continue;
    // After a module's last level Finish is the one way on: no Next beside it.
    b->gameObject()->SetActive(visible && !(b == nextBtn.get() && moduleLastSection_));
    b->transform().SetLocalScale({scale, scale, 1});
  }
}

void LevelSettleMentView::DoButtonsAnim() {
  showAdDelay();
  ShowBottomButtons(true, 0);
  auto seq = engine::Sequence::Create();
  bool first = true;
  for (auto* b : {closeBtn.get(), shareBtn.get(), nextBtn.get()}) {
    if (!b) continue;
    auto tween = engine::Tween::Scale(b->gameObject(), engine::Vec3{1, 1, 1}, btnDuration)->SetEase(engine::Ease::OutBack);
    // The first button present opens the sequence and the rest join it, so they all grow together
    // even if closeBtn is missing. OutBack carries the scale a little past 1 before it settles.
    if (first)
      seq->Append(tween);
    else
      seq->Join(tween);
    first = false;
  }
  seq->SetTarget(gameObject());
}

void LevelSettleMentView::SetPanelButtonsInteractable(bool on) {
  SetInteractable(btnNoThanksComp, on);
  SetInteractable(btnOkComp, on);
  SetInteractable(btnWatchVideoComp, on);
}

// Called for each level gained while the bar runs. Scale and rotation are set back first, so a
// pulse begins from rest even if the one before it was cut short.
void LevelSettleMentView::PlayLevelPulse() {
  if (levelBg) {
    engine::GameObject* bg = levelBg->gameObject();
    bg->transform().SetLocalScale({1, 1, 1});
    bg->transform().SetLocalRotationZ(0);
    // The appended parts add up to 1 s: grow until 0.16, hold until 0.28, shrink until 0.48, then
    // rest for 0.52. The tilt is inserted beside them, reaching -8 at 0.16 and returning to 0 by
    // 0.36, before the shrink ends.
    auto seq = engine::Sequence::Create();
    seq->Append(engine::Tween::Scale(bg, 1.6f, 0.16f))
        ->AppendInterval(0.12f)
        ->Append(engine::Tween::Scale(bg, 1.0f, 0.2f))
        ->AppendInterval(0.52f)
        ->Insert(0, engine::Tween::RotateZ(bg, -8, 0.16f))
        ->Insert(0.16f, engine::Tween::RotateZ(bg, 0, 0.2f))
        ->SetTarget(bg);
  }
  if (txtPlayerLevel) {
    engine::GameObject* label = txtPlayerLevel->gameObject();
    label->transform().SetLocalScale({0, 0, 1});
    // The label grows from nothing to 1.4 by 0.24 s, holds until 0.4, dips to 0.8 by 0.52 and
    // settles at 1 by 0.64.
    auto seq = engine::Sequence::Create();
    seq->Insert(0, engine::Tween::Scale(label, 1.4f, 0.24f))
        ->Insert(0.4f, engine::Tween::Scale(label, 0.8f, 0.12f))
        ->Insert(0.52f, engine::Tween::Scale(label, 1.0f, 0.12f))
        ->SetTarget(label);
  }
}

void LevelSettleMentView::OpenLevelUpPanel() {
  if (goldText) goldText->text = std::to_string(coinCount);
  // Below the threshold level the player gets a plain OK; from it on, the choice between video and
  // no thanks. If the setting were 5, reaching level 4 shows OK and level 5 shows the video.
  if (levelResult < ShellSettings::LevelUpVideo()) {
    Show(btnOk, true);
    Show(btnWatchVideo, false);
    Show(btnNoThanks, false);
  } else {
    Show(btnOk, false);
    Show(btnWatchVideo, true);
    Show(btnNoThanks, true);
    if (rewardBtnTxt) {
      const std::string text =
          MultiUtils::GetString("str_Reward") + " X " + FormatArg(ShellSettings::LevelUpReward()).Text();
      if (auto* label = rewardBtnTxt->gameObject()->GetComponent<MultiText>())
        label->SetFixedText("str_Reward", text);
      else
        rewardBtnTxt->text = text;
    }
  }
  if (rewardPanelAnimator) {
    rewardPanelAnimator->gameObject()->SetActive(true);
    if (rewardPanelAnimator->HasState("levelupReward", 0)) rewardPanelAnimator->Play("levelupReward", 0, 0);
    // The glow state is played on layers 1 to 3, as far as the animator has them; layer 0 carries
    // the panel's own animation.
    for (int layer = 1; layer <= 3 && layer < rewardPanelAnimator->layerCount(); ++layer)
      if (rewardPanelAnimator->HasState("xuanguangdelay", layer)) rewardPanelAnimator->Play("xuanguangdelay", layer, 0);
    if (auto* panel = rewardPanelAnimator->gameObject()->GetComponent<LevelSettlementRewardPanel>()) panel->onBoxFly();
  }
  // Stored in the context for OnNoThanksClicked and OnVideoCloseed, which take the amount from
  // there.
  if (mSettlement) mSettlement->addedCoin = coinCount;
}

// Runs in two steps around a short wait. The first sets the opening look from the front record but
// leaves it in the queue; the second takes the record out and animates it. The queue is shared
// with the code that fills it, so the second step checks again whether it is empty.
engine::Routine LevelSettleMentView::InitUi() {
  // First step.
  Show(goldPanel, false);
  if (light) light->transform().SetLocalPosition({-185, 0, 0});
  SetPanelButtonsInteractable(true);
  goNext = false;
  canLevelUp = false;
  auto& queue = PlayerExpQueue::Queue();
  const bool hasRecord = !queue.empty();
  if (!hasRecord) {
    ShowBottomButtons(true, 1);
    showAdDelay();
  } else {
    const PlayerExpValueChangee record = queue.front();
    if (txtPlayerLevel) txtPlayerLevel->text = std::to_string(record.CurrentLevel);
    if (textGold) textGold->text = std::to_string(record.OldCoin);
    // The gold counter appears when this record reaches the next level and that level pays. From
    // level 3 this asks that 4 is below the maximum, that AfterValue is at least LevelExp(4), and
    // that LevelUpCoin(4) is above 0.
    const int next = record.CurrentLevel + 1;
    if (next < GameData::GetPlayerData()->GetMaxLevel() &&
        record.AfterValue >= static_cast<float>(ShellSettings::LevelExp(next)) && ShellSettings::LevelUpCoin(next) > 0) {
      canLevelUp = true;
      if (goldPanel) {
        goldPanel->gameObject()->SetActive(true);
        goldPanel->color.a = 0;  // its colour (day or night) stays; it fades in
        engine::Ref<engine::ui::Image> img(goldPanel);
        engine::Tween::Fade([img] { return img ? img->color.a : 0.f; },
                            [img](float a) {
                              if (img) img->color.a = a;
                            },
                            1.f, 1.f)
            ->SetTarget(goldPanel.get());
      }
      if (textGold) {
        textGold->color = engine::Color{1, 1, 1, 0};
        engine::Ref<engine::ui::Text> txt(textGold);
        engine::Tween::Fade([txt] { return txt ? txt->color.a : 0.f; },
                            [txt](float a) {
                              if (txt) txt->color.a = a;
                            },
                            1.f, 1.f)
            ->SetTarget(textGold.get());
      }
    }
    // Hidden while the bar runs; when no level is gained, the end of the slider animation brings
    // the buttons in through DoButtonsAnim.
    ShowBottomButtons(false, 1);
  }
  const bool isNew = mSettlement && mSettlement->CompletedNewLevel;
  // The section banner replaces the ad area when a new completion falls on the section's last
  // level and, for a module, no level of the section is left open.
  if (isNew && !moduleSectionOpen_ &&
      Orvo::GameConfig::IsLastLevelInSection(LevelManager::gameType, LevelManager::currentSection,
                                             LevelManager::currentLevel)) {
    isNewSectionComp = true;
    Show(contAd, false);
    Show(nativeAds, false);
    Show(contSectionCom, true);
    if (animatorSectionCom && animatorSectionCom->HasState("star", -1)) animatorSectionCom->Play("star", -1, 0);
  } else {
    isNewSectionComp = false;
    Show(contAd, true);
    Show(nativeAds, false);
    Show(contSectionCom, false);
  }

  co_await engine::WaitSeconds{0.15};

  // Second step.
  PlayerData* player = GameData::GetPlayerData();
  if (queue.empty()) {
    if (txtPlayerLevel) txtPlayerLevel->text = std::to_string(player->Level());
    if (sliderExp) {
      // At least 1, so the bar keeps a usable range when the settings give 0 for the next level.
      sliderExp->maxValue = static_cast<float>(std::max(1, ShellSettings::LevelExp(player->Level() + 1)));
      sliderExp->SetValue(static_cast<float>(player->Exp()));
    }
    co_return;
  }
  // A copy, because pop_front destroys the element that a reference would point to. Taking it out
  // also keeps the next result from playing the same change again.
  const PlayerExpValueChangee record = queue.front();
  queue.pop_front();
  coinCount = 0;
  levelResult = 0;
  engine::Ref<LevelSettleMentView> self(this);
  // The first callback runs for each level reached and the second at the end. Gains of 50 coins at
  // level 4 and 60 at level 5 leave coinCount at 110 and levelResult at 5, the values
  // OpenLevelUpPanel works with.
  UIExtension::DoSliderLevelAndExp(
      this, sliderExp.get(), txtPlayerLevel.get(), record.BeforeValue, record.AfterValue, record.CurrentLevel,
      [self](int level, int coins) {
        if (!self) return;
        if (self->txtPlayerLevel) self->txtPlayerLevel->text = std::to_string(level);
        self->coinCount += coins;
        self->PlayLevelPulse();
        self->levelResult = level;
      },
      [self](bool up) {
        if (!self) return;
        self->levelUp = up;
        if (!up) {
          self->DoButtonsAnim();
          return;
        }
        if (self->coinCount > 0) self->OpenLevelUpPanel();
        RewardHooks::Call(RewardHooks::QueryWorldRank);
      });
}

void LevelSettleMentView::OnNoThanksClicked() {
  // Blocks a second press while the coins fly, which would start another flight; InitUi enables
  // the buttons again.
  SetPanelButtonsInteractable(false);
  const int added = mSettlement ? mSettlement->addedCoin : coinCount;
  engine::Ref<LevelSettleMentView> self(this);
  FlyPanelController* flight = FlyPanelController::showFlyAnimInTargetPanel(
      contObj.get(), added,
      [self, added](CoinType type, float animTime) {
        if (!self) return;
        if (type == CoinType::First) {
          // No coins are added here: the roll treats the level-up coins as already in the balance.
          // With 500 coins, 110 of them new, the counter runs from 390 to 500.
          const int coins = GameData::GetPlayerData()->Coin();
          if (self->textGold) UIExtension::DoIntValueTween(self->textGold.get(), coins - added, coins, animTime);
          if (self->goldInfoUI) self->goldInfoUI->showCoinReachAnim(animTime);
        }
        // A group of one coin reports only First: it is also the last arrival.
        if (type == CoinType::Last || (type == CoinType::First && animTime <= 0)) self->goToNext();
      },
      PositionOf(goldJumpTransfrom), PositionOf(glodSecondPoint), PositionOf(glodEndPoint));
  // The panel covers the coin counter: it goes so the coins are seen reaching the counter.
  if (rewardPanelAnimator) rewardPanelAnimator->gameObject()->SetActive(false);
  // Without a flight no arrival will be reported, so the player is sent on from here instead of
  // being left on the result.
  if (!flight) goToNext();
}

void LevelSettleMentView::OnLevelUpVideoClicked() {
  engine::Ref<LevelSettleMentView> self(this);
  const std::string from = videoFrom;
  const bool shown = AdTool::inst().ShowVideo(
      from,
      [self, from] {
        if (self) self->OnVideoCompleted(from);
      },
      [self, from] {
        if (self) self->OnVideoCloseed(from);
      });
  // When no video starts, the panel's buttons stay enabled, so the player can try again or
  // decline.
  if (!shown) Toast::showToast(MultiUtils::GetString("str_Videoisloadi"));
}

void LevelSettleMentView::OnVideoCompleted(const std::string& from) {
  LogUtil::Log("levelSettleMentView: OnVideoCompleted " + from);
  // Records the watch without paying; the coins are paid when the video closes, so this call has
  // to come before OnVideoCloseed.
  if (from == videoFrom && mSettlement) mSettlement->videoWatched = true;
}

void LevelSettleMentView::OnVideoCloseed(const std::string& from) {
  LogUtil::Log("levelSettleMentView: OnVideoCloseed " + from);
  if (from != videoFrom) return;
  // Closed before the end: no bonus is added, and the player goes on with the level-up coins
  // unchanged.
  if (!mSettlement || !mSettlement->videoWatched) {
    goToNext();
    return;
  }
  SetPanelButtonsInteractable(false);
  const int added = mSettlement->addedCoin;
  // reward is the whole amount after the factor, rounded down, and includes the coins already
  // held. With 110 coins and a factor of 1.5 it is 165, so AddCoin below grants the missing 55.
  const int reward = static_cast<int>(std::floor(ShellSettings::LevelUpReward() * static_cast<float>(added)));
  PlayerData* player = GameData::GetPlayerData();
  // Read before AddCoin changes the balance: it is the balance without the level-up coins. With
  // 500 now and 110 added it is 390, and the final roll runs from 390 to 390 + 165 = 555.
  const int oldCoin = player->Coin() - added;
  {
    // The video mission and the doubled level-up coins are one commit, made now; the
    // count-up and the flight below only show them.
    GameData::SaveBatch batch;
    RewardHooks::Call(RewardHooks::LevelUpVideoWatched);
    player->AddCoin(reward - added, enCoinChangeType::levelup_double, false, 0);
  }
  engine::Ref<LevelSettleMentView> self(this);
  // Runs after the number has counted up. It uses the values captured above rather than the live
  // balance, which already holds the bonus.
  auto finish = [self, oldCoin, reward] {
    if (!self) return;
    FlyPanelController* flight = FlyPanelController::showFlyAnimInTargetPanel(
        self->contObj.get(), reward,
        [self, oldCoin, reward](CoinType type, float animTime) {
          if (!self) return;
          if (type == CoinType::First) {
            if (self->textGold) UIExtension::DoIntValueTween(self->textGold.get(), oldCoin, oldCoin + reward, animTime);
            if (self->goldInfoUI) self->goldInfoUI->showCoinReachAnim(animTime);
          }
          if (type == CoinType::Last || (type == CoinType::First && animTime <= 0)) self->goToNext();
        },
        PositionOf(self->glodSecondPoint), PositionOf(self->glodSecondPoint), PositionOf(self->glodEndPoint));
    if (self->rewardPanelAnimator) self->rewardPanelAnimator->gameObject()->SetActive(false);
    if (!flight) self->goToNext();
  };
  if (goldText) {
    engine::Ref<engine::ui::Text> label(goldText);
    // The tween's getter and setter share this float, so the count keeps its fraction between
    // steps while the label shows the whole part: 137.9 reads as 137.
    auto value = std::make_shared<float>(static_cast<float>(added));
    engine::Tween::To([value] { return *value; },
                      [value, label](float v) {
                        *value = v;
                        if (label) label->text = std::to_string(static_cast<int>(v));
                      },
                      static_cast<float>(reward), 0.5f)
        ->SetEase(engine::Ease::Linear)
        ->OnComplete(finish);
  } else {
    // With no label to count on, the flight starts at once.
    finish();
  }
}
