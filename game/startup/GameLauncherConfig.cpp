/*
 * Turns loaded launcher settings into the launch configuration and keeps it on a component that
 * outlives scene changes. Awake publishes the instance, marks the top of its hierarchy persistent
 * and then calls Load, which passes the settings through FromSettings. A repeated Load replaces
 * both the raw settings and the derived configuration.
 */
#include "game/startup/GameLauncherConfig.h"

#include "engine/core/GameObject.h"
#include "framework/LogUtil.h"

enGameChannel GameLauncherConfig::ParseChannel(std::string_view name) {
  // The match is exact and case-sensitive, so "ac" reads as Official.
  if (name == "AC" || name == "0") return enGameChannel::AC;
  return enGameChannel::Official;
}

GameLauncherConfig GameLauncherConfig::FromSettings(const LauncherSettings& s) {
  GameLauncherConfig c;
  if (!s.globalGameConfig.empty()) c.globalGameConfig = s.globalGameConfig;
  c.useLog = s.useLog;
  c.devMode = s.devMode;
  c.isTest = s.isTest;
  c.gameChannel = ParseChannel(s.gameChannel);
  if (s.httpTimeOut > 0) c.httpTimeOut = s.httpTimeOut;
  if (s.maxDownloads > 0) c.maxDownloads = s.maxDownloads;
  if (s.maxErrorDownloads > 0) c.maxErrorDownloads = s.maxErrorDownloads;
  return c;
}

void GameLauncherConfigCtl::Awake() {
  instance_ = engine::Ref<GameLauncherConfigCtl>(this);
  engine::GameObject* root = gameObject();
  while (root->parent()) root = root->parent();
  // The topmost ancestor is marked, so the hierarchy holding this component persists with it.
  engine::GameObject::DontDestroyOnLoad(root);
  Load();
}

void GameLauncherConfigCtl::OnDestroy() {
  // A later Awake may have replaced the instance, which must then stay.
  if (instance_.get() == this) instance_.reset();
}

void GameLauncherConfigCtl::Load() {
  std::optional<LauncherSettings> settings = LauncherSettings::Load(settingsPath);
  loadedFromFile = settings.has_value();
  if (!settings) OrvoLog::LogError("launcher settings unavailable (" + settingsPath + "); a release client starts");
  launcherSettings = settings.value_or(LauncherSettings{});
  gameLauncherConfig = GameLauncherConfig::FromSettings(launcherSettings);
}
