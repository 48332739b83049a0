/*
 * Carries the app from its first scene to the home screen or to a requested start scene. A small
 * component loads the loading scene; the launcher then runs a staged routine that ends by giving
 * the patch manager a callback. From there control passes through callbacks: catalogues first,
 * then server settings, then the save-dependent systems, and at last the action tied to the 100
 * percent progress step, which opens the scene. Catalogue pointers travel along as arguments,
 * while settings, cipher values and flags stay in the launcher's members. The order is strict,
 * because the view stack, configuration and save data must exist before the steps that use them.
 */
#include "game/startup/GameLauncher.h"

#include <exception>
#include <random>

#include "data/ads/RemoteConfig.h"
#include "data/config/GameConfig.h"
#include "data/config/GlobalGameConfig.h"
#include "data/config/PathHelper.h"
#include "data/config/ServerConfig.h"
#include "data/config/VantorConfig.h"
#include "data/flow/GamePlayTimeLogic.h"
#include "data/net/DownLoadManager.h"
#include "data/net/NetManager.h"
#include "data/patch/PatchManager.h"
#include "data/prefs/JsonHelper.h"
#include "data/prefs/OPrefs.h"
#include "data/save/GameData.h"
#include "data/save/GameLockData.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "framework/events/UIEvent.h"
#include "framework/scene/OrvoSceneManager.h"
#include "framework/text/LanguagesManager.h"
#include "framework/ui/ContextManager.h"
#include "framework/ui/UIManager.h"
#include "framework/util/ColorUtil.h"
#include "rewards/daily/DailyManager.h"
#include "rewards/newplayer/NewPlayerRewardLogic.h"
#include "rewards/tasks/TaskManager.h"
#include "rewards/unlock/UnlockContexts.h"
#include "services/ads/AdTool.h"
#include "services/ads/AdsManager.h"
#include "services/notify/LocalNotificationManager.h"
#include "services/promotion/PromotionUtil.h"
#include "services/report/ReportError.h"
#include "shell/dialogs/CommonContexts.h"
#include "shell/dialogs/DialogLogic.h"
#include "shell/dialogs/LauncherView.h"
#include "shell/home/HomeView.h"

namespace {
// Runs an initialiser; a failure is logged and the start-up goes on.
template <class F>
void Guarded(const char* what, F&& f) {
  // Runs f at once on the caller's stack, so callers may capture locals by reference. Only
  // exceptions derived from std::exception are caught, and whatever f changed before throwing
  // stays changed.
  try {
    f();
  } catch (const std::exception& e) {
    OrvoLog::LogError(std::string(what) + " failed: " + e.what());
  }
}

// The app's product name (the promotion channel).
constexpr const char* kProductName = "Kivora";
// The host of the remote ad switches (a setting; none in this configuration).
const std::string kRemoteConfigHost;
}  // namespace

// ---- FirstScene ----

void FirstScene::Awake() { engine::Time::SetTargetFrameRate(30); }

void FirstScene::Start() { engine::StartRoutine(this, LoadRoutine()); }

engine::Routine FirstScene::LoadRoutine() {
  if (OrvoSceneManager* manager = OrvoSceneManager::Instance()) manager->Initialize();
  std::shared_ptr<engine::SceneLoadOperation> op = engine::SceneManager::LoadSceneAsync(kLoadingScene);
  // Without a load operation the routine ends here and both diagnostic fields keep their initial
  // values.
  if (!op) co_return;
  // Held before the progress is read, so the scene cannot activate between the reading and the
  // optional wait.
  op->allowSceneActivation = false;
  readProgress = op->progress();
  // A reading of 0.5 waits one frame, while 0.9 goes straight on. The progress is not polled
  // again, so activation is allowed after that frame however far the load has come.
  if (readProgress < 0.9f) {
    waitedFrame = true;
    co_await engine::NextFrame{};
  }
  op->allowSceneActivation = true;
}

// ---- GameLauncher ----

