// An upward include the layer check must refuse: the services naming a shell dialog.
#include "services/ads/AdsManager.h"
#include "shell/dialogs/CommonContexts.h"
