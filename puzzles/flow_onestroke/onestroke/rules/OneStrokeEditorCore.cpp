/*
 * Edits one level in memory: wormhole, trigger and direction marks first, then a stroke laid node
 * by node. Marks lie in flat vectors read two entries at a time, while nodes and steps are working
 * copies that sync writes back into the chapter record. load rebuilds marks, looks and line counts
 * from a stored level, and locks such a level against new strokes until clear. gotoIndex and unDo
 * mirror each other, both turning one-way lines through reverseAt when a trigger is entered or
 * left. save prunes unused nodes, puts trigger lines back to their starting direction and hands
 * the chapter to the writer.
 */
#include "puzzles/flow_onestroke/onestroke/rules/OneStrokeEditorCore.h"

#include <algorithm>

namespace {

bool InRange(int n) { return n >= 0 && n <= onestroke::kMaxNode; }
bool Has(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }
void Remove(std::vector<int>& v, int x) { v.erase(std::remove(v.begin(), v.end(), x), v.end()); }

}  // namespace

// Null until a chapter is loaded and levelPos lies inside it. The pointer aims into the levels
// vector, so fetch it again after a push_back or sort instead of keeping it.
OneStrokeLevelData* OneStrokeEditorCore::level() {
  if (!chapterData || levelPos < 0 || levelPos >= static_cast<int>(chapterData->levels.size())) return nullptr;
  return &chapterData->levels[static_cast<size_t>(levelPos)];
}

// Until this runs, an edit exists only in the working copies. Without a current level it does
// nothing.
void OneStrokeEditorCore::sync() {
  if (OneStrokeLevelData* l = level()) {
    l->steps.assign(steps.begin(), steps.end());
    l->nodes = nodes;
  }
}

void OneStrokeEditorCore::init() {
  title = "请先加载关卡";
  markingButtons = undoButton = false;
  wormHoleNodeIndexs.clear();
  triggerNodeIndexs.clear();
  directionNodeIndexs.clear();
  pairs.clear();
  looks.clear();
  pulsing = -1;
  steps.clear();
  nodes.clear();
  chapterData.reset();
  levelPos = -1;
  isOriData = false;
}

// Entries 2k and 2k+1 form a pair and either end finds the other: with {10, 40}, 10 gives 40 and
// 40 gives 10. The bound i + 1 < size keeps the second read inside the vector and also covers an
// empty one.
int OneStrokeEditorCore::getNextWormHole(int n) const {
  for (size_t i = 0; i + 1 < wormHoleNodeIndexs.size(); i += 2) {
    if (wormHoleNodeIndexs[i] == n) return wormHoleNodeIndexs[i + 1];
    if (wormHoleNodeIndexs[i + 1] == n) return wormHoleNodeIndexs[i];
  }
  return -1;
}

bool OneStrokeEditorCore::isTriggerNode(int n) const { return Has(triggerNodeIndexs, n); }

// Tells only whether the two nodes carry a direction mark, whichever way it points. gotoIndex
// tests the actual direction itself.
bool OneStrokeEditorCore::isOneWay(int a, int b) const {
  for (size_t i = 0; i + 1 < directionNodeIndexs.size(); i += 2)
    if ((directionNodeIndexs[i] == a && directionNodeIndexs[i + 1] == b) ||
        (directionNodeIndexs[i] == b && directionNodeIndexs[i + 1] == a))
      return true;
  return false;
}

int OneStrokeEditorCore::nodeType(int n) const {
  if (getNextWormHole(n) >= 0) return 1;
  return isTriggerNode(n) ? 2 : 0;
}

OneStrokeEditorCore::Pair& OneStrokeEditorCore::pairOf(int first, int second) {
  auto [it, made] = pairs.try_emplace(onestroke::LineKey(first, second));
  // The ends are written only for a new entry. setDirection rewrites them on an existing one,
  // because there they give the arrow's direction.
  if (made) it->second.nodeIndex1 = first, it->second.nodeIndex2 = second;
  return it->second;
}

