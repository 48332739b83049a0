// The one-stroke records, their chapter text, the node operations and the move rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "puzzles/flow_onestroke/onestroke/rules/OneStrokeLayout.h"
#include "puzzles/flow_onestroke/onestroke/rules/OneStrokePlay.h"
#include "puzzles/flow_onestroke/onestroke/rules/OneStrokeRecords.h"

namespace {

using List = std::vector<int32_t>;

// Leaving a list out gives nullopt, which is not the same record as one holding an empty List{}:
// the text tests expect null for the first and [] for the second. A hole of -1 means the node has
// no wormhole partner.
OneStrokeNode Node(int index, OneStrokeList two = std::nullopt, OneStrokeList one = std::nullopt, int hole = -1,
                   bool trigger = false) {
  OneStrokeNode n;
  n.nodeIndex = index;
  n.nextIndexsTwoWay = std::move(two);
  n.nextIndexsOneWay = std::move(one);
  n.wormHoleIndex = hole;
  n.triggerToChangeDirection = trigger;
  return n;
}

// Each node is filed under its own nodeIndex in the order given, so the order of the braces
// becomes the map's insertion order. The steps are stored as they come, which lets a test pass an
// empty or wrong solution on purpose. levelIndex keeps its default.
OneStrokeLevelData Level(std::vector<OneStrokeNode> nodes, List steps) {
  OneStrokeLevelData l;
  for (auto& n : nodes) l.nodes.put(n.nodeIndex, n);
  l.steps = std::move(steps);
  return l;
}

// The text uses numbers as member names, and their meaning depends on depth. In a chapter "1" is
// the index and "2" the levels; in a level "1" is the node map, "2" the steps and "3" the level
// index; in a node "1" to "5" are the index, two-way list, one-way list, wormhole partner and
// trigger flag.
TEST(OneStrokeRecords, ExampleChapterTextRoundTrips) {
  const std::string text =
      R"({"1":3,"2":[{"1":{"0":{"1":0,"2":[8],"3":null,"4":-1,"5":false},"8":{"1":8,"2":[0],"3":null,"4":-1,"5":false}},"2":[0,8],"3":0}]})";
  auto c = onestroke::ParseChapter(text);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->chapterIndex, 3);
  ASSERT_EQ(c->levels.size(), 1u);
  EXPECT_EQ(c->levels[0].steps, (List{0, 8}));
  // The comparison is by exact string, so the writer must emit no spaces, keep the member order
  // and write out nulls and defaults.
  EXPECT_EQ(onestroke::ChapterText(*c), text);
}

// The node keys 40, 3, 12 are sorted neither as numbers nor as strings, so a map that sorted its
// keys either way would fail here.
TEST(OneStrokeRecords, NodeMapKeepsInsertionOrderThroughText) {
  OneStrokeChapterData c;
  c.chapterIndex = 1;
  c.levels.push_back(Level({Node(40, List{3}), Node(3, List{40, 12}, List{}), Node(12, List{3}, std::nullopt, -1, true)},
                           {40, 3, 12}));
  const std::string text = onestroke::ChapterText(c);
  // The search includes the opening brace because "3" is also the name of the one-way list and of
  // the level index. Only the node with key 3 is followed by an object.
  EXPECT_LT(text.find("\"40\""), text.find("\"3\":{"));
  EXPECT_LT(text.find("\"3\":{"), text.find("\"12\""));
  auto back = onestroke::ParseChapter(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, c);
  EXPECT_EQ(onestroke::ChapterText(*back), text);
  std::vector<int> order;
  for (const auto& [k, n] : back->levels[0].nodes) order.push_back(k);
  EXPECT_EQ(order, (std::vector<int>{40, 3, 12}));
  EXPECT_NE(text.find("\"3\":[]"), std::string::npos);   // an empty list stays a list
  EXPECT_NE(text.find("\"3\":null"), std::string::npos);  // a null list is null
}

// In the text the level's "3" stands before its "1" and the node's "5" before its "1". The node
// leaves out "2", "3" and "4", which must then read as a null list, a null list and -1.
TEST(OneStrokeRecords, MissingMembersKeepDefaultsAndMembersReadInAnyOrder) {
  auto c = onestroke::ParseChapter(R"({"2":[{"3":4,"1":{"7":{"5":true,"1":7}}}],"1":2})");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->chapterIndex, 2);
  const OneStrokeNode* n = c->levels.at(0).nodes.find(7);
  ASSERT_TRUE(n);
  EXPECT_EQ(n->wormHoleIndex, -1);
  EXPECT_FALSE(n->nextIndexsTwoWay);
  EXPECT_TRUE(n->triggerToChangeDirection);
  EXPECT_EQ(c->levels[0].levelIndex, 4);
}

