// Registration of the shell's view and widget components with the component registry, and
// the context makers the lower layers use to open shell screens (the home context for the
// scene manager, the scene-loading cover, the in-game frame for the level flow).
//
//   RegisterShellDialogComponents()  common dialogs, the launcher view
//   RegisterShellGameComponents()    in-game frame, result, counters, flights, hint, badge,
//                                    pause / free-hint / solving dialogs, player level
//   RegisterShellHomeComponents()    home view and its card
//   InstallShellContextMakers()      OrvoSceneManager's and LevelManager's makers
// Each is idempotent; register the framework's view bases (RegisterFrameworkViewComponents)
// first.
#pragma once

void RegisterShellDialogComponents();
void RegisterShellGameComponents();
void RegisterShellHomeComponents();
void InstallShellContextMakers();
