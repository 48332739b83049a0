/*
 * Builds and runs the home screen: a scrolling list of game cards under a header with counters, a
 * timed-reward button and a last-played card. HomeContext takes the catalogue when it is made;
 * OnEnter copies that list, initUI turns it into inactive cards, and the view's PlayAnimation
 * switches them on, which makes each GameItem play its entrance. OnAwake and OnDestroy frame what
 * lasts for the life of the view, OnEnter and OnExit what lasts for one visit, so listeners must
 * be added and removed in matching pairs. Taps that leave the screen go through LeaveThen, which
 * raises leaving_ so that a second tap on a card is ignored. A one-second timer drives the
 * countdown and the gift animation through timerRewardCall.
 */
#include "shell/home/HomeView.h"

#include <algorithm>
#include <exception>

#include "data/config/GameConfig.h"
#include "data/config/GlobalGameConfig.h"
#include "data/config/ServerConfig.h"
#include "data/config/ServerData.h"
#include "data/flow/LevelManager.h"
#include "data/save/GameData.h"
#include "engine/scene/Resources.h"
#include "shell/ShellSprites.h"
#include "engine/core/Time.h"
#include "engine/time/Timers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"
#include "framework/core/DateTime.h"
#include "framework/util/GameUtil.h"
#include "framework/text/MultiText.h"
#include "framework/ui/ContextManager.h"
#include "framework/ui/UIManager.h"
#include "framework/util/CoreExtension.h"
#include "services/ads/AdTool.h"
#include "services/promotion/PromotionUtil.h"
#include "services/support/EmailUtil.h"
#include "services/support/ZEBPlugin.h"
#include "shell/RewardHooks.h"
#include "shell/ViewOpener.h"
#include "shell/dialogs/CommonContexts.h"
#include "shell/dialogs/DialogLogic.h"
#include "shell/ext/UIExtension.h"
#include "shell/game/FlyPanelController.h"
#include "shell/game/PlayerCounters.h"
#include "shell/home/HomeSprites.h"
#include "shell/select/LastPlayOnHome.h"
#include "shell/select/SectionSelectContext.h"
#include "shell/settings/SettingView.h"
#include "shell/widgets/StatuImage.h"

using engine::GameObject;
using Orvo::ContextPtr;
using Orvo::UIType;

namespace {
// Together with the owner, a tag identifies a listener on the event bus. Each of the view's bus
// handlers needs its own number, and the same number must be used to add and to remove it.
constexpr int kCoinTag = 1;
constexpr int kExpTag = 2;
constexpr int kUnlockNewGameTag = 3;
constexpr int kRefreshUnlockTag = 4;
constexpr int kStarTag = 5;
constexpr int kLevelTag = 6;

// Handlers are matched by owner and tag, not by the function inside, which is why the removals
// below can pass an empty lambda in place of the original one.
OUIEventManager::OnUIEventHandler Keyed(const void* owner, int tag, std::function<void(OUIEvent&)> fn) {
  return OUIEventManager::OnUIEventHandler::Keyed(owner, tag, std::move(fn));
}

// Null when the root, the path or the component is missing, so callers test the result and a
// template may leave out optional children.
template <class T>
T* ComponentAt(GameObject* root, std::string_view path) {
  GameObject* g = root ? root->Find(path) : nullptr;
  return g ? g->GetComponent<T>() : nullptr;
}

// A missing root or child is skipped silently; a misspelt path therefore shows up only as a child
// that never changes.
void SetChildActive(GameObject* root, std::string_view path, bool on) {
  if (GameObject* g = root ? root->Find(path) : nullptr) g->SetActive(on);
}

// A sprite name that resolves: a code-made or built-in sprite, or a picture file that exists.
bool SpriteAvailable(const std::string& name) { return ShellSpriteAvailable(name); }

std::string Fraction(int a, int b) { return std::to_string(a) + "/" + std::to_string(b); }

// The server settings' timed-reward section, null when the settings or the section are missing.
const timedReward* TimedRewardSettings() {
  // HasInstance is asked first, so the settings count as absent until something else has created
  // the config.
  if (!ServerConfig::HasInstance()) return nullptr;
  const auto& data = ServerConfig::Instance()->GetServerData();
  return data ? data->timedReward.get() : nullptr;
}

// Buttons the template does not supply are passed over, and their handlers are then simply never
// reached by a tap.
void Bind(const engine::Ref<engine::ui::Button>& button, std::function<void()> fn) {
  if (button) button->onClick.AddListener(std::move(fn));
}

// Turns a conversion that throws into UNKNOW, so one catalogue entry with an unrecognised type
// cannot break the building of the list or a search through it.
GameType TypeOf(const Orvo::ResponseGameInfo& info) {
  try {
    return info.EGameType();
  } catch (const std::exception&) {
    return GameType::UNKNOW;
  }
}
}  // namespace

// ---- HomeContext ----

HomeContext::HomeContext() : Orvo::BaseContext(UIType::HomeView) { InitGameInfo(); }

// Leaves the list empty when the catalogue is not initialised yet. The view copies the list in
// OnEnter, so calling this later changes nothing on screen until the next entry with this context.
void HomeContext::InitGameInfo() {
  gameInfos.clear();
  if (Orvo::GameConfig::IsInitialized()) gameInfos = Orvo::GameConfig::GetGames();
}

// ---- GameItem ----

void GameItem::PlayEnter() { Start(false); }

