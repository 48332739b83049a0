// Registration of the shell's small widgets and layer components with the component
// registry under their class names: StatuImage, ButtonAudio, ButtonAudioIgnore,
// ToggleTextColor, ButtonSwitchSprite, ClickEventBinding, BtnGoToScene, LoadExamples,
// UICompatibility, PageView, CanvasLayer, ParticleLayer, LineRendererLayer,
// LineRenderQueueSetter, ImageRenderQueueSetter, SoundMarks. Idempotent.
#pragma once

void RegisterShellWidgetComponents();
