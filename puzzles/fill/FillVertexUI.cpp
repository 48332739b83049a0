/*
 * Draws one board cell and passes touches on it to the play controller. Two paths keep it current:
 * updateStatus sets the colours and the parts belonging to the cell's kind when called, while
 * UpdateView polls the cell's path links each frame and picks the matching path piece. Both read
 * the FillVertex, which this view points to but does not own, so the cell must outlive its view.
 */
#include "puzzles/fill/FillVertexUI.h"

#include <algorithm>

#include "framework/skin/SkinManager.h"
#include "puzzles/fill/FillGameController.h"

using DIR = FillVertexUI::DIR;

// ---- BlockPair ----

bool FillVertexUI::BlockPair::IsDir(DIR piece) const {
  // One object may serve several values, for example L2T and T2L, which join the same two sides.
  return std::find(dirs.begin(), dirs.end(), piece) != dirs.end();
}

void FillVertexUI::BlockPair::SetGoAcive(bool value, engine::Color color) {
  engine::GameObject* g = go.get();
  if (!g) return;
  g->SetActive(value);
  // The images are collected and coloured the first time the object is shown and are not
  // recoloured afterwards, so fillColor must be set before the first piece appears.
  if (value && imgs.empty()) {
    for (engine::ui::Image* image : g->GetComponentsInChildren<engine::ui::Image>(true)) {
      imgs.emplace_back(image);
      image->color = color;
    }
  }
}

// ---- The view ----

engine::Color FillVertexUI::emptyColor() const { return SkinManager::isNightMode() ? unfillNightColor : unfillColor; }

void FillVertexUI::updateStatus() {
  if (!vertex) return;
  // This local hides the member of the same name: below, unfillColor means the empty colour of the
  // current day or night mode.
  const engine::Color unfillColor = emptyColor();
  auto setActive = [](auto& ref, bool on) {
    if (ref) ref->gameObject()->SetActive(on);
  };
  auto tint = [](engine::Ref<engine::ui::Image>& ref, engine::Color c) {
    if (ref) ref->color = c;
  };
  // Set for every kind, so the mark is also switched off on cells that are no crossing.
  if (crossMark) crossMark->SetActive(vertex->kind() == FillVertexKind::Cross);
  switch (vertex->kind()) {
    case FillVertexKind::Block:
      setActive(img, false);
      setActive(blockImg, true);
      setActive(tile, false);
      break;
    case FillVertexKind::Hole:
      setActive(bg, true);
      tint(bg, holeColor);
      tint(img, holeColor);
      // On a portal just the tile tells filled from empty; bg and img keep the pair colour either
      // way.
      tint(tile, vertex->filled() ? fillColor : unfillColor);
      break;
    case FillVertexKind::Cross: {
      // A crossing is judged by its links, unlike the other kinds, which ask filled().
      const bool on = vertex->head() != nullptr || vertex->next() != nullptr;
      tint(img, on ? fillColor : unfillColor);
      tint(tile, on ? fillColor : unfillColor);
      break;
    }
    case FillVertexKind::Plain:
      tint(img, vertex->filled() ? fillColor : unfillColor);
      tint(tile, vertex->filled() ? fillColor : unfillColor);
      break;
  }
}

// Gives the side of `target` on which `other` lies; without a target it is this view's own cell.
// Rows count downwards: from row 2, column 3, the cell at row 1, column 3 is TOP and the one at
// row 2, column 4 is RIGHT. Row 3, column 4 is diagonal and gives NONE. Distance is not checked,
// so row 2, column 0 is still LEFT.
DIR FillVertexUI::GetDir(const FillVertex* other, const FillVertex* target) const {
  if (!target) target = vertex;
  if (!other || !target) return DIR::NONE;
  if (other->row() == target->row()) {
    if (other->column() < target->column()) return DIR::LEFT;
    if (other->column() > target->column()) return DIR::RIGHT;
    return DIR::NONE;
  }
  if (other->column() == target->column()) return other->row() < target->row() ? DIR::TOP : DIR::BOTTOM;
  return DIR::NONE;
}

