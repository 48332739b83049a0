#include "rewards/honor/HonorView.h"

#include <exception>

#include "data/config/GameConfig.h"
#include "data/progress/GameProgressInfo.h"

void HonorView::OnEnter(Orvo::ContextPtr context) {
  ClosableView::OnEnter(context);
  ClearCaches();
  if (!games || !cardTemplate || !Orvo::GameConfig::IsInitialized()) return;
  cardTemplate->SetActive(false);
  for (const auto& info : Orvo::GameConfig::GetGames()) {
    if (!info) continue;
    GameType type = GameType::UNKNOW;
    try {
      type = info->EGameType();
    } catch (const std::exception&) {
      continue;  // a catalogue name that is no game type has no progress to show
    }
    engine::GameObject* card = Instantiate(cardTemplate.get(), games.get());
    if (!card) continue;
    card->SetName(info->GameType);
    if (auto* progress = card->GetComponent<GameProgressInfo>()) progress->gameType = type;
    card->SetActive(true);
  }
}

void HonorView::OnExit(Orvo::ContextPtr context) {
  Orvo::AnimateView::OnExit(context);
  ClearCaches();
}
