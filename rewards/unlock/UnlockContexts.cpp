#include "rewards/unlock/UnlockContexts.h"

#include <memory>

#include "data/flow/LevelManager.h"
#include "framework/scene/OrvoSceneManager.h"
#include "framework/ui/ContextManager.h"
#include "framework/util/CoreExtension.h"
#include "rewards/daily/DailyManager.h"
#include "rewards/unlock/UIQueueTempData.h"

UnLockNewGameContext::UnLockNewGameContext(std::string gameName)
    : Orvo::BaseContext(Orvo::UIType::UnLockNewGameView), GameName(std::move(gameName)) {
  // Only a game whose level manager can be made becomes current (a name that does not parse,
  // or a dormant module, would leave the level flow without a way on).
  const GameType parsed = CoreExtension::ToGameType(GameName);
  if (parsed != GameType::UNKNOW && LevelManager::CanCreateLevelManager(parsed)) LevelManager::gameType = parsed;
}

namespace {
bool HomeOnTop() {
  return OrvoSceneManager::IsHome() && UnlockGameLogic::HomeContextCheck && UnlockGameLogic::HomeContextCheck();
}
}  // namespace

bool UnlockGameLogic::NeedShow() { return !PauseShow && HomeOnTop() && UIQueueTempData::HasWaitShowUnlockGame(); }

bool UnlockGameLogic::Show() {
  if (!NeedShow()) return false;
  Orvo::ContextManager::Instance()->Push(std::make_shared<UnLockNewGameContext>(UIQueueTempData::GetWaitUnlockGame()));
  return true;
}

bool UnlockDailyMatchLogic::NeedShow() {
  DailyManager* daily = DailyManager::GetSingleton();
  return !PauseShow && HomeOnTop() && daily && daily->CanShowUnlockHint();
}

bool UnlockDailyMatchLogic::Show() {
  if (!NeedShow()) return false;
  Orvo::ContextManager::Instance()->Push(std::make_shared<UnLockDailyMatchContext>());
  DailyManager::GetSingleton()->IsShowUnlockHint = true;
  return true;
}
