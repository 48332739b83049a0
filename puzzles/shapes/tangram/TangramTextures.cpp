#include "puzzles/shapes/tangram/TangramTextures.h"

#include <cmath>

#include "shell/CodeIcons.h"

namespace tangram {

namespace {

constexpr int kSize = 64;  // every period below divides it, so the images tile seamlessly

float Wrap(float v, float period) {
  const float r = std::fmod(v, period);
  return r < 0 ? r + period : r;
}

// Distance from (x, y) to the centre of its cell of the given side.
float CellDistance(float x, float y, float cell) {
  const float dx = Wrap(x, cell) - cell / 2, dy = Wrap(y, cell) - cell / 2;
  return std::sqrt(dx * dx + dy * dy);
}

std::vector<CodeIcon> TangramTextures() {
  const std::vector<std::string>& names = PieceTextureNames();
  return {
      {kHintTexture, kSize, [](float x, float y) { return Wrap(x + y, 16) < 6; }},
      {names[0], kSize, [](float x, float y) { return CellDistance(x, y, 16) < 2.5f; }},
      {names[1], kSize,
       [](float x, float y) { return Wrap(x + y, 16) < 1.5f || Wrap(x - y, 16) < 1.5f; }},
      {names[2], kSize, [](float x, float y) { return Wrap(CellDistance(x, y, 32), 8) < 1.5f; }},
  };
}

}  // namespace

void RegisterTangramTextures() { RegisterCodeIcons(TangramTextures()); }

}  // namespace tangram
