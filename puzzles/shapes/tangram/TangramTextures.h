// The tangram's overlay textures: a hint texture (diagonal stripes) and the patterns laid over
// the pieces, drawn by code (white, alpha = coverage, seamless when repeated) and registered
// as sprites under the names below when the module registers.
#pragma once

#include <string>
#include <vector>

namespace tangram {

inline constexpr const char* kHintTexture = "tangram/hint";
inline const std::vector<std::string>& PieceTextureNames() {
  static const std::vector<std::string> names{"tangram/overlay0", "tangram/overlay1", "tangram/overlay2"};
  return names;
}

// Registers the hint texture and the piece textures (made once a process).
void RegisterTangramTextures();

}  // namespace tangram