// The inputs fail at different depths: no JSON at all, a root that is no object, a string for the
// chapter index, a node key that is no number, a string for a list, and a fraction where an
// integer is needed. One bad member rejects the whole chapter.
TEST(OneStrokeRecords, TextsThatAreNoChapterGiveNothing) {
  for (const char* bad : {"", "not json", "[1,2]", R"({"1":"x"})", R"({"2":[{"1":{"a":{}}}]})",
                          R"({"2":[{"1":{"3":{"2":"no list"}}}]})", R"({"1":1.5})"})
    EXPECT_FALSE(onestroke::ParseChapter(bad)) << bad;
}

TEST(OneStrokeNodeOps, CountsDeletesAndWormholes) {
  // One list entry stands for one stroke, so a repeated index means parallel strokes: {5, 5, 9}
  // holds two towards 5.
  OneStrokeNode n = Node(1, std::nullopt, List{5, 5, 9});
  EXPECT_EQ(n.toIndexOneWayLineCount(5), 2);
  EXPECT_TRUE(n.canGoToIndex(5));
  // Making 5 the wormhole partner hides the strokes towards it. The list still holds {5, 5, 9},
  // yet the count drops from 2 to 0 and the move is refused.
  n.wormHoleIndex = 5;
  EXPECT_EQ(n.toIndexOneWayLineCount(5), 0);
  EXPECT_FALSE(n.canGoToIndex(5));

  OneStrokeNode d = Node(1, List{5, 5}, List{5});
  // Each call takes away a single stroke, and the two-way list is used up before the one-way list
  // is touched: {5,5} and {5}, then {5} and {5}, then {} and {5}, then {} and {}. An emptied list
  // stays a list and does not become null.
  d.deleteOneConnectIndex(5);
  EXPECT_EQ(*d.nextIndexsTwoWay, List{5});
  EXPECT_EQ(*d.nextIndexsOneWay, List{5});
  d.deleteOneConnectIndex(5);
  EXPECT_EQ(*d.nextIndexsTwoWay, List{});
  EXPECT_EQ(*d.nextIndexsOneWay, List{5});
  d.deleteOneConnectIndex(5);
  EXPECT_EQ(*d.nextIndexsOneWay, List{});

  OneStrokeNode a = Node(2, List{3});
  // The copy must own its lists. After it gains 4 and 6, the node it was taken from still has {3}
  // and a null one-way list.
  OneStrokeNode c = a.copy();
  c.addTwoWayNode(4);
  c.addOneWayNode(6);
  EXPECT_EQ(*a.nextIndexsTwoWay, List{3});
  EXPECT_FALSE(a.nextIndexsOneWay);
}

TEST(OneStrokeNodeOps, TriggerReversesEveryOneWayStrokeOnce) {
  OneStrokeNodeMap m;
  m.put(1, Node(1, std::nullopt, List{4, 4}, -1, true));
  m.put(4, Node(4));
  m.put(9, Node(9, std::nullopt, List{1}));
  // The call takes the map because it rewrites the neighbours too. Node 1 starts with two strokes
  // to 4 and receives one from 9; afterwards it points at 9, and 4 points at it twice. A stroke
  // must turn only once, so those just turned towards node 1 may not be picked up again as
  // incoming. Node 4's null list is created, node 9's ends empty, and the result names each
  // changed neighbour once, 4 included despite its two strokes.
  const std::vector<int32_t> r = m.find(1)->changeOneWayDirection(m);
  EXPECT_EQ(*m.find(1)->nextIndexsOneWay, List{9});
  EXPECT_EQ(*m.find(4)->nextIndexsOneWay, (List{1, 1}));
  EXPECT_EQ(*m.find(9)->nextIndexsOneWay, List{});
  EXPECT_EQ(r, (std::vector<int32_t>{4, 9}));

  OneStrokeNodeMap plain;
  plain.put(1, Node(1, List{2}));
  plain.put(2, Node(2, List{1}));
  const OneStrokeNodeMap before = plain;
  // With no trigger flag and no one-way strokes the call reports nothing and leaves the map equal
  // to its earlier copy.
  EXPECT_TRUE(plain.find(1)->changeOneWayDirection(plain).empty());
  EXPECT_TRUE(plain == before);
}

// ---- Move rules ----