// Nothing calls this on deactivation: the card must still be active when it is asked to leave, and
// the caller decides when that is.
void GameItem::PlayExit() { Start(true); }

// Stopping the earlier routine first keeps an entrance that is still waiting for its delay from
// playing after an exit was requested, and the other way round.
void GameItem::Start(bool exit) {
  engine::StopRoutine(routine_);
  routine_ = engine::StartRoutine(this, PlayAnimation(exit));
}

// Grows linearly with the place in the list: place 0 starts at once, place 3 after 0.3 s.
float GameItem::Delay(int siblingIndex) { return static_cast<float>(siblingIndex) * kStaggerSeconds; }

namespace {
// A card's place among the live children of its list (cards of a left entry that are still to
// be destroyed at the end of the frame do not count), and the number of those children.
std::pair<int, int> PlaceInList(const GameObject* card) {
  // A card without a parent is treated as the only one in its list, which gives it no delay.
  const GameObject* list = card->parent();
  if (!list) return {0, 1};
  int place = 0, count = 0;
  for (size_t i = 0; i < list->childCount(); ++i) {
    const GameObject* child = list->GetChild(i);
    // Rebuilding the list destroys the old cards and creates new ones in the same frame. Counting
    // the old ones would push the new cards' places up and delay them. With two dying cards ahead
    // of it, the first new card still gets place 0. Inactive children do count, so cards not yet
    // switched on are included.
    if (!child || child->IsDestroyed() || child->IsDestroyPending()) continue;
    if (child == card) place = count;
    ++count;
  }
  return {place, count};
}
}  // namespace

// Runs as a coroutine in three stages: the first card handles the layout group, every card waits
// for its own turn and plays its state, and the last card switches the group back on.
engine::Routine GameItem::PlayAnimation(bool exit) {
  GameObject* card = gameObject();
  // Place and count are read once, before any wait, so the delay and the choice of first and last
  // card stay fixed even if the list changes while this routine is suspended.
  const auto [index, count] = PlaceInList(card);
  LogUtil::LogError("PlayAnimation 1:" + card->name() + " " + std::to_string(index));
  engine::GameObject* list = card->parent();
  // The list's layout group, when it has one, lays the cards out once as the first card
  // starts, and is switched on again after the last card has started.
  auto* layout = list ? list->GetComponent<engine::ui::VerticalLayoutGroup>() : nullptr;
  // Held as a Ref because the group may be destroyed during the waits below; it is tested again
  // after each of them before use.
  engine::Ref<engine::ui::VerticalLayoutGroup> group(layout);
  if (index == 0 && group) {
    group->SetEnabled(true);
    co_await engine::NextFrame{};
    if (group) group->SetEnabled(false);
  }
  co_await engine::WaitSeconds{Delay(index)};
  LogUtil::Log("PlayAnimation 2:" + card->name() + " " + std::to_string(engine::Time::realtimeSinceStartup()));
  const char* state = exit ? "OnExit" : "OnEnter";
  // A template that names no animator plays the card's own.
  if (!animator) animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
  if (animator) {
    // HasState guards the Play, so a card whose animator lacks the state keeps its present look.
    animator->Update(0);
    if (animator->HasState(state, -1)) animator->Play(state, -1, 0);
  }
  // In a list of one card this is the same card that switched the group off above, so both steps
  // run in one routine.
  if (index == count - 1 && group) {
    co_await engine::WaitSeconds{0.5};
    if (group) group->SetEnabled(true);
  }
}

// ---- HomeView ----

HomeView::HomeView()
    : oldGameList{GameType::BLOCKS,     GameType::ESCAPE,    GameType::FILL,    GameType::FLOW,      GameType::NUMBERLINK,
                  GameType::ONESTROKE, GameType::PLUMBER, GameType::TANGRAM, GameType::UNROLLBALL} {}

// The base class is described first, then the fields are bound by name. These strings are the keys
// for the view's fields, so renaming a member does not require renaming its key, but changing a
// key cuts the link to data that uses the old one.
void HomeView::Describe(engine::TypeBuilder<HomeView>& t) {
  Orvo::AnimateView::Describe(t);
  t.Field("group", &HomeView::group)
      .Field("gameTemplate", &HomeView::gameTemplate)
      .Field("scrollRect", &HomeView::scrollRect)
      .Field("txtTimeReward", &HomeView::txtTimeReward)
      .Field("txtTimeObject", &HomeView::txtTimeObject)
      .Field("statuImage", &HomeView::statuImage)
      .Field("goldInfoUI", &HomeView::goldInfoUI)
      .Field("giftPanel", &HomeView::giftPanel)
      .Field("verticalLayoutGroup", &HomeView::verticalLayoutGroup)
      .Field("playerInfoUI", &HomeView::playerInfoUI)
      .Field("startPoint", &HomeView::startPoint)
      .Field("endPoint", &HomeView::endPoint)
      .Field("lastPlayOnHome", &HomeView::lastPlayOnHome)
      .Field("soundToggle", &HomeView::soundToggle)
      .Field("fakeView", &HomeView::fakeView)
      .Field("btnStart", &HomeView::btnStart)
      .Field("btnDailyChallenge", &HomeView::btnDailyChallenge)
      .Field("btnMission", &HomeView::btnMission)
      .Field("btnTimeReward", &HomeView::btnTimeReward)
      .Field("btnPlayerExp", &HomeView::btnPlayerExp)
      .Field("btnGold", &HomeView::btnGold)
      .Field("btnSetting", &HomeView::btnSetting)
      .Field("btnEmail", &HomeView::btnEmail)
      .Field("btnFacebook", &HomeView::btnFacebook)
      .Field("btnHome", &HomeView::btnHome)
      .Field("btnEarnGold", &HomeView::btnEarnGold)
      .Field("btnFakeClose", &HomeView::btnFakeClose)
      .Field("btnLastPlayContinue", &HomeView::btnLastPlayContinue)
      .Field("btnLastPlayClose", &HomeView::btnLastPlayClose)
      .Field("txtPlayerLevel", &HomeView::txtPlayerLevel);
}

