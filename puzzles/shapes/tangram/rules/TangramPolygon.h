// TangramPolygon: the polygon routines of the tangram module - triangulation of a simple
// outline without holes, signed area and orientation.
//
// Contract:
// - Triangulate(points): index triples into `points` covering the outline (either
//   orientation; each triple in the outline's own turning order). Repeated and collinear
//   corners are left out of the ears and end up on the triangles' sides, so outlines with
//   corners inserted along an edge triangulate. Empty when the outline cannot be
//   triangulated: fewer than three distinct corners, no area, or a self-crossing outline.
// - SignedArea is positive for counter-clockwise corners (y up).
// Includes nothing of the engine.
#pragma once

#include <vector>

#include "puzzles/shapes/tangram/rules/TangramRecords.h"

namespace tangram {

std::vector<int> Triangulate(const std::vector<TangramVec3>& points);
double SignedArea(const std::vector<TangramVec3>& points);
// Sum of the absolute areas of the indexed triangles (0 when an index is out of range).
double TrianglesArea(const std::vector<TangramVec3>& points, const std::vector<int>& triangles);

}  // namespace tangram