struct MoveCase {
  const char* name;
  OneStrokeLevelData level;
  List moves;       // nodes entered, in order
  // This is the expected answer for the final move only; the moves before it must all be accepted.
  bool lastAccepted;
};

class OneStrokeMoveTable : public ::testing::TestWithParam<int> {};

std::vector<MoveCase> MoveCases() {
  std::vector<MoveCase> c;
  // Nodes 0 - 8, one two-way stroke.
  const auto single = Level({Node(0, List{8}), Node(8, List{0})}, {0, 8});
  c.push_back({"two-way forward", single, {0, 8}, true});
  c.push_back({"two-way backward", single, {8, 0}, true});
  // After 1, 0 the single stroke between them is spent, while 0-2 is still open. The refusal
  // therefore comes from the used line and not from a finished board.
  c.push_back({"a used-up line is refused", Level({Node(0, List{1, 2}), Node(1, List{0}), Node(2, List{0})}, {1, 0, 2}),
               {1, 0, 1}, false});
  const auto twice = Level({Node(0, List{1, 1}), Node(1, List{0, 0})}, {0, 1, 0});
  c.push_back({"a line to pass twice, back again", twice, {0, 1, 0}, true});
  c.push_back({"a line to pass twice, a third time", twice, {0, 1, 0, 1}, false});
  const auto oneWay = Level({Node(4, std::nullopt, List{5}), Node(5)}, {4, 5});
  c.push_back({"one-way with the arrow", oneWay, {4, 5}, true});
  c.push_back({"one-way against the arrow", oneWay, {5, 4}, false});
  const auto oneWay2 = Level({Node(4, std::nullopt, List{5, 5}), Node(5)}, {4, 5, 4});
  // Going against the arrow is allowed while two strokes remain: 5 to 4 spends one and leaves one
  // that can still be followed from 4 to 5. With a single stroke the same move is refused, as in
  // the case "one-way against the arrow".
  c.push_back({"two one-way strokes: first against is fine", oneWay2, {5, 4}, true});
  c.push_back({"two one-way strokes: last against is refused", oneWay2, {5, 4, 5, 4}, false});
  c.push_back({"two one-way strokes: last with the arrow", oneWay2, {5, 4, 5}, true});
  // Wormhole 10 <-> 30: entering 10 comes out at 30, which goes on to 31.
  const auto hole = Level({Node(0, List{10}), Node(10, List{0}, std::nullopt, 30), Node(30, List{31}, std::nullopt, 10),
                           Node(31, List{30})},
                          {0, 30, 31});
  // The moves name the entrance 10, while the level's steps name the exit 30. Only node 30 has a
  // stroke to 31, so accepting 31 proves that the jump took place.
  c.push_back({"wormhole jump then on from the partner", hole, {0, 10, 31}, true});
  c.push_back({"after a jump the entrance is no standing node", hole, {0, 10, 0}, false});
  // Trigger 2: one-way 1->2 and 2->3; entering 2 reverses both, so 3->2 ... becomes 2->3?
  // One-way 3 -> 2 at trigger 2: after entering 2 from 1 the line reads 2 -> 3.
  const auto trig = Level({Node(1, List{2}), Node(2, List{1}, std::nullopt, -1, true), Node(3, std::nullopt, List{2})},
                          {1, 2, 3});
  // Node 3 holds the stroke 3 to 2, so 2 cannot lead to 3 until entering 2 has turned it round.
  c.push_back({"a trigger opens its one-way line", trig, {1, 2, 3}, true});
  c.push_back({"before the trigger the line points in", trig, {3, 2}, true});
  return c;
}

TEST(OneStrokeMoves, Table) {
  for (const MoveCase& mc : MoveCases()) {
    OneStrokePlay p;
    p.load(mc.level);
    bool ok = true;
    for (size_t i = 0; i < mc.moves.size(); ++i) {
      // The answer is overwritten on each pass, so after the loop it belongs to the last move.
      // That move is only asked about and never made.
      ok = p.canGoToIndex(mc.moves[i], false);
      if (i + 1 < mc.moves.size()) {
        // A refusal before the last move ends the whole test, because the case would no longer
        // stand in the position it describes.
        ASSERT_TRUE(ok) << mc.name << " move " << i;
        p.gotoNode(mc.moves[i]);
      }
    }
    EXPECT_EQ(ok, mc.lastAccepted) << mc.name;
  }
}