namespace Orvo {

const std::vector<engine::Color>& GameLauncher::s_FillColors() {
  // Built on the first call and shared afterwards, so the returned reference stays valid for later
  // callers.
  static const std::vector<engine::Color> colors = [] {
    const int rgb[10][3] = {{109, 214, 91},  {124, 145, 249}, {179, 117, 80},  {63, 197, 155},  {80, 174, 254},
                            {255, 103, 103}, {198, 124, 255}, {255, 114, 164}, {253, 169, 69}, {14, 203, 220}};
    std::vector<engine::Color> out;
    // The float divisor matters: 109 / 255.f gives about 0.427, where integer division would give
    // 0.
    for (auto& c : rgb) out.push_back(engine::Color{c[0] / 255.f, c[1] / 255.f, c[2] / 255.f, 1.f});
    return out;
  }();
  return colors;
}

void GameLauncher::Describe(engine::TypeBuilder<GameLauncher>& t) {
  // Values set on the component through these names take precedence over the settings file, as the
  // merge in StartRoutine shows. The cipher key and IV are not exposed here.
  t.Field("debugViewTemplate", &GameLauncher::debugViewTemplate)
      .Field("isUpgradeVersion", &GameLauncher::isUpgradeVersion)
      .Field("fromVersion", &GameLauncher::fromVersion)
      .Field("toVersion", &GameLauncher::toVersion);
}

void GameLauncher::Progress(const char* label, float percent, std::function<void()> action) {
  LauncherView::SetProgress(label, percent, 0.2f, std::move(action));
}

void GameLauncher::Start() {
  // A second Start would run another chain beside the first, initialising the managers and loading
  // the ads twice.
  if (started_) return;
  started_ = true;
  engine::StartRoutine(this, StartRoutine());
}

engine::Routine GameLauncher::StartRoutine() {
  // Stage 0.
  stage_ = 0;
  std::string colorInfo = "colorInfo:\n";
  for (const engine::Color& c : s_FillColors()) colorInfo += ColorUtil::ColorToHex(c) + "\n";
  engine::Log::Info(colorInfo);

  GameLauncherConfigCtl* settings = GameLauncherConfigCtl::Instance();
  if (settings) {
    clientConfig = settings->gameLauncherConfig;
    // The cipher key, IV and upgrade fields live in the settings file, never in code.
    const LauncherSettings& file = settings->launcherSettings;
    // The file only fills gaps: a key or IV already present on the launcher is kept.
    if (key.empty()) key = file.key;
    if (iv.empty()) iv = file.iv;
    // When the flag is already set, the file's version fields are ignored too. When it is not, the
    // file decides the flag and fills only empty versions: a fromVersion of "1.3.0" on the
    // component survives a "1.3.1" in the file.
    if (!isUpgradeVersion) {
      isUpgradeVersion = file.isUpgradeVersion;
      if (fromVersion.empty()) fromVersion = file.fromVersion;
      if (toVersion.empty()) toVersion = file.toVersion;
    }
  } else {
    OrvoLog::LogError("GameLauncher: no launcher settings holder; a release client starts");
    clientConfig = GameLauncherConfig{};
  }
  if (LauncherView* view = LauncherView::Instance()) view->SetActive(true);
  engine::Input::SetMultiTouchEnabled(false);
  ClientVersion::SetIsTestClient(clientConfig.isTest);

  // Cleared before Init is called, because a callback that arrives during the call would otherwise
  // be overwritten and the wait below would never end.
  configReady_ = false;
  engine::Ref<GameLauncher> self(this);
  if (vantor::VantorConfig* config = vantor::VantorConfig::GetSingleton())
    config->Init([self] {
      if (self) self->configReady_ = true;
    });
  else
    configReady_ = true;
  // The wait reads a member: captures of a temporary in a suspension stay trivial.
  co_await engine::WaitUntil([this] { return configReady_; });

  // Stage 1.
  stage_ = 1;
  Progress("加载中", 5);
  // Lets a frame pass at 5 percent; otherwise the 5 and 10 steps would be set within the same
  // frame.
  co_await engine::NextFrame{};

  // Stage 2.
  stage_ = 2;
  Orvo::UIManager::Create();
  Orvo::ContextManager::Create();
  OUIEventManager::Create();
  AdTool::inst().Init();
  if (PromotionUtil* promotion = PromotionUtil::instance()) promotion->init(kProductName, "1");
  Progress("基础库", 10);
  // The engine's main-thread dispatcher is installed with the engine; nothing to start.
  NetManager::Instance()->Initialize(clientConfig.httpTimeOut);
  ReportError::Instance()->Initialize(clientConfig.isTest);
  DownLoadManager::Instance()->Initialize(clientConfig.maxDownloads, clientConfig.maxErrorDownloads, clientConfig.useLog);
  Progress("初始化语言库", 20);
  Guarded("LanguagesManager.Initialize", [] { LanguagesManager::Instance()->Initialize(); });
  co_await engine::NextFrame{};

  // Stage 3.
  stage_ = 3;
  Progress("预加载资源", 25);
  // Needs the UI manager created in stage 2, and holds the update step back until the pre-load is
  // over.
  co_await Orvo::UIManager::Instance()->PreLoadObject(UIType::HomeView);

  // Stage 4.
  stage_ = 4;
  Progress("开始更新", 30);
  // Installed before Initialize so that progress reported during that call already has a receiver.
  // It captures nothing, so it does not depend on the launcher's lifetime.
  PatchManager::SetProgressHandler([](int percent, float seconds) {
    LauncherView::SetProgress("更新中", static_cast<float>(percent), seconds);
  });
  PatchManager::Instance()->Initialize(
      [self](ResponseGamesPtr res, ResponseGamesPtr cache) {
        // The chain continues from this callback, not from the end of the routine. Stage 5
        // therefore means only that the routine finished, not that the game is ready.
        if (self) self->onStart(std::move(res), std::move(cache));
      },
      clientConfig.isTest, clientConfig.useLog, clientConfig.devMode);
  if (clientConfig.isTest) {
    if (debugViewTemplate.empty())
      LogUtil::Log("GameLauncher: no debug panel template configured");
    else if (!engine::Template::Instantiate(debugViewTemplate))
      OrvoLog::LogError("GameLauncher: debug panel " + debugViewTemplate + " could not be made");
  }
  stage_ = 5;
}

void GameLauncher::onStart(ResponseGamesPtr resGames, ResponseGamesPtr cacheGames) {
  Progress("初始化游戏配置", 50);
  Guarded("GlobalGameController", [this] {
    GlobalGameController::Instance()->Initialize(GlobalGameConfig::LoadResource(clientConfig.globalGameConfig));
  });
  // A failure in the global settings above does not skip this step, since each has its own guard.
  Guarded("GameConfig.Initialize",
          [&] { Orvo::GameConfig::Instance()->Initialize(resGames, cacheGames, iv, key, clientConfig.useLog); });
  Progress("初始化云端配置", 60);
  engine::Ref<GameLauncher> self(this);
  ServerConfig::Instance()->Initialize(
      clientConfig.isTest,
      [self, resGames, cacheGames](std::shared_ptr<ServerData> serverData) {
        if (self) self->onInitDataConfig(resGames, cacheGames, std::move(serverData));
      },
      clientConfig.useLog);
}

void GameLauncher::onInitDataConfig(ResponseGamesPtr resGames, ResponseGamesPtr cacheGames,
                                    std::shared_ptr<ServerData> serverData) {
  // One catalogue is enough: a missing fresh one with a cached one present goes on. Returning here
  // or below leaves the bar at 60 and the launcher view showing, as no hand-over follows.
  if (!resGames && !cacheGames) {
    OrvoLog::LogError("游戏启动失败，没有合适的关卡配置数据");
    return;
  }
  if (!serverData) {
    OrvoLog::LogError("进入游戏失败，没有合适的游戏配置数据!!");
    return;
  }
  Progress("初始化历史数据", 70);
  Guarded("GameData.Initialize", [] { GameData::Instance()->Initialize(); });
  // Must follow the save initialisation, because the migration swaps progress held in those
  // records.
  if (isUpgradeVersion) onAfterApplicationUpgrage(fromVersion, toVersion);

  // The play-time logic starts counting once it exists.
  GamePlayTimeLogic::Instance();
  DialogLogic::Instance()->Initialize(std::vector<IDiaplayDialog*>{
      NewFeaturesLogic::Instance(), UnlockGameLogic::Instance(), NewPlayerRewardLogic::Instance(),
      DialogAdapter::For<GamePlayTimeLogic>(), UnlockDailyMatchLogic::Instance()});
  Guarded("DailyManager.Init", [] { DailyManager::GetSingleton()->Init(); });
  NewPlayerRewardLogic::Instance()->Initialize(serverData->newPlayerReward ? serverData->newPlayerReward->GetRewards()
                                                                           : std::map<int, std::string>{});
  LocalNotificationManager::Instance()->Initialize();

  engine::Ref<GameLauncher> self(this);
  Progress("进入游戏", 100, [self] {
    if (!self) return;
    // Naming "Home" explicitly takes the same path as leaving the start scene empty.
    if (!startScene.empty() && startScene != "Home") {
      engine::StartRoutine(self.get(), self->OpenStartScene());
      return;
    }
    if (beforeStartScene) beforeStartScene();
    OrvoSceneManager::DelayLoadToHome(0, false, [self] {
      if (self) self->OnHomeLoaded();
    });
  });

  Guarded("GameLockData.updateLockState", [] { GameLockData::Instance()->updateLockState(); });
  TaskManager::GetInstance()->startDailyTimer();
  TaskManager::GetInstance()->starGameTimeCounter();
  if (serverData->adsettings && serverData->adsettings->IsInnerAdsSwitchOn())
    if (PromotionUtil* promotion = PromotionUtil::instance()) promotion->load();
  AdsManager::Instance()->loadInterstitial();
  AdsManager::Instance()->loadRewardVideo();
  AdsManager::Instance()->showBanner();
}

void GameLauncher::OnHomeLoaded() {
  handedOver_ = true;
  if (LauncherView* view = LauncherView::Instance()) view->SetActive(false);
  Orvo::ContextManager::Instance()->Push(std::make_shared<HomeContext>());
}

engine::Routine GameLauncher::OpenStartScene() {
  // One frame later, as the hand-over to "Home" does.
  co_await engine::NextFrame{};
  // Runs before the load so that the section and level it sets are in place when the scene's
  // components start.
  if (beforeStartScene) beforeStartScene();
  // The hook quits when it refuses the position asked for: then no scene opens.
  if (engine::Engine* e = engine::Engine::Current(); e && e->quitRequested()) co_return;
  std::shared_ptr<engine::SceneLoadOperation> op = engine::SceneManager::LoadSceneAsync(startScene);
  const bool ok = co_await op;
  if (!ok) {
    const std::string error = op->error();
    OrvoLog::LogError("GameLauncher: opening the scene " + startScene + " failed: " + error);
    // On failure the launcher view stays up and the hand-over flag stays false; the hook decides
    // what happens next.
    if (startSceneFailed) startSceneFailed(error);
    co_return;
  }
  handedOver_ = true;
  // Hidden before the hook runs, since that hook may push the scene's own frame onto the view
  // stack.
  if (LauncherView* view = LauncherView::Instance()) view->SetActive(false);
  if (startSceneOpened) startSceneOpened();
}

bool GameLauncher::UpgradeMigrated(const std::string& from) {
  // Each source version has its own flag, for example KIVORA_UPGRADE_MIGRATION_1.3.0.
  return OPrefs::GetValue<bool>(std::string(kUpgradeKeyPrefix) + from);
}

void GameLauncher::onAfterApplicationUpgrage(const std::string& from, const std::string&) {
  if (from != "1.3.0" && from != "1.3.1") return;
  // A swap undoes itself when repeated, so running again would put the two games' progress back
  // under the old types.
  if (UpgradeMigrated(from)) return;
  LogUtil::LogError("SectionDataProgress0:" + JsonHelper::SerializeObject(*GameData::Instance()));
  GameData::SwapGameData(GameType::NUMBERLINK, GameType::SUDOKU);
  LogUtil::LogError("SectionDataProgress1:" + JsonHelper::SerializeObject(*GameData::Instance()));
  OPrefs::SetValue(std::string(kUpgradeKeyPrefix) + from, true);
}

void GameLauncher::onBeforeApplicationUpgrade(const std::string&, const std::string&) { FileHelper::DeleteAllCacheFiles(); }

void GameLauncher::updateRemoteConfig() {
  std::mt19937 rng(std::random_device{}());
  // Any value from 0 to 9999999, both included, so repeated requests rarely share a URL and a
  // cache keyed by URL rarely answers them.
  const int seed = std::uniform_int_distribution<int>(0, 9999999)(rng);
  const std::string url = kRemoteConfigHost + "/talvex/remote/1_0_0/android/remoteconfig_offcial.json?seed=" +
                          std::to_string(seed);
  engine::StartRoutine(this, NetManager::loadUrl(url, [](const std::optional<std::string>& text) {
                         // A failed download leaves the switches as they are.
                         if (!text) return;
                         // Parsed into the switches in force, and kept for the next run.
                         try {
                           RemoteConfig::UseFetched(*text);
                         } catch (...) {
                         }
                       }));
}

void GameLauncher::Update() {
  if (!engine::Input::GetKeyDown(engine::Key::Escape) || isExit) return;
  // The quit question needs the view stack, which exists from stage 2 on.
  if (!Orvo::ContextManager::HasInstance() || !Orvo::UIManager::HasInstance()) return;
  ShowQuitDialog();
}

void GameLauncher::ShowQuitDialog() {
  // Set before the push, so further Escape presses are ignored while the question is open. Both
  // answers clear it, which lets the dialog open again after a cancel.
  isExit = true;
  engine::Ref<GameLauncher> self(this);
  Orvo::ContextManager::Instance()->Push(std::make_shared<GameDialogContext>(
      "退出游戏", "您是否确定要退出游戏吗？",
      [self] {
        // The flag needs a living launcher, but the quit below goes ahead without one.
        if (self) self->isExit = false;
        engine::Platform::Quit();
      },
      [self] {
        if (self) self->isExit = false;
      },
      "确认", "取消"));
}

}  // namespace Orvo
