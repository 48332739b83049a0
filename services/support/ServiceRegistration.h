// RegisterServiceComponents(): registers the components of the outside services that
// templates name ("PromotionDialog"). Idempotent; the engine's UI types must be registered
// first. Main thread only.
#pragma once

void RegisterServiceComponents();
