/*
 * Stores the node graph of a level, edits its strokes, and converts chapters to and from JSON.
 * Strokes live as repeated far-end indices in each node's lists, and the small list helpers treat
 * a null list as an empty one, so the node methods need no null tests of their own. ParseChapter
 * works downwards through ReadLevel, ReadNode and ReadList, which report bad input by throwing. It
 * checks only the shape of the text; ValidateLevel checks that the nodes fit together, and the
 * move rules depend on that.
 */
#include "puzzles/flow_onestroke/onestroke/rules/OneStrokeRecords.h"

#include <algorithm>
#include <exception>
#include <map>

#include <nlohmann/json.hpp>

using OJsonO = nlohmann::ordered_json;

// ---- OneStrokeNodeMap ----

OneStrokeNode* OneStrokeNodeMap::find(int32_t key) {
  for (auto& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}

const OneStrokeNode* OneStrokeNodeMap::find(int32_t key) const {
  for (const auto& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}

// The returned reference, like a pointer from find, holds only until a new key is added or one is
// erased, because the entries sit in one vector that may move them.
OneStrokeNode& OneStrokeNodeMap::put(int32_t key, OneStrokeNode node) {
  if (OneStrokeNode* n = find(key)) return *n = std::move(node);
  entries_.emplace_back(key, std::move(node));
  return entries_.back().second;
}

bool OneStrokeNodeMap::erase(int32_t key) {
  auto it = std::find_if(entries_.begin(), entries_.end(), [key](const Entry& e) { return e.first == key; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

bool OneStrokeNodeMap::operator==(const OneStrokeNodeMap& o) const { return entries_ == o.entries_; }

// ---- OneStrokeNode ----

namespace {

int Count(const OneStrokeList& l, int32_t v) {
  return l ? static_cast<int>(std::count(l->begin(), l->end(), v)) : 0;
}

bool EraseFirst(OneStrokeList& l, int32_t v) {
  if (!l) return false;
  auto it = std::find(l->begin(), l->end(), v);
  if (it == l->end()) return false;
  l->erase(it);
  return true;
}

void Append(OneStrokeList& l, int32_t v) {
  if (!l) l.emplace();
  l->push_back(v);
}

bool Empty(const OneStrokeList& l) { return !l || l->empty(); }

}  // namespace

bool OneStrokeNode::canGoToIndex(int32_t n) const {
  if (n == wormHoleIndex) return false;
  return Count(nextIndexsTwoWay, n) > 0 || Count(nextIndexsOneWay, n) > 0;
}

int OneStrokeNode::toIndexOneWayLineCount(int32_t n) const {
  if (n == wormHoleIndex) return 0;
  return Count(nextIndexsOneWay, n);
}

int OneStrokeNode::toIndexTwoWayLineCount(int32_t n) const { return Count(nextIndexsTwoWay, n); }

void OneStrokeNode::addTwoWayNode(int32_t n) { Append(nextIndexsTwoWay, n); }
void OneStrokeNode::addOneWayNode(int32_t n) { Append(nextIndexsOneWay, n); }

// Takes away one of several parallel strokes, and only from this node's lists; for a two-way
// stroke the far end keeps its own entry until it is removed there too.
void OneStrokeNode::deleteOneConnectIndex(int32_t n) {
  if (!EraseFirst(nextIndexsTwoWay, n)) EraseFirst(nextIndexsOneWay, n);
}

bool OneStrokeNode::hasOwnLines() const { return !Empty(nextIndexsTwoWay) || !Empty(nextIndexsOneWay); }

// An incoming one-way stroke is recorded only at its tail, so a node with empty lists can still be
// connected and the other nodes have to be searched.
bool OneStrokeNode::hasConnectedNode(const OneStrokeNodeMap& nodes) const {
  if (hasOwnLines()) return true;
  for (const auto& [k, v] : nodes)
    if (v.canGoToIndex(nodeIndex)) return true;
  return false;
}

// Works in two passes, outgoing strokes first, then incoming ones. Say node 4 lists 5 twice and
// node 3 lists 4 once. The first pass empties node 4's list and gives node 5 two entries of 4; the
// second takes the 4 from node 3 and gives node 4 a 3. The answer is 5, 3. Both passes walk their
// list backwards so that erasing an entry does not shift those still to be visited.
std::vector<int32_t> OneStrokeNode::changeOneWayDirection(OneStrokeNodeMap& nodes) {
  std::vector<int32_t> reversed;
  auto note = [&reversed](int32_t i) {
    if (std::find(reversed.begin(), reversed.end(), i) == reversed.end()) reversed.push_back(i);
  };
  // Strokes T->H become H->T.
  if (nextIndexsOneWay) {
    for (size_t i = nextIndexsOneWay->size(); i-- > 0;) {
      const int32_t h = (*nextIndexsOneWay)[i];
      nextIndexsOneWay->erase(nextIndexsOneWay->begin() + static_cast<std::ptrdiff_t>(i));
      if (OneStrokeNode* head = nodes.find(h); head && head != this) Append(head->nextIndexsOneWay, nodeIndex);
      note(h);
    }
  }
  // Strokes V->T become T->V (skipping those just made).
  for (auto& [k, v] : nodes) {
    if (&v == this || v.nodeIndex == nodeIndex) continue;
    // Without this test the strokes turned in the first pass would be turned straight back. It
    // assumes that the one-way strokes of a pair all point the same way, which ValidateLevel
    // checks.
    if (std::find(reversed.begin(), reversed.end(), v.nodeIndex) != reversed.end()) continue;
    if (Count(v.nextIndexsOneWay, nodeIndex) == 0) continue;
    for (size_t i = v.nextIndexsOneWay->size(); i-- > 0;) {
      if ((*v.nextIndexsOneWay)[i] != nodeIndex) continue;
      v.nextIndexsOneWay->erase(v.nextIndexsOneWay->begin() + static_cast<std::ptrdiff_t>(i));
      Append(nextIndexsOneWay, v.nodeIndex);
      note(v.nodeIndex);
    }
  }
  return reversed;
}

// ---- Chapter ----

const OneStrokeLevelData* OneStrokeChapterData::findLevel(int32_t levelIndex) const {
  for (const auto& l : levels)
    if (l.levelIndex == levelIndex) return &l;
  return nullptr;
}

namespace onestroke {

namespace {

OJsonO ListJson(const OneStrokeList& l) { return l ? OJsonO(*l) : OJsonO(nullptr); }

OJsonO NodeJson(const OneStrokeNode& n) {
  OJsonO j = OJsonO::object();
  j["1"] = n.nodeIndex;
  j["2"] = ListJson(n.nextIndexsTwoWay);
  j["3"] = ListJson(n.nextIndexsOneWay);
  j["4"] = n.wormHoleIndex;
  j["5"] = n.triggerToChangeDirection;
  return j;
}

int32_t Int(const OJsonO& j) {
  if (!j.is_number_integer()) throw std::runtime_error("a whole number was expected");
  // Read as 64 bits first, so that 2147483648 is seen to be too large instead of wrapping to a
  // negative index.
  const auto v = j.get<int64_t>();
  if (v < INT32_MIN || v > INT32_MAX) throw std::runtime_error("number out of range");
  return static_cast<int32_t>(v);
}

OneStrokeList ReadList(const OJsonO& j) {
  // Null and an empty list are kept apart, so that writing the chapter again gives back the same
  // text.
  if (j.is_null()) return std::nullopt;
  if (!j.is_array()) throw std::runtime_error("a list was expected");
  std::vector<int32_t> out;
  for (const auto& e : j) out.push_back(Int(e));
  return out;
}

OneStrokeNode ReadNode(const OJsonO& j) {
  if (!j.is_object()) throw std::runtime_error("a node object was expected");
  OneStrokeNode n;
  if (auto it = j.find("1"); it != j.end()) n.nodeIndex = Int(*it);
  if (auto it = j.find("2"); it != j.end()) n.nextIndexsTwoWay = ReadList(*it);
  if (auto it = j.find("3"); it != j.end()) n.nextIndexsOneWay = ReadList(*it);
  if (auto it = j.find("4"); it != j.end()) n.wormHoleIndex = Int(*it);
  if (auto it = j.find("5"); it != j.end()) {
    if (!it->is_boolean()) throw std::runtime_error("a flag was expected");
    n.triggerToChangeDirection = it->get<bool>();
  }
  return n;
}

OneStrokeLevelData ReadLevel(const OJsonO& j) {
  if (!j.is_object()) throw std::runtime_error("a level object was expected");
  OneStrokeLevelData l;
  if (auto it = j.find("1"); it != j.end() && !it->is_null()) {
    if (!it->is_object()) throw std::runtime_error("a node map was expected");
    for (auto m = it->begin(); m != it->end(); ++m) {
      size_t used = 0;
      const int key = std::stoi(m.key(), &used);
      // std::stoi stops at the first character that does not belong to the number, so a key such
      // as 12x would pass as 12 without this test. A key with no number makes std::stoi throw, and
      // ParseChapter handles that the same way.
      if (used != m.key().size()) throw std::runtime_error("a node key is not a number");
      l.nodes.put(key, ReadNode(m.value()));
    }
  }
  if (auto it = j.find("2"); it != j.end() && !it->is_null()) {
    if (!it->is_array()) throw std::runtime_error("a step list was expected");
    for (const auto& e : *it) l.steps.push_back(Int(e));
  }
  if (auto it = j.find("3"); it != j.end()) l.levelIndex = Int(*it);
  return l;
}

}  // namespace

// Both argument orders give the same key, 3-12 for 12 and 3, so a line keeps its key when a
// trigger swaps its ends.
std::string LineKey(int32_t a, int32_t b) {
  return std::to_string(std::min(a, b)) + "-" + std::to_string(std::max(a, b));
}

std::string ChapterText(const OneStrokeChapterData& chapter) {
  OJsonO j = OJsonO::object();
  j["1"] = chapter.chapterIndex;
  OJsonO levels = OJsonO::array();
  for (const auto& l : chapter.levels) {
    OJsonO lj = OJsonO::object();
    OJsonO nodes = OJsonO::object();
    // ordered_json keeps members in the order they are added, so the node order of the map
    // survives; a sorted object would put "10" before "2".
    for (const auto& [k, n] : l.nodes) nodes[std::to_string(k)] = NodeJson(n);
    lj["1"] = std::move(nodes);
    lj["2"] = l.steps;
    lj["3"] = l.levelIndex;
    levels.push_back(std::move(lj));
  }
  j["2"] = std::move(levels);
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// An exception from the JSON library or the readers ends as null, with its message in error if one
// was passed; a half-read chapter is dropped. On success error is left as it was.
std::shared_ptr<OneStrokeChapterData> ParseChapter(const std::string& text, std::string* error) {
  try {
    const OJsonO j = OJsonO::parse(text);
    if (!j.is_object()) throw std::runtime_error("a chapter object was expected");
    auto c = std::make_shared<OneStrokeChapterData>();
    if (auto it = j.find("1"); it != j.end()) c->chapterIndex = Int(*it);
    if (auto it = j.find("2"); it != j.end() && !it->is_null()) {
      if (!it->is_array()) throw std::runtime_error("a level list was expected");
      for (const auto& l : *it) c->levels.push_back(ReadLevel(l));
    }
    return c;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}

std::string ValidateLevel(const OneStrokeLevelData& level) {
  auto inRange = [](int32_t i) { return i >= 0 && i <= kMaxNode; };
  for (const auto& [key, n] : level.nodes) {
    const int32_t k = key;  // a plain name the checks below can capture
    const std::string at = "node " + std::to_string(k) + ": ";
    if (k != n.nodeIndex) return at + "key and index differ";
    if (!inRange(k)) return at + "index outside 0..80";
    auto check = [&](const OneStrokeList& l) -> std::string {
      if (!l) return {};
      for (int32_t b : *l) {
        // The checks further down use the result of find(b) without a null test, so both lists
        // have to pass this one first.
        if (!inRange(b) || !level.nodes.contains(b)) return at + "names " + std::to_string(b) + ", no node of the level";
        if (b == k) return at + "a stroke to itself";
      }
      return {};
    };
    if (auto e = check(n.nextIndexsTwoWay); !e.empty()) return e;
    if (auto e = check(n.nextIndexsOneWay); !e.empty()) return e;
    if (n.wormHoleIndex >= 0) {
      const OneStrokeNode* p = level.nodes.find(n.wormHoleIndex);
      if (!p || p->wormHoleIndex != k) return at + "its wormhole partner does not point back";
      if (n.canGoToIndex(n.wormHoleIndex) || Count(n.nextIndexsTwoWay, n.wormHoleIndex) ||
          Count(n.nextIndexsOneWay, n.wormHoleIndex))
        return at + "a stroke to its own wormhole partner";
    } else if (n.wormHoleIndex != -1) {
      return at + "wormhole index below -1";
    }
    if (n.nextIndexsTwoWay)
      for (int32_t b : *n.nextIndexsTwoWay) {
        const OneStrokeNode* o = level.nodes.find(b);
        // Counts must match at both ends, because OneStrokePlay::reset takes lineCount from
        // whichever end comes first in the map. Node 3 listing 4 twice while node 4 lists 3 once
        // is refused.
        if (o->toIndexTwoWayLineCount(k) != n.toIndexTwoWayLineCount(b))
          return at + "two-way strokes to " + std::to_string(b) + " are not listed on both ends";
        if (n.toIndexOneWayLineCount(b) || o->toIndexOneWayLineCount(k))
          return at + "two-way and one-way strokes to " + std::to_string(b);
      }
    if (n.nextIndexsOneWay)
      for (int32_t b : *n.nextIndexsOneWay)
        if (level.nodes.find(b)->toIndexOneWayLineCount(k))
          return at + "one-way strokes to " + std::to_string(b) + " point both ways";
  }
  // Only membership is tested for the steps; whether they can be walked along the strokes is found
  // out by ReplaySolution.
  for (int32_t s : level.steps)
    if (!level.nodes.contains(s)) return "step " + std::to_string(s) + " is no node of the level";
  return {};
}

}  // namespace onestroke
