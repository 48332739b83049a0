#include "puzzles/pipes/rules/PipeSolutions.h"

#include <algorithm>
#include <stdexcept>

#include "puzzles/pipes/rules/PipeLevelGen.h"

namespace Plumber {

namespace {

unsigned MaskOf(const std::vector<EDirection>& sides) {
  unsigned m = 0;
  for (EDirection d : sides) m |= 1u << static_cast<int>(d);
  return m;
}

// One choice of open sides for a piece: the first front that shows it.
struct Option {
  int front;
  unsigned mask;
};

std::vector<Option> OptionsOf(const BasePipe& pipe) {
  std::vector<Option> out;
  for (int f = 1; f <= pipe.FrontCount(); ++f) {
    const unsigned m = MaskOf(pipe.GetDirections(f));
    if (std::none_of(out.begin(), out.end(), [m](const Option& o) { return o.mask == m; }))
      out.push_back({f, m});
  }
  return out;
}

class Search {
 public:
  Search(const Ls_Pipe& level, int limit)
      : level_(level), limit_(limit), rows_(level.MaxRow), cols_(level.MaxCell) {
    const std::string problem = ValidateLevel(level);
    if (!problem.empty()) throw std::invalid_argument(problem);
    const size_t cellCount = static_cast<size_t>(rows_ * cols_);
    piecesOf_.resize(cellCount);
    union_.assign(cellCount, 0);
    decided_.assign(cellCount, 1);
    fronts_.resize(level.Pipes.size());
    masks_.resize(level.Pipes.size());
    options_.resize(level.Pipes.size());
    for (size_t i = 0; i < level.Pipes.size(); ++i) {
      const Ls_Point& p = level.Pipes[i];
      std::unique_ptr<BasePipe> pipe = MakePipe(p.PipeNumber);
      const size_t cell = static_cast<size_t>(p.Value);
      piecesOf_[cell].push_back(i);
      if (level.GetPipeType(p.Value) == EPipeType::Normal) {
        options_[i] = OptionsOf(*pipe);
        decided_[cell] = 0;
      } else {
        fronts_[i] = p.CurrentFront;
        masks_[i] = MaskOf(pipe->GetDirections(p.CurrentFront));
        union_[cell] |= masks_[i];
      }
    }
    for (size_t c = 0; c < cellCount; ++c)
      if (!decided_[c]) order_.push_back(static_cast<int>(c));
  }

  SolutionCount Run() {
    // Fixed cells must already agree with the board's edge and with their fixed neighbours.
    for (int c = 0; c < rows_ * cols_; ++c)
      if (decided_[static_cast<size_t>(c)] && !SidesAnswered(c)) return result_;
    Fill(0);
    return result_;
  }

 private:
  static constexpr int kDx[4] = {1, -1, 0, 0};  // East, West, South, North
  static constexpr int kDy[4] = {0, 0, 1, -1};
  static constexpr int kBack[4] = {1, 0, 3, 2};

  int Neighbour(int cell, int d) const {
    const int x = cell % cols_ + kDx[d], y = cell / cols_ + kDy[d];
    return x < 0 || y < 0 || x >= cols_ || y >= rows_ ? -1 : y * cols_ + x;
  }

  // Every open side of the cell's pieces leads into the board, and a decided neighbour there
  // opens back.
  bool SidesAnswered(int cell) const {
    for (size_t i : piecesOf_[static_cast<size_t>(cell)])
      for (int d = 0; d < 4; ++d) {
        if (!(masks_[i] & (1u << d))) continue;
        const int w = Neighbour(cell, d);
        if (w < 0) return false;
        if (decided_[static_cast<size_t>(w)] && !(union_[static_cast<size_t>(w)] & (1u << kBack[d])))
          return false;
      }
    return true;
  }

  // The decided neighbours' open sides towards the cell find it opening back.
  bool NeighboursAnswered(int cell) const {
    for (int d = 0; d < 4; ++d) {
      const int w = Neighbour(cell, d);
      if (w < 0 || !decided_[static_cast<size_t>(w)]) continue;
      if ((union_[static_cast<size_t>(w)] & (1u << kBack[d])) &&
          !(union_[static_cast<size_t>(cell)] & (1u << d)))
        return false;
    }
    return true;
  }

