// RegisterDataExtraComponents(): registers with engine::ComponentRegistry the components
// that templates of the data layer's widgets and tools create: GameProgressInfo,
// SectionCupItem, BaseLevelPreviewController and LevelOrderSetting. Idempotent; call once at
// start-up, after the engine's UI components are registered.
#pragma once

void RegisterDataExtraComponents();
