// data/save and data/flow including each other: a circle the layer check must refuse.
#include "data/flow/LevelManager.h"
