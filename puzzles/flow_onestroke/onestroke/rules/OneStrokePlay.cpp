/*
 * Turns a level's node graph into a list of lines and walks a path over them, one stroke per move.
 * reset() builds lines_ from a working copy of the nodes; gotoNode and undo then change lines_,
 * nodesCopied_ and steps_ together, so the three have to stay in step. canGoToIndex judges a move
 * and gotoNode carries it out without asking again. ReplaySolution drives the same calls to check
 * that a stored solution can be played.
 */
#include "puzzles/flow_onestroke/onestroke/rules/OneStrokePlay.h"

#include <algorithm>

// ---- OneStrokeLine ----

bool OneStrokeLine::canGoToIndex(int32_t n) const {
  if (noPath) return false;
  if (drawn >= 2) return true;
  if (drawn == 1) return twoWay || n == nodeIndex2;
  return false;
}

void OneStrokeLine::decreaseLine() {
  if (noPath) return;
  if (drawn > 1)
    --drawn;
  else
    noPath = true;
}

// Inverse of decreaseLine: a used-up line first gets its last stroke back by clearing noPath, and
// only the call after that raises drawn from 1 to 2.
void OneStrokeLine::increaseLine() {
  if (drawn == 1 && noPath)
    noPath = false;
  else
    ++drawn;
}

// ---- OneStrokePlay ----

void OneStrokePlay::load(const OneStrokeLevelData& level) {
  nodesOri_ = level.nodes;
  successSteps_ = level.steps;
  reset();
}

void OneStrokePlay::reset() {
  nodesCopied_.clear();
  for (const auto& [k, n] : nodesOri_) nodesCopied_.put(k, n.copy());
  lines_.clear();
  steps_.clear();
  hintMode_ = false;
  hintStep_ = -1;
  won_ = false;
  moreThanOneLine = hasWormHole = hasDirectionLine = hasTrigger = false;
  auto has = [this](const std::string& key) { return line(key) != nullptr; };
  for (const auto& [k, n] : nodesCopied_) {
    if (n.triggerToChangeDirection) hasTrigger = true;
    if (n.isWormHole()) hasWormHole = true;
    if (n.nextIndexsTwoWay)
      for (int32_t b : *n.nextIndexsTwoWay) {
        const std::string key = onestroke::LineKey(k, b);
        if (has(key)) continue;
        OneStrokeLine l;
        l.twoWay = true;
        l.nodeIndex1 = k;
        l.nodeIndex2 = b;
        l.lineCount = l.drawn = n.toIndexTwoWayLineCount(b);
        if (l.lineCount >= 2) moreThanOneLine = true;
        lines_.emplace_back(key, l);
      }
    if (n.nextIndexsOneWay)
      for (int32_t b : *n.nextIndexsOneWay) {
        const std::string key = onestroke::LineKey(k, b);
        if (has(key)) continue;
        OneStrokeLine l;
        l.twoWay = false;
        l.nodeIndex1 = k;
        l.nodeIndex2 = b;
        l.lineCount = l.drawn = static_cast<int>(std::count(n.nextIndexsOneWay->begin(), n.nextIndexsOneWay->end(), b));
        const OneStrokeNode* far = nodesCopied_.find(b);
        l.isPurple = n.triggerToChangeDirection || (far && far->triggerToChangeDirection);
        if (l.lineCount >= 2) moreThanOneLine = true;
        hasDirectionLine = true;
        lines_.emplace_back(key, l);
      }
  }
}

const OneStrokeLine* OneStrokePlay::line(const std::string& key) const {
  for (const auto& [k, l] : lines_)
    if (k == key) return &l;
  return nullptr;
}

OneStrokeLine* OneStrokePlay::lineOf(int32_t a, int32_t b) {
  const std::string key = onestroke::LineKey(a, b);
  for (auto& [k, l] : lines_)
    if (k == key) return &l;
  return nullptr;
}

int OneStrokePlay::strokesLeftTotal() const {
  int n = 0;
  for (const auto& [k, l] : lines_) n += l.strokesLeft();
  return n;
}

// Solution entries name the node the path stands on after a move, so a wormhole entry answers the
// partner to step into: with partners 20 and 35, entry 35 gives 20.
int32_t OneStrokePlay::entryFor(size_t i) const {
  if (i >= successSteps_.size()) return -1;
  const int32_t e = successSteps_[i];
  const OneStrokeNode* node = nodesCopied_.find(e);
  return node && node->isWormHole() ? node->wormHoleIndex : e;
}

