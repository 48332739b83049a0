// Honours: the tier table, the honours view's strip, description and rows, and the honour
// button's celebration of a new tier in the in-game frame.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "data/config/GameConfig.h"
#include "data/prefs/OPrefs.h"
#include "data/save/GameData.h"
#include "engine/render/Shapes.h"
#include "framework/text/MultiText.h"
#include "framework/ui/ContextManager.h"
#include "rewards/honor/HonorManager.h"
#include "rewards/honor/HonorView.h"
#include "tests/rewards/rewards17_fixture.h"

namespace {

// Checks the honours feature at three levels: the mapping from player level to tier, the view
// opened through its context, and the button component that celebrates a new tier. Tests with an
// app start it to the home screen first, then set the level, and only then open the view or create
// a button, since both take their tier from the saved player data. The button also depends on the
// last recorded tier, a static value that the fixture resets around each test.
TEST(HonorTiers, PlayerLevelsMapToTheirTier) {
  // The pairs sit on the edges: 2 and 3 straddle the first threshold, 49 and 50 the last. Level 99
  // stays in the top tier, 11, and a negative level falls back to 0.
  const std::pair<int, int> cases[] = {{0, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {49, 10}, {50, 11}, {99, 11}, {-1, 0}};
  for (auto [level, tier] : cases) EXPECT_EQ(HonorManager::HonorOfLevel(level), tier) << level;
}

class Honors : public rewards17::App {
 protected:
  // LAST_HONOR is static and outlives a test. It is put back to -1, which is no tier number,
  // before and after each one, so no recorded tier carries over.
  Honors() { HonorManager::LAST_HONOR = -1; }
  ~Honors() override { HonorManager::LAST_HONOR = -1; }
  static void SetLevel(int level) {
    PlayerData* p = GameData::GetPlayerData();
    // The present coin count is passed back in, so that setting the level leaves it unchanged.
    p->SetDefaultValue(level, 0, p->Coin());
  }
  // The index counts cells, not tiers: two cells precede tier 0, so tier t is at index t + 2.
  static HonorItem* Cell(HonorView* v, int i) { return v->cells[static_cast<size_t>(i)]->GetComponent<HonorItem>(); }
  // An empty reference counts as off, so a panel that was never set reads as hidden.
  static bool On(const engine::Ref<engine::GameObject>& o) { return o && o->activeSelf(); }
};

TEST_F(Honors, TheViewShowsTheTierStripTheShareAndOneRowPerGame) {
  ASSERT_TRUE(StartToHome());
  SetLevel(5);  // tier 2
  Push<HonorContext>();
  auto* view = View<HonorView>(Orvo::UIType::HonorView);
  ASSERT_NE(view, nullptr);
  // Twelve tiers fill cells 2 to 13; cells 1 and 14 carry the end bars, and cells 0 and 15 are
  // blank.
  ASSERT_EQ(view->cells.size(), 16u);
  for (int i : {0, 15}) {
    HonorItem* c = Cell(view, i);
    EXPECT_FALSE(On(c->normalPanel) || On(c->barLeftPanel) || On(c->barRightPanel) || On(c->currentLevelPanel)) << i;
  }
  EXPECT_TRUE(On(Cell(view, 1)->barLeftPanel));
  EXPECT_TRUE(On(Cell(view, 14)->barRightPanel));
  // Tier 2 is at cell 2 + 2 = 4. It shows the player's own level in place of the tier's level
  // text.
  HonorItem* current = Cell(view, 4);
  EXPECT_TRUE(On(current->currentLevelPanel));
  EXPECT_FALSE(current->levelDes->gameObject()->activeSelf());
  EXPECT_EQ(current->currentLevelText->text, "LV.5");
  HonorItem* next = Cell(view, 5);
  EXPECT_FALSE(On(next->currentLevelPanel));
  EXPECT_EQ(next->levelDes->text, "LV.9");
  // The flag tells whether the tier has been reached: false for tier 3 here, true for tier 1
  // below.
  EXPECT_EQ(next->honorIcon->color, HonorManager::TierColor(3, false));
  EXPECT_EQ(Cell(view, 3)->honorIcon->color, HonorManager::TierColor(1, true));
  // Centred on the current tier's cell.
  const float w = view->viewPort->transform().sizeDelta().x;
  EXPECT_FLOAT_EQ(view->content->transform().anchoredPosition().x, HonorView::CentredX(2, w));
  // Cells are 240 wide, so tier 0's centre is at 120 + 2 * 240 = 600. The strip moves left by that
  // less half the viewport, and stays at 0 when the viewport is too wide for it to move.
  EXPECT_FLOAT_EQ(HonorView::CentredX(0, w), 600 - w / 2 > 0 ? -(600 - w / 2) : 0.f);
  EXPECT_FLOAT_EQ(HonorView::CentredX(11, w), -(120 + 13 * 240 - w / 2));
  // Tier 11 is centred at 3240, which would ask for -(3240 - 700) = -2540. The strip is 3840 long,
  // so it may move no further than -2440.
  EXPECT_FLOAT_EQ(HonorView::CentredX(11, 1400), -(240 * 16 - 1400));  // the strip's end stops at the edge
  // The share of players passed: 1 % without a stored value, rising.
  EXPECT_EQ(view->shownPercent, 1);
  EXPECT_TRUE(view->risingShown);
  EXPECT_EQ(view->honorDes->gameObject()->GetComponent<MultiText>()->MultiKey, "str_Exceeded90of");
  ASSERT_EQ(view->mCaches.size(), Orvo::GameConfig::GetGames().size());
  EXPECT_EQ(view->mCaches.front()->name(), "FILL");
  // A lower share than shown last time shows the falling icon.
  HonorManager::setPassedPlayers(0);
  view->setHonorDes(HonorManager::getPassedPlayers());
  EXPECT_FALSE(view->risingShown);
}

TEST_F(Honors, TheStripReturnsToTheCurrentTierFiveSecondsAfterATouchEnds) {
  ASSERT_TRUE(StartToHome());
  Push<HonorContext>();
  auto* view = View<HonorView>(Orvo::UIType::HonorView);
  ASSERT_NE(view, nullptr);
  // The position the view chose on opening serves as the reference, so the test does not depend on
  // the player's level.
  const float centred = view->content->transform().anchoredPosition().x;
  auto moveAway = [&] { view->content->transform().SetAnchoredPosition({-900, 0}); };
  moveAway();
  view->honorScrollerView->pointerUpAction();
  app.StepSeconds(2);
  view->honorScrollerView->pointerDownAction();  // touched again: no return
  app.StepSeconds(5);
  // Seven seconds after the first release nothing has moved, so the second touch cancelled that
  // return.
  EXPECT_FLOAT_EQ(view->content->transform().anchoredPosition().x, -900);
  view->honorScrollerView->pointerUpAction();
  // A release starts a full new wait. Had the earlier two seconds counted, the strip would have
  // moved by now.
  app.StepSeconds(4.8);
  EXPECT_FLOAT_EQ(view->content->transform().anchoredPosition().x, -900);
  app.StepSeconds(1.5);
  EXPECT_NEAR(view->content->transform().anchoredPosition().x, centred, 0.01);
}

TEST_F(Honors, TheInGameButtonCelebratesATierCrossedSinceHomeRecordedIt) {
  ASSERT_TRUE(StartToHome());
  SetLevel(2);
  auto* homeObject = engine::GameObject::Create("homeHonor", nullptr, true);
  auto* home = homeObject->AddComponent<HonorButton>();
  // Records tier 0 as the last honour, which the in-game button later compares with the player's
  // tier.
  home->init();
  EXPECT_EQ(HonorManager::getLastHonor(), 0);
  // "newFeature" plays until a press has been stored; after the press at the end of this test,
  // init gives "New State".
  EXPECT_EQ(home->lastState(), "newFeature");
  SetLevel(3);  // a level-up during a level crosses into tier 1
  auto* gameObject = engine::GameObject::Create("gameHonor", nullptr, true);
  auto* particle = engine::GameObject::Create("particle", gameObject, true);
  // The object is inactive while the component is added, so isGameView and the particle are set
  // before it becomes active.
  gameObject->SetActive(false);
  auto* button = gameObject->AddComponent<HonorButton>();
  button->isGameView = true;
  button->honorChangeParticle = engine::Ref<engine::GameObject>(particle);
  gameObject->SetActive(true);
  // The player is already in tier 1, but the button starts from the recorded tier so that there is
  // a change to show.
  EXPECT_EQ(button->shownTier(), 0);
  button->showHonorChangedAnimIfNeed();
  EXPECT_EQ(button->shownTier(), 0);
  EXPECT_TRUE(particle->activeSelf());
  // The new tier appears about a second in: not yet at 0.9 s, but there at 1.1 s.
  app.StepSeconds(0.9);
  EXPECT_EQ(button->shownTier(), 0);
  app.StepSeconds(0.2);
  EXPECT_EQ(button->lastState(), "honorChange");
  EXPECT_EQ(button->shownTier(), 1);
  // Recording the new tier is what keeps the next call from celebrating again.
  EXPECT_EQ(HonorManager::getLastHonor(), 1);
  // A second entry celebrates nothing.
  particle->SetActive(false);
  button->showHonorChangedAnimIfNeed();
  EXPECT_FALSE(particle->activeSelf());
  // A press records it and opens the honours view.
  button->onHonorClicked();
  EXPECT_TRUE(OPrefs::GetValue<bool>(HonorManager::KEY_HONOR_CLICKED));
  EXPECT_TRUE(TopIs<HonorContext>());
  button->init();
  EXPECT_EQ(button->lastState(), "New State");
}

TEST_F(Honors, EveryTierHasItsIconAndEveryGroupItsFlagReachedOrNot) {
  ASSERT_TRUE(StartToHome());
  SetLevel(20);  // tier 5
  Push<HonorContext>();
  auto* view = View<HonorView>(Orvo::UIType::HonorView);
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->honorIcons.size(), 12u);
  ASSERT_EQ(view->honorGrayIcons.size(), 12u);
  ASSERT_EQ(view->honorFlags.size(), 4u);
  ASSERT_EQ(view->honorFlagsGray.size(), 4u);
  // A set drops repeats: 12 + 12 + 4 + 4 names stay 32 only if no picture is used twice, within a
  // list or between lists.
  std::set<std::string> names;
  for (const auto* list : {&view->honorIcons, &view->honorGrayIcons, &view->honorFlags, &view->honorFlagsGray})
    for (const std::string& n : *list) {
      EXPECT_NE(engine::Sprites::Get(n), nullptr) << n;
      names.insert(n);
    }
  EXPECT_EQ(names.size(), 32u) << "each icon and flag is its own picture";
  struct Case {
    int tier;
    bool reached;
  };
  // Tier 5 is the current one and counts as reached; tier 6 is the first that does not.
  for (Case c : {Case{0, true}, Case{4, true}, Case{5, true}, Case{6, false}, Case{11, false}}) {
    SCOPED_TRACE(c.tier);
    HonorItem* cell = Cell(view, c.tier + 2);
    EXPECT_EQ(view->getHonorIcon(c.tier, c.reached), (c.reached ? view->honorIcons : view->honorGrayIcons)[c.tier]);
    // One flag serves three tiers: tier 5 uses flag 5 / 3 = 1 and tier 11 the last, 3.
    EXPECT_EQ(view->getHonorFlag(c.tier, c.reached), (c.reached ? view->honorFlags : view->honorFlagsGray)[c.tier / 3]);
    EXPECT_EQ(cell->honorIcon->spriteName(), view->getHonorIcon(c.tier, c.reached));
    EXPECT_EQ(cell->flagIcon->spriteName(), view->getHonorFlag(c.tier, c.reached));
  }
  // The view's object goes when it has left; the next opening builds it anew.
  engine::Ref<HonorView> first(view);
  Orvo::ContextManager::Instance()->Pop(Orvo::UIType::HonorView);
  app.StepSeconds(1);
  // The reference turns false once its object is destroyed, so this can be asked without touching
  // the raw view pointer, which is no longer valid.
  EXPECT_FALSE(first);
  Push<HonorContext>();
  auto* again = View<HonorView>(Orvo::UIType::HonorView);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->cells.size(), 16u);
}

TEST_F(Honors, AFailingStepOfTheTierChangeIsLoggedAndTheButtonGoesOn) {
  ASSERT_TRUE(StartToHome());
  SetLevel(3);
  auto* object = engine::GameObject::Create("gameHonor", nullptr, true);
  auto* button = object->AddComponent<HonorButton>();
  // Makes a step of the animation fail until the flag is cleared; it is static, so it would
  // otherwise affect later buttons too.
  HonorButton::failStepForTests = true;
  EXPECT_NO_THROW(button->animOnHonorChange());
  HonorButton::failStepForTests = false;
  // The finishing step has to cope with a change whose start has failed.
  EXPECT_NO_THROW(button->animOnHonorChangeFinish());
  // With the flag cleared the same button completes the change and shows tier 1, the tier of level
  // 3.
  button->animOnHonorChange();
  EXPECT_EQ(button->shownTier(), 1);
}

}  // namespace
