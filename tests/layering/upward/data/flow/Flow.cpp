// An upward include the layer check must refuse: data/ naming the services.
#include "data/save/GameData.h"
#include "services/ads/AdsManager.h"
