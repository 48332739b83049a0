// OneStrokeLine and OneStrokePlay: the move rules of one one-stroke board, without views.
//
// Contract:
// - load(level) copies the level's nodes (the record is never changed) and makes one line per
//   connected pair, in node-map order, then in list order (two-way lines first per node).
// - A line has `drawn` strokes; its last stroke, once used, stays drawn with noPath set, and
//   then no stroke is left. With two or more left a line may be passed either way, with one
//   left a one-way line only from nodeIndex1 to nodeIndex2.
// - canGoToIndex(n, guideRunning): nothing once the board is won; in a guide or hint run only
//   the solution's next node (a wormhole's entrance when the next entry is its exit); in free
//   play any node starts the path, and then a line with a stroke left towards n is needed.
// - gotoNode(n) makes the move (the caller asked canGoToIndex first): the stroke is used, a
//   wormhole moves the path to its partner, entering a trigger reverses the one-way lines at
//   it (their keys are reported); in a hint run the hint moves on. won() once the path holds
//   as many entries as the solution.
// - undo() gives the last stroke back (trigger reversal undone); nothing in a hint run, with
//   an empty path or once won. startHint() restarts the board in a hint run.
// Includes nothing of the engine.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "puzzles/flow_onestroke/onestroke/rules/OneStrokeRecords.h"

struct OneStrokeLine {
  bool twoWay = true;
  int32_t nodeIndex1 = 0, nodeIndex2 = 0;
  int lineCount = 0;  // strokes at set-up
  int drawn = 0;      // strokes drawn now
  bool noPath = false;
  bool isPurple = false;

  int strokesLeft() const { return noPath ? 0 : drawn; }
  bool canGoToIndex(int32_t n) const;
  void decreaseLine();
  void increaseLine();
  void changeDirection() { std::swap(nodeIndex1, nodeIndex2); }
};

class OneStrokePlay {
 public:
  struct MoveResult {
    bool moved = false;
    bool started = false;                 // the move chose the start node
    std::string lineKey;                  // the line used (empty for the start)
    std::vector<std::string> reversed;    // lines turned by a trigger
    bool won = false;
  };

  // Features of the loaded level, for the intro dialog.
  bool moreThanOneLine = false, hasWormHole = false, hasDirectionLine = false, hasTrigger = false;

  void load(const OneStrokeLevelData& level);
  // Back to the loaded start (path, lines, directions); ends a hint run.
  void reset();

  bool canGoToIndex(int32_t n, bool guideRunning) const;
  MoveResult gotoNode(int32_t n);
  // Undoes the last move; answers the lines changed (the line given back first), or nothing.
  bool undo(std::vector<std::string>* changed = nullptr);
  void startHint();

  bool won() const { return won_; }
  bool hintMode() const { return hintMode_; }
  int hintStep() const { return hintStep_; }
  // The node whose entry the hint or guide expects for solution position i.
  int32_t entryFor(size_t i) const;
  const std::vector<int32_t>& steps() const { return steps_; }
  const std::vector<int32_t>& successSteps() const { return successSteps_; }
  const OneStrokeNodeMap& nodes() const { return nodesCopied_; }
  const std::vector<std::pair<std::string, OneStrokeLine>>& lines() const { return lines_; }
  const OneStrokeLine* line(const std::string& key) const;
  int strokesLeftTotal() const;

 private:
  OneStrokeLine* lineOf(int32_t a, int32_t b);
  std::vector<std::string> applyTrigger(int32_t node);

  OneStrokeNodeMap nodesOri_;
  OneStrokeNodeMap nodesCopied_;
  std::vector<int32_t> successSteps_;
  std::vector<std::pair<std::string, OneStrokeLine>> lines_;
  std::vector<int32_t> steps_;
  bool hintMode_ = false;
  int hintStep_ = -1;
  bool won_ = false;
};

namespace onestroke {

// Plays the level's stored solution through the move rules; empty when it wins with every
// stroke used, else what went wrong.
std::string ReplaySolution(const OneStrokeLevelData& level);

}  // namespace onestroke