// Looks the view up in the UI manager's dictionary rather than keeping a static pointer. A missing
// manager, a missing entry and an empty entry all give null.
HomeView* HomeView::Current() {
  if (!Orvo::UIManager::HasInstance()) return nullptr;
  auto& dict = Orvo::UIManager::Instance()->_UIDict;
  auto it = dict.find(UIType::HomeView);
  if (it == dict.end() || !it->second) return nullptr;
  return it->second->GetComponent<HomeView>();
}

// Any type outside the fixed list of the constructor counts as new, UNKNOW included. Whether the
// flag is really displayed also depends on GameData::IsNewGameShown.
bool HomeView::IsNewGame(GameType gameType) const {
  return std::find(oldGameList.begin(), oldGameList.end(), gameType) == oldGameList.end();
}

// One-time wiring. Button listeners are added here and not in OnEnter, because they would
// otherwise pile up with each visit and a single tap would run its handler several times.
void HomeView::OnAwake() {
  // The icons are drawn by code; images resolve their names at their first draw.
  RegisterHomeSprites();
  Bind(btnStart, [this] { OnClickButton_start(); });
  Bind(btnDailyChallenge, [this] { OnClickButton_dailyChallenge(); });
  Bind(btnMission, [this] { onMissionClicked(); });
  Bind(btnTimeReward, [this] { OnBtnTimeRewardClicked(); });
  Bind(btnPlayerExp, [this] { OnBtnPlayerExpClicked(); });
  Bind(btnGold, [this] { OnBtnGoldClicked(); });
  Bind(btnSetting, [this] { OnBtnSettingClicked(); });
  Bind(btnEmail, [this] { OnBtnEmailClicked(); });
  Bind(btnFacebook, [this] { OnBtnFackbookClicked(); });
  Bind(btnHome, [this] { OnClickButton_home(); });
  Bind(btnEarnGold, [this] { OnClickButton_earnGold(); });
  Bind(btnFakeClose, [this] {
    if (fakeView) fakeView->SetActive(false);
  });
  Bind(btnLastPlayContinue, [this] { OnLastPlayContinueClick(); });
  Bind(btnLastPlayClose, [this] { OnLastPlayCloseClick(); });
  // The new value passed by the toggle is ignored; the handler reads the state back from the
  // toggle itself.
  if (soundToggle) soundToggle->onValueChanged.AddListener([this](bool) { OnClickButton_sound(); });
  if (fakeView) fakeView->SetActive(false);
  // The list opens at `v`; it follows the unlock announcement for the life of the view.
  SetScroll(v);
  // This listener is added here and removed in OnDestroy, unlike the ones of OnEnter, so an unlock
  // announced while another view covers the home screen still reaches it.
  OUIEventManager::Instance()->AddUIEventListener(
      enUIEventID::UI_Refresh_UnLockGame,
      Keyed(this, kRefreshUnlockTag, [this](OUIEvent& e) { RefresUnlockStatu(e.m_eventParams.str_gameType); }));
}

// The timer is cancelled here and not in OnExit, so it goes on ticking while the view is hidden
// and is reused on the next entry.
void HomeView::OnDestroy() {
  if (OUIEventManager::HasInstance())
    OUIEventManager::Instance()->RemoveUIEventListener(enUIEventID::UI_Refresh_UnLockGame,
                                                       Keyed(this, kRefreshUnlockTag, [](OUIEvent&) {}));
  if (mySequence) mySequence->Kill();
  timerReward.Cancel();
}

// Builds an equal handler on every call: the owner and key 0 identify it, so OnEnter and OnExit
// can each ask for one and still register and unregister the same entry.
LanguagesManager::ChangeHandler HomeView::LanguageHandler() {
  return LanguagesManager::ChangeHandler::Keyed(this, 0, [this](enLanguage, enLanguage) { restGameName(); });
}

