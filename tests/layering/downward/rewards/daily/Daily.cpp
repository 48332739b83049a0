// Includes that run down the layer table only: a reward's view standing on the shell's widgets.
#include "rewards/daily/DailyManager.h"
#include "shell/toast/Toast.h"
#include "services/ads/AdsManager.h"