TEST(OneStrokeMoves, WinNeedsEveryStrokeAndStopsFurtherMoves) {
  OneStrokePlay p;
  // The board has the strokes 0-1 and 0-2. Entering 1 only sets the start, entering 0 draws the
  // first stroke and entering 2 the last, so the win comes with the third node.
  p.load(Level({Node(0, List{1, 2}), Node(1, List{0}), Node(2, List{0})}, {1, 0, 2}));
  p.gotoNode(1);
  EXPECT_FALSE(p.won());
  p.gotoNode(0);
  EXPECT_FALSE(p.won());
  EXPECT_TRUE(p.gotoNode(2).won);
  EXPECT_FALSE(p.canGoToIndex(0, false));
  EXPECT_FALSE(p.canGoToIndex(0, true));
  EXPECT_FALSE(p.gotoNode(0).moved);
  // A won board is frozen in both directions: undo is refused although three steps are on record.
  EXPECT_FALSE(p.undo());
  EXPECT_EQ(p.steps().size(), 3u);
}

TEST(OneStrokeMoves, UndoGivesStrokesWormholesAndTriggersBack) {
  const auto level = Level({Node(0, List{10}), Node(10, List{0}, std::nullopt, 30, true),
                            Node(30, std::nullopt, List{31}, 10), Node(31), Node(5, std::nullopt, List{10})},
                           {});
  OneStrokePlay p;
  p.load(level);
  p.gotoNode(0);
  auto r = p.gotoNode(10);  // wormhole and trigger: 5->10 turns to 10->5; 30's line is not at 10
  // The recorded step is the exit 30, not the entered 10, so the next move is judged from 30.
  EXPECT_EQ(p.steps().back(), 30);
  EXPECT_EQ(r.reversed, (std::vector<std::string>{"5-10"}));
  // A line's key puts the smaller index first and does not change when the line turns. The
  // direction lies in nodeIndex2, the end the arrow points to, which moves from 10 to 5.
  EXPECT_EQ(p.line("5-10")->nodeIndex2, 5);
  EXPECT_TRUE(p.line("0-10")->noPath);
  std::vector<std::string> changed;
  // One undo takes back everything the move did: the stroke 0-10, the jump to 30 and the turn of
  // 5-10. The changed lines are reported with the drawn one first and the turned one after it, and
  // 30-31 is left out because it never changed.
  EXPECT_TRUE(p.undo(&changed));
  EXPECT_EQ(p.steps(), List{0});
  EXPECT_FALSE(p.line("0-10")->noPath);
  EXPECT_EQ(p.line("5-10")->nodeIndex2, 10);
  EXPECT_EQ(p.line("30-31")->nodeIndex2, 31);
  EXPECT_EQ(changed, (std::vector<std::string>{"0-10", "5-10"}));
  // The second undo removes the start node, which has no stroke to give back. With no steps left a
  // further call returns false.
  EXPECT_TRUE(p.undo());
  EXPECT_TRUE(p.steps().empty());
  EXPECT_FALSE(p.undo());
}

TEST(OneStrokeMoves, HintAcceptsOnlyTheSolutionAndBlocksUndo) {
  OneStrokePlay p;
  p.load(Level({Node(0, List{1, 2}), Node(1, List{0}), Node(2, List{0})}, {1, 0, 2}));
  // A free move off the solution comes first, so the test can show that starting the hint clears
  // the line already drawn.
  p.gotoNode(2);
  p.startHint();
  EXPECT_TRUE(p.steps().empty());
  EXPECT_FALSE(p.canGoToIndex(2, false));
  EXPECT_TRUE(p.canGoToIndex(1, false));
  p.gotoNode(1);
  EXPECT_FALSE(p.undo());
  // After one accepted node the hint step is 1, the index of the solution's next node, which is 0.
  EXPECT_EQ(p.hintStep(), 1);
  EXPECT_FALSE(p.canGoToIndex(2, false));
  p.gotoNode(0);
  p.gotoNode(2);
  EXPECT_TRUE(p.won());
  EXPECT_FALSE(p.canGoToIndex(0, false));  // no read past the solution
  // Reset also leaves hint mode, so node 2 is again a valid start although the solution begins at
  // 1.
  p.reset();
  EXPECT_FALSE(p.hintMode());
  EXPECT_TRUE(p.canGoToIndex(2, false));
}

