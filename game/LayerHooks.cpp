// The calls the lower layers make upward, installed here so that framework/, data/,
// services/ and shell/ include nothing above them.
#include <functional>
#include <memory>
#include <utility>

#include "data/DataHooks.h"
#include "data/ads/RemoteConfig.h"
#include "data/flow/LevelManager.h"
#include "data/flow/LineGuideQuery.h"
#include "data/save/GameData.h"
#include "engine/scene/Registry.h"
#include "framework/scene/OrvoSceneManager.h"
#include "framework/ui/ContextManager.h"
#include "framework/ui/UIManager.h"
#include "game/Game.h"
#include "rewards/honor/SectionCupItem.h"
#include "rewards/shop/ShopContext.h"
#include "rewards/tasks/TaskDataDailyLevelComplete.h"
#include "rewards/tasks/TaskDataLevelComplete.h"
#include "rewards/tasks/TaskDataLevelUp.h"
#include "rewards/tasks/TaskDataUnlock.h"
#include "rewards/tasks/TaskManager.h"
#include "rewards/unlock/UIQueueTempData.h"
#include "services/ads/AdsManager.h"
#include "services/analytics/AnalyticsTool.h"
#include "services/notify/NotificationConditions.h"
#include "services/report/ReportError.h"
#include "services/support/CompensationManager.h"
#include "shell/dialogs/CommonContexts.h"
#include "shell/widgets/ButtonAudio.h"

namespace game {

// These hooks capture nothing: singletons and static fields are looked up when a hook runs, so
// installing them needs no manager to exist yet and their answers are current at the time of the
// call. Installing again just overwrites the same assignments.
void InstallLayerHooks() {
  DataHooks::ReportError = [](const std::string& message) { ReportError::Instance()->Report(message); };
  DataHooks::AnalyticsEvent = [](const std::string& event, const DataHooks::AnalyticsParams& params) {
    AnalyticsTool& analytics = AnalyticsTool::inst();
    // The parameters go through the dictionary AnalyticsTool lends out, so filling it and calling
    // EventBuild belong together, with no other event built in between.
    auto& dic = analytics.GetTempDic();
    for (const auto& [key, value] : params) dic.Set(key, value);
    analytics.EventBuild(event, &dic);
  };
  DataHooks::NewLevelCompleted = [] {
    TaskDataLevelComplete::update();
    TaskDataDailyLevelComplete::update();
  };
  DataHooks::PlayedSection = [] {
    // Both values are read in one call, so the pair describes the same moment.
    return DataHooks::PlayedSectionInfo{LevelManager::currentSection, LevelManager::getCurrentSection()};
  };
  DataHooks::LineGuideForcedHook = [] {
    // Either puzzle's forced guide is enough; the second is not asked when the first says yes.
    return LineGuideQuery::Get().NumberLinkIsForceGuideLevel() || LineGuideQuery::Get().DotLineIsForceGuideLevel();
  };
  DataHooks::PlayedGame = [] { return LevelManager::gameType; };
  DataHooks::PlayedSectionId = [] { return LevelManager::currentSection; };
  DataHooks::PlayerLevelUp = [] { TaskDataLevelUp::update(); };
  DataHooks::GameUnlocked = [](GameType game) { TaskDataUnlock::unlockGame(game); };
  DataHooks::QueueUnlockedGame = [](const std::string& game) { UIQueueTempData::AddUnlockGame(game); };
  // The result tells whether the request reached an ads manager, not whether an ad was loaded.
  DataHooks::LoadInterstitial = [] {
    AdsManager* ads = AdsManager::Instance();
    if (ads == nullptr) return false;
    ads->loadInterstitial();
    return true;
  };
  // The services' views of the layers above them: the coin-compensation dialog and the
  // missions' collectable rewards.
  CompensationManager::ShowDialog = [](const CompensationManager::Compensation& record,
                                       std::function<void(const CompensationManager::Compensation&)> onClaim) {
    // The callback arrives by value and is moved on, so the pushed context takes it over and it
    // outlives this call.
    Orvo::ContextManager::Instance()->Push(std::make_shared<CompensationCoinContext>(record, std::move(onClaim)));
  };
  MissionHasCollectNotification::HasMissionReward = [] { return TaskManager::hasNewReward(); };
  // The ad front end's switches come from the remote ad switches in force.
  AdsManager::IsBannerOpen = [] { return RemoteConfig::Instance()->is_banner_open == 1; };
  AdsManager::BannerLevelShow = [] { return RemoteConfig::Instance()->banner_level_show; };
  // Only the value 1 switches interstitials on, as with the banner; any other number means off.
  AdsManager::IsInterstitialOpen = [] { return RemoteConfig::Instance()->is_interstitial_open == 1; };
  // The hook is set in two stages: AdsManager gets its completed-level count from GameData only
  // after GameData has reported itself initialised, so this path cannot ask for the count earlier.
  DataHooks::GameDataInitialized = [] {
    AdsManager::CompletedLevels = [] { return GameData::GelAllCompletedLevels(); };
  };

  Orvo::ContextManager::BannerVisibility = [](bool visible) {
    // Without an ads manager the request is dropped, not remembered for later.
    if (AdsManager* ads = AdsManager::Instance()) ads->setBannerVisibility(visible);
  };
  Orvo::ContextManager::IgnoredContext = [](const Orvo::BaseContext& context) {
    // The cast is on a pointer, so another context type yields null instead of throwing; types
    // derived from ShopContext match too.
    return dynamic_cast<const ShopContext*>(&context) != nullptr;
  };
  Orvo::UIManager::ButtonAudioAdder = [](engine::GameObject* button) {
    // A button that already has the sound is left alone, so repeated calls never add a second one,
    // and ButtonAudioIgnore opts a button out. The pointer is used unchecked, so callers must pass
    // a real object.
    if (button->GetComponent<ButtonAudioIgnore>() || button->GetComponent<ButtonAudio>()) return;
    button->AddComponent<ButtonAudio>();
  };
  OrvoSceneManager::CurrentGameType = [] { return LevelManager::gameType; };

  InstallShellPorts();

  // The cups of the data layer's progress cards are the honours' component.
  engine::ComponentRegistry::Register<SectionCupItem>("SectionCupItem");
}

}  // namespace game
