// An upward include the layer check must refuse: a puzzle module naming the start-up wiring.
#include "puzzles/pipes/PipesBoard.h"
#include "game/GameRegistration.h"
