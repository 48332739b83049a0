// Shapes drawn by code and the sprite registry.
//
// Shapes are white with anti-aliased edges (alpha from coverage, colour channels white
// everywhere), so a vertex colour tints them. The rounded rectangle is a 9-slice sprite
// whose borders equal its radius, so it stretches to any size with round corners.
//
// Sprites::Get(name) resolves a name to a sprite, cached for the process (the cache of PNG
// sprites is cleared when the engine that loaded them shuts down):
//   "builtin/white"            4x4 white, no border
//   "builtin/rounded32"        rounded rectangle, radius 32 (same as "builtin/rounded:32")
//   "builtin/rounded:N"        rounded rectangle of radius N px (1..512), 9-slice, border N
//   "builtin/outline:R:T"      rounded-rectangle outline, radius R, line T px, 9-slice, border R
//   "builtin/circle"           disc of diameter 128 ("builtin/circle:D": diameter D, 2..2048)
//   "builtin/ring"             ring of diameter 128 and thickness 8
//   "builtin/ring:T"           thickness T at diameter 128; "builtin/ring:T:D" diameter D
//   "builtin/linecap"          half-disc of diameter 64 ("builtin/linecap:D"): D/2 wide,
//                              D tall, flat edge on the left, round side towards +x, pivot
//                              at the middle of the flat edge (0, 0.5)
//   anything else              "<assetRoot>/<name>.png", loaded once; an optional sidecar
//                              "<assetRoot>/<name>.json" gives
//                              {"border":[l,b,r,t], "pivot":[x,y], "pixelsPerUnit":n}
// A registered name (Register, RegisterMaker) comes before all of these.
// A name that resolves to nothing is logged once as an error and returns null.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Image.h"

namespace engine {

class Shapes {
 public:
  // Images (white, alpha = coverage).
  static std::shared_ptr<Image> RoundedRectImage(int width, int height, float radius);
  static std::shared_ptr<Image> CircleImage(int diameter);
  static std::shared_ptr<Image> RingImage(int diameter, float thickness);
  static std::shared_ptr<Image> LineCapImage(int diameter);

  // Sprites over fresh images.
  // Square of side 2*ceil(radius)+2 with borders ceil(radius) on every side.
  static Sprite RoundedRect(float radius);
  // A sliced rounded-rectangle outline: corner radius `radius`, line `thickness` wide,
  // transparent inside ("builtin/outline:R:T").
  static Sprite RoundedOutline(float radius, float thickness);
  static Sprite Circle(int diameter = 128);
  static Sprite Ring(float thickness, int diameter = 128);
  static Sprite LineCap(int diameter = 64);
  static Sprite White();
};

class Sprites {
 public:
  // The sprite for a name (see the header comment); null when it cannot be resolved.
  static std::shared_ptr<const Sprite> Get(std::string_view name);
  // Makes a code-made sprite available under a name (replaces an earlier one of that name).
  static void Register(const std::string& name, Sprite sprite);
  // Like Register, but the sprite is made by `make` the first time the name is asked for and
  // kept from then on, so pictures nobody shows cost nothing. `make` runs without the
  // registry's lock held (it may itself resolve other sprites).
  static void RegisterMaker(const std::string& name, std::function<Sprite()> make);
  // The PNG file a non-builtin name resolves to under the current asset root.
  static std::string ResourcePath(std::string_view name);
  // Forgets every cached and registered sprite and every "missing" report.
  static void ClearCache();
};

}  // namespace engine
