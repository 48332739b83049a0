// Registration of the settings screens, the test panels, the night-mode skins and the
// screen cut-out components with the component registry: SettingView, LanguageSettingView,
// Reporter, SettingSwitch, TestInfoView, DebugView, SkinCameraColor, SkinImageColor, SkinTextColor,
// SkinImage, ScreenCutoutCamera, CutoutImage, CutoutSafeArea, CutoutTitleAdapter. It also
// makes level selection's "open all levels" switch follow the debug panel (test clients
// only). Idempotent; register the framework's view bases (RegisterFrameworkViewComponents)
// first.
#pragma once

void RegisterShellSettingsComponents();
