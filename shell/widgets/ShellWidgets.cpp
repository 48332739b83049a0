/*
 * Enters the widget classes in the component registry in a single call, pairing each type with a
 * string name. Nothing else happens here, and the widgets are neither created nor configured.
 */
#include "shell/widgets/ShellWidgets.h"

#include "engine/scene/Registry.h"
#include "shell/widgets/AutoLayer.h"
#include "shell/widgets/ButtonAudio.h"
#include "shell/widgets/ButtonWidgets.h"
#include "shell/widgets/PageView.h"
#include "shell/widgets/SceneButtons.h"
#include "shell/widgets/SoundMarks.h"
#include "shell/widgets/StatuImage.h"

void RegisterShellWidgetComponents() {
  using engine::ComponentRegistry;
  // The string is a key of its own and does not follow the C++ name: after a class is renamed, its
  // key stays the same until it is edited here. A new widget needs its header included above and a
  // line in this list.
  ComponentRegistry::Register<StatuImage>("StatuImage");
  ComponentRegistry::Register<ButtonAudio>("ButtonAudio");
  ComponentRegistry::Register<ButtonAudioIgnore>("ButtonAudioIgnore");
  ComponentRegistry::Register<ToggleTextColor>("ToggleTextColor");
  ComponentRegistry::Register<ButtonSwitchSprite>("ButtonSwitchSprite");
  ComponentRegistry::Register<ClickEventBinding>("ClickEventBinding");
  ComponentRegistry::Register<BtnGoToScene>("BtnGoToScene");
  ComponentRegistry::Register<LoadExamples>("LoadExamples");
  ComponentRegistry::Register<UICompatibility>("UICompatibility");
  ComponentRegistry::Register<PageView>("PageView");
  ComponentRegistry::Register<CanvasLayer>("CanvasLayer");
  ComponentRegistry::Register<ParticleLayer>("ParticleLayer");
  ComponentRegistry::Register<LineRendererLayer>("LineRendererLayer");
  ComponentRegistry::Register<LineRenderQueueSetter>("LineRenderQueueSetter");
  ComponentRegistry::Register<ImageRenderQueueSetter>("ImageRenderQueueSetter");
  ComponentRegistry::Register<SoundMarks>("SoundMarks");
}
