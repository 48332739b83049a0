#include "shell/home/HomeView.h"

#include <algorithm>
#include <exception>

#include "data/config/GameConfig.h"
#include "data/config/GlobalGameConfig.h"
#include "data/flow/LevelManager.h"
#include "data/save/GameData.h"
#include "engine/scene/Resources.h"
#include "engine/time/Timers.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "framework/LogUtil.h"
#include "framework/text/MultiText.h"
#include "framework/ui/ContextManager.h"
#include "framework/ui/UIManager.h"
#include "framework/util/CoreExtension.h"
#include "rewards/honor/HonorManager.h"
#include "rewards/unlock/UIQueueTempData.h"
#include "rewards/unlock/UnlockContexts.h"
#include "services/ads/AdTool.h"
#include "services/promotion/PromotionUtil.h"
#include "shell/dialogs/DialogLogic.h"
#include "shell/ext/UIExtension.h"
#include "shell/game/FlyPanelController.h"
#include "shell/game/PlayerCounters.h"
#include "shell/select/SectionSelectContext.h"
#include "shell/widgets/StatuImage.h"

using engine::GameObject;
using Orvo::ContextPtr;
using Orvo::UIType;

namespace {
constexpr int kCoinTag = 1;
constexpr int kExpTag = 2;
constexpr int kUnlockNewGameTag = 3;
constexpr int kRefreshUnlockTag = 4;

OUIEventManager::OnUIEventHandler Keyed(const void* owner, int tag, std::function<void(OUIEvent&)> fn) {
  return OUIEventManager::OnUIEventHandler::Keyed(owner, tag, std::move(fn));
}

template <class T>
T* ComponentAt(GameObject* root, std::string_view path) {
  GameObject* g = root ? root->Find(path) : nullptr;
  return g ? g->GetComponent<T>() : nullptr;
}

void SetChildActive(GameObject* root, std::string_view path, bool on) {
  if (GameObject* g = root ? root->Find(path) : nullptr) g->SetActive(on);
}

// A sprite name that resolves: a code-made or built-in sprite, or a picture file that exists.
bool SpriteAvailable(const std::string& name) {
  if (name.empty()) return false;
  if (name.rfind("builtin/", 0) == 0 || name.rfind("shell/", 0) == 0) return true;
  return engine::Resources::FindFile(name, {".png"}).has_value();
}

std::string Fraction(int a, int b) { return std::to_string(a) + "/" + std::to_string(b); }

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

void HomeContext::InitGameInfo() {
  gameInfos.clear();
  if (Orvo::GameConfig::IsInitialized()) gameInfos = Orvo::GameConfig::GetGames();
}

// ---- GameItem ----

void GameItem::PlayEnter() {
  if (animator && animator->HasState("OnEnter", -1)) animator->Play("OnEnter", -1, 0);
}

void GameItem::PlayExit() {
  if (animator && animator->HasState("OnExit", -1)) animator->Play("OnExit", -1, 0);
}

// ---- HomeView ----

HomeView::HomeView()
    : oldGameList{GameType::BLOCKS,     GameType::ESCAPE,    GameType::FILL,    GameType::FLOW,      GameType::NUMBERLINK,
                  GameType::ONESTROKE, GameType::PLUMBER, GameType::TANGRAM, GameType::UNROLLBALL} {}

void HomeView::Describe(engine::TypeBuilder<HomeView>& t) {
  Orvo::AnimateView::Describe(t);
  t.Field("group", &HomeView::group)
      .Field("gameTemplate", &HomeView::gameTemplate)
      .Field("scrollRect", &HomeView::scrollRect)
      .Field("goldInfoUI", &HomeView::goldInfoUI)
      .Field("playerInfoUI", &HomeView::playerInfoUI)
      .Field("startPoint", &HomeView::startPoint)
      .Field("endPoint", &HomeView::endPoint)
      .Field("btnStart", &HomeView::btnStart);
}

HomeView* HomeView::Current() {
  if (!Orvo::UIManager::HasInstance()) return nullptr;
  auto& dict = Orvo::UIManager::Instance()->_UIDict;
  auto it = dict.find(UIType::HomeView);
  if (it == dict.end() || !it->second) return nullptr;
  return it->second->GetComponent<HomeView>();
}

bool HomeView::IsNewGame(GameType gameType) const {
  return std::find(oldGameList.begin(), oldGameList.end(), gameType) == oldGameList.end();
}

void HomeView::OnEnter(ContextPtr context) {
  SetActive(true);
  leaving_ = false;
  Orvo::AnimateView::OnEnter(context);
  if (playerInfoUI) playerInfoUI->PlayEnter();
  auto home = std::dynamic_pointer_cast<HomeContext>(context);
  gameInfos = home ? home->gameInfos : std::vector<Orvo::ResponseGameInfoPtr>{};
  if (btnStart && !subscribed_) btnStart->onClick.AddListener([this] { OnClickButton_start(); });
  initUI();
  auto* bus = OUIEventManager::Instance();
  bus->AddUIEventListener(enUIEventID::Data_PlayerCoin_Changed, Keyed(this, kCoinTag, [this](OUIEvent& e) { OnCoinChanged(e); }));
  bus->AddUIEventListener(enUIEventID::Data_PlayerExp_Changed, Keyed(this, kExpTag, [](OUIEvent&) {}));
  bus->AddUIEventListener(enUIEventID::Data_UnLockNewGame, Keyed(this, kUnlockNewGameTag, [](OUIEvent& e) {
                            auto* stack = Orvo::ContextManager::Instance();
                            stack->Pop(UIType::UnLockGameView, true);
                            stack->Push(std::make_shared<UnLockNewGameContext>(e.m_eventParams.str_gameType));
                          }));
  bus->AddUIEventListener(enUIEventID::UI_Refresh_UnLockGame, Keyed(this, kRefreshUnlockTag, [this](OUIEvent& e) {
                            RefresUnlockStatu(e.m_eventParams.str_gameType);
                          }));
  subscribed_ = true;
  HonorManager::getUserExceed(nullptr);
  ZEBPlugin::ShowAD(nullptr, nullptr, true, "pos2");
}

void HomeView::OnEnterAnimateEnd(ContextPtr) {
  DialogLogic* queue = DialogLogic::Instance();
  if (queue) queue->DisplayDialog();
  if (!queue || !queue->IsNeedShow()) PromotionDialogLogic::Show();
}

void HomeView::OnResume(ContextPtr context) {
  mContext = context;
  if (playerInfoUI) playerInfoUI->Refresh();
  ContextPtr popped = Orvo::ContextManager::Instance()->GetPopPreContext();
  if (popped && popped->ViewType && popped->ViewType->canvansConfig->cameraType == Orvo::CameraType::Normal)
    if (DialogLogic* queue = DialogLogic::Instance()) queue->DisplayDialog();
}

void HomeView::OnExit(ContextPtr context) {
  auto* bus = OUIEventManager::Instance();
  auto none = [](OUIEvent&) {};
  bus->RemoveUIEventListener(enUIEventID::Data_UnLockNewGame, Keyed(this, kUnlockNewGameTag, none));
  if (playerInfoUI) playerInfoUI->PlayExit();
  ClearCaches();
  bus->RemoveUIEventListener(enUIEventID::Data_PlayerCoin_Changed, Keyed(this, kCoinTag, none));
  bus->RemoveUIEventListener(enUIEventID::Data_PlayerExp_Changed, Keyed(this, kExpTag, none));
  bus->RemoveUIEventListener(enUIEventID::UI_Refresh_UnLockGame, Keyed(this, kRefreshUnlockTag, none));
  Orvo::AnimateView::OnExit(context);
  SetActive(false);
}

void HomeView::OnExitAnimateEnd(ContextPtr) { SetActive(false); }

void HomeView::SetScroll(float value) {
  v = value;
  if (scrollRect) scrollRect->SetVerticalNormalizedPosition(value);
}

void HomeView::initUI() {
  ClearCaches();
  if (!gameTemplate || !group) return;
  gameTemplate->SetActive(false);
  const int n = static_cast<int>(gameInfos.size());
  int lastIndex = 0;
  for (int index = 0; index < n; ++index) {
    const Orvo::ResponseGameInfoPtr& item = gameInfos[static_cast<size_t>(index)];
    if (!item) continue;
    const GameType type = TypeOf(*item);
    const bool isUnLocked = GameData::GetGameUnLockData()->IsUnlock(item->GameType);
    const bool isTemp = GameData::GetTempGameUnlockData()->IsUnlock(item->GameType);

    GameObject* card = Instantiate(gameTemplate.get(), group.get());
    if (!card) continue;
    card->SetActive(false);
    card->SetName(item->GameType);
    card->transform().SetLocalScale({1, 1, 1});
    if (auto* name = ComponentAt<engine::ui::Text>(card, "contUnlock/txtGameName")) name->text = item->GetName();
    if (auto* button = card->GetComponent<engine::ui::Button>()) {
      Orvo::ResponseGameInfoPtr info = item;
      button->onClick.RemoveAllListeners();
      button->onClick.AddListener([this, info] { onItemClick(info); });
    }
    const bool last = type == GameData::GetLastPlayGame();
    SetChildActive(card, "contUnlock/imgLastPlay", last);
    if (last) lastIndex = index;
    if (auto* icon = ComponentAt<engine::ui::Image>(card, "contUnlock/contIcon/imgIcon")) {
      std::optional<std::string> sprite;
      if (GlobalGameController::HasInstance()) sprite = GlobalGameController::Instance()->GetGameIcon(type);
      if (sprite && SpriteAvailable(*sprite)) icon->SetSpriteName(*sprite);
    }
    if (auto* badge = ComponentAt<engine::ui::Text>(card, "contUnlock/cont/txtBadge"))
      badge->text = Fraction(GameData::GetAllCompletedSectionCount(type), Orvo::GameConfig::GetSectionsCount(type));
    if (auto* levels = ComponentAt<engine::ui::Text>(card, "contUnlock/cont/txtLevelProgress"))
      levels->text = Fraction(GameData::GetAllCompletedLevelsCount(type), Orvo::GameConfig::GetLevelsCount(type));
    SetChildActive(card, "contUnlock/imgNewGame", IsNewGame(type) && !GameData::IsNewGameShown(type));
    SetUnlock(card, type, isUnLocked, isTemp);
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
    if (auto* button = soon->GetComponent<engine::ui::Button>()) button->onClick.RemoveAllListeners();
    UIExtension::SetAnchoredPosition3D_Y(soon->transform(), static_cast<float>(firstPosition - height * n - paddingBottom * n));
  }
  UIExtension::SetHeight(group->transform(), static_cast<float>(paddingBottom * n + height * (n + 1) - firstPosition + 160));
  // An empty catalogue opens the list at the top.
  SetScroll(n > 0 ? 1.f - static_cast<float>(lastIndex) / static_cast<float>(n) : 1.f);
  engine::StartRoutine(this, PlayAnimation(false, nullptr));
}

void HomeView::SetUnlock(GameObject* card, GameType gameType, bool isUnLocked, bool isTempUnlocked) {
  SetChildActive(card, "contUnlock/contLock", !isUnLocked);
  SetChildActive(card, "contUnlock/contIcon/imgShow", isUnLocked);
  if (auto* bg = card->GetComponent<engine::ui::Image>()) bg->color = LocalGlobalSetting::GetUIGameInfo(gameType).BgColor;
  if (auto* gray = ComponentAt<StatuImage>(card, "contUnlock/contIcon/imgIcon")) gray->SetGray(!isUnLocked && !isTempUnlocked);
  if (auto* label = ComponentAt<MultiText>(card, "contUnlock/contLock/imgLabelLock/Text"))
    label->SetKey(isTempUnlocked ? "str_Trial" : "str_LOCKED");
}

engine::Routine HomeView::PlayAnimation(bool isExit, std::function<void()> callback) {
  std::vector<engine::Ref<GameObject>> cards = mCaches;
  size_t start = 0;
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
  int k = 0;
  for (size_t i = start; i < cards.size(); ++i) {
    if (i >= 1) co_await engine::WaitSeconds{k * 0.01};
    ++k;
    if (!cards[i]) continue;
    if (isExit) {
      if (auto* item = cards[i]->GetComponent<GameItem>()) item->PlayExit();
    } else {
      cards[i]->SetActive(true);
    }
  }
  if (callback) callback();
}

void HomeView::OnClickButton_start() {
  for (const auto& info : gameInfos)
    if (info && TypeOf(*info) == GameType::FILL) {
      onItemClick(info);
      return;
    }
}

void HomeView::onItemClick(const Orvo::ResponseGameInfoPtr& gameInfo) {
  if (!gameInfo || leaving_) return;
  const GameType type = TypeOf(*gameInfo);
  if (type != GameType::UNKNOW) {
    LevelManager::gameType = type;
    LevelManager::gameName = gameInfo->GameType;
  } else {
    LogUtil::LogError("游戏类型错误");
  }
  if (!GameData::GetGameUnLockData()->IsUnlock(gameInfo->GameType)) {
    Orvo::ContextManager::Instance()->Push(std::make_shared<UnLockGameContext>(false));
    return;
  }
  GameData::SetLastPlayGame(LevelManager::gameType);
  if (GameData::IsForceNewbieGuide(LevelManager::gameType)) {
    LevelManager::playNewbieLevel(LevelManager::gameType);
    return;
  }
  leaving_ = true;
  engine::Ref<HomeView> self(this);
  engine::Invoke(this, 0.1, [self] {
    if (self) self->PlayAnimation("OnExit");
  });
  engine::StartRoutine(this, PlayAnimation(true, [] {
                         auto* stack = Orvo::ContextManager::Instance();
                         stack->PopAll();
                         stack->Push(std::make_shared<SectionSelectContext>(-1, false));
                       }));
}

void HomeView::LocalteTheUnlockGameType(GameType gameType) {
  const int n = static_cast<int>(gameInfos.size());
  for (int index = 0; index < n; ++index) {
    const auto& info = gameInfos[static_cast<size_t>(index)];
    if (!info || TypeOf(*info) != gameType) continue;
    LevelManager::gameType = gameType;
    LevelManager::gameName = info->GameType;
    SetScroll(index == n - 1 ? 0.f : 1.f - static_cast<float>(index) / static_cast<float>(n));
    if (GameData::GetGameUnLockData()->IsUnlock(info->GameType))
      Orvo::ContextManager::Instance()->Push(
          std::make_shared<UnLockNewGameContext>(UIQueueTempData::GetWaitUnlockGame()));
    else
      Orvo::ContextManager::Instance()->Push(std::make_shared<UnLockGameContext>(false));
    return;
  }
}

void HomeView::RefresUnlockStatu(const std::string& gameName) {
  for (auto& card : mCaches)
    if (card && card->name() == gameName) SetUnlock(card.get(), CoreExtension::ToGameType(gameName), true, false);
}

void HomeView::OnCoinChanged(OUIEvent& e) {
  const int gain = e.m_eventParams.int_param2 - e.m_eventParams.int_param1;
  const auto kind = e.m_eventParams.enCoinChangeType;
  if (gain > 0 && (kind == enCoinChangeType::video || kind == enCoinChangeType::shop)) {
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
  if (playerInfoUI) playerInfoUI->Refresh();
}
