// Includes that run down the layer table only: the layer check accepts them.
#include "shell/widgets/StatuImage.h"
#include "services/ads/AdsManager.h"
#include "data/save/GameData.h"
