// OneStrokeEditorCore: the level editor's state and operations without views: marks
// (wormhole pairs, triggers, one-way pairs), the stroke drawn node by node, undo, save with
// pruning, clear. Node numbers outside 0..80 are refused with kBadNode.
//
// Contract: as the editor states it; every operation answers the message line to show
// (empty for none). Pairs are keyed by their line key; a pair view holds its line count and,
// for a one-way mark, the arrow from nodeIndex1 to nodeIndex2. The loaded level is the
// chapter's own record: edits change it in place; save writes the whole chapter through the
// writer given. Includes nothing of the engine.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "puzzles/flow_onestroke/onestroke/rules/OneStrokeRecords.h"

class OneStrokeEditorCore {
 public:
  static constexpr const char* kBadNode = "节点编号必须在0到80之间";
  enum NodeLook { Unselected, Selected, Start };
  struct Pair {
    int nodeIndex1 = 0, nodeIndex2 = 0;
    int lineCount = 0;
    bool arrow = false;       // a one-way mark shows its arrow (and the grey guide while no line)
    int arrowTurns = 0;       // half turns of the arrow since it was last set
  };

  std::vector<int> wormHoleNodeIndexs, triggerNodeIndexs, directionNodeIndexs, oriDirectionNodeIndexs;
  std::vector<int> steps;
  OneStrokeNodeMap nodes;
  std::shared_ptr<OneStrokeChapterData> chapterData;
  int levelPos = -1;  // position of the level in chapterData->levels
  bool isOriData = false;
  bool markingButtons = false, undoButton = false;
  std::string title = "请先加载关卡";
  std::map<std::string, Pair> pairs;
  std::map<int, NodeLook> looks;  // node -> look (absent: unselected)
  int pulsing = -1;

  using Reader = std::function<std::shared_ptr<OneStrokeChapterData>(int chapter)>;
  using Writer = std::function<bool(const OneStrokeChapterData&)>;

  void init();
  std::string load(int chapter, int level, const Reader& read);
  std::string gotoIndex(int nodeIndex);
  std::string setWormHole(int a, int b);
  std::string setTrigger(int t);
  std::string setDirection(int from, int to, bool clear = true);
  std::string unDo();
  std::string save(const Writer& write);
  std::string clear();

  bool isOneWay(int a, int b) const;
  bool isTriggerNode(int n) const;
  int getNextWormHole(int n) const;
  OneStrokeLevelData* level();
  int nodeType(int n) const;  // 0 normal, 1 wormhole, 2 trigger

 private:
  OneStrokeNode& createNode(int n);
  Pair& pairOf(int first, int second);
  void reverseAt(int t);
  void initAccordingNodes();
  bool otherNodeCanGoToNode(const OneStrokeNode& n) const;
  void sync();
};
