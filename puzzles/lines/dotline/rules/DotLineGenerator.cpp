/*
 * Builds a candidate level by playing it forward: random segments are loaded into a LineSet,
 * random drops are tried on its active lines, and the accepted ones become the solution. TryOnce
 * makes one such attempt and answers nothing as soon as a condition fails, so GenerateLevel simply
 * calls it again with the same random stream. The order of work matters: the start is recorded
 * before the first drop, the figure is read after the last, and the replay check needs the
 * finished record.
 */
#include "puzzles/lines/dotline/rules/DotLineGenerator.h"

#include <algorithm>

#include "puzzles/lines/dotline/rules/LineSet.h"

namespace DotLine {

namespace {

// Answers the LineSet's question whether layers may be switched; it refuses until puzzle is set,
// which TryOnce does before attaching it.
class NoSwitchGuard : public LineSetListener {
 public:
  bool CanSwitchLine() override { return puzzle; }
  bool puzzle = false;
};

// Both bounds are inclusive, hence the n - 1 and size() - 1 at the calls; hi must not be below lo.
int Rand(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// Random segments of one layer that neither cross nor overlap each other (nor `others`).
std::vector<PointPair> RandomLayer(std::mt19937& rng, int n, int count, const std::vector<PointPair>& others) {
  std::vector<PointPair> out;
  // The cap on tries ends the search on a crowded board, so the result may hold fewer than count
  // segments and the caller has to check its size.
  for (int tries = 0; tries < 400 && static_cast<int>(out.size()) < count; ++tries) {
    const Point a(Rand(rng, 0, n - 1), Rand(rng, 0, n - 1)), b(Rand(rng, 0, n - 1), Rand(rng, 0, n - 1));
    if (a == b) continue;
    const PointPair p(a, b);
    const int dx = std::abs(a.x - b.x), dy = std::abs(a.y - b.y);
    if (dx + dy < 2) continue;              // long enough to bend
    // Straight and diagonal segments are exempt. For the rest, a 1 by 3 segment stays (3 > 3 is
    // false) while a 1 by 4 one goes (4 > 3).
    if (dx != 0 && dy != 0 && dx != dy && std::max(dx, dy) > 2 * std::min(dx, dy) + 1) continue;  // no steep slivers
    bool ok = true;
    Vec2f at;
    for (const std::vector<PointPair>* set : {static_cast<const std::vector<PointPair>*>(&out), &others}) {
      for (const PointPair& q : *set) {
        // Segments that merely touch, at a shared end or with an end on the other's inside, pass
        // both tests and are allowed.
        if (q == p || GameUtils::IsLineCrossed(p.start.ToVec2(), p.end.ToVec2(), q.start.ToVec2(), q.end.ToVec2(), at) ||
            GameUtils::IsLineOverLay(p.start.ToVec2(), p.end.ToVec2(), q.start.ToVec2(), q.end.ToVec2(), at))
          ok = false;
      }
    }
    if (ok) out.push_back(p);
  }
  return out;
}

std::vector<int> Codes(const Codec& c, const std::vector<PointPair>& pairs) {
  std::vector<int> out;
  for (const PointPair& p : pairs) out.push_back(c.SegmentCode(p));
  return out;
}

std::optional<DotLineLevel> TryOnce(const GeneratorOptions& o, std::mt19937& rng) {
  const Codec codec{o.cellSize};
  const int n = o.cellSize;
  DotLineLevel level;
  level.m = static_cast<int>(o.mode);
  std::vector<PointPair> extras;
  // The two layers are drawn without regard to each other, so a line of one may cross a line of
  // the other.
  if (o.mode == GameMode::Puzzle) extras = RandomLayer(rng, n, o.extraLines, {});
  std::vector<PointPair> lines = RandomLayer(rng, n, o.startLines, {});
  if (static_cast<int>(lines.size()) < o.startLines) return std::nullopt;
  if (o.mode == GameMode::Puzzle && static_cast<int>(extras.size()) < o.extraLines) return std::nullopt;

  // Declared before the set that points to it, so it is destroyed after that set.
  NoSwitchGuard guard;
  guard.puzzle = o.mode == GameMode::Puzzle;
  LineSet set(n);
  set.listener = &guard;
  set.SetGameMode(o.mode);
  set.SetColorPairs(ColorPair{}, ColorPair{});
  level.extras = Codes(codec, extras);
  level.lines = Codes(codec, lines);
  if (o.mode == GameMode::Classic) {
    // Classic levels store their starting lines merged.
    set.SetGameDotLines(level.lines, {});
    // The second load below starts from these merged codes, so that the recorded hints name lines
    // which a replay of the stored level also has.
    level.lines = set.GetGraphPoints();
  }
  set.SetGameDotLines(level.lines, level.extras);
  const std::vector<PointPair> startUnits = GameUtils::SplitLinePoint(set.AllPairs());

  std::vector<DotLineHint> played;
  int drops = 0, switches = 0;
  bool lastWasSwitch = false;
  const int wantSwitches = o.mode == GameMode::Puzzle ? 1 : 0;
  for (int tries = 0; tries < 300 && (drops < o.steps || switches < wantSwitches); ++tries) {
    // The switch never comes first, has a one in three chance after an early drop and is forced
    // from half the drops on. With 4 steps it is forced after the second drop; with 1 step it
    // would come last, which is rejected below.
    const bool doSwitch = o.mode == GameMode::Puzzle && !lastWasSwitch && drops > 0 && switches < wantSwitches &&
                          (drops >= o.steps / 2 || Rand(rng, 0, 2) == 0);
    if (doSwitch) {
      if (!set.DoubleClick()) return std::nullopt;
      played.push_back(DotLineHint{0, 0});
      ++switches;
      lastWasSwitch = true;
      continue;
    }
    std::vector<int> active;
    for (const LineRec& l : set.lines)
      if (l.isLineActive) active.push_back(l.id);
    if (active.empty()) return std::nullopt;
    const int id = active[static_cast<size_t>(Rand(rng, 0, static_cast<int>(active.size()) - 1))];
    const Point p(Rand(rng, 0, n - 1), Rand(rng, 0, n - 1));
    // Copied because the drop changes the set, while the hint must name the line as it was before.
    const LineRec before = *set.Find(id);
    if (before.startPoint == p || before.endPoint == p) continue;
    if (o.mode == GameMode::Mirror && set.MirrorLineOf(id) < 0) return std::nullopt;
    // A refused drop is not recorded and costs only one of the 300 tries.
    if (set.Drop(id, p) != LineSet::DropResult::Split) continue;
    played.push_back(codec.StepToHint(DotLineStep{p, before.Pair(), {}}));
    ++drops;
    lastWasSwitch = false;
  }
  if (drops < o.steps || switches < wantSwitches) return std::nullopt;
  if (!played.empty() && played.back().p == 0 && played.back().k == 0) return std::nullopt;  // ends on a switch

  level.graphs = set.GetGraphPoints();
  if (static_cast<int>(level.graphs.size()) > o.maxFigureSegments) return std::nullopt;
  // Both lists are sorted unit pieces without duplicates, so == compares the covered ground
  // however it is cut into lines.
  if (GameUtils::SplitLinePoint(set.AllPairs()) == startUnits) return std::nullopt;
  level.hints.assign(played.rbegin(), played.rend());
  bool early = false;
  if (!ReplaySolution(level, n, nullptr, &early) || early) return std::nullopt;
  return level;
}

}  // namespace

std::optional<DotLineLevel> GenerateLevel(const GeneratorOptions& options, uint32_t seed) {
  std::mt19937 rng(seed);
  // All attempts draw from one generator; seeding it again inside the loop would repeat the same
  // failure.
  for (int attempt = 0; attempt < 500; ++attempt)
    if (auto level = TryOnce(options, rng)) return level;
  return std::nullopt;
}

}  // namespace DotLine