void HomeView::OnEnter(ContextPtr context) {
  SetActive(true);
  // The view object outlives a visit, so the flag raised by the last LeaveThen must be lowered
  // here or cards would ignore taps after coming back.
  leaving_ = false;
  Orvo::AnimateView::OnEnter(context);
  if (playerInfoUI) playerInfoUI->PlayEnter();
  // A context of another type yields an empty game list, and the screen then shows just the
  // coming-soon card.
  auto home = std::dynamic_pointer_cast<HomeContext>(context);
  gameInfos = home ? home->gameInfos : std::vector<Orvo::ResponseGameInfoPtr>{};
  // Needs gameInfos filled above, since the cards, the scroll position and the last-played card
  // are all derived from it.
  initUI();
  auto* bus = OUIEventManager::Instance();
  bus->AddUIEventListener(enUIEventID::Data_PlayerCoin_Changed, Keyed(this, kCoinTag, [this](OUIEvent& e) { OnCoinChanged(e); }));
  bus->AddUIEventListener(enUIEventID::Data_PlayerExp_Changed, Keyed(this, kExpTag, [this](OUIEvent&) { RefreshCounters(); }));
  bus->AddUIEventListener(enUIEventID::Data_PlayerStar_Changed, Keyed(this, kStarTag, [this](OUIEvent&) { RefreshCounters(); }));
  bus->AddUIEventListener(enUIEventID::Data_PlayerLevel_Changed, Keyed(this, kLevelTag, [this](OUIEvent&) { RefreshCounters(); }));
  LanguagesManager::RegisterEvent(LanguageHandler());
  initTimeRewardButton();
  // The unlock dialog is popped before the announcement opens, so the new view does not end up on
  // top of the dialog it replaces. The game's name travels on in the string parameter.
  bus->AddUIEventListener(enUIEventID::Data_UnLockNewGame, Keyed(this, kUnlockNewGameTag, [](OUIEvent& e) {
                            auto* stack = Orvo::ContextManager::Instance();
                            stack->Pop(UIType::UnLockGameView, true);
                            ViewOpener::Open(UIType::UnLockNewGameView, {e.m_eventParams.str_gameType});
                          }));
  RewardHooks::Call(RewardHooks::QueryWorldRank);
  ZEBPlugin::ShowAD(nullptr, nullptr, true, "pos2");
  initTimeRewardButton();
  // Set without notification, because a normal change would run OnClickButton_sound and write the
  // mute switch that was just read.
  if (soundToggle) soundToggle->SetIsOnWithoutNotify(AudioManager::IsMuted());
  RefreshPlayerLevel();
}

// The queue gets the first chance. The promotion is tried when there is no queue, or when after
// DisplayDialog the queue reports that nothing needs showing.
void HomeView::OnEnterAnimateEnd(ContextPtr) {
  DialogLogic* queue = DialogLogic::Instance();
  if (queue) queue->DisplayDialog();
  if (!queue || !queue->IsNeedShow()) PromotionDialogLogic::Show();
}

// The cards are not rebuilt here, so scroll position and card states survive a view that was
// opened on top.
void HomeView::OnResume(ContextPtr context) {
  mContext = context;
  RefreshCounters();
  initTimeRewardButton();
  ContextPtr popped = Orvo::ContextManager::Instance()->GetPopPreContext();
  // Only a popped view whose canvas uses the Normal camera leads to another queue request; closing
  // views with other camera types does not.
  if (popped && popped->ViewType && popped->ViewType->canvansConfig->cameraType == Orvo::CameraType::Normal)
    if (DialogLogic* queue = DialogLogic::Instance()) queue->DisplayDialog();
}

// Undoes what OnEnter registered, each with the same tag. A listener left behind would go on
// running for a hidden view.
void HomeView::OnExit(ContextPtr context) {
  auto* bus = OUIEventManager::Instance();
  auto none = [](OUIEvent&) {};
  bus->RemoveUIEventListener(enUIEventID::Data_UnLockNewGame, Keyed(this, kUnlockNewGameTag, none));
  if (playerInfoUI) playerInfoUI->PlayExit();
  ClearCaches();
  bus->RemoveUIEventListener(enUIEventID::Data_PlayerCoin_Changed, Keyed(this, kCoinTag, none));
  bus->RemoveUIEventListener(enUIEventID::Data_PlayerExp_Changed, Keyed(this, kExpTag, none));
  bus->RemoveUIEventListener(enUIEventID::Data_PlayerStar_Changed, Keyed(this, kStarTag, none));
  bus->RemoveUIEventListener(enUIEventID::Data_PlayerLevel_Changed, Keyed(this, kLevelTag, none));
  LanguagesManager::UnRegisterEvent(LanguageHandler());
  Orvo::AnimateView::OnExit(context);
  SetActive(false);
}

void HomeView::OnExitAnimateEnd(ContextPtr) { SetActive(false); }

// Does nothing before the timer has been made. Pausing keeps the handle active, so
// initTimeRewardButton does not create a second timer.
void HomeView::OnApplicationPause(bool paused) {
  if (!timerReward.active()) return;
  if (paused)
    timerReward.Pause();
  else
    timerReward.Resume();
}

// Keeps v in step with the scroll rect; PlayAnimation later reads v to decide which half of the
// cards comes first. 1 is the top of the list and 0 the bottom.
void HomeView::SetScroll(float value) {
  v = value;
  if (scrollRect) scrollRect->SetVerticalNormalizedPosition(value);
}

