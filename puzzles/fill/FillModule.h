// Registration of the fill puzzle module with the game.
//
// RegisterFillModule() (idempotent) registers:
// - the level manager factory of GameType::FILL with the level flow (LevelManager creates a
//   FillLevelManager for FILL through it);
// - the components that the fill scenes and templates name: "FillGameController",
//   "FillVertexUI", "FillLineConnector", "FillUserGuideView", "FillGenController", "GenCell",
//   "FillConfig", "FillGenTest", and (through RegisterGuideHandComponents) "GuideHand";
// - the editor's cell sprites "fillgen/plain", "fillgen/block", "fillgen/cross",
//   "fillgen/hole", "fillgen/start" (drawn by code).
// It registers the engine's UI types, the framework's view types and the shell widgets it
// builds on first (each of those is idempotent). The scenes "FillGame" and "FillGen" are scene
// files under assets/scenes/. Main thread only.
#pragma once

void RegisterFillModule();
