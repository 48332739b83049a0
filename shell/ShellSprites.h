// Sprites of the shell drawn by code (white shapes that a graphic's colour tints), registered
// under their names: "shell/star" (a five-pointed star, 128 px) and "shell/fillicon" (the fill
// puzzle's mark: a 3 x 3 grid crossed by one path, 128 px). Registering again replaces them (after a sprite cache clear).
// ShellIcons() lists them (name, size, drawing) for the build step that draws them once.
#pragma once

#include <string>
#include <vector>

#include "shell/CodeIcons.h"

std::vector<CodeIcon> ShellIcons();
void RegisterShellSprites();
// True when a sprite name resolves without a "missing sprite" report: a builtin or code-made
// ("builtin/...", "shell/...") name, or a PNG file of the asset root.
bool ShellSpriteAvailable(const std::string& name);