// Rebuilds the list from scratch: earlier cards are dropped, one card per catalogue entry and a
// closing one are made inactive, the content height and scroll are set, and the entrance starts
// last, once everything is in place.
void HomeView::initUI() {
  ClearCaches();
  if (!gameTemplate || !group) return;
  gameTemplate->SetActive(false);
  const int n = static_cast<int>(gameInfos.size());
  int lastIndex = 0;
  for (int index = 0; index < n; ++index) {
    const Orvo::ResponseGameInfoPtr& item = gameInfos[static_cast<size_t>(index)];
    // A null entry gets no card but still uses up its index, so the cards after it keep their
    // positions and leave a gap.
    if (!item) continue;
    const GameType type = TypeOf(*item);
    const bool isUnLocked = GameData::GetGameUnLockData()->IsUnlock(item->GameType);
    const bool isTemp = GameData::GetTempGameUnlockData()->IsUnlock(item->GameType);

    GameObject* card = Instantiate(gameTemplate.get(), group.get());
    if (!card) continue;
    // Must stay inactive while it is filled: switching it on triggers GameItem::OnEnable, and the
    // entrance is meant to start from PlayAnimation.
    card->SetActive(false);
    // The object's name is the catalogue id and serves as the lookup key in RefresUnlockStatu and
    // restGameName. The translated title goes into the text child instead.
    card->SetName(item->GameType);
    card->transform().SetLocalScale({1, 1, 1});
    if (auto* name = ComponentAt<engine::ui::Text>(card, "contUnlock/txtGameName")) name->text = item->GetName();
    if (auto* button = card->GetComponent<engine::ui::Button>()) {
      Orvo::ResponseGameInfoPtr info = item;
      // Drops any listener that came along from the template before the card gets its own.
      button->onClick.RemoveAllListeners();
      button->onClick.AddListener([this, info] { onItemClick(info); });
    }
    const bool last = type == GameData::GetLastPlayGame();
    SetChildActive(card, "contUnlock/imgLastPlay", last);
    // Feeds the opening scroll position below: with 8 entries and the last-played one at index 2
    // the list opens at 1 - 2/8 = 0.75. When no entry matches, lastIndex stays 0 and the list
    // opens at the top.
    if (last) lastIndex = index;
    if (auto* icon = ComponentAt<engine::ui::Image>(card, "contUnlock/contIcon/imgIcon")) {
      std::optional<std::string> sprite;
      if (GlobalGameController::HasInstance()) sprite = GlobalGameController::Instance()->GetGameIcon(type);
      // A name that does not resolve is not applied, so the template's own picture stays.
      if (sprite && SpriteAvailable(*sprite)) icon->SetSpriteName(*sprite);
    }
    if (auto* badge = ComponentAt<engine::ui::Text>(card, "contUnlock/cont/txtBadge"))
      badge->text = Fraction(GameData::GetAllCompletedSectionCount(type), Orvo::GameConfig::GetSectionsCount(type));
    if (auto* levels = ComponentAt<engine::ui::Text>(card, "contUnlock/cont/txtLevelProgress"))
      levels->text = Fraction(GameData::GetAllCompletedLevelsCount(type), Orvo::GameConfig::GetLevelsCount(type));
    SetChildActive(card, "contUnlock/imgNewGame", IsNewGame(type) && !GameData::IsNewGameShown(type));
    SetUnlock(card, type, isUnLocked, isTemp);
    // Has to follow SetUnlock, which paints the same image in the game's own colour. Here the
    // colour depends on the place in the list, or is grey for a game that is neither unlocked nor
    // on trial.
    if (auto* bg = card->GetComponent<engine::ui::Image>())
      bg->color = (isUnLocked || isTemp) ? LocalGlobalSetting::GetGameItemColor(index) : engine::Color{0.5f, 0.5f, 0.5f, 1};
    if (auto* show = ComponentAt<engine::ui::Image>(card, "contUnlock/contIcon/imgShow")) {
      std::optional<std::string> sprite;
      if (GlobalGameController::HasInstance()) sprite = GlobalGameController::Instance()->GetGameKtIcon(type);
      if (sprite && SpriteAvailable(*sprite)) show->SetSpriteName(*sprite);
    }
    UIExtension::SetAnchoredPosition3D_Y(card->transform(),
                                         static_cast<float>(firstPosition - index * (height + paddingBottom)));
  }
  GameObject* soon = Instantiate(gameTemplate.get(), group.get());
  if (soon) {
    soon->SetActive(false);
    soon->SetName("Coming soon");
    soon->transform().SetLocalScale({1, 1, 1});
    SetChildActive(soon, "contUnlock", false);
    SetChildActive(soon, "contComming", true);
    if (auto* button = soon->GetComponent<engine::ui::Button>()) {
      button->onClick.RemoveAllListeners();
      button->onClick.AddListener([this] { OnClickButton_fake(); });
    }
    // Same spacing as the game cards, with n as the index: for n = 3 it is -93 - 1134 - 150 =
    // -1377, which equals -93 - 3 x 428.
    UIExtension::SetAnchoredPosition3D_Y(soon->transform(), static_cast<float>(firstPosition - height * n - paddingBottom * n));
  }
  // Room for n + 1 cards, n gaps, the top offset and 160 more. firstPosition is negative, so
  // subtracting it adds 93: for n = 3 that is 150 + 1512 + 93 + 160 = 1915.
  UIExtension::SetHeight(group->transform(), static_cast<float>(paddingBottom * n + height * (n + 1) - firstPosition + 160));
  // An empty catalogue opens the list at the top.
  SetScroll(n > 0 ? 1.f - static_cast<float>(lastIndex) / static_cast<float>(n) : 1.f);
  // The last-played card is filled once for the life of the card; later entries only
  // replay its animations.
  if (lastPlayOnHome && !lastPlayOnHome->lastPlayPanelShown) lastPlayOnHome->InitLastPlay(gameInfos);
  // Started after the scroll is set, because the routine chooses its starting half from v.
  engine::StartRoutine(this, PlayAnimation(false, nullptr));
}

