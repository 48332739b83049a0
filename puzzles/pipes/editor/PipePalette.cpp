/*
 * Runs the editor's colour palette and the dragging of endpoint pieces. PipeOptions turns the
 * active toggle into a static colour selection, which IDragPipes reads when a drag begins. The
 * drag state is static too, so one drag exists at a time: OnBeginDrag fills it, OnDrag moves the
 * carried piece, and OnEndDrag clears it before handing the piece to the editor or recycling it.
 */
#include "puzzles/pipes/editor/PipePalette.h"

#include <algorithm>
#include <cctype>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "framework/LogUtil.h"
#include "puzzles/pipes/editor/LevelEditor.h"

namespace Plumber {

namespace {
constexpr float kPieceNativeSize = 188.f;  // the native size of the piece templates
}  // namespace

void ViewPipeNode::Describe(engine::TypeBuilder<ViewPipeNode>& t) {
  t.Field("Directions", &ViewPipeNode::Directions).Field("ePipeType", &ViewPipeNode::ePipeType);
}

// ---- PipeOptions ----

void PipeOptions::Start() {
  listPipeColor.clear();
  for (ViewPipeNode* node : gameObject()->GetComponentsInChildren<ViewPipeNode>(true))
    listPipeColor.emplace_back(node->gameObject()->GetOrAddComponent<PipeColor>());
  // A switch of colour may notify both the toggle going off and the one coming on; the handler
  // ignores the value and looks up the active toggle again, so repeated calls give the same
  // result.
  if (toggleGroup)
    for (engine::ui::Toggle* t : toggleGroup->toggles())
      t->onValueChanged.AddListener([this](bool v) { OnToggleValueChanged(v); });
  SetOptionPipeColor();
}

engine::ui::Toggle* PipeOptions::GetActiveToggle() const {
  if (!toggleGroup) return nullptr;
  for (engine::ui::Toggle* t : toggleGroup->ActiveToggles())
    if (t->isOn()) return t;
  return nullptr;
}

void PipeOptions::SetOptionPipeColor() {
  engine::ui::Toggle* active = GetActiveToggle();
  if (!active) return;  // the group keeps one toggle on
  // Only the first digit counts, so a name such as "c3_10" selects colour 3. A name without digits
  // leaves the previous selection in place.
  for (char ch : active->gameObject()->name())
    if (std::isdigit(static_cast<unsigned char>(ch))) {
      SelectedEColor = static_cast<EColor>(ch - '0');
      break;
    }
  // Relies on the numbering of EColor: the values above Red are the mixed colours.
  const bool mixed = static_cast<int>(SelectedEColor) > static_cast<int>(EColor::Red);
  for (auto& view : listPipeColor) {
    if (!view) continue;
    const ViewPipeNode* node = view->gameObject()->GetComponent<ViewPipeNode>();
    view->gameObject()->SetActive(!mixed || (node && node->ePipeType == EPipeType::Last));
    view->SetColor(SelectedColor());
  }
}

void PipeOptions::Describe(engine::TypeBuilder<PipeOptions>& t) { t.Field("toggleGroup", &PipeOptions::toggleGroup); }

// ---- IDragPipes ----

void IDragPipes::OnEnable() {
  // The subscription is keyed by this object and the callback captures it, so OnDisable has to
  // remove it under the same key.
  LevelEditor::SubscribeLeftControl(this, [this](bool held) { PassRays(held); });
}

void IDragPipes::OnDisable() { LevelEditor::UnsubscribeLeftControl(this); }

void IDragPipes::PassRays(bool through) {
  // Palette items also carry this component but must keep receiving the pointer, so only placed
  // pieces react.
  if (!IsClone()) return;
  gameObject()->GetOrAddComponent<engine::ui::CanvasGroup>()->blocksRaycasts = !through;
  if (auto* image = gameObject()->GetComponent<engine::ui::Image>()) image->raycastTarget = !through;
}

void IDragPipes::Follow(engine::Vec2 screen) {
  // The pointer is converted into the space of the carried piece's parent, so the piece must
  // already be parented before this is called. If the conversion fails, it stays where it was.
  engine::GameObject* carried = selectedObject.get();
  engine::GameObject* layer = carried ? carried->parent() : nullptr;
  engine::Vec2 local;
  if (layer && engine::ui::ScreenPointToLocalPointInRectangle(layer, screen, &local))
    carried->transform().SetAnchoredPosition(local);
}

void IDragPipes::OnBeginDrag(engine::ui::PointerEventData& e) {
  LevelEditor* editor = LevelEditor::Editor();
  if (LevelEditor::LeftControlPressed || !editor) return;
  engine::GameObject* layer = editor->TempRoot ? editor->TempRoot.get() : editor->gameObject()->parent();
  LastDragObj = gameObject();
  PipeComponent* piece = nullptr;
  if (IsClone() && (piece = gameObject()->GetComponent<PipeComponent>())) {
    // A placed endpoint: lift it off its cell, then take its record and cell off the board.
    const int v = piece->Vertex();
    carriedKind_ = piece->ePipeType();
    auto& cache = editor->mCachesPipe;
    // The record is matched by object identity, so another endpoint of the same kind stays in the
    // cache.
    cache.erase(std::remove_if(cache.begin(), cache.end(), [piece](const auto& r) { return r.get() == piece; }), cache.end());
    gameObject()->SetParent(layer, false);
    editor->PickUpEndpoint(v, carriedKind_);
  } else if (const ViewPipeNode* node = gameObject()->GetComponent<ViewPipeNode>()) {
    carriedKind_ = node->ePipeType;
    int front = -1;
    piece = PipeManager::Instance()->GetPipeComponent({EDirection::East}, node->ePipeType, &front);
    if (!piece) {
      LastDragObj.reset();
      return;
    }
    // These two components make the new piece a placed endpoint: CloneObject makes IsClone true,
    // and IDragPipes lets it be picked up again later.
    piece->gameObject()->GetOrAddComponent<CloneObject>();
    piece->gameObject()->GetOrAddComponent<IDragPipes>();
    piece->gameObject()->SetParent(layer, false);
  }
  if (!piece) {
    LastDragObj.reset();
    return;
  }
  sourceObject_ = gameObject();
  selectedObject = piece->gameObject();
  // Applies to a lifted endpoint as well, so moving a piece repaints it in the colour selected
  // now.
  piece->gameObject()->GetOrAddComponent<PipeColor>()->SetColor(PipeOptions::SelectedColor());
  piece->SetEColor(PipeOptions::SelectedEColor);
  engine::Transform& t = piece->transform();
  t.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  t.SetPivot({0.5f, 0.5f});
  t.SetAnchoredPosition({0, 0});
  t.SetLocalRotationZ(0);
  const engine::Vec2 cell = editor->GetCellSize();
  // Scales the template to one cell: a cell 94 wide gives 94 / 188 = 0.5.
  t.SetLocalScale({cell.x / kPieceNativeSize, cell.y / kPieceNativeSize, 1});
  // The carried piece sits under the pointer, so it has to let rays through for the release to hit
  // the cell below it.
  piece->gameObject()->GetOrAddComponent<engine::ui::CanvasGroup>()->blocksRaycasts = false;
  gameObject()->GetOrAddComponent<engine::ui::CanvasGroup>()->blocksRaycasts = false;
  Follow(e.position);
}

void IDragPipes::OnDrag(engine::ui::PointerEventData& e) { Follow(e.position); }

void IDragPipes::OnEndDrag(engine::ui::PointerEventData& e) {
  LevelEditor* editor = LevelEditor::Editor();
  engine::GameObject* carried = selectedObject.get();
  // Also reached when OnBeginDrag refused to start, because selectedObject is then empty.
  if (!carried || !editor) {
    LogUtil::LogError("选择的拖拽目标失败");
    EndDrag();
    return;
  }
  engine::GameObject* hit = e.pointerCurrentRaycast.gameObject.get();
  // The ray may hit a child graphic, so the cell is searched for upwards from the object hit.
  EmptyPipeComponent* cell = hit ? hit->GetComponentInParent<EmptyPipeComponent>() : nullptr;
  const EPipeType kind = carriedKind_;
  PipeComponent* piece = carried->GetComponent<PipeComponent>();
  // Clears the shared references, so everything needed from them is taken into locals above.
  EndDrag();
  if (!cell || !piece) {
    // Off the board: the carried piece is deleted; the palette item never moves.
    LogUtil::Log("脱离编辑区");
    PipeManager::Instance()->Recyle(carried);
    return;
  }
  // On a cell: the carried piece itself is placed there.
  editor->DropEndpoint(cell->Vertex, kind, PipeOptions::SelectedEColor, piece);
}

void IDragPipes::EndDrag() {
  // For a palette item this is the item itself, which must catch the pointer again for the next
  // drag.
  if (sourceObject_)
    if (auto* group = sourceObject_->GetComponent<engine::ui::CanvasGroup>()) group->blocksRaycasts = true;
  sourceObject_.reset();
  selectedObject.reset();
  LastDragObj.reset();
}

}  // namespace Plumber
