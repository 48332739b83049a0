/*
 * Binds component names to their C++ classes in the engine's registry and connects level selection
 * to the debug panel. Each registered name is spelled exactly like its class, and nothing is
 * created here. The hook is set in the same call, so level selection needs no direct knowledge of
 * DebugView.
 */
#include "shell/settings/SettingsRegistration.h"

#include "engine/scene/Registry.h"
#include "framework/cutout/ScreenCutout.h"
#include "framework/skin/SkinManager.h"
#include "shell/adapters/CutoutAdapters.h"
#include "shell/debug/DebugView.h"
#include "shell/debug/TestInfoView.h"
#include "shell/select/LevelSelectView.h"
#include "shell/settings/LanguageSettingView.h"
#include "shell/settings/Reporter.h"
#include "shell/settings/SettingSwitch.h"
#include "shell/settings/SettingView.h"

using engine::ComponentRegistry;

void RegisterShellSettingsComponents() {
  ComponentRegistry::Register<SettingView>("SettingView");
  ComponentRegistry::Register<LanguageSettingView>("LanguageSettingView");
  ComponentRegistry::Register<Reporter>("Reporter");
  ComponentRegistry::Register<SettingSwitch>("SettingSwitch");
  ComponentRegistry::Register<TestInfoView>("TestInfoView");
  ComponentRegistry::Register<DebugView>("DebugView");
  ComponentRegistry::Register<SkinCameraColor>("SkinCameraColor");
  ComponentRegistry::Register<SkinImageColor>("SkinImageColor");
  ComponentRegistry::Register<SkinTextColor>("SkinTextColor");
  ComponentRegistry::Register<SkinImage>("SkinImage");
  ComponentRegistry::Register<SkinGraphicColor>("SkinGraphicColor");
  ComponentRegistry::Register<ScreenCutoutCamera>("ScreenCutoutCamera");
  ComponentRegistry::Register<CutoutImage>("CutoutImage");
  ComponentRegistry::Register<CutoutSafeArea>("CutoutSafeArea");
  ComponentRegistry::Register<CutoutTitleAdapter>("CutoutTitleAdapter");
  // The lambda asks DebugView each time it is called, so a switch changed after registration still
  // takes effect. Registering again just assigns an equivalent lambda.
  LevelSelectView::OpenAllLevels = [] { return DebugView::OpenAllLevelsActive(); };
}
