// Hands the configuration layer to the layers that read it through interfaces:
// the save records and the level flow (SaveConfig: server settings, catalogue, fill worlds)
// and the reward icon lookups (CoreExtension: timed and new-player coin tables, icon names).
//
// RegisterConfigSources() registers sources that read Orvo::GameConfig, ServerConfig's
// settings, vantor::VantorConfig and LocalGlobalSetting afresh at every question, so it may
// be called once at start-up, before or after those are loaded; until they are, the
// answers are the interfaces' neutral ones (defaults, no games, no worlds).
// UnregisterConfigSources() removes them. Main thread only.
#pragma once

void RegisterConfigSources();
void UnregisterConfigSources();
