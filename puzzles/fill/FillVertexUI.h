// FillVertexUI: the view of one fill board cell and its touch target.
//
// Contract:
// - The play controller makes one per cell from its cell template and sets controller,
//   vertex, fillColor and (for portals) holeColor before the view is first active;
//   updateStatus() runs when it becomes active, and the controller calls it again whenever it
//   changes the cell's path state.
// - updateStatus() by kind: blocked shows blockImg and hides img (and the tile); a portal shows
//   bg in its pair colour and gives img the pair colour; a crossing colours img (and the tile)
//   fillColor while its head or next is set, else unfillColor, and shows its crossing mark;
//   a plain cell colours them fillColor when filled, else unfillColor.
//   unfillColor is the day colour; in night mode (SkinManager) unfillNightColor stands in.
// - Every frame UpdateView() compares the positions of the cell's head and next with those of
//   the last redraw ((-1,-1) for none; both start at (0,0) so the first frame redraws) and
//   only on a change: shows img and beginGo exactly on the start cell, and shows the path
//   piece: NONE for an empty cell, V or H for straight passes, the corner for a turn (L2B,
//   B2L, L2T, T2L, R2B, B2R, R2T, T2R named from-to), a half piece toward the only neighbour
//   at either end of the path (the half piece at a path's beginning also shows beginGo).
//   Pieces are the BlockPair objects whose dirs hold the piece value, shown in fillColor.
// - GetDir(other, target) compares rows and columns only: same row gives LEFT or RIGHT, same
//   column TOP or BOTTOM, anything else (or a missing cell) NONE.
// - Touch: pointer enter, down and up are forwarded to the controller (OnPointerMove,
//   OnPointerDown, OnPointerUp, unforced); nothing on a blocked cell or without a controller.
// Main thread only.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/scene/Registry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "puzzles/fill/rules/FillVertex.h"

class FillGameController;

class FillVertexUI : public engine::Component,
                     public engine::ui::IPointerEnterHandler,
                     public engine::ui::IPointerDownHandler,
                     public engine::ui::IPointerUpHandler {
 public:
  enum class DIR : int {
    NONE = 0, LEFT = 1, RIGHT = 2, TOP = 3, BOTTOM = 4, V = 5, H = 6,
    L2B = 7, B2L = 8, L2T = 9, T2L = 10, R2B = 11, B2R = 12, R2T = 13, T2R = 14
  };

  struct BlockPair {
    std::vector<DIR> dirs;
    engine::Ref<engine::GameObject> go;
    std::vector<engine::Ref<engine::ui::Image>> imgs;

    bool IsDir(DIR piece) const;
    void SetGoAcive(bool value, engine::Color color);
  };

  engine::Ref<FillGameController> controller;
  engine::Ref<engine::ui::Image> bg;
  engine::Ref<engine::ui::Image> img;
  engine::Ref<engine::ui::Image> blockImg;
  std::vector<BlockPair> blockPairss;
  FillVertex* vertex = nullptr;
  engine::Color unfillColor{0.902f, 0.906f, 0.914f, 1};       // E6E7E9
  engine::Color unfillNightColor{0.227f, 0.271f, 0.388f, 1};  // 3A4563, the empty cell at night
  engine::Color fillColor = engine::Color::White();
  engine::Color holeColor = engine::Color::White();
  engine::Ref<engine::GameObject> beginGo;
  engine::Vec2 nextPos{0, 0};
  engine::Vec2 headPos{0, 0};
  DIR headDir = DIR::NONE;
  DIR nextDir = DIR::NONE;
  static constexpr engine::Vec2 defaultV2{-1, -1};

  // Look of the template beyond the fields above: the cell's square (coloured like img, shown
  // for every cell but blocked ones) and the crossing mark (shown on crossings only).
  engine::Ref<engine::ui::Image> tile;
  engine::Ref<engine::GameObject> crossMark;

  void updateStatus();
  // The colour of an empty cell in the current day or night mode.
  engine::Color emptyColor() const;
  void UpdateView();
  DIR GetDir(const FillVertex* other, const FillVertex* target = nullptr) const;
  void SetBlockActive(DIR piece);
  // The piece shown by the last redraw.
  DIR currentPiece() const { return piece_; }
  bool isBlocked() const { return vertex && vertex->kind() == FillVertexKind::Block; }

  void OnPointerEnter(engine::ui::PointerEventData& e) override;
  void OnPointerDown(engine::ui::PointerEventData& e) override;
  void OnPointerUp(engine::ui::PointerEventData& e) override;

  static void Describe(engine::TypeBuilder<FillVertexUI>& t);

 protected:
  void Awake() override { updateStatus(); }
  void Update() override { UpdateView(); }

 private:
  DIR piece_ = DIR::NONE;
};

namespace engine {
template <>
struct Codec<FillVertexUI::BlockPair> {
  static void Load(const Json& j, FillVertexUI::BlockPair& out, LoadContext& ctx);
  static Json Save(const FillVertexUI::BlockPair& v, SaveContext& ctx);
};
}  // namespace engine
