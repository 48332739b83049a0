// Registration of the components that the home screen's template and the screens it opens
// need beyond RegisterShellHomeComponents(): the views of the daily challenge ("DailyView"),
// missions ("MissionView"), honours ("HonorView") and slot machine ("SlotView"), and the
// home screen's code-drawn icons.
// Idempotent; call it after RegisterFrameworkViewComponents().
#pragma once

void RegisterShellHomeExtraComponents();
