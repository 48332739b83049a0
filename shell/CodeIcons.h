// Icons drawn by code, made once.
//
// An icon is a white square image whose alpha is the coverage of a shape given as an inside
// test (4 x 4 samples a pixel, rows top to bottom). Drawing costs sixteen tests a pixel, so
// the build draws every icon once into the asset root (tools/code_icons writes
// <assetRoot>/icons/<name>.png and <assetRoot>/icons/VERSION holding kCodeIconsVersion) and
// the app loads those files. An asset root without them, or with another version or size,
// gets the icon drawn at registration instead. Either way an icon is made once a process.
//
// Contract: RegisterCodeIcons(list) registers each icon's sprite under its name (replacing an
// earlier one); WriteCodeIcons(root, list) writes the files above and is false (logged) when
// one cannot be written.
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

std::shared_ptr<engine::Image> RasteriseCodeIcon(const CodeIcon& icon);
void RegisterCodeIcons(const std::vector<CodeIcon>& icons);
bool WriteCodeIcons(const std::string& root, const std::vector<CodeIcon>& icons);
