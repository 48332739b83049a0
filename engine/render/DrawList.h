// The renderer's input: textured, coloured triangles in screen pixels, in drawing order.
//
// Collectors (the UI canvases, the world renderers) append commands once per frame; the
// active backend (window or offscreen) draws them. Coordinates are screen pixels with the
// origin at the top-left of the output; UV coordinates are 0..1 over the command's image.
// A command with no image draws flat colour. A clip rectangle (screen pixels) limits the
// command when set.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"

namespace engine {

struct Vertex {
  Vec2 pos;
  Vec2 uv;
  Color color;
};

struct DrawCmd {
  std::shared_ptr<Image> image;  // null: flat colour
  std::vector<Vertex> vertices;
  std::vector<int> indices;      // triangles; empty means the vertices are triangles in order
  std::optional<Rect> clip;      // screen pixels, origin top-left
};

class DrawList {
 public:
  void Clear() { cmds_.clear(); }
  DrawCmd& Add(DrawCmd cmd) {
    cmds_.push_back(std::move(cmd));
    return cmds_.back();
  }
  // A quad from four corners (top-left, top-right, bottom-right, bottom-left in screen
  // pixels) with a UV rectangle (u0, v0 at top-left; u1, v1 at bottom-right).
  void AddQuad(const std::shared_ptr<Image>& image, const Vec2 corners[4], Vec2 uv0, Vec2 uv1, Color color,
               std::optional<Rect> clip = std::nullopt);
  const std::vector<DrawCmd>& commands() const { return cmds_; }
  std::vector<DrawCmd>& commands() { return cmds_; }

 private:
  std::vector<DrawCmd> cmds_;
};

}  // namespace engine
