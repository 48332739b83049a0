// An upward include the layer check must refuse: framework/ naming the shell.
#pragma once
#include "engine/core/Component.h"
#include "shell/widgets/StatuImage.h"
