/*
 * Turns the list of sources reaching a piece into the colour it displays: each change to that list
 * rebuilds the colour list, and each colour added there refreshes the display.
 */
#include "puzzles/pipes/rules/PipePiece.h"

#include <algorithm>

namespace Plumber {

void PipePiece::SetOwnColor(EColor c) {
  if (c == EColor::White && !IsNormal()) return;
  ownColor_ = c;
  Show(c);
}

void PipePiece::Show(EColor c) {
  shown_ = c;
  if (changed) changed();
}

bool PipePiece::HasConnPipe(const PipePiece* p) const {
  return std::find(sources_.begin(), sources_.end(), p) != sources_.end();
}

void PipePiece::AddConnComp(PipePiece* p) {
  if (HasConnPipe(p)) return;
  sources_.push_back(p);
  SourcesChanged();
}

void PipePiece::RemoveConnComp(PipePiece* p) {
  auto it = std::find(sources_.begin(), sources_.end(), p);
  if (it == sources_.end()) return;
  sources_.erase(it);
  SourcesChanged();
}

bool PipePiece::HasConnColor(EColor c) const { return std::find(colors_.begin(), colors_.end(), c) != colors_.end(); }

// Rebuilt from nothing because sources may share a colour: with two red sources, losing one must
// leave red in the list. A rebuild with three distinct colours calls Show three times, and the
// last call has the full mix.
void PipePiece::SourcesChanged() {
  colors_.clear();
  if (sources_.empty()) {
    AddConnColor(EColor::White);
    return;
  }
  for (PipePiece* s : sources_)
    if (!HasConnColor(s->eColor())) AddConnColor(s->eColor());
}

void PipePiece::AddConnColor(EColor c) {
  if (HasConnColor(c)) return;
  colors_.push_back(c);
  ColorsChanged();
}

void PipePiece::ColorsChanged() {
  if (IsDestination()) {
    Show(ownColor_);
    return;
  }
  if (colors_.size() == 1) Show(colors_[0]);
  else if (colors_.empty()) Show(EColor::White);
  else Show(PipeColors::Mix(colors_));
}

}  // namespace Plumber