// Three looks result. Unlocked: no lock overlay, imgShow visible, coloured icon. On trial: the
// overlay stays with the trial label, but the icon keeps its colour. Locked: overlay, locked label
// and grey icon. The label is set in all cases, though it sits under the overlay.
void HomeView::SetUnlock(GameObject* card, GameType gameType, bool isUnLocked, bool isTempUnlocked) {
  SetChildActive(card, "contUnlock/contLock", !isUnLocked);
  SetChildActive(card, "contUnlock/contIcon/imgShow", isUnLocked);
  if (auto* bg = card->GetComponent<engine::ui::Image>()) bg->color = LocalGlobalSetting::GetUIGameInfo(gameType).BgColor;
  if (auto* gray = ComponentAt<StatuImage>(card, "contUnlock/contIcon/imgIcon")) gray->SetGray(!isUnLocked && !isTempUnlocked);
  if (auto* label = ComponentAt<MultiText>(card, "contUnlock/contLock/imgLabelLock/Text"))
    label->SetKey(isTempUnlocked ? "str_Trial" : "str_LOCKED");
}

// Starts the cards in list order, either by switching them on or by calling PlayExit, then runs
// the callback. The callback comes after the last card was started, not after its animation has
// ended.
engine::Routine HomeView::PlayAnimation(bool isExit, std::function<void()> callback) {
  // A copy of the references, since the cache can be cleared by OnExit or initUI while this
  // routine waits. Cards destroyed meanwhile read as null and are skipped.
  std::vector<engine::Ref<GameObject>> cards = mCaches;
  size_t start = 0;
  // When the list is scrolled to its lower half, the first half of the cards is handled at once
  // without waiting, so the visible ones need not queue behind them. With 9 cards, cards 0 to 3 go
  // immediately and the staggering begins at card 4.
  if (v < 0.5f) {
    start = cards.size() / 2;
    for (size_t i = 0; i < start; ++i) {
      if (!cards[i]) continue;
      if (isExit) {
        if (auto* item = cards[i]->GetComponent<GameItem>()) item->PlayExit();
      } else {
        cards[i]->SetActive(true);
      }
    }
  }
  if (isExit && lastPlayOnHome) lastPlayOnHome->PlayExitAnim();
  int k = 0;
  for (size_t i = start; i < cards.size(); ++i) {
    // The pauses add up, as k grows with each card. From start 0, card 1 follows after 0.01 s,
    // card 2 another 0.02 s later and card 3 another 0.03 s later, 0.06 s in total. GameItem adds
    // its own delay on top.
    if (i >= 1) co_await engine::WaitSeconds{k * 0.01};
    ++k;
    if (!cards[i]) continue;
    if (isExit) {
      if (auto* item = cards[i]->GetComponent<GameItem>()) item->PlayExit();
    } else {
      cards[i]->SetActive(true);
    }
  }
  if (!isExit && lastPlayOnHome) lastPlayOnHome->PlayEnterAnim();
  if (callback) callback();
}

// Blocks further taps first, then runs two things side by side: the view's own exit state after
// 0.1 s and the cards' exit, whose end calls `then`. Whoever keeps the view open afterwards must
// lower leaving_ and give touches back.
void HomeView::LeaveThen(std::function<void()> then) {
  leaving_ = true;
  TakeTouches(false);
  engine::Ref<HomeView> self(this);
  engine::Invoke(this, 0.1, [self] {
    if (self) self->PlayAnimation("OnExit");
  });
  engine::StartRoutine(this, PlayAnimation(true, std::move(then)));
}

// ---- buttons ----

void HomeView::OnClickButton_start() {
  // Acts like a tap on the first FILL card of the catalogue, with the same lock and guide checks.
  // Without such a game nothing happens.
  for (const auto& info : gameInfos)
    if (info && TypeOf(*info) == GameType::FILL) {
      onItemClick(info);
      return;
    }
}

void HomeView::OnClickButton_dailyChallenge() { ViewOpener::Open(UIType::DailyView); }

void HomeView::onMissionClicked() { RewardHooks::Call(RewardHooks::OpenMissions); }

void HomeView::OnBtnTimeRewardClicked() {
  if (hasTimeReward()) {
    ViewOpener::Open(UIType::SlotView);
    // Brings label, icon state and shaking up to date at once instead of at the next tick.
    timerRewardCall();
  } else {
    LogUtil::Log("cool time");
  }
}

void HomeView::OnBtnPlayerExpClicked() { Orvo::ContextManager::Instance()->Push(std::make_shared<PlayerLevelContext>()); }

void HomeView::OnBtnGoldClicked() {
  ViewOpener::Open(UIType::ShopView, {"homepage"});
}

void HomeView::OnBtnSettingClicked() { Orvo::ContextManager::Instance()->Push(std::make_shared<SettingContext>()); }

void HomeView::OnBtnEmailClicked() { EmailUtil::ContactUs(EmailUtil::getDefalutContent()); }

void HomeView::OnBtnFackbookClicked() { OrvoLog::LogError("暂未开放"); }

void HomeView::OnClickButton_sound() {
  if (soundToggle) AudioManager::IsMuted(soundToggle->isOn());
}

void HomeView::OnClickButton_home() { ZEBPlugin::Get()->showZEB(nullptr); }

void HomeView::OnClickButton_fake() {
  if (fakeView) {
    fakeView->SetActive(true);
    // Moved to the end of its siblings so that it is drawn above them.
    fakeView->SetAsLastSibling();
  }
}

void HomeView::OnClickButton_earnGold() { RewardHooks::Call(RewardHooks::ShowVideoPanel); }

