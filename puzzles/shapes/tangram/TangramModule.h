// The tangram puzzle module's registration: its component types and scene.
#pragma once

// Registers the tangram module's component types (idempotent, main thread).
void RegisterTangramModule();
