// Registration of what the home screen's template needs beyond RegisterShellHomeComponents():
// the home screen's code-drawn icons. The reward views the home screen opens (daily challenge,
// missions, honours, slot machine, the watch-a-video panel) are registered by game/
// (game::RegisterRewardViewComponents). Idempotent; call it after
// RegisterFrameworkViewComponents().
#pragma once

void RegisterShellHomeExtraComponents();