// An existing node is returned as it stands, so marks are copied into a node only at its creation.
// A wormhole brings its partner along, which lets the stroke continue from the other end at once.
OneStrokeNode& OneStrokeEditorCore::createNode(int n) {
  if (OneStrokeNode* f = nodes.find(n)) return *f;
  OneStrokeNode node;
  node.nodeIndex = n;
  const int partner = getNextWormHole(n);
  if (partner >= 0) {
    OneStrokeNode p;
    p.nodeIndex = partner;
    p.wormHoleIndex = n;
    p.triggerToChangeDirection = isTriggerNode(partner);
    nodes.put(partner, p);
    node.wormHoleIndex = partner;
  }
  node.triggerToChangeDirection = isTriggerNode(n);
  return nodes.put(n, node);
}

// Turns every one-way mark and line at trigger t. Drawn lines turn through the node records; marks
// still without a line are found in directionNodeIndexs. With t = 4, {3, 4} becomes {4, 3}, and a
// second call restores it, which is how unDo takes a reversal back.
void OneStrokeEditorCore::reverseAt(int t) {
  std::vector<int> reversed;
  if (OneStrokeNode* node = nodes.find(t)) {
    for (int32_t n : node->changeOneWayDirection(nodes)) {
      reversed.push_back(n);
      // Only the parity of the half turns is kept, so two reversals leave the arrow as it was set.
      pairOf(n, t).arrowTurns ^= 1;
    }
  }
  for (size_t i = 0; i + 1 < directionNodeIndexs.size(); i += 2) {
    const int a = directionNodeIndexs[i], b = directionNodeIndexs[i + 1];
    if (a != t && b != t) continue;
    const int o = a == t ? b : a;
    // A neighbour handled through its drawn line is skipped here; a second toggle would cancel the
    // first and leave the arrow unturned.
    if (Has(reversed, o)) continue;
    pairOf(o, t).arrowTurns ^= 1;
    reversed.push_back(o);
  }
  // The marks are swapped last, after both sources have filled the list, so that they agree with
  // the turned lines when gotoIndex checks the next move.
  for (int o : reversed)
    for (size_t i = 0; i + 1 < directionNodeIndexs.size(); i += 2)
      if ((directionNodeIndexs[i] == o && directionNodeIndexs[i + 1] == t) ||
          (directionNodeIndexs[i] == t && directionNodeIndexs[i + 1] == o))
        std::swap(directionNodeIndexs[i], directionNodeIndexs[i + 1]);
}

