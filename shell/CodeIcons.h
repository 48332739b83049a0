// Icons drawn by code, made once.
//
// An icon is a white square image whose alpha is the coverage of a shape given as an inside
// test (4 x 4 samples a pixel, rows top to bottom). Drawing costs sixteen tests a pixel, so
// the build draws the fixed icons once into the asset root (tools/code_icons writes
// <assetRoot>/icons/[<set>/]<name>.png and <assetRoot>/icons/VERSION holding
// kCodeIconsVersion) and the app loads those files. An asset root without them, or with
// another version or size, gets the icon drawn instead. Either way an icon is made at most
// once a process, and only when a sprite of its name is first asked for.
//
// Contract: RegisterCodeIcons(list, set) registers each icon's sprite under its name
// (replacing an earlier one); the image is loaded or drawn on the sprite's first use. A name
// keeps the drawing it was first registered with in the process (a later list naming it
// again takes over the registration, not the drawing). `set` names the folder below icons/
// that holds the list's files (empty: icons/ itself), so lists that share a name keep
// separate files. WriteCodeIcons(root, sets) writes the files above and is false (logged)
// when one cannot be written.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Image.h"

// Bump when a drawing changes, so older asset roots are not used.
inline constexpr const char* kCodeIconsVersion = "1";

struct CodeIcon {
  std::string name;
  int size = 128;
  std::function<bool(float, float)> inside;
};

// A list of icons and the folder below <assetRoot>/icons that holds their files.
struct CodeIconSet {
  std::string folder;
  std::vector<CodeIcon> icons;
};

std::shared_ptr<engine::Image> RasteriseCodeIcon(const CodeIcon& icon);
void RegisterCodeIcons(const std::vector<CodeIcon>& icons, const std::string& set = "");
bool WriteCodeIcons(const std::string& root, const std::vector<CodeIconSet>& sets);
// The list's files directly below icons/.
bool WriteCodeIcons(const std::string& root, const std::vector<CodeIcon>& icons);
// The file an icon of `set` is kept in below `root`.
std::string CodeIconPath(const std::string& root, const std::string& set, const std::string& name);
