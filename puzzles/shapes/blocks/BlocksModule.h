// The blocks puzzle module's registration: its component types, sprites and scene.
#pragma once

// Registers the blocks module's component types and cell sprites (idempotent, main thread).
void RegisterBlocksModule();
