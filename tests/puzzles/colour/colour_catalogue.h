// Loads the real game catalogue into Orvo::GameConfig (the launcher settings carry the section
// cipher), so section texts read as the game reads them.
#pragma once

#include <gtest/gtest.h>

#include "data/config/GameConfig.h"
#include "data/config/LauncherSettings.h"
#include "data/config/ResponseGames.h"
#include "data/prefs/JsonHelper.h"
#include "engine/scene/Resources.h"

inline void LoadRealCatalogue() {
  auto settings = LauncherSettings::Load();
  ASSERT_TRUE(settings);
  Orvo::GameConfig::ResetForTests();
  auto catalogue =
      JsonHelper::Parse<Orvo::ResponseGames>(engine::Resources::LoadText("json_game").value_or("null"));
  Orvo::GameConfig::Instance()->Initialize(catalogue, nullptr, settings->iv, settings->key, false);
}
