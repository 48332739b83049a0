// An upward include the layer check must refuse: a shell screen naming a reward's view.
#include "shell/widgets/StatuImage.h"
#include "rewards/daily/DailyView.h"
