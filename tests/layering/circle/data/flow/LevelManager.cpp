// The other half of the circle with data/save.
#include "data/save/GameData.h"