void FillVertexUI::UpdateView() {
  if (!vertex) return;
  FillVertex* next = vertex->next();
  FillVertex* head = vertex->head();
  const engine::Vec2 np = next ? next->position : defaultV2;
  const engine::Vec2 hp = head ? head->position : defaultV2;
  // Most frames end here once the links are settled, so the objects below are not switched again
  // without need.
  if (np == nextPos && hp == headPos) return;

  const bool isStart = vertex->isStart;
  if (img) img->gameObject()->SetActive(isStart);
  if (beginGo) beginGo->SetActive(isStart);

  nextPos = np;
  headPos = hp;
  headDir = GetDir(head);
  nextDir = GetDir(next);

  auto vertical = [](DIR d) { return d == DIR::TOP || d == DIR::BOTTOM; };
  auto horizontal = [](DIR d) { return d == DIR::LEFT || d == DIR::RIGHT; };
  DIR piece = DIR::NONE;
  // An empty cell shows no piece, whatever its links say.
  if (!vertex->filled()) {
    piece = DIR::NONE;
  } else if (vertical(headDir) && vertical(nextDir)) {
    piece = DIR::V;
  } else if (horizontal(headDir) && horizontal(nextDir)) {
    piece = DIR::H;
  } else if (headDir == DIR::NONE) {
    piece = nextDir;  // NONE when there is no next direction either
    if (nextDir != DIR::NONE && beginGo) beginGo->SetActive(true);
  } else if (nextDir == DIR::NONE) {
    piece = headDir;
  } else {
    struct Corner {
      DIR head, next, piece;
    };
    // By now both directions are set, and they are neither both vertical nor both horizontal. That
    // leaves 4 horizontal-to-vertical and 4 vertical-to-horizontal turns, so exactly one row
    // matches: head LEFT with next TOP gives L2T.
    static constexpr Corner kCorners[] = {
        {DIR::LEFT, DIR::TOP, DIR::L2T},    {DIR::LEFT, DIR::BOTTOM, DIR::L2B}, {DIR::RIGHT, DIR::TOP, DIR::R2T},
        {DIR::RIGHT, DIR::BOTTOM, DIR::R2B}, {DIR::TOP, DIR::LEFT, DIR::T2L},    {DIR::TOP, DIR::RIGHT, DIR::T2R},
        {DIR::BOTTOM, DIR::LEFT, DIR::B2L},  {DIR::BOTTOM, DIR::RIGHT, DIR::B2R}};
    for (const Corner& c : kCorners)
      if (c.head == headDir && c.next == nextDir) piece = c.piece;
  }
  SetBlockActive(piece);
}

void FillVertexUI::SetBlockActive(DIR piece) {
  piece_ = piece;
  // Every pair is visited, so the piece shown before is hidden in the same pass. With NONE, each
  // pair that does not list NONE goes dark.
  for (BlockPair& pair : blockPairss) pair.SetGoAcive(pair.IsDir(piece), fillColor);
}

void FillVertexUI::OnPointerEnter(engine::ui::PointerEventData&) {
  if (isBlocked() || !controller) return;
  // Entering a cell counts as a move, so the controller hears of a drag once per cell entered and
  // not for each motion within it.
  controller->OnPointerMove(this, false);
}

void FillVertexUI::OnPointerDown(engine::ui::PointerEventData&) {
  if (isBlocked() || !controller) return;
  controller->OnPointerDown(this, false);
}

void FillVertexUI::OnPointerUp(engine::ui::PointerEventData&) {
  if (isBlocked() || !controller) return;
  controller->OnPointerUp(this, false);
}

void FillVertexUI::Describe(engine::TypeBuilder<FillVertexUI>& t) {
  // The controller and the vertex are left out because they are assigned at run time, not stored
  // in the template.
  t.Field("bg", &FillVertexUI::bg)
      .Field("img", &FillVertexUI::img)
      .Field("blockImg", &FillVertexUI::blockImg)
      .Field("blockPairss", &FillVertexUI::blockPairss)
      .Field("unfillColor", &FillVertexUI::unfillColor)
      .Field("unfillNightColor", &FillVertexUI::unfillNightColor)
      .Field("fillColor", &FillVertexUI::fillColor)
      .Field("holeColor", &FillVertexUI::holeColor)
      .Field("beginGo", &FillVertexUI::beginGo)
      .Field("tile", &FillVertexUI::tile)
      .Field("crossMark", &FillVertexUI::crossMark);
}

namespace engine {

void Codec<FillVertexUI::BlockPair>::Load(const Json& j, FillVertexUI::BlockPair& out, LoadContext& ctx) {
  // Data that is no object, or that lacks a key, leaves the matching members of `out` as they
  // were.
  if (!j.is_object()) return;
  if (auto it = j.find("dirs"); it != j.end()) Codec<std::vector<DIR>>::Load(*it, out.dirs, ctx);
  if (auto it = j.find("go"); it != j.end()) Codec<Ref<GameObject>>::Load(*it, out.go, ctx);
}

Json Codec<FillVertexUI::BlockPair>::Save(const FillVertexUI::BlockPair& v, SaveContext& ctx) {
  // The image list is not written, since SetGoAcive collects it again from the object when the
  // piece is first shown.
  return Json{{"dirs", Codec<std::vector<DIR>>::Save(v.dirs, ctx)}, {"go", Codec<Ref<GameObject>>::Save(v.go, ctx)}};
}

}  // namespace engine
