/*
 * Answers each setting from the loaded server record through Data(), testing the record and the
 * section it needs on every call, and otherwise falls back to a built-in default or to SaveConfig.
 */
#include "shell/game/ShellSettings.h"

#include "data/config/ServerConfig.h"
#include "data/save/SaveConfig.h"

namespace {
const ServerData* Data() {
  if (!ServerConfig::HasInstance()) return nullptr;
  ServerConfig* config = ServerConfig::Instance();
  return config ? config->GetServerData().get() : nullptr;
}
}  // namespace

float ShellSettings::HintGuideTime() {
  const ServerData* d = Data();
  // Zero or a negative time counts as unset and gives 10 s, whereas TrialSectionLevel(),
  // LevelUpReward() and LevelUpVideo() return a stored zero as it is.
  if (d && d->global && d->global->hintGuideTime > 0) return static_cast<float>(d->global->hintGuideTime);
  return 10.f;
}

int ShellSettings::TrialSectionLevel() {
  const ServerData* d = Data();
  return d && d->global ? d->global->trialSectionLevel : 0;
}

float ShellSettings::LevelUpReward() {
  const ServerData* d = Data();
  return d && d->global ? d->global->levelUpReward : 2.f;
}

int ShellSettings::LevelUpVideo() {
  const ServerData* d = Data();
  return d && d->adsettings ? d->adsettings->levelUpVideo : 0;
}

int ShellSettings::LevelExp(int level) {
  const ServerData* d = Data();
  // The presence of the section decides, not the level asked for: SaveConfig is not tried after
  // the server table has answered.
  if (d && d->userLevel) return d->userLevel->GetLevelExp(level);
  return SaveConfig::LevelExp(level);
}

int ShellSettings::LevelUpCoin(int level) {
  const ServerData* d = Data();
  if (d && d->userLevel) return d->userLevel->GetLevelUpCoin(level);
  return SaveConfig::LevelUpCoin(level);
}
