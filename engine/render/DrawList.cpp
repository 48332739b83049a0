/*
 * Builds a quad as its own draw command, two indexed triangles over four shared vertices, and
 * appends it to the list.
 */
#include "engine/render/DrawList.h"

namespace engine {

void DrawList::AddQuad(const std::shared_ptr<Image>& image, const Vec2 corners[4], Vec2 uv0, Vec2 uv1, Color color,
                       std::optional<Rect> clip) {
  DrawCmd cmd;
  cmd.image = image;
  cmd.clip = clip;
  cmd.vertices = {
      {corners[0], {uv0.x, uv0.y}, color},
      {corners[1], {uv1.x, uv0.y}, color},
      {corners[2], {uv1.x, uv1.y}, color},
      {corners[3], {uv0.x, uv1.y}, color},
  };
  // Both triangles share the diagonal from corner 0 to corner 2.
  cmd.indices = {0, 1, 2, 0, 2, 3};
  cmds_.push_back(std::move(cmd));
}

}  // namespace engine