TEST(OneStrokeMoves, GuideOrHintStartingAtAWormholeTakesAnyStart) {
  const auto hole = Level({Node(10, List{11}, std::nullopt, 30), Node(11, List{10}), Node(30, std::nullopt, std::nullopt, 10)},
                          {10, 11});
  OneStrokePlay p;
  p.load(hole);
  // The solution starts at 10, which has the wormhole partner 30. Both 11 and 30 are accepted as
  // first node, though neither is the stored start. No hint is started here, so this covers the
  // call with true as its second argument.
  EXPECT_TRUE(p.canGoToIndex(11, true));
  EXPECT_TRUE(p.canGoToIndex(30, true));
}

TEST(OneStrokeMoves, FeaturesOfALevel) {
  OneStrokePlay p;
  p.load(Level({Node(0, List{1, 1}), Node(1, List{0, 0})}, {0, 1, 0}));
  EXPECT_TRUE(p.moreThanOneLine);
  EXPECT_FALSE(p.hasDirectionLine || p.hasTrigger || p.hasWormHole);
  // The same object is loaded again, so the feature flags must be worked out afresh:
  // moreThanOneLine was true for the board before and has to be false for this one.
  p.load(Level({Node(1, List{2}), Node(2, List{1}, std::nullopt, -1, true), Node(3, std::nullopt, List{2})}, {1, 2, 3}));
  EXPECT_TRUE(p.hasDirectionLine && p.hasTrigger);
  EXPECT_TRUE(p.line("2-3")->isPurple);
  EXPECT_FALSE(p.moreThanOneLine);
}

TEST(OneStrokeReplay, SolutionsCheckedThroughTheRules) {
  // An empty result means that the solution is accepted; otherwise the text is a complaint. The
  // refused levels have a step beyond the win, a solution that stops before 0-2 is drawn, a node
  // 81 just past a 9 by 9 board numbered 0 to 80, and a stroke to a node that does not exist.
  EXPECT_EQ(onestroke::ReplaySolution(Level({Node(0, List{8}), Node(8, List{0})}, {0, 8})), "");
  EXPECT_NE(onestroke::ReplaySolution(Level({Node(0, List{8}), Node(8, List{0})}, {0, 8, 0})), "");
  EXPECT_NE(onestroke::ReplaySolution(Level({Node(0, List{1, 2}), Node(1, List{0}), Node(2, List{0})}, {1, 0})), "");
  EXPECT_NE(onestroke::ReplaySolution(Level({Node(0, List{81}), Node(81, List{0})}, {0, 81})), "");
  EXPECT_NE(onestroke::ReplaySolution(Level({Node(0, List{8})}, {0, 8})), "");
}

TEST(OneStrokeLayoutTest, WorkedValues) {
  const OneStrokeLayout l(1040, 1200, 0, 100);
  EXPECT_FLOAT_EQ(l.getGameAreaWidth(), 1040);
  EXPECT_FLOAT_EQ(l.getNodeWidth(), 80);
  EXPECT_FLOAT_EQ(l.getNodeScale(), 0.8f);
  EXPECT_FLOAT_EQ(l.getMaxLineRenderPointDeta(), 10);
  // Nodes are numbered along rows of nine with 120 between neighbours, and node 40 (row 4, column
  // 4) sits at the centre (0, 100). Node 0 is four columns and four rows before it: 0 - 480 and
  // 100 - 480. Node 72 is in row 8, so its y is 100 + 480.
  EXPECT_EQ(l.getNodePosition(0), (OneStrokePoint{-480, -380}));
  EXPECT_EQ(l.getNodePosition(8), (OneStrokePoint{480, -380}));
  EXPECT_EQ(l.getNodePosition(72), (OneStrokePoint{-480, 580}));
  EXPECT_EQ(l.getNodePosition(40), (OneStrokePoint{0, 100}));
  // Each stroke gives two points in a row, so stroke k starts at index 2k. With three strokes the
  // first runs through the node centres at -380 and the others lie 10 to either side.
  const auto three = l.getLinePointsForTwoNodes(0, 8, 3);  // horizontal: offsets along -y
  ASSERT_EQ(three.size(), 6u);
  EXPECT_FLOAT_EQ(three[0].y, -380);
  EXPECT_FLOAT_EQ(three[2].y, -390);
  EXPECT_FLOAT_EQ(three[4].y, -370);
  // Four strokes have no middle one. They spread evenly from -390 to -370 in steps of 20/3, which
  // puts the second at about -383.33.
  const auto four = l.getLinePointsForTwoNodes(0, 8, 4);
  EXPECT_FLOAT_EQ(four[0].y, -390);
  EXPECT_NEAR(four[2].y, -380 - 10.f / 3, 1e-3);
  EXPECT_FLOAT_EQ(four[6].y, -370);
}

}  // namespace
