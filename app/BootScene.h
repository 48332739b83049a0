// The app's first scene while no start-up chain is registered: a title card.
#pragma once

namespace app {
// Registers the scene "Boot" with the scene manager.
void RegisterBootScene();
}
