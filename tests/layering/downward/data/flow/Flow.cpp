// Includes that run down the layer table only: the layer check accepts them.
#include "data/save/GameData.h"
#include "engine/core/Log.h"
#include "framework/LogUtil.h"
