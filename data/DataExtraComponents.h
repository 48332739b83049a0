// RegisterDataExtraComponents(): registers with engine::ComponentRegistry the components
// that templates of the data layer's widgets and tools create: GameProgressInfo,
// BaseLevelPreviewController and LevelOrderSetting (the cups of a progress card,
// SectionCupItem, are the honours' own and registered from game/). Idempotent; call once at
// start-up, after the engine's UI components are registered.
#pragma once

void RegisterDataExtraComponents();
