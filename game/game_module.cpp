#include "game/Game.h"

namespace game {

void RegisterAll() {}

std::string FirstSceneName() { return "Boot"; }

}  // namespace game
