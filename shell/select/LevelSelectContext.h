// The level grid's context: see SectionSelectContext.h, which declares both select contexts.
#pragma once

#include "shell/select/SectionSelectContext.h"
