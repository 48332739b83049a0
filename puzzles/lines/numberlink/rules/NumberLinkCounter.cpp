/*
 * Counts winning layouts by deciding one pair of facing numbers after another, giving each 0, 1 or
 * 2 bridges and undoing the choice on the way back. The constructor turns the level into numbers
 * with a total to meet, pairs, and lists of pairs that cross. Search then walks the pairs in a
 * fixed order, and the remaining needs and bridge counts it changes are what Blocked, Room and
 * Feasible read to cut hopeless branches. A Counter serves one Run, since its totals are never
 * reset.
 */
#include "puzzles/lines/numberlink/rules/NumberLinkCounter.h"

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

namespace NumberLink {

namespace {

struct Pair {
  int a = 0, b = 0;               // numbers (positions in the hint list)
  Point from, to;                 // from is left of or above to
  std::vector<size_t> crossings;  // pairs whose bridges would cross this one's
};

class Counter {
 public:
  Counter(const NumberLinkLevel& level, int limit, std::vector<NumberLinkLevel>* found)
      : level_(level), limit_(limit), layouts_(found) {
    const int n = level.size;
    std::map<Point, int> at;
    for (size_t i = 0; i < level.hints.size(); ++i) {
      const Point p{level.hints[i].index / n, level.hints[i].index % n};
      at[p] = static_cast<int>(i);
      need_.push_back(level.hints[i].TotalValue());
    }
    // Looks right (dx 1) or down (dy 1) in steps of two and stops at the first number. Searching
    // in these two directions records each pair once, with `from` at the left or upper end, which
    // Cross relies on.
    auto find = [&](Point p, int dx, int dy) -> std::optional<Point> {
      for (Point q{p.x + 2 * dx, p.y + 2 * dy}; q.x < n && q.y < n; q = {q.x + 2 * dx, q.y + 2 * dy})
        if (at.count(q)) return q;
      return std::nullopt;
    };
    for (const auto& [p, i] : at) {
      for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
        const auto q = find(p, dx, dy);
        if (!q) continue;
        pairs_.push_back(Pair{i, at[*q], p, *q, {}});
      }
    }
    // Crossing is recorded on both pairs, so whichever is decided later finds the earlier one in
    // its own list.
    for (size_t i = 0; i < pairs_.size(); ++i)
      for (size_t j = 0; j < pairs_.size(); ++j)
        if (Cross(pairs_[i], pairs_[j]) || Cross(pairs_[j], pairs_[i])) pairs_[i].crossings.push_back(j);
    // Pairs in order of their first number, so each number's pairs are decided close together.
    order_.resize(pairs_.size());
    std::iota(order_.begin(), order_.end(), size_t{0});
    std::stable_sort(order_.begin(), order_.end(), [&](size_t x, size_t y) {
      return std::min(pairs_[x].a, pairs_[x].b) < std::min(pairs_[y].a, pairs_[y].b);
    });
    of_.resize(need_.size());
    for (size_t i = 0; i < pairs_.size(); ++i) {
      of_[static_cast<size_t>(pairs_[i].a)].push_back(i);
      of_[static_cast<size_t>(pairs_[i].b)].push_back(i);
    }
    // -1 marks an open pair; 0 to 2 is a decided count. Room depends on telling open from decided
    // with zero bridges.
    bridges_.assign(pairs_.size(), -1);
  }

  int Run(uint64_t* nodes) {
    for (int v : need_)
      if (v < 0) return 0;
    Search(0);
    if (nodes) *nodes = nodes_;
    return found_;
  }

 private:
  // The comparisons are strict, so pairs meeting at an end number do not cross. Across (0,2)-(4,2)
  // and down (2,0)-(2,4) do: 0 < 2 < 4 holds both ways.
  static bool Cross(const Pair& h, const Pair& v) {
    if (h.from.y != h.to.y || v.from.x != v.to.x) return false;  // h across, v down
    return h.from.x < v.from.x && v.from.x < h.to.x && v.from.y < h.from.y && h.from.y < v.to.y;
  }

  bool Blocked(size_t pair) const {
    for (size_t c : pairs_[pair].crossings)
      if (bridges_[c] > 0) return true;
    return false;
  }

