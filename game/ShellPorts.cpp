// The shell's ports into the layers above it, installed here so that shell/ includes nothing
// of rewards/ or puzzles/: the contexts of the reward views the shell's screens open by view
// type, what those screens read from and tell the rewards, the current game's worlds for the
// world list, and the registration of the reward views the home screen opens.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/flow/LevelManager.h"
#include "engine/scene/Registry.h"
#include "framework/ui/ContextManager.h"
#include "game/Game.h"
#include "puzzles/fill/FillLevelManager.h"
#include "rewards/daily/DailyManager.h"
#include "rewards/daily/DailyView.h"
#include "rewards/honor/HonorManager.h"
#include "rewards/honor/HonorView.h"
#include "rewards/mission/MissionButton.h"
#include "rewards/mission/MissionContext.h"
#include "rewards/mission/MissionView.h"
#include "rewards/shop/ShopContext.h"
#include "rewards/slot/SlotContext.h"
#include "rewards/tasks/TaskDataDailyHint.h"
#include "rewards/tasks/TaskDataDailyVideo.h"
#include "rewards/unlock/RewardsRegistration.h"
#include "rewards/unlock/UIQueueTempData.h"
#include "rewards/unlock/UnlockContexts.h"
#include "rewards/video/VideoViewPool.h"
#include "shell/RewardHooks.h"
#include "shell/ViewOpener.h"
#include "shell/home/HomeView.h"
#include "shell/select/SectionSelectView.h"

namespace game {
namespace {

// A module's worlds are its catalogue sections, drawn as world records: every section is a
// playable world (whether it is locked comes from the lock record), with the section's level
// count and name. The records live for the run, so a world the list holds stays valid when
// the list is drawn again.
const GameConfigWorld* ModuleWorld(GameType game, const SaveSectionInfo& section) {
  static std::map<std::pair<GameType, int>, std::unique_ptr<GameConfigWorld>> worlds;
  auto& world = worlds[{game, section.Id}];
  if (!world) world = std::make_unique<GameConfigWorld>();
  world->set_uid(section.Id);
  world->set_type(ToString(game));
  world->set_needunlock(true);
  world->set_version(1);
  world->set_unlockstar(0);
  world->set_difficulty(section.difficulty);
  world->set_langkey(section.Name);
  world->set_levelcount(section.Count);
  world->set_blockcolor("");
  return world.get();
}

// The worlds of the game being played: the fill puzzle's world configuration, or a module's
// own sections from its catalogue.
std::vector<const GameConfigWorld*> CurrentGameWorlds() {
  if (LevelManager::gameType == GameType::FILL) return FillLevelManager::getWorlds();
  std::vector<const GameConfigWorld*> out;
  for (const SaveSectionInfo& section : LevelManager::getSectionList())
    out.push_back(ModuleWorld(LevelManager::gameType, section));
  return out;
}

const GameConfigWorld* CurrentGameWorld(int section) {
  if (LevelManager::gameType == GameType::FILL) return FillLevelManager::getWorld(section);
  for (const SaveSectionInfo& s : LevelManager::getSectionList())
    if (s.Id == section) return ModuleWorld(LevelManager::gameType, s);
  return nullptr;
}

// The place the shop is opened from, by the name the shell's screens give.
ShopFrom ShopFromName(const std::string& name) {
  if (name == "gamepage") return ShopFrom::gamepage;
  if (name == "homepage") return ShopFrom::homepage;
  if (name == "no_coin") return ShopFrom::no_coin;
  if (name == "promotion") return ShopFrom::promotion;
  return ShopFrom::other;
}

template <class C>
void OpensPlain(const Orvo::UIType* type) {
  ViewOpener::Register(type, [](const ViewOpener::Args&) { return std::make_shared<C>(); });
}

}  // namespace

void InstallShellPorts() {
  using Orvo::UIType;
  OpensPlain<DailyContext>(UIType::DailyView);
  OpensPlain<CompleteDailyMatchContext>(UIType::CompleteDailyMatchView);
  OpensPlain<MissionContext>(UIType::MissionView);
  OpensPlain<HonorContext>(UIType::HonorView);
  OpensPlain<SlotContext>(UIType::SlotView);
  ViewOpener::Register(UIType::ShopView, [](const ViewOpener::Args& a) {
    return std::make_shared<ShopContext>(ShopFromName(a.text));
  });
  ViewOpener::Register(UIType::UnLockGameView, [](const ViewOpener::Args& a) {
    return std::make_shared<UnLockGameContext>(a.flag);
  });
  ViewOpener::Register(UIType::UnLockSectionView, [](const ViewOpener::Args& a) {
    return std::make_shared<UnLockSectionContext>(a.number, a.flag);
  });
  ViewOpener::Register(UIType::UnLockNewGameView, [](const ViewOpener::Args& a) {
    return std::make_shared<UnLockNewGameContext>(a.text);
  });

  RewardHooks::HasWaitingUnlockGame = [] { return UIQueueTempData::HasWaitShowUnlockGame(); };
  RewardHooks::WaitingUnlockGame = [](GameType game) { return UIQueueTempData::GetWaitUnlockGameByGameType(game); };
  RewardHooks::QueryWorldRank = [] { HonorManager::getUserExceed(nullptr); };
  RewardHooks::OpenMissions = [] { MissionButton::OpenMissions(); };
  RewardHooks::ShowVideoPanel = [] { VideoViewPool::ShowVideoView(); };
  RewardHooks::HintUsed = [] { TaskDataDailyHint::update(); };
  RewardHooks::LevelUpVideoWatched = [] { TaskDataDailyVideo::update(); };
  RewardHooks::PlayHonourChange = [](engine::GameObject* holder) {
    if (HonorButton* button = holder ? holder->GetComponent<HonorButton>() : nullptr) button->showHonorChangedAnimIfNeed();
  };
  UnlockGameLogic::HomeContextCheck = [] {
    return Orvo::ContextManager::HasInstance() && Orvo::ContextManager::Instance()->IsTargetContext<HomeContext>();
  };

  SectionSelectView::Worlds = [] { return CurrentGameWorlds(); };
  SectionSelectView::World = [](int section) { return CurrentGameWorld(section); };
}

void RegisterRewardViewComponents() {
  using engine::ComponentRegistry;
  ComponentRegistry::Register<HonorView>("HonorView");
  ComponentRegistry::Register<SlotView>("SlotView");
  RegisterUnlockRewardComponents();
  RegisterDailyComponents();
  RegisterMissionComponents();
}

}  // namespace game
