// The last-played card: when it shows, what it says, and its countdown.

#include "tests/shell/select_fixture.h"

#include "engine/scene/Template.h"
#include "shell/select/LastPlayOnHome.h"

namespace selecttest {
namespace {

// Two descriptions of the same worlds are needed: UseWorlds feeds the save records, while the
// games list is what the card is given to look up names. Their ids have to agree.
class LastPlayTest : public SelectTest {
 protected:
  LastPlayTest() {
    UseWorlds({{1, "Spring", 20, 0, true}, {2, "Summer", 20, 0, true}});
    auto fill = std::make_shared<Orvo::ResponseGameInfo>();
    fill->GameType = "FILL";
    fill->Name = "Fill";
    fill->Names = {{"en", "Fill"}};
    for (auto [id, name] : {std::pair{1, "Spring"}, std::pair{2, "Summer"}}) {
      auto s = std::make_shared<Orvo::ResponseSection>();
      s->Id = id;
      s->Names = {{"en", name}};
      s->Count = 20;
      fill->Sections.push_back(s);
    }
    games = {fill};
    cardObject = engine::Template::Instantiate("View/Home/LastPlayOnHome", root.canvasObject);
    // Stays null if the template does not load, which the tests catch with an assertion before
    // using the card.
    card = cardObject ? cardObject->GetComponent<LastPlayOnHome>() : nullptr;
  }

  // The stored record of a level played through the level flow.
  static void Played(GameType game, int section, int level) {
    // Both game records are needed, because the card stays hidden when the second one is UNKNOW.
    // The level is a zero-based index.
    GameData::SetLastPlayGame(game);
    GameData::SetLastRealPlayGame(game);
    GameData::SetLastPlaySection(game, section);
    GameData::SetLastPlayLevel(game, level);
  }

  std::vector<Orvo::ResponseGameInfoPtr> games;
  engine::GameObject* cardObject = nullptr;
  LastPlayOnHome* card = nullptr;
};

TEST_F(LastPlayTest, NamesGameSectionAndOneBasedLevel) {
  ASSERT_NE(card, nullptr);
  Played(GameType::FILL, 2, 0);
  card->InitLastPlay(games);
  EXPECT_TRUE(cardObject->activeSelf());
  // Section 2 is found by id as "Summer", and level index 0 is printed as 1.
  EXPECT_EQ(card->textLastLevel->text, "Fill Summer-1");
  app.StepFrames(1);
  EXPECT_EQ(card->textCountdown->text, "11s");
}

// Takes away one part of the stored record at a time. Each case gets fresh records and a fresh
// card, since a card can be shown only once.
TEST_F(LastPlayTest, StaysHiddenWithoutALevelToContinue) {
  struct Case {
    const char* name;
    std::function<void()> store;
    const char* log;  // expected log text, or null
  };
  const Case cases[] = {
      {"nothing stored", [] {}, nullptr},
      {"opened from the home card but never played",
       [] {
         // The record is complete apart from the real-play game, so that value alone decides the
         // case.
         Played(GameType::FILL, 1, 3);
         GameData::SetLastRealPlayGame(GameType::UNKNOW);
       },
       nullptr},
      {"game not in the list", [] { Played(GameType::FLOW, 1, 3); }, "Last played game:FLOW do not exist."},
      {"no section stored", [] { Played(GameType::FILL, -1, 3); }, "Last played sectionId in game:FILL do not exist."},
      {"section not in the catalogue", [] { Played(GameType::FILL, 9, 3); }, "Last played section in game:FILL do not exist."},
      {"no level stored", [] { Played(GameType::FILL, 1, -1); }, "Last played level in game:FILL do not exist."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Log::ClearCaptured();
    GameData::ResetForTests();
    GameData::Instance()->Initialize(settings);
    c.store();
    auto* fresh = engine::Template::Instantiate("View/Home/LastPlayOnHome", root.canvasObject);
    ASSERT_NE(fresh, nullptr);
    auto* component = fresh->GetComponent<LastPlayOnHome>();
    EXPECT_FALSE(component->InitLastPlayView(games));
    // Clears the once-only flag, so the next call is judged by the stored record and not by the
    // call before it.
    component->lastPlayPanelShown = false;
    component->InitLastPlay(games);
    EXPECT_FALSE(fresh->activeSelf());
    // A null log text means the log is not checked, not that it has to be empty.
    if (c.log) {
      EXPECT_TRUE(app.LogContains(c.log));
    }
  }
}

// The second call hides the card although the same valid record is still stored.
TEST_F(LastPlayTest, WorksOncePerComponent) {
  ASSERT_NE(card, nullptr);
  Played(GameType::FILL, 1, 4);
  card->InitLastPlay(games);
  EXPECT_TRUE(cardObject->activeSelf());
  card->InitLastPlay(games);
  EXPECT_FALSE(cardObject->activeSelf());
}

TEST_F(LastPlayTest, CountsDownElevenSecondsThenLeaves) {
  ASSERT_NE(card, nullptr);
  Played(GameType::FILL, 1, 4);
  card->InitLastPlay(games);
  std::vector<std::string> shown;
  // The 390 frames are only an upper bound that ends the loop if the card never leaves. A label is
  // kept only when it differs from the last, so "11s" held over many frames counts once.
  for (int i = 0; i < 13 * 30 && cardObject->activeSelf(); ++i) {
    app.StepFrames(1);
    if (shown.empty() || shown.back() != card->textCountdown->text) shown.push_back(card->textCountdown->text);
  }
  // Eleven labels from "11s" to "1s" also mean that no "0s" is seen before the card is hidden.
  ASSERT_EQ(shown.size(), 11u);
  EXPECT_EQ(shown.front(), "11s");
  EXPECT_EQ(shown.back(), "1s");
  EXPECT_FALSE(cardObject->activeSelf());
  EXPECT_TRUE(card->animator);
  EXPECT_TRUE(card->animator->IsInState(LastPlayOnHome::kExitState));
}

TEST_F(LastPlayTest, ExitClosesTheCardOneSecondLater) {
  ASSERT_NE(card, nullptr);
  Played(GameType::FILL, 1, 4);
  card->InitLastPlay(games);
  card->PlayExitAnim();
  // The two steps look just before and just after the one second mark, at 0.9 and 1.1 seconds.
  app.StepSeconds(0.9);
  EXPECT_TRUE(cardObject->activeSelf());
  app.StepSeconds(0.2);
  EXPECT_FALSE(cardObject->activeSelf());
}

// The component is added by hand to a bare object, so there is none of the template's animation to
// find, and the call must log and return.
TEST_F(LastPlayTest, WithoutAnAnimatorOnlyWarns) {
  auto* bare = engine::GameObject::Create("bare", root.canvasObject, true);
  auto* c = bare->AddComponent<LastPlayOnHome>();
  c->PlayEnterAnim();
  EXPECT_TRUE(app.LogContains("No Animator found"));
}

}  // namespace
}  // namespace selecttest
