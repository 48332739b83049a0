/*
 * Draws the board, its cells and the select panel as flat quads under one child object. Update
 * compares the cell count last drawn with the current one and calls Rebuild when they differ.
 * Rebuild drops the old drawing and makes a new one from the numbers of TangramAreaUtils, so moved
 * panels or a switch to night mode show only at the next Rebuild.
 */
#include "puzzles/shapes/tangram/TangramBoardView.h"

#include <string>

#include "engine/world/MeshRenderer2D.h"
#include "framework/skin/SkinManager.h"
#include "framework/util/ColorUtil.h"
#include "puzzles/shapes/tangram/TangramAreaUtils.h"

void TangramBoardView::Describe(engine::TypeBuilder<TangramBoardView>& t) {
  t.Field("panelColor", &TangramBoardView::panelColor).Field("cellColor", &TangramBoardView::cellColor);
}

namespace {

void Quad(engine::GameObject* parent, const std::string& name, float x0, float y0, float x1, float y1,
          engine::Color c, int order) {
  engine::GameObject* go = engine::GameObject::Create(name, parent);
  go->SetLayer(parent->layer());
  auto* m = go->AddComponent<engine::MeshRenderer2D>();
  m->points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  m->color = c;
  m->sortingOrder = order;
}

}  // namespace

void TangramBoardView::Update() {
  if (drawnCells_ != TangramLayoutMath::CELL_COUNT) Rebuild();
}

void TangramBoardView::Rebuild() {
  TangramAreaUtils* area = TangramAreaUtils::Instance.get();
  // Leaves drawnCells_ as it was, so a first drawing asked for too early is tried again by Update.
  if (!area) return;
  // The quads are all children of this root, so the old drawing goes as a whole.
  if (root_) engine::GameObject::Destroy(root_.get());
  engine::GameObject* root = engine::GameObject::Create("BoardDrawing", gameObject());
  root->SetLayer(gameObject()->layer());
  root_ = root;
  const int N = TangramLayoutMath::CELL_COUNT;
  drawnCells_ = N;
  const TangramLayoutMath::Board b = area->board();
  const float pad = b.W * 0.02f;
  // By night the board and the tray take the screens' panel colour and the cells a lighter
  // tint of it.
  const bool night = SkinManager::isNightMode();
  const engine::Color panel = night ? ColorUtil::HexToColor("44506FFF") : panelColor;
  const engine::Color cellShade = night ? ColorUtil::HexToColor("56648AFF") : cellColor;
  Quad(root, "boardPanel", b.sx - pad, b.sy - pad, b.sx + b.W + pad, b.sy + b.W + pad, panel, -100);
  // The gap is taken off each side of a cell: a cell of 0.5 is inset by 0.015, which leaves 0.03
  // between neighbours.
  const float cell = b.cell(), gap = cell * 0.03f;
  // Row 0 lies at the start corner's y, and later rows have larger y.
  for (int r = 0; r < N; ++r)
    for (int c = 0; c < N; ++c)
      Quad(root, "cell" + std::to_string(r) + "-" + std::to_string(c), b.sx + c * cell + gap, b.sy + r * cell + gap,
           b.sx + (c + 1) * cell - gap, b.sy + (r + 1) * cell - gap, cellShade, -99);
  const auto s = area->selectArea();
  const engine::Vec2 bounds = area->getGameSelectBounds();
  const engine::Vec3 centre = area->getGameSelectCenter();
  const float spad = bounds.y * 0.04f;
  Quad(root, "selectPanel", centre.x - bounds.x / 2 - spad, s.centerY - bounds.y / 2 - spad,
       centre.x + bounds.x / 2 + spad, s.centerY + bounds.y / 2 + spad, panel, -100);
}
