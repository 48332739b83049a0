// The game's entry points for the app: registration of every game component type and
// scene, and the name of the scene the app opens first.
#pragma once

#include <optional>
#include <string>

namespace game {
// Registers the game's component types and scenes (idempotent).
void RegisterAll();
// Installs the calls framework/, data/, services/ and shell/ make into the layers above them
// (error reports, analytics, missions, the unlock queue, ads and the banner, the shop's
// dropped context, button sounds, the game being played, the save records' view of the level
// flow, the compensation dialog, the shell's ports) and registers SectionCupItem. Idempotent; part of
// RegisterAll, and what a test calls that drives those paths without the whole game.
void InstallLayerHooks();
// Installs the shell's ports into the layers above it (shell/ViewOpener.h, shell/RewardHooks.h):
// the contexts of the reward views the shell's screens open by view type, the reward state
// those screens read, the unlock announcement's home check and the fill module's worlds for
// the world list. Idempotent; part of InstallLayerHooks.
void InstallShellPorts();
// Registers the reward views the home screen opens (daily challenge, missions, honours, slot
// machine, the watch-a-video panel, the unlock rewards). Idempotent; part of RegisterAll,
// after the framework's view bases.
void RegisterRewardViewComponents();
// Registers every dormant puzzle module that is built (defined in the game_all library).
void RegisterPuzzleModules();
// The scene the app loads at start.
std::string FirstSceneName();
// Makes the start-up chain open `scene` instead of "Home" at its end, with
// LevelManager::currentSection and currentLevel set to `section` and `level` (when given)
// right before the scene loads.
void SetStartScene(const std::string& scene, std::optional<int> section, std::optional<int> level);
// Why the start scene could not be opened ("" while nothing failed); a failure also quits.
std::string StartSceneError();
// Whether that failure is a refused --section or --level (outside the scene's catalogue):
// the scene was not opened at all.
bool StartSceneRefused();
// Why `section` and `level` name no level of the catalogue of the play scene `scene` (""
// when they do, or for a scene that plays no catalogue level). Reads the catalogue, so it
// is asked after the start-up loaded it.
std::string StartPositionProblem(const std::string& scene, std::optional<int> section, std::optional<int> level);
}  // namespace game