void HomeView::OnLastPlayContinueClick() {
  // A second tap during the exit would otherwise start another exit and launch the level twice.
  if (leaving_) return;
  // Game, section and level are read now and captured by value, so the level launched is the one
  // stored at the moment of the tap.
  const GameType game = GameData::GetLastPlayGame();
  const int section = GameData::GetLastPlaySection(game);
  const int level = GameData::GetLastPlayLevel(game);
  engine::Ref<HomeView> self(this);
  LeaveThen([self, game, section, level] {
    if (GameUtil::IsNetworkReachability()) {
      LevelManager::playGame(game, section, level);
      return;
    }
    // The dialog receives two callbacks: the first plays the level anyway, the second restores the
    // home screen.
    Orvo::ContextManager::Instance()->Push(std::make_shared<NetworkErrorContext>(
        [game, section, level] { LevelManager::playGame(game, section, level); },
        [self] {
          if (!self) return;
          // Reverses LeaveThen step by step: taps are accepted again, then the view and the cards
          // play their entrance.
          self->leaving_ = false;
          self->TakeTouches(true);
          self->PlayAnimation("OnEnter");
          engine::StartRoutine(self.get(), self->PlayAnimation(false, nullptr));
        }));
  });
}

void HomeView::OnLastPlayCloseClick() {
  if (lastPlayOnHome) lastPlayOnHome->PlayExitAnim();
}

// ---- cards ----

void HomeView::onItemClick(const Orvo::ResponseGameInfoPtr& gameInfo) {
  // While the cards are leaving, the tap is dropped before it can alter the selected game.
  if (!gameInfo || leaving_) return;
  const GameType type = TypeOf(*gameInfo);
  if (type != GameType::UNKNOW) {
    // The selection is stored before the lock check, so it is already in place when the unlock
    // dialog opens.
    LevelManager::gameType = type;
    LevelManager::gameName = gameInfo->GameType;
  } else {
    LogUtil::LogError("游戏类型错误");
  }
  if (!GameData::GetGameUnLockData()->IsUnlock(gameInfo->GameType)) {
    ViewOpener::Open(UIType::UnLockGameView);
    return;
  }
  GameData::SetLastPlayGame(LevelManager::gameType);
  // This path skips LeaveThen, so the cards do not play their exit before the guide level starts.
  if (GameData::IsForceNewbieGuide(LevelManager::gameType)) {
    LevelManager::playNewbieLevel(LevelManager::gameType);
    return;
  }
  LeaveThen([] {
    auto* stack = Orvo::ContextManager::Instance();
    // The whole stack is emptied before the push, leaving the section list as its only entry.
    stack->PopAll();
    stack->Push(std::make_shared<SectionSelectContext>(-1, false));
  });
}

// Selects the first catalogue entry of that type, scrolls to it and opens the view that suits its
// lock state. A type not in the catalogue changes nothing.
void HomeView::LocalteTheUnlockGameType(GameType gameType) {
  const int n = static_cast<int>(gameInfos.size());
  for (int index = 0; index < n; ++index) {
    const auto& info = gameInfos[static_cast<size_t>(index)];
    if (!info || TypeOf(*info) != gameType) continue;
    LevelManager::gameType = gameType;
    LevelManager::gameName = info->GameType;
    // The last entry goes to the very bottom. With n = 4, index 1 gives 0.75, while index 3 gives
    // 0 instead of 0.25.
    SetScroll(index == n - 1 ? 0.f : 1.f - static_cast<float>(index) / static_cast<float>(n));
    if (GameData::GetGameUnLockData()->IsUnlock(info->GameType))
      ViewOpener::Open(UIType::UnLockNewGameView,
                       {RewardHooks::WaitingUnlockGame ? RewardHooks::WaitingUnlockGame(gameType) : std::string()});
    else
      ViewOpener::Open(UIType::UnLockGameView);
    return;
  }
}

// Repaints the card as fully unlocked, whatever its trial state was. A name without a card is
// ignored.
void HomeView::RefresUnlockStatu(const std::string& gameName) {
  for (auto& card : mCaches)
    if (card && card->name() == gameName) SetUnlock(card.get(), CoreExtension::ToGameType(gameName), true, false);
}

// Rewrites just the titles after a language change. Matching goes by catalogue id, which does not
// vary with the language, so no card has to be rebuilt.
void HomeView::restGameName() {
  for (const auto& info : gameInfos) {
    if (!info) continue;
    for (auto& card : mCaches)
      if (card && card->name() == info->GameType)
        if (auto* name = ComponentAt<engine::ui::Text>(card.get(), "contUnlock/txtGameName")) name->text = info->GetName();
  }
}

// ---- counters ----

void HomeView::RefreshPlayerLevel() {
  if (txtPlayerLevel) txtPlayerLevel->text = std::to_string(GameData::GetPlayerData()->Level());
}

void HomeView::RefreshCounters() {
  if (playerInfoUI) playerInfoUI->Refresh();
  RefreshPlayerLevel();
}

