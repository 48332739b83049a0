// The game's entry points for the app: registration of every game component type and
// scene, and the name of the scene the app opens first.
#pragma once

#include <string>

namespace game {
// Registers the game's component types and scenes (idempotent).
void RegisterAll();
// The scene the app loads at start.
std::string FirstSceneName();
}  // namespace game