  void Fill(size_t at) {
    if (result_.answers >= limit_) return;
    if (at == order_.size()) {
      if (AcceptsFronts(level_, fronts_)) {
        if (result_.answers == 0) result_.first = fronts_;
        ++result_.answers;
      }
      return;
    }
    const int cell = order_[at];
    const size_t c = static_cast<size_t>(cell);
    unsigned fixed = 0;
    std::vector<size_t> turnable;
    for (size_t i : piecesOf_[c]) {
      if (options_[i].empty())
        fixed |= masks_[i];
      else
        turnable.push_back(i);
    }
    // Every combination of the cell's turnable pieces (one, or two on a crossing).
    std::vector<size_t> pick(turnable.size(), 0);
    for (;;) {
      union_[c] = fixed;
      for (size_t k = 0; k < turnable.size(); ++k) {
        const Option& o = options_[turnable[k]][pick[k]];
        fronts_[turnable[k]] = o.front;
        masks_[turnable[k]] = o.mask;
        union_[c] |= o.mask;
      }
      decided_[c] = 1;
      if (SidesAnswered(cell) && NeighboursAnswered(cell)) {
        ++result_.nodes;
        Fill(at + 1);
        if (result_.answers >= limit_) return;
      }
      decided_[c] = 0;
      size_t k = 0;
      while (k < pick.size() && ++pick[k] == options_[turnable[k]].size()) pick[k++] = 0;
      if (k == pick.size()) break;
    }
    union_[c] = fixed;
  }

  const Ls_Pipe& level_;
  const int limit_;
  const int rows_, cols_;
  std::vector<std::vector<size_t>> piecesOf_;  // point indexes of each cell
  std::vector<unsigned> union_;                // open sides of each cell's decided pieces
  std::vector<char> decided_;                  // cell whose pieces all have their sides
  std::vector<int> fronts_;
  std::vector<unsigned> masks_;
  std::vector<std::vector<Option>> options_;  // empty for sources and destinations
  std::vector<int> order_;                    // cells with turnable pieces, row by row
  SolutionCount result_;
};

}  // namespace

bool AcceptsFronts(const Ls_Pipe& level, const std::vector<int>& fronts) {
  Ls_Pipe board = level;
  for (size_t i = 0; i < board.Pipes.size() && i < fronts.size(); ++i)
    board.Pipes[i].CurrentFront = fronts[i];
  bool accepted = false;
  CheckLevel(board, false, [&](ECheckResult r, const std::string&, const std::vector<PipePiece*>& failures) {
    if (r == ECheckResult::Success) accepted = true;
    if (r != ECheckResult::ColorError) return;
    // A destination shows the last of three or more colours that reach it (the order they
    // first reached it in play), so its own colour among them can be shown.
    accepted = std::all_of(failures.begin(), failures.end(), [](const PipePiece* d) {
      const std::vector<EColor>& colors = d->GetConnColors();
      return colors.size() >= 3 && std::find(colors.begin(), colors.end(), d->eColor()) != colors.end();
    });
  });
  return accepted;
}

SolutionCount CountSolutions(const Ls_Pipe& level, int limit) {
  if (limit < 1) throw std::invalid_argument("the answer limit must be at least 1");
  return Search(level, limit).Run();
}

Difficulty DifficultyOf(const Ls_Pipe& level) {
  Difficulty d;
  for (const Ls_Point& p : level.Pipes)
    d.mixed = d.mixed || (level.IsDestination(p.Value) && PipeColors::isMulColor(p.eColor));
  d.nodes = CountSolutions(level, 2).nodes;
  d.turns = TurnsToTarget(level);
  return d;
}

int TurnsToTarget(const Ls_Pipe& level) {
  int turns = 0;
  for (const Ls_Point& p : level.Pipes) {
    if (level.GetPipeType(p.Value) != EPipeType::Normal) continue;
    std::unique_ptr<BasePipe> pipe = MakePipe(p.PipeNumber);
    if (!pipe) throw std::invalid_argument("no piece of kind " + std::to_string(p.PipeNumber));
    const unsigned target = MaskOf(pipe->GetDirections(p.TargetFront));
    int step = 0;
    for (int f = p.CurrentFront; step < pipe->FrontCount() && MaskOf(pipe->GetDirections(f)) != target;
         f = f % pipe->FrontCount() + 1)
      ++step;
    turns += step;
  }
  return turns;
}

}  // namespace Plumber