// The event carries the old amount in int_param1 and the new one in int_param2: 100 and 150 make a
// gain of 50. Spending gives a negative gain and flies no coins.
void HomeView::OnCoinChanged(OUIEvent& e) {
  const int gain = e.m_eventParams.int_param2 - e.m_eventParams.int_param1;
  const auto kind = e.m_eventParams.enCoinChangeType;
  if (gain > 0 && (kind == enCoinChangeType::video || kind == enCoinChangeType::shop)) {
    // The animation may outlast the view, so its callback holds a Ref and tests it before touching
    // the counter.
    engine::Ref<HomeView> self(this);
    const engine::Vec3 start = startPoint ? startPoint->transform().position() : engine::Vec3{};
    const engine::Vec3 end = endPoint ? endPoint->transform().position() : engine::Vec3{};
    FlyPanelController::showFlyAnim(gain,
                                    [self](CoinType type, float animTime) {
                                      if (type == CoinType::First && self && self->goldInfoUI)
                                        self->goldInfoUI->showCoinReachAnim(animTime);
                                    },
                                    start, start, end);
  }
  // Runs for every coin event and does not wait for the flying coins to arrive.
  RefreshCounters();
}

// ---- timed reward ----

double HomeView::getTimeRewardTotalSeconds() const {
  const DateTime last = GameData::LastGotReward();
  // The clock is read in the same kind as the stored time. Mixing UTC with local time would shift
  // the result by the time zone offset.
  const DateTime now = last.Kind() == DateTimeKind::Utc ? DateTime::UtcNow() : DateTime::Now();
  return (now - last).TotalSeconds();
}

bool HomeView::hasTimeReward() const {
  const timedReward* settings = TimedRewardSettings();
  // settings->time is in minutes: a value of 30 asks for more than 1800 s since the last reward.
  return settings && !settings->GetRewards().empty() && getTimeRewardTotalSeconds() > settings->time * 60;
}

std::string HomeView::getCountDonwTimeStr() const {
  const timedReward* settings = TimedRewardSettings();
  if (!settings) return {};
  // With 30 minutes and 1000 s elapsed, 1800 - 1000 = 800 s are left. A stored time 600 s ahead
  // makes the elapsed time -600 and the difference 2400, which is cut to 1800.
  const double interval = settings->time * 60;
  // A stored time ahead of the clock (the clock was turned back) waits one interval at most.
  const double left = std::min(interval - getTimeRewardTotalSeconds(), interval);
  // The empty string is the signal for timerRewardCall to hide the countdown.
  if (left <= 0) return {};
  return CoreExtension::GetTimeSpanStr(TimeSpan{static_cast<int64_t>(left * TimeSpan::TicksPerSecond)});
}

// Refreshes the whole timed-reward display from settings and clock. It keeps no countdown of its
// own, so it can be called at any moment and a missed tick does no harm.
void HomeView::timerRewardCall() {
  // Without rewards to draw (no settings, or a refused list) the slot machine is not offered.
  const timedReward* settings = TimedRewardSettings();
  // The button's parent is switched, not the button, so everything grouped with it disappears too.
  if (btnTimeReward && btnTimeReward->gameObject()->parent())
    btnTimeReward->gameObject()->parent()->SetActive(settings && !settings->GetRewards().empty());
  const std::string text = getCountDonwTimeStr();
  if (txtTimeReward) txtTimeReward->text = text;
  if (txtTimeObject) txtTimeObject->SetActive(!text.empty());
  slotIconState = hasTimeReward() ? SlotIconState::Ready : SlotIconState::NotReady;
  shakeAnim();
}

// Called on every tick, so it has to be repeatable: it starts the loop once, leaves a running one
// alone and stops it when the reward is no longer ready.
void HomeView::shakeAnim() {
  if (!giftPanel) return;
  if (slotIconState != SlotIconState::Ready) {
    // Killing the sequence can leave the gift in the middle of a swing, hence the reset of scale
    // and rotation that follows.
    if (mySequence) mySequence->Kill();
    mySequence.reset();
    giftPanel->transform().SetLocalScale({1, 1, 1});
    giftPanel->transform().SetLocalRotationZ(0);
    return;
  }
  // Without this test each one-second tick would restart the sequence, which lasts longer than a
  // second, and it would never reach its end.
  if (mySequence && mySequence->IsActive()) return;
  GameObject* gift = giftPanel.get();
  mySequence = engine::Sequence::Create();
  // The three scale steps run from 0.12 to 0.36 s. The first rotation is inserted at 0.32 s, so
  // the swing begins while the gift is still settling back to full size; smaller swings and a
  // pause of 1 s follow before the next round.
  mySequence->AppendInterval(0.12f)
      ->Append(engine::Tween::Scale(gift, 0.8f, 0.08f))
      ->Append(engine::Tween::Scale(gift, 1.2f, 0.08f))
      ->Append(engine::Tween::Scale(gift, 1.f, 0.08f))
      ->Insert(0.32f, engine::Tween::RotateZ(gift, 15, 0.08f))
      ->Append(engine::Tween::RotateZ(gift, -10, 0.16f))
      ->Append(engine::Tween::RotateZ(gift, 5, 0.16f))
      ->Append(engine::Tween::RotateZ(gift, 0, 0.08f))
      ->AppendInterval(1.f)
      ->SetLoops(-1)
      ->SetTarget(gift);
}

// Refreshes the display on each call but creates the timer just once, so OnEnter and OnResume may
// both call it freely.
void HomeView::initTimeRewardButton() {
  timerRewardCall();
  if (timerReward.active()) return;
  engine::Ref<HomeView> self(this);
  // Counts in real time, so the countdown is independent of any scaling of game time.
  timerReward = engine::Timers::Every(
      1.0,
      [self] {
        if (self) self->timerRewardCall();
      },
      engine::TimeKind::Real, this);
}
