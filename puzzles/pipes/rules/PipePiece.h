// PipePiece: the state of one piece on a board, shared by the checker, the board and the view:
// the logical piece, its role, its cell, its own colour, the sources that reach it (in the
// order they first reached it) and the distinct colours of those sources.
//
// Contract:
// - SetOwnColor: White is ignored for a source or destination; otherwise the colour is stored
//   and shown (changed() runs).
// - AddConnComp / RemoveConnComp change the source list when the piece is absent / present
//   and then recompute ConnColors: [White] when no source is left, else the sources' own
//   colours in list order, each once. Every change of ConnColors updates the shown colour:
//   a destination keeps its own colour; any other piece shows the only colour, White for none,
//   else the mix. GetConnEColor is the mix of ConnColors (PipeColors::Mix).
// - Shown() is the colour the view paints; changed() (when set) runs after every change of it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "puzzles/pipes/rules/PipeBase.h"

namespace Plumber {

class PipePiece {
 public:
  PipePiece() = default;
  explicit PipePiece(std::unique_ptr<BasePipe> pipe, int vertex = -1)
      : basePipe(std::move(pipe)), ePipeType(basePipe ? basePipe->m_EPipeType : EPipeType::Normal), Vertex(vertex) {}

  std::unique_ptr<BasePipe> basePipe;
  EPipeType ePipeType = EPipeType::Normal;
  int Vertex = -1;
  // The view's hook: the shown colour changed.
  std::function<void()> changed;
  // Opaque link back to whoever owns the piece (the piece component).
  void* owner = nullptr;

  EColor eColor() const { return ownColor_; }
  void SetOwnColor(EColor c);
  EColor Shown() const { return shown_; }

  bool IsSource() const { return ePipeType == EPipeType::First; }
  bool IsDestination() const { return ePipeType == EPipeType::Last; }
  bool IsNormal() const { return ePipeType == EPipeType::Normal; }

  bool HasConnPipe(const PipePiece* p) const;
  void AddConnComp(PipePiece* p);
  void RemoveConnComp(PipePiece* p);
  const std::vector<PipePiece*>& GetConnComps() const { return sources_; }
  bool HasConnColor(EColor c) const;
  const std::vector<EColor>& GetConnColors() const { return colors_; }
  EColor GetConnEColor() const { return PipeColors::Mix(colors_); }
  // Open sides at the current front.
  std::vector<EDirection> OpenSides() const { return basePipe->GetDirections(basePipe->m_CurrentFront); }

 private:
  void SourcesChanged();
  void AddConnColor(EColor c);
  void ColorsChanged();
  void Show(EColor c);

  EColor ownColor_ = EColor::White;
  EColor shown_ = EColor::White;
  std::vector<PipePiece*> sources_;
  std::vector<EColor> colors_;
};

}  // namespace Plumber