// Works as a toggle: naming an existing pair again, in either order, removes it and adds nothing.
std::string OneStrokeEditorCore::setWormHole(int a, int b) {
  if (!InRange(a) || !InRange(b) || a == b) return kBadNode;
  for (size_t i = wormHoleNodeIndexs.size(); i >= 2; i -= 2) {
    const int x = wormHoleNodeIndexs[i - 2], y = wormHoleNodeIndexs[i - 1];
    if ((x == a && y == b) || (x == b && y == a)) {
      wormHoleNodeIndexs.erase(wormHoleNodeIndexs.begin() + static_cast<std::ptrdiff_t>(i - 2),
                               wormHoleNodeIndexs.begin() + static_cast<std::ptrdiff_t>(i));
      return {};
    }
  }
  // Frees both nodes from other pairs, so a node has one partner at most. With {1, 2, 3, 4},
  // pairing 2 and 3 removes both old pairs and leaves {2, 3}. Going from the back means an erase
  // never shifts entries still to be visited.
  for (size_t i = wormHoleNodeIndexs.size(); i >= 2; i -= 2) {
    const int x = wormHoleNodeIndexs[i - 2], y = wormHoleNodeIndexs[i - 1];
    if (x == a || y == a || x == b || y == b)
      wormHoleNodeIndexs.erase(wormHoleNodeIndexs.begin() + static_cast<std::ptrdiff_t>(i - 2),
                               wormHoleNodeIndexs.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // A node is either a wormhole or a trigger, so the newer mark wins; setTrigger does the same the
  // other way round.
  Remove(triggerNodeIndexs, a);
  Remove(triggerNodeIndexs, b);
  // A wormhole pair cannot also be a one-way pair. The arrow flag lives in the pair entry and has
  // to be dropped along with the mark.
  for (size_t i = directionNodeIndexs.size(); i >= 2; i -= 2) {
    const int x = directionNodeIndexs[i - 2], y = directionNodeIndexs[i - 1];
    if ((x == a && y == b) || (x == b && y == a)) {
      directionNodeIndexs.erase(directionNodeIndexs.begin() + static_cast<std::ptrdiff_t>(i - 2),
                                directionNodeIndexs.begin() + static_cast<std::ptrdiff_t>(i));
      if (auto it = pairs.find(onestroke::LineKey(a, b)); it != pairs.end()) it->second.arrow = false;
    }
  }
  wormHoleNodeIndexs.push_back(a);
  wormHoleNodeIndexs.push_back(b);
  return {};
}

std::string OneStrokeEditorCore::setTrigger(int t) {
  if (!InRange(t)) return kBadNode;
  if (isTriggerNode(t)) {
    Remove(triggerNodeIndexs, t);
    return {};
  }
  for (size_t i = wormHoleNodeIndexs.size(); i >= 2; i -= 2)
    if (wormHoleNodeIndexs[i - 2] == t || wormHoleNodeIndexs[i - 1] == t)
      wormHoleNodeIndexs.erase(wormHoleNodeIndexs.begin() + static_cast<std::ptrdiff_t>(i - 2),
                               wormHoleNodeIndexs.begin() + static_cast<std::ptrdiff_t>(i));
  triggerNodeIndexs.push_back(t);
  return {};
}

std::string OneStrokeEditorCore::setDirection(int from, int to, bool clear) {
  if (!InRange(from) || !InRange(to) || from == to) return kBadNode;
  for (size_t i = directionNodeIndexs.size(); i >= 2; i -= 2)
    if (directionNodeIndexs[i - 2] == from && directionNodeIndexs[i - 1] == to) {
      // With clear false a repeated mark is kept, which loading relies on: parallel one-way lines
      // list the same neighbour more than once, and toggling would erase the mark on the second.
      if (!clear) return {};
      directionNodeIndexs.erase(directionNodeIndexs.begin() + static_cast<std::ptrdiff_t>(i - 2),
                                directionNodeIndexs.begin() + static_cast<std::ptrdiff_t>(i));
      if (auto it = pairs.find(onestroke::LineKey(from, to)); it != pairs.end()) it->second.arrow = false;
      return {};
    }
  for (size_t i = wormHoleNodeIndexs.size(); i >= 2; i -= 2) {
    const int x = wormHoleNodeIndexs[i - 2], y = wormHoleNodeIndexs[i - 1];
    if ((x == from && y == to) || (x == to && y == from))
      wormHoleNodeIndexs.erase(wormHoleNodeIndexs.begin() + static_cast<std::ptrdiff_t>(i - 2),
                               wormHoleNodeIndexs.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // Only the opposite direction can still be present here, since an equal one has returned above.
  // Marking 4 to 3 over {3, 4} thus replaces it with {4, 3}.
  for (size_t i = directionNodeIndexs.size(); i >= 2; i -= 2) {
    const int x = directionNodeIndexs[i - 2], y = directionNodeIndexs[i - 1];
    if ((x == from && y == to) || (x == to && y == from))
      directionNodeIndexs.erase(directionNodeIndexs.begin() + static_cast<std::ptrdiff_t>(i - 2),
                                directionNodeIndexs.begin() + static_cast<std::ptrdiff_t>(i));
  }
  directionNodeIndexs.push_back(from);
  directionNodeIndexs.push_back(to);
  Pair& p = pairOf(from, to);
  p.nodeIndex1 = from;
  p.nodeIndex2 = to;
  // The line count restarts at zero, so initAccordingNodes must set its directions before it
  // counts lines.
  p.lineCount = 0;
  p.arrow = true;
  p.arrowTurns = 0;
  return {};
}

void OneStrokeEditorCore::initAccordingNodes() {
  // Start is written after Selected, because the first step is normally among the nodes as well.
  for (const auto& [k, n] : nodes) looks[k] = Selected;
  if (!steps.empty()) looks[steps[0]] = Start;
  for (const auto& [k, n] : nodes) {
    // Both ends name each other, so the pair comes up twice. Marking only while both are unpaired
    // stops the second visit from toggling it off.
    if (n.wormHoleIndex >= 0 && getNextWormHole(k) < 0 && getNextWormHole(n.wormHoleIndex) < 0) setWormHole(k, n.wormHoleIndex);
    if (n.triggerToChangeDirection && !isTriggerNode(k)) setTrigger(k);
    if (n.nextIndexsOneWay)
      for (int32_t e : *n.nextIndexsOneWay) setDirection(k, e, false);
  }
  for (const auto& [k, n] : nodes)
    for (const OneStrokeList* list : {&n.nextIndexsTwoWay, &n.nextIndexsOneWay}) {
      if (!*list) continue;
      for (int32_t e : **list) {
        Pair& p = pairOf(k, e);
        // A two-way line stands in the lists of both ends. Counting only while the total is zero
        // keeps two parallel lines at 2, not 4.
        if (p.lineCount == 0) p.lineCount = static_cast<int>(std::count((*list)->begin(), (*list)->end(), e));
      }
    }
}

// Starts from an empty editor, so nothing of the previous level survives in the marks or the
// stroke. A missing reader or a null result gives a new, empty chapter with the requested number.
std::string OneStrokeEditorCore::load(int chapter, int levelIndex, const Reader& read) {
  init();
  chapterData = read ? read(chapter) : nullptr;
  if (!chapterData) {
    chapterData = std::make_shared<OneStrokeChapterData>();
    chapterData->chapterIndex = chapter;
  }
  levelPos = -1;
  // The search runs to the end, so among records with the same level number the last one is used.
  for (size_t i = 0; i < chapterData->levels.size(); ++i)
    if (chapterData->levels[i].levelIndex == levelIndex) levelPos = static_cast<int>(i);
  std::string msg;
  if (levelPos >= 0) {
    isOriData = true;
    msg = "关卡数据加载成功";
  } else {
    OneStrokeLevelData l;
    l.levelIndex = levelIndex;
    // The new record exists in memory only; the file is not touched before save.
    chapterData->levels.push_back(l);
    levelPos = static_cast<int>(chapterData->levels.size()) - 1;
    markingButtons = undoButton = true;
    msg = "还没有该关卡数据， 你可以开始重新设计了";
  }
  // The record is fetched after the push_back, which may have moved the vector's storage. nodes
  // and steps must both be filled before the marks and looks are derived from them.
  nodes = level()->nodes;
  steps.assign(level()->steps.begin(), level()->steps.end());
  initAccordingNodes();
  title = "第 " + std::to_string(chapter) + " 章节第 " + std::to_string(levelIndex) + " 关";
  return msg;
}

// Places the first node or draws one line from the stroke's end. Disallowed moves return an empty
// message and change nothing, while a missing chapter, a locked level or a bad number is reported.
std::string OneStrokeEditorCore::gotoIndex(int n) {
  if (!chapterData) return "请先设置加载的关卡";
  if (isOriData) return "要修改这个关卡，请先清除之前的数据";
  if (!InRange(n)) return kBadNode;
  if (steps.empty()) {
    // Keeps the directions before any trigger has turned them; save needs them to restore the
    // starting figure. Marking is closed from here on.
    oriDirectionNodeIndexs = directionNodeIndexs;
    createNode(n);
    steps.push_back(n);
    pulsing = n;
    looks[n] = Start;
    markingButtons = false;
    sync();
    return {};
  }
  const int last = steps.back();
  // Staying put draws nothing, nor does going to the partner of the current end. The loop after it
  // refuses a line against its arrow.
  if (n == last || getNextWormHole(last) == n) return {};
  for (size_t i = 0; i + 1 < directionNodeIndexs.size(); i += 2)
    if (directionNodeIndexs[i] == n && directionNodeIndexs[i + 1] == last) return {};
  ++pairOf(last, n).lineCount;
  createNode(n);
  // A one-way line is stored only at the node it leaves; a two-way line is stored at both ends.
  if (isOneWay(last, n)) {
    nodes.find(last)->addOneWayNode(n);
  } else {
    nodes.find(last)->addTwoWayNode(n);
    nodes.find(n)->addTwoWayNode(last);
  }
  // Must follow the storing of the line, so that the line just drawn turns too. After 3 to 4 with
  // trigger 4, the mark reads {4, 3}: going back to 3 is allowed, and 3 to 4 is then refused.
  if (isTriggerNode(n)) reverseAt(n);
  const int partner = nodes.find(n)->wormHoleIndex;
  // Entering 10 of the pair 10 and 40 draws the line to 10 but records 40 as the step, so the next
  // line leaves from 40.
  const int out = partner >= 0 ? partner : n;
  steps.push_back(out);
  pulsing = out;
  if (looks[out] != Start) looks[out] = Selected;
  if (looks[n] != Start) looks[n] = Selected;
  sync();
  return {};
}

std::string OneStrokeEditorCore::unDo() {
  if (steps.empty() || isOriData) return {};
  // With only the start left there is no line to take back. The stroke ends and marking opens
  // again.
  if (steps.size() == 1) {
    looks[steps[0]] = Unselected;
    steps.clear();
    pulsing = -1;
    markingButtons = true;
    sync();
    return {};
  }
  const int prev = steps[steps.size() - 2], last = steps.back();
  int m = last;
  const OneStrokeNode* ln = nodes.find(last);
  // The last step of a wormhole move is the exit. Its partner m is the end the line really
  // reached, and all further work on the line uses m.
  if (ln && ln->wormHoleIndex >= 0) {
    if (!ln->hasConnectedNode(nodes)) looks[last] = Unselected;
    m = ln->wormHoleIndex;
  }
  steps.pop_back();
  pulsing = prev;
  if (auto it = pairs.find(onestroke::LineKey(prev, m)); it != pairs.end() && it->second.lineCount > 0) --it->second.lineCount;
  // Turned back before the deletion, so that a one-way line is again stored at prev, where the
  // next statement removes it.
  if (isTriggerNode(m)) reverseAt(m);
  if (OneStrokeNode* p = nodes.find(prev)) p->deleteOneConnectIndex(m);
  // isOneWay ignores direction, so the reversal just made does not affect this choice.
  if (!isOneWay(prev, m))
    if (OneStrokeNode* mn = nodes.find(m)) mn->deleteOneConnectIndex(prev);
  if (const OneStrokeNode* mn = nodes.find(m); mn && !mn->hasConnectedNode(nodes) && looks[m] != Start) looks[m] = Unselected;
  sync();
  return {};
}

bool OneStrokeEditorCore::otherNodeCanGoToNode(const OneStrokeNode& n) const {
  for (const auto& [k, v] : nodes)
    if (k != n.nodeIndex && v.canGoToIndex(n.nodeIndex)) return true;
  return false;
}

std::string OneStrokeEditorCore::save(const Writer& write) {
  if (steps.empty() || !level()) return "保存失败，你还没有设计完该关卡，无法保存";
  std::vector<int> drop;
  // Finds nodes without a line in or out. Wormholes go in pairs only: one used end keeps both. The
  // numbers are collected first, since erasing during the loop would disturb the iteration.
  for (const auto& [k, n] : nodes) {
    if (Has(drop, k)) continue;
    if (n.wormHoleIndex < 0) {
      if (!n.hasOwnLines() && !otherNodeCanGoToNode(n)) drop.push_back(k);
    } else if (const OneStrokeNode* p = nodes.find(n.wormHoleIndex)) {
      if (!n.hasOwnLines() && !p->hasOwnLines() && !otherNodeCanGoToNode(n) && !otherNodeCanGoToNode(*p)) {
        drop.push_back(k);
        drop.push_back(p->nodeIndex);
      }
    }
  }
  for (int k : drop) nodes.erase(k);
  // Directions at triggers as they were when the stroke began.
  for (auto& [k, n] : nodes) {
    if (!n.triggerToChangeDirection) continue;
    for (size_t i = 0; i + 1 < oriDirectionNodeIndexs.size(); i += 2) {
      const int s = oriDirectionNodeIndexs[i], e = oriDirectionNodeIndexs[i + 1];
      OneStrokeNode* en = nodes.find(s == k ? e : s);
      if (!en || (s != k && e != k)) continue;
      OneStrokeNode& from = s == k ? n : *en;  // the marked start
      OneStrokeNode& to = s == k ? *en : n;
      // Acts only where the lines now run against the starting mark. With {3, 4} at the start and
      // node 4 holding {3}, that entry is removed and node 3 receives 4. Lines turned an even
      // number of times already fit and stay.
      if (from.toIndexOneWayLineCount(to.nodeIndex) == 0 && to.toIndexOneWayLineCount(from.nodeIndex) > 0) {
        const int count = to.toIndexOneWayLineCount(from.nodeIndex);
        to.nextIndexsOneWay->erase(std::remove(to.nextIndexsOneWay->begin(), to.nextIndexsOneWay->end(), from.nodeIndex),
                                   to.nextIndexsOneWay->end());
        for (int c = 0; c < count; ++c) from.addOneWayNode(to.nodeIndex);
      }
    }
  }
  sync();
  // Copied because the sort moves records, after which levelPos may point at another level; the
  // number in the copy finds it again.
  const OneStrokeLevelData copy = *level();
  std::stable_sort(chapterData->levels.begin(), chapterData->levels.end(),
                   [](const OneStrokeLevelData& a, const OneStrokeLevelData& b) { return a.levelIndex < b.levelIndex; });
  for (size_t i = 0; i < chapterData->levels.size(); ++i)
    if (chapterData->levels[i].levelIndex == copy.levelIndex) levelPos = static_cast<int>(i);
  // A failed write returns before the flags change, so a stroke in progress stays open to editing.
  // Success locks the level until clear.
  if (!write || !write(*chapterData)) return "保存失败";
  undoButton = false;
  isOriData = true;
  return "保存成功 第" + std::to_string(chapterData->chapterIndex) + "章节第" + std::to_string(copy.levelIndex) + "关";
}

std::string OneStrokeEditorCore::clear() {
  if (!chapterData) {
    init();
    return {};
  }
  // init drops the chapter and the position, so both are held across it. The emptied record
  // replaces the stored one only at the next save.
  auto chapter = chapterData;
  const int pos = levelPos;
  init();
  chapterData = chapter;
  levelPos = pos;
  level()->nodes.clear();
  level()->steps.clear();
  markingButtons = undoButton = true;
  title = "第 " + std::to_string(chapterData->chapterIndex) + " 章节第 " + std::to_string(level()->levelIndex) + " 关";
  return "数据清除成功，可以开始重新设计这个关卡";
}
