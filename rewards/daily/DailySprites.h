// The pictures of the daily challenge and the missions, drawn by code: the mode icons
// ("daily/mode0".."daily/mode3"), the lock ("daily/lock"),
// the coin rewards ("mission/gift-mis-coin1", "-coin2", "-coin4"), the half-price reward
// ("mission/gift-mis-free50", "gift-big-free50"), the glow ("mission/glow") and the sweep
// light ("mission/sweep"). White shapes, tinted by the templates. DailyIcons() lists them for
// the build step that draws them once into <assetRoot>/icons/<kDailyIconsSet>/.
#pragma once

#include <vector>

#include "shell/CodeIcons.h"

inline constexpr const char* kDailyIconsSet = "daily";

std::vector<CodeIcon> DailyIcons();
void RegisterDailySprites();
