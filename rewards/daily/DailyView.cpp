/*
 * Shows the day's modes as cards and starts a level when a card is pressed. DailyView refreshes
 * the unlock states first and then has the cards redraw themselves. A card holds only its mode and
 * asks DailyManager for the entry each time, so it follows a list that has been rebuilt.
 * RegisterDailyComponents must run before templates that name these components are loaded.
 */
#include "rewards/daily/DailyView.h"

#include "data/save/GameData.h"
#include "engine/scene/Registry.h"
#include "framework/text/LangProxy.h"
#include "framework/ui/ContextManager.h"
#include "framework/util/GameUtil.h"
#include "rewards/daily/DailyDialogs.h"
#include "rewards/daily/DailyManager.h"
#include "rewards/daily/DailySprites.h"
#include "shell/dialogs/CommonContexts.h"
#include "shell/toast/Toast.h"

namespace {
constexpr engine::Color kLockedIcon{0.5f, 0.5f, 0.5f, 1};

void Show(const engine::Ref<engine::ui::Image>& image, bool on) {
  if (image) image->SetEnabled(on);
}
}  // namespace

void DailyItem::Describe(engine::TypeBuilder<DailyItem>& t) {
  t.Field("imgLock", &DailyItem::imgLock)
      .Field("imgStarBg", &DailyItem::imgStarBg)
      .Field("txtStar", &DailyItem::txtStar)
      .Field("imgIcon", &DailyItem::imgIcon)
      .Field("imgStar", &DailyItem::imgStar)
      .Field("button", &DailyItem::button)
      .Field("mode", &DailyItem::mode);
}

void DailyItem::Awake() {
  // Remembered before any tint is applied. UpdateInfo multiplies from this colour, so repeated
  // refreshes do not darken the icon further.
  if (imgIcon) iconColor_ = imgIcon->color;
  if (button) button->onClick.AddListener([this] { StartGame(); });
}

DailyInfo* DailyItem::info() const {
  // Null both when the manager does not exist and when the mode has no entry; callers treat the
  // two alike.
  return DailyManager::HasInstance() ? DailyManager::GetSingleton()->GetDailyInfo(mode) : nullptr;
}

void DailyItem::SetInfo(DailyInfo* entry) {
  // Only the mode is taken over, not the pointer. A null entry leaves the template's mode in
  // place.
  if (entry) mode = entry->mode;
}

void DailyItem::UpdateInfo() {
  const DailyInfo* entry = info();
  const bool locked = !entry || !entry->isUnlock;
  if (txtStar) {
    // With 12 stars and a need of 30 this reads "12/30".
    txtStar->text = GameUtil::Format("{0}/{1}", GameData::GetPlayerData()->GetAllStar(), entry ? entry->UnlockStar() : 0);
    txtStar->SetEnabled(locked);
  }
  if (imgStarBg) imgStarBg->gameObject()->SetActive(locked);
  Show(imgLock, locked);
  if (imgIcon) imgIcon->color = locked ? iconColor_ * kLockedIcon : iconColor_;
  if (imgStar) imgStar->gameObject()->SetActive(entry && entry->isComplete);
}

void DailyItem::StartGame() {
  const DailyInfo* entry = info();
  LangProxy* lang = LangProxy::GetSingleton();
  const std::string modeKey = "LB_DAILY_MODE_" + DailyManager::ModeName(mode);
  // Tested before the lock, so a finished mode gets its own message even if it is locked.
  if (entry && entry->isComplete) {
    Toast::showToast(lang->getText("LB_Hint_Daily_Mode_Has_Done", std::vector<std::string>{"mode", modeKey}));
    return;
  }
  if (!entry || !entry->isUnlock) {
    Toast::showToast(lang->getText("LB_Hint_Daily_Mode_Lock"));
    return;
  }
  // A copy for the dialog's callback, which may run after this card is gone.
  const int m = mode;
  if (GameUtil::IsNetworkReachability()) {
    DailyManager::GetSingleton()->StartDailyMatch(m);
    return;
  }
  Orvo::ContextManager::Instance()->Push(
      std::make_shared<NetworkErrorContext>([m] { DailyManager::GetSingleton()->StartDailyMatch(m); }, nullptr));
}

void DailyView::OnEnter(Orvo::ContextPtr context) {
  ClosableView::OnEnter(context);
  DailyManager* daily = DailyManager::GetSingleton();
  // Has to come before the loop, since the cards only read the stored unlock state.
  daily->CheckMatchStatus();
  for (auto& item : dailyItems) {
    if (!item) continue;
    item->SetInfo(daily->GetDailyInfo(item->mode));
    item->UpdateInfo();
  }
}

void DailyView::OnResume(Orvo::ContextPtr context) { ClosableView::OnResume(context); }

void RegisterDailyComponents() {
  RegisterDailySprites();
  engine::ComponentRegistry::Register<DailyView>("DailyView");
  engine::ComponentRegistry::Register<DailyItem>("DailyItem");
  engine::ComponentRegistry::Register<CompleteDailyMatchView>("CompleteDailyMatchView");
  engine::ComponentRegistry::Register<UnLockDailyMatchView>("UnLockDailyMatchView");
}