  // The most bridges the number can still get from its open pairs.
  int Room(int number) const {
    // An upper bound: every open pair is counted as if the neighbour spent all it can on this
    // number. With open neighbours needing 1 and 2 the room is 1 + 2 = 3, so a need of 4 ends the
    // branch.
    int room = 0;
    for (size_t p : of_[static_cast<size_t>(number)]) {
      if (bridges_[p] >= 0 || Blocked(p)) continue;
      const int other = pairs_[p].a == number ? pairs_[p].b : pairs_[p].a;
      room += std::min(2, need_[static_cast<size_t>(other)]);
    }
    return room;
  }

  bool Feasible() const {
    for (size_t v = 0; v < need_.size(); ++v)
      if (need_[v] > Room(static_cast<int>(v))) return false;
    return true;
  }

  // Union-find over the pairs with bridges: each merge of two groups lowers the count, and one
  // group must remain. A level with no numbers counts as connected.
  bool Connected() const {
    if (need_.empty()) return true;
    std::vector<int> parent(need_.size());
    std::iota(parent.begin(), parent.end(), 0);
    auto root = [&parent](int i) {
      while (parent[static_cast<size_t>(i)] != i) i = parent[static_cast<size_t>(i)];
      return i;
    };
    size_t groups = need_.size();
    for (size_t p = 0; p < pairs_.size(); ++p) {
      if (bridges_[p] <= 0) continue;
      const int ra = root(pairs_[p].a), rb = root(pairs_[p].b);
      if (ra != rb) parent[static_cast<size_t>(ra)] = rb, --groups;
    }
    return groups == 1;
  }

  void Search(size_t k) {
    ++nodes_;
    if (found_ >= limit_) return;
    if (k == order_.size()) {
      // The needs are tested again here because a level without any pairs arrives straight from
      // Run, with no Feasible call before it.
      if (std::all_of(need_.begin(), need_.end(), [](int v) { return v == 0; }) && Connected()) {
        ++found_;
        if (layouts_) layouts_->push_back(Layout());
      }
      return;
    }
    const size_t p = order_[k];
    const size_t a = static_cast<size_t>(pairs_[p].a), b = static_cast<size_t>(pairs_[p].b);
    // Neither end may go below zero, so needs of 1 and 3 allow at most one bridge. A pair crossed
    // by a placed bridge gets the count 0 alone.
    const int most = Blocked(p) ? 0 : std::min({2, need_[a], need_[b]});
    for (int count = 0; count <= most && found_ < limit_; ++count) {
      bridges_[p] = count;
      need_[a] -= count;
      need_[b] -= count;
      if (Feasible()) Search(k + 1);
      need_[a] += count;
      need_[b] += count;
    }
    // Reopens the pair for the caller's next choice; left at its last count, Room would leave it
    // out and cut valid branches.
    bridges_[p] = -1;
  }

  // The bridges placed, as a level record.
  NumberLinkLevel Layout() const {
    // Starts from a copy, so size and number positions carry over. Each side of a number has at
    // most one pair, so setting a side overwrites nothing.
    NumberLinkLevel out = level_;
    for (NumberValue& h : out.hints) h.values = {0, 0, 0, 0};
    for (size_t p = 0; p < pairs_.size(); ++p) {
      const bool across = pairs_[p].from.y == pairs_[p].to.y;
      auto& a = out.hints[static_cast<size_t>(pairs_[p].a)];
      auto& b = out.hints[static_cast<size_t>(pairs_[p].b)];
      a.SetValue(across ? Direction::Right : Direction::Bottom, bridges_[p]);
      b.SetValue(across ? Direction::Left : Direction::Top, bridges_[p]);
    }
    return out;
  }

  const NumberLinkLevel& level_;
  int limit_;
  std::vector<NumberLinkLevel>* layouts_;
  std::vector<int> need_;
  std::vector<Pair> pairs_;
  std::vector<size_t> order_;
  std::vector<std::vector<size_t>> of_;
  std::vector<int> bridges_;
  int found_ = 0;
  uint64_t nodes_ = 0;
};

}  // namespace

// An invalid level and one without a solution both answer 0. When this check fails, nodes and
// found are left as they were.
int CountSolutions(const NumberLinkLevel& level, int limit, uint64_t* nodes, std::vector<NumberLinkLevel>* found) {
  if (!ValidateLevel(level).empty() || limit < 1) return 0;
  return Counter(level, limit, found).Run(nodes);
}

}  // namespace NumberLink
