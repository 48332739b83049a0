// The records of the one-stroke puzzle: a node of the 9 x 9 grid, a level (its figure and a
// solution) and a chapter (one catalogue section), with their JSON text.
//
// Contract:
// - Node index = row * 9 + column, row 0 at the bottom. A two-way stroke A-B lists B in A's
//   two-way list and A in B's; a one-way stroke A->B lists B in A's one-way list only; k
//   parallel strokes list the far end k times. wormHoleIndex names the partner (-1: none).
// - Lists may be null (std::nullopt); null and empty mean the same in every test.
// - Node maps keep insertion order (OneStrokeNodeMap), and so does their JSON object.
// - JSON: compact, members "1".."5" in field order, null lists as null; reading accepts any
//   member order and leaves defaults for missing members. ParseChapter answers null for a
//   text that is not a chapter; ChapterText(ParseChapter(t)) == t for texts we write.
// - changeOneWayDirection reverses every one-way stroke at the node within its own map and
//   answers each reversed neighbour once.
// Includes nothing of the engine.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using OneStrokeList = std::optional<std::vector<int32_t>>;

class OneStrokeNode;

// A map from node index to node that keeps the order in which keys were added.
class OneStrokeNodeMap {
 public:
  using Entry = std::pair<int32_t, OneStrokeNode>;
  OneStrokeNode* find(int32_t key);
  const OneStrokeNode* find(int32_t key) const;
  bool contains(int32_t key) const { return find(key) != nullptr; }
  // Inserts or replaces (a replaced key keeps its place).
  OneStrokeNode& put(int32_t key, OneStrokeNode node);
  bool erase(int32_t key);
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  void clear() { entries_.clear(); }
  std::vector<Entry>::iterator begin() { return entries_.begin(); }
  std::vector<Entry>::iterator end() { return entries_.end(); }
  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }
  bool operator==(const OneStrokeNodeMap& o) const;

 private:
  std::vector<Entry> entries_;
};

class OneStrokeNode {
 public:
  int32_t nodeIndex = 0;
  OneStrokeList nextIndexsTwoWay;
  OneStrokeList nextIndexsOneWay;
  int32_t wormHoleIndex = -1;
  bool triggerToChangeDirection = false;

  int32_t getNodeIndex() const { return nodeIndex; }
  void setNodeIndex(int32_t v) { nodeIndex = v; }
  const OneStrokeList& getNextIndexsTwoWay() const { return nextIndexsTwoWay; }
  void setNextIndexsTwoWay(OneStrokeList v) { nextIndexsTwoWay = std::move(v); }
  const OneStrokeList& getNextIndexsOneWay() const { return nextIndexsOneWay; }
  void setNextIndexsOneWay(OneStrokeList v) { nextIndexsOneWay = std::move(v); }
  int32_t getWormHoleIndex() const { return wormHoleIndex; }
  void setWormHoleIndex(int32_t v) { wormHoleIndex = v; }
  bool isTriggerToChangeDirection() const { return triggerToChangeDirection; }
  void setTriggerToChangeDirection(bool v) { triggerToChangeDirection = v; }
  bool isWormHole() const { return wormHoleIndex >= 0; }

  OneStrokeNode copy() const { return *this; }
  bool canGoToIndex(int32_t nodeIndex) const;
  int toIndexOneWayLineCount(int32_t nodeIndex) const;
  int toIndexTwoWayLineCount(int32_t nodeIndex) const;
  void addTwoWayNode(int32_t nodeIndex);
  void addOneWayNode(int32_t nodeIndex);
  void deleteOneConnectIndex(int32_t nodeIndex);
  bool hasConnectedNode(const OneStrokeNodeMap& nodes) const;
  bool hasOwnLines() const;
  // Reverses every one-way stroke at this node; this node must be nodes' own entry (or a
  // copy whose changes the caller stores back). Answers the reversed neighbours, each once.
  std::vector<int32_t> changeOneWayDirection(OneStrokeNodeMap& nodes);

  bool operator==(const OneStrokeNode&) const = default;
};

class OneStrokeLevelData {
 public:
  OneStrokeNodeMap nodes;
  std::vector<int32_t> steps;
  int32_t levelIndex = 0;

  OneStrokeNodeMap& getNodes() { return nodes; }
  const OneStrokeNodeMap& getNodes() const { return nodes; }
  void setNodes(OneStrokeNodeMap n) { nodes = std::move(n); }
  std::vector<int32_t>& getSteps() { return steps; }
  const std::vector<int32_t>& getSteps() const { return steps; }
  void setSteps(std::vector<int32_t> s) { steps = std::move(s); }
  int32_t getLevelIndex() const { return levelIndex; }
  void setLevelIndex(int32_t i) { levelIndex = i; }
  bool operator==(const OneStrokeLevelData&) const = default;
};

class OneStrokeChapterData {
 public:
  int32_t chapterIndex = 0;
  std::vector<OneStrokeLevelData> levels;

  std::vector<OneStrokeLevelData>& getLevels() { return levels; }
  const std::vector<OneStrokeLevelData>& getLevels() const { return levels; }
  void setLevels(std::vector<OneStrokeLevelData> l) { levels = std::move(l); }
  int32_t getChapterIndex() const { return chapterIndex; }
  void setChapterIndex(int32_t i) { chapterIndex = i; }
  // The first level in list order with that levelIndex; null when none.
  const OneStrokeLevelData* findLevel(int32_t levelIndex) const;
  bool operator==(const OneStrokeChapterData&) const = default;
};

namespace onestroke {

constexpr int kNodeCount = 9;
constexpr int kMaxNode = kNodeCount * kNodeCount - 1;  // 80

std::string ChapterText(const OneStrokeChapterData& chapter);
// Null when the text is not a chapter (not JSON, wrong member types).
std::shared_ptr<OneStrokeChapterData> ParseChapter(const std::string& text, std::string* error = nullptr);
// The line key: smaller index, "-", larger index.
std::string LineKey(int32_t a, int32_t b);
// What keeps a level from being well formed (indices outside 0..80 or outside the map, a
// pair with mixed or two-way-asymmetric strokes, one-way strokes of a pair both ways, a
// wormhole whose partner does not point back); empty when it is well formed.
std::string ValidateLevel(const OneStrokeLevelData& level);

}  // namespace onestroke
