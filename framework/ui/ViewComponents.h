// Registration of the framework's view and scene-manager components with the component
// registry, so templates can name them: "BaseView", "AnimateView" (fields "_animator",
// "controller", "standardAnimations") and "OrvoSceneManager". Idempotent. Call it before
// registering views derived from them (their Inherit<> needs the base registered).
#pragma once

void RegisterFrameworkViewComponents();