bool OneStrokePlay::canGoToIndex(int32_t n, bool guideRunning) const {
  if (won_ || !nodesCopied_.contains(n)) return false;
  if (guideRunning || hintMode_) {
    // startHint sets hintStep_ to 0 and each gotoNode raises it, so in a hint run it matches the
    // path length that a guide run reads directly.
    const size_t at = guideRunning ? steps_.size() : (steps_.empty() ? 0 : static_cast<size_t>(hintStep_));
    if (at >= successSteps_.size()) return false;
    const int32_t e = successSteps_[at];
    const OneStrokeNode* node = nodesCopied_.find(e);
    if (!node || !node->isWormHole()) return n == e;
    if (steps_.empty()) return true;
    return n == node->wormHoleIndex;
  }
  if (steps_.empty()) return true;
  const int32_t last = steps_.back();
  if (n == last) return false;
  const OneStrokeLine* l = line(onestroke::LineKey(last, n));
  return l && l->canGoToIndex(n);
}

// Node lists and lines are turned as a pair: each affected line swaps its ends once, however many
// parallel strokes it has. A second call at the same node turns them back, which undo relies on.
std::vector<std::string> OneStrokePlay::applyTrigger(int32_t node) {
  std::vector<std::string> keys;
  OneStrokeNode* t = nodesCopied_.find(node);
  if (!t || !t->triggerToChangeDirection) return keys;
  for (int32_t i : t->changeOneWayDirection(nodesCopied_)) {
    if (OneStrokeLine* l = lineOf(i, node)) l->changeDirection();
    keys.push_back(onestroke::LineKey(i, node));
  }
  return keys;
}

OneStrokePlay::MoveResult OneStrokePlay::gotoNode(int32_t n) {
  MoveResult r;
  if (won_ || !nodesCopied_.contains(n)) return r;
  r.moved = true;
  if (steps_.empty()) {
    steps_.push_back(n);
    r.started = true;
  } else {
    const int32_t last = steps_.back();
    OneStrokeLine* l = lineOf(last, n);
    if (!l) return MoveResult{};
    l->decreaseLine();
    r.lineKey = onestroke::LineKey(last, n);
    const OneStrokeNode* entered = nodesCopied_.find(n);
    steps_.push_back(entered->isWormHole() ? entered->wormHoleIndex : n);
    // The trigger is looked up on the node entered, not on the wormhole exit where the path ends
    // up. Choosing the start node fires nothing, and undo mirrors that.
    r.reversed = applyTrigger(n);
  }
  if (hintMode_) {
    ++hintStep_;
  }
  // Every move after the start uses one stroke, so path length counts strokes: a four-entry
  // solution is won after three strokes, by whatever route.
  if (steps_.size() == successSteps_.size()) won_ = true;
  r.won = won_;
  return r;
}

bool OneStrokePlay::undo(std::vector<std::string>* changed) {
  if (hintMode_ || won_ || steps_.empty()) return false;
  if (steps_.size() >= 2) {
    const int32_t c = steps_.back();
    const int32_t p = steps_[steps_.size() - 2];
    const OneStrokeNode* cn = nodesCopied_.find(c);
    const int32_t entered = cn && cn->isWormHole() ? cn->wormHoleIndex : c;
    if (OneStrokeLine* l = lineOf(p, entered)) l->increaseLine();
    if (changed) changed->push_back(onestroke::LineKey(p, entered));
    std::vector<std::string> keys = applyTrigger(entered);
    if (changed) changed->insert(changed->end(), keys.begin(), keys.end());
    steps_.pop_back();
  } else {
    steps_.clear();
  }
  return true;
}

void OneStrokePlay::startHint() {
  reset();
  hintMode_ = true;
  hintStep_ = 0;
}

namespace onestroke {

std::string ReplaySolution(const OneStrokeLevelData& level) {
  if (std::string e = ValidateLevel(level); !e.empty()) return e;
  const auto& s = level.steps;
  if (s.empty()) return "no solution";
  OneStrokePlay play;
  play.load(level);
  if (play.lines().empty()) return "no lines";
  for (size_t i = 0; i < s.size(); ++i) {
    const int32_t target = i == 0 ? s[0] : play.entryFor(i);
    // Free-play rules are asked for here; a guide run would only compare the target with the
    // solution itself.
    if (!play.canGoToIndex(target, false))
      return "move " + std::to_string(i) + " to node " + std::to_string(target) + " is refused";
    play.gotoNode(target);
    if (play.steps().back() != s[i])
      return "move " + std::to_string(i) + " stands on " + std::to_string(play.steps().back()) + ", not " +
             std::to_string(s[i]);
    if (play.won() != (i + 1 == s.size())) return "the win comes at move " + std::to_string(i);
  }
  if (play.strokesLeftTotal() != 0) return std::to_string(play.strokesLeftTotal()) + " strokes left at the win";
  return {};
}

}  // namespace onestroke
