// Sprites of the shell drawn by code (white shapes that a graphic's colour tints), registered
// under their names: "shell/star" (a five-pointed star, 128 px) and "shell/fillicon" (the fill
// puzzle's mark: a 3 x 3 grid crossed by one path, 128 px). Registering again replaces them (after a sprite cache clear).
// ShellIcons() lists them (name, size, drawing) for the build step that draws them once.
#pragma once

#include <vector>

#include "shell/CodeIcons.h"

std::vector<CodeIcon> ShellIcons();
void RegisterShellSprites();
