/*
 * Checks a level record, and a path over it, using cell numbers alone. The record's lists are
 * first turned into tables of cell kinds and portal partners, and the path check indexes those
 * tables, so it may run only after that step succeeds. The path is walked once, collecting visit
 * counts and joins, and the totals are then compared with what each kind of cell requires. An
 * empty string means success at every level, and the first fault found ends the check. The builder
 * tolerates off-board and repeated cells; here they are faults.
 */
#include "puzzles/fill/rules/FillRecordCheck.h"

#include <algorithm>
#include <cstdlib>

namespace {

enum class Kind : uint8_t { Plain, Block, Cross, Hole };

// Both tables are indexed by cell number; partner holds -1 for a cell that is not a portal.
struct Board {
  int n = 0;
  std::vector<Kind> kind;
  std::vector<int> partner;
};

// Reads the record's cells; a fault when a list names a cell off the board or a cell twice.
std::string ReadBoard(const FillGraphBuilder& record, Board* board) {
  const int n = record.length;
  if (n < 1 || n > FillGraphBuilder::kMaxLength) return "length " + std::to_string(n) + " is outside 1.." +
                                                          std::to_string(FillGraphBuilder::kMaxLength);
  const int cells = n * n;
  board->n = n;
  board->kind.assign(static_cast<size_t>(cells), Kind::Plain);
  board->partner.assign(static_cast<size_t>(cells), -1);
  // Shared by all three lists, so a repeat is caught within one list as well as across two. This
  // also means that no portal can pair with itself or belong to two pairs.
  std::vector<bool> listed(static_cast<size_t>(cells), false);
  auto mark = [&](const std::vector<int32_t>& list, Kind kind, const char* what) -> std::string {
    for (int32_t c : list) {
      if (c < 0 || c >= cells) return std::string(what) + " cell " + std::to_string(c) + " is off the board";
      if (listed[static_cast<size_t>(c)]) return "cell " + std::to_string(c) + " is listed twice";
      listed[static_cast<size_t>(c)] = true;
      board->kind[static_cast<size_t>(c)] = kind;
    }
    return {};
  };
  if (std::string e = mark(record.unfill, Kind::Block, "blocked"); !e.empty()) return e;
  if (std::string e = mark(record.cross, Kind::Cross, "crossing"); !e.empty()) return e;
  if (std::string e = mark(record.hole, Kind::Hole, "portal"); !e.empty()) return e;
  if (record.hole.size() % 2 != 0) return "odd portal count " + std::to_string(record.hole.size());
  for (size_t k = 0; k + 1 < record.hole.size(); k += 2) {
    const int a = record.hole[k], b = record.hole[k + 1];
    board->partner[static_cast<size_t>(a)] = b;
    board->partner[static_cast<size_t>(b)] = a;
  }
  return {};
}

std::string CheckPathOn(const FillGraphBuilder& record, const Board& board, const std::vector<int32_t>& path) {
  const int n = board.n;
  const int cells = n * n;
  const auto& kind = board.kind;
  const auto& partner = board.partner;
  // Compares rows and columns, not bare numbers: on a side of 3, cells 2 and 3 differ by one but
  // are at distance 1 + 2 = 3.
  auto adjacent = [&](int a, int b) { return std::abs(a / n - b / n) + std::abs(a % n - b % n) == 1; };
  if (path.empty()) return "empty path";
  // The whole path is range-checked before any of it is used as an index. The start needs no check
  // of its own, as it must equal the first cell.
  for (int c : path)
    if (c < 0 || c >= cells) return "cell " + std::to_string(c) + " of the path is off the board";
  if (path.front() != record.start) return "path does not begin at the start";
  if (kind[static_cast<size_t>(path.front())] != Kind::Plain) return "start is not a plain cell";
  std::vector<int> count(static_cast<size_t>(cells), 0);
  // Keeps repeats, so a crossing joined twice to the same neighbour shows up in the final
  // comparison.
  std::vector<std::vector<int>> joined(static_cast<size_t>(cells));
  auto join = [&](int a, int b) {
    joined[static_cast<size_t>(a)].push_back(b);
    joined[static_cast<size_t>(b)].push_back(a);
  };
  size_t i = 0;
  // The loop counts cells as they are entered, so the first one is counted here. At the top of
  // each round path[i] is already counted and is not a portal.
  ++count[static_cast<size_t>(path[0])];
  while (i + 1 < path.size()) {
    const int a = path[i], b = path[i + 1];
    if (kind[static_cast<size_t>(b)] == Kind::Block) return "path enters blocked cell " + std::to_string(b);
    if (!adjacent(a, b)) return "step " + std::to_string(a) + " to " + std::to_string(b) + " between cells that are not neighbours";
    if (kind[static_cast<size_t>(b)] != Kind::Hole) {
      join(a, b);
      ++count[static_cast<size_t>(b)];
      ++i;
      continue;
    }
    // Portal chain: a -> P -> Q -> (P' -> Q' ...) -> exit, straight in one direction.
    join(a, b);
    // The direction is fixed by the entry step and kept for the whole chain. On a side of 4 with
    // portals 1 and 8, stepping 0 to 1 heads right, so the exit is 9 and the path reads 0,1,8,9.
    const int dr = b / n - a / n, dc = b % n - a % n;
    size_t j = i + 1;
    while (true) {
      const int p = path[j];
      const int q = partner[static_cast<size_t>(p)];
      if (q < 0) return "unpaired portal " + std::to_string(p) + " on the path";
      if (j + 1 >= path.size() || path[j + 1] != q) return "portal " + std::to_string(p) + " not followed by its partner";
      ++count[static_cast<size_t>(p)];
      ++count[static_cast<size_t>(q)];
      if (j + 2 >= path.size()) return "path ends inside a portal pair";
      const int x = path[j + 2];
      const int qr = q / n + dr, qc = q % n + dc;
      // Row and column are tested before the number is formed: on a side of 3, going right from
      // cell 2 would otherwise give 3, a cell of the next row.
      if (qr < 0 || qc < 0 || qr >= n || qc >= n || x != qr * n + qc)
        return "portal exit not straight beyond partner " + std::to_string(q);
      if (kind[static_cast<size_t>(x)] == Kind::Block) return "portal exit " + std::to_string(x) + " is blocked";
      join(q, x);
      // An exit that is itself a portal becomes the next entry and is counted in the next round,
      // so it is not counted here.
      if (kind[static_cast<size_t>(x)] == Kind::Hole) {
        j += 2;
        continue;
      }
      ++count[static_cast<size_t>(x)];
      i = j + 2;
      break;
    }
  }
  for (int c = 0; c < cells; ++c) {
    const size_t ci = static_cast<size_t>(c);
    switch (kind[ci]) {
      case Kind::Block: break;
      case Kind::Plain:
      case Kind::Hole:
        if (count[ci] != 1) return "cell " + std::to_string(c) + " visited " + std::to_string(count[ci]) + " times";
        break;
      case Kind::Cross: {
        // The path must use each edge of a crossing once, in whatever order. Cell 4 of a 3 x 3
        // board needs 1, 3, 5 and 7, which takes two passes; cell 1 needs 0, 2 and 4, an odd
        // number, so the path has to end there. Blocked neighbours are wanted too, so a crossing
        // beside one fails.
        std::vector<int> got = joined[ci];
        std::sort(got.begin(), got.end());
        std::vector<int> want;
        for (int d = 0; d < 4; ++d) {
          const int r = c / n + (d == 0 ? -1 : d == 2 ? 1 : 0), cc = c % n + (d == 1 ? 1 : d == 3 ? -1 : 0);
          if (r >= 0 && cc >= 0 && r < n && cc < n) want.push_back(r * n + cc);
        }
        std::sort(want.begin(), want.end());
        if (got != want) return "crossing " + std::to_string(c) + " not joined to each neighbour exactly once";
        break;
      }
    }
  }
  return {};
}

}  // namespace

std::string CheckFillPath(const FillGraphBuilder& record, const std::vector<int32_t>& path) {
  Board board;
  if (std::string e = ReadBoard(record, &board); !e.empty()) return e;
  return CheckPathOn(record, board, path);
}

std::string ValidateFillRecord(const FillGraphBuilder& record) {
  Board board;
  if (std::string e = ReadBoard(record, &board); !e.empty()) return e;
  const int cells = board.n * board.n;
  // Must come before the kind lookup below, which uses start as an index.
  if (record.start < 0 || record.start >= cells) return "start " + std::to_string(record.start) + " is off the board";
  if (board.kind[static_cast<size_t>(record.start)] != Kind::Plain) return "start is not a plain cell";
  // A record without a stored answer passes, which does not show that its board can be filled.
  if (!record.answer.empty())
    if (std::string e = CheckPathOn(record, board, record.answer); !e.empty()) return "stored answer: " + e;
  return {};
}
