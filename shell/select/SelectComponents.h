// Registration of the select screens' components with the component registry under their
// class names: "SectionSelectView", "LevelSelectView" and "LastPlayOnHome". Idempotent.
// The engine's UI and animation types and the framework's view components
// (RegisterFrameworkViewComponents) are registered before templates that use them load.
#pragma once

void RegisterShellSelectComponents();
