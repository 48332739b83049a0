// Clipping of triangles to a rectangle before they reach the rasteriser.
//
// SDL's software renderer sizes its work (and, for textured triangles, a scratch surface)
// by a triangle's bounding box, so one huge triangle can take minutes or gigabytes. Drawing
// clips triangles that reach past a guard band around the output to that band: the visible
// pixels stay the same, positions, UV and colour being interpolated along the cut edges.
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

// Pixels kept around the output on each side when triangles are clipped.
constexpr float kClipGuard = 64.f;

// Whether a vertex lies outside `bounds` or has a position that is not finite.
bool OutsideBounds(const Vertex& v, const Rect& bounds);

// Appends the part of triangle (a, b, c) inside `bounds` to `out` as whole triangles (none
// when nothing is inside or a position is not finite).
void ClipTriangle(const Vertex& a, const Vertex& b, const Vertex& c, const Rect& bounds, std::vector<Vertex>& out);

}  // namespace engine
