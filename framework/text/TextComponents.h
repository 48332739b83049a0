// Registers the localised text components with the component registry, so templates and
// scenes can carry them: "MultiText", "MultiFixedFontText", "LocalizedText" (the JSON
// table label) and "ResLocalization". Idempotent; call once at start-up.
#pragma once

void RegisterTextComponents();
