// Registers the pipe puzzle's component types and sprites (idempotent, main thread).
#pragma once

void RegisterPipesModule();
