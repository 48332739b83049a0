// The level result's progress ring and star counter over the real assets: the ring shows the
// world's progress (also on a replay of an earlier level), and a newly earned star reaches
// the counter by itself, before Next.
#include <gtest/gtest.h>

#include "framework/text/MultiUtils.h"
#include "shell/game/LevelSettleMentView.h"
#include "tests/shell/road_fixture.h"

namespace {

class ResultCounters : public road::App {
 protected:
  // Marks the first `count` levels of fill world 1 completed.
  static void CompleteWorldOne(int count) {
    for (int i = 0; i < count; ++i) GameData::SetLevelCompleted(GameType::FILL, 1, i);
  }
  LevelSettleMentView* Open(int level, bool isNew) {
    Orvo::ContextManager::Instance()->Push(std::make_shared<LevelSettlementContext>(GameType::FILL, 1, level, isNew));
    return View<LevelSettleMentView>(Orvo::UIType::LevelSettleMentView);
  }
};

TEST_F(ResultCounters, TheRingShowsTheWorldsProgress) {
  ASSERT_TRUE(StartToHome());
  const GameConfigWorld* world = vantor::VantorConfig::GetWorldConfig(1);
  ASSERT_NE(world, nullptr);
  const int count = vantor::VantorConfig::GetConfigCount(*world);
  ASSERT_EQ(count, 20);
  struct Case {
    const char* name;
    int completed;  // levels of the world completed
    int level;      // the level whose result shows
    bool isNew;
    const char* percent;
  };
  // Completions add up from case to case.
  for (const Case& c : {Case{"replay of an early level", 10, 2, false, "50%"},
                        Case{"first completion", 11, 10, true, "55%"},
                        Case{"replay of the first level of a finished world", 20, 0, false, "100%"}}) {
    SCOPED_TRACE(c.name);
    CompleteWorldOne(c.completed);
    LevelSettleMentView* result = Open(c.level, c.isNew);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->textProgress->text, c.percent);
    app.StepSeconds(1);  // a first completion fills the ring over 0.5 s
    EXPECT_NEAR(result->badgeComplete->fillAmount, static_cast<float>(c.completed) / static_cast<float>(count), 1e-4);
    Orvo::ContextManager::Instance()->Pop(Orvo::UIType::LevelSettleMentView);
    app.StepSeconds(1);
  }
}

TEST_F(ResultCounters, ANewStarReachesTheCounterWithoutNext) {
  ASSERT_TRUE(StartToHome());
  CompleteWorldOne(3);
  GameData::GetPlayerData()->AddStar(3 - GameData::GetPlayerData()->GetAllStar());
  LevelSettleMentView* result = Open(2, true);
  ASSERT_NE(result, nullptr);
  // Before the flight the counter shows the total less the new star...
  EXPECT_EQ(result->txtStar->text, "2");
  app.StepSeconds(0.3);
  EXPECT_EQ(result->txtStar->text, "2");
  // ...which leaves the ring once it has filled and arrives 1 s later (then counts 0.2 s).
  app.StepSeconds(2);
  EXPECT_EQ(result->txtStar->text, "3");
  EXPECT_FALSE(result->isAddStar);
  EXPECT_FALSE(result->goNext) << "nothing was routed";
}

TEST_F(ResultCounters, NextDuringTheFlightRoutesOnceTheStarHasArrived) {
  ASSERT_TRUE(StartToHome());
  CompleteWorldOne(3);
  GameData::GetPlayerData()->AddStar(3 - GameData::GetPlayerData()->GetAllStar());
  LevelManager::gameType = GameType::FILL;
  LevelManager::currentSection = 1;
  LevelManager::currentLevel = 2;
  LevelSettleMentView* result = Open(2, true);
  ASSERT_NE(result, nullptr);
  app.StepSeconds(0.7);  // the star is in the air
  result->OnNextClick();
  EXPECT_TRUE(result->goNext);
  EXPECT_NE(dynamic_cast<LevelSettlementContext*>(Top()), nullptr) << "the result waits for the star";
  ASSERT_TRUE(StepUntil([] { return dynamic_cast<LevelSettlementContext*>(Top()) == nullptr; }, 3));
  EXPECT_EQ(Orvo::ContextManager::Instance()->GetUIType(Orvo::UIType::LevelSettleMentView), nullptr);
}

TEST_F(ResultCounters, AReplayKeepsTheCounterAtTheTotal) {
  ASSERT_TRUE(StartToHome());
  CompleteWorldOne(5);
  GameData::GetPlayerData()->AddStar(5 - GameData::GetPlayerData()->GetAllStar());
  LevelSettleMentView* result = Open(1, false);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->txtStar->text, "5");
  app.StepSeconds(2.5);
  EXPECT_EQ(result->txtStar->text, "5");
}

// A module's levels open in any order: its ring counts the levels of its section that were
// completed (its last level played first is one level, not the whole section), and its label
// speaks of levels, not of the fill game's world; no section-complete banner shows while
// levels of the section are still to play.
TEST_F(ResultCounters, AModulesRingCountsItsCompletedLevelsUnderItsOwnLabel) {
  ASSERT_TRUE(StartToHome());
  const int count = Orvo::GameConfig::GetLevelsCount(GameType::NUMBERLINK, 1);
  ASSERT_GT(count, 3);
  LevelManager::gameType = GameType::NUMBERLINK;
  LevelManager::currentSection = 1;
  struct Case {
    const char* name;
    int level;  // completed, then its result shows
    int completed;
    bool isNew;
  };
  // Completions add up from case to case.
  for (const Case& c : {Case{"the last level first", count - 1, 1, true}, Case{"then the first", 0, 2, false},
                        Case{"the last again", count - 1, 2, false}}) {
    SCOPED_TRACE(c.name);
    LevelManager::currentLevel = c.level;
    LevelManager::levelComplete();
    Orvo::ContextManager::Instance()->Push(
        std::make_shared<LevelSettlementContext>(GameType::NUMBERLINK, 1, c.level, c.isNew));
    LevelSettleMentView* result = View<LevelSettleMentView>(Orvo::UIType::LevelSettleMentView);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->textProgress->text, std::to_string(c.completed * 100 / count) + "%");
    app.StepSeconds(1);
    EXPECT_NEAR(result->badgeComplete->fillAmount, static_cast<float>(c.completed) / static_cast<float>(count), 1e-4);
    ASSERT_TRUE(result->contSectionCom);
    EXPECT_FALSE(result->contSectionCom->activeSelf()) << "the section is not complete";
    engine::GameObject* label = result->textProgress->gameObject()->parent()->Find("txtDone");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(app.driver().TextOf(label).value_or(""), MultiUtils::GetString("LB_LEVELS_PROGRESS"));
    EXPECT_NE(MultiUtils::GetString("LB_LEVELS_PROGRESS"), MultiUtils::GetString("LB_WORLD_PROGRESS"));
    Orvo::ContextManager::Instance()->Pop(Orvo::UIType::LevelSettleMentView);
    app.StepSeconds(1);
  }
  // The fill game's result still names its world.
  CompleteWorldOne(1);
  LevelSettleMentView* result = Open(0, false);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(app.driver().TextOf(result->textProgress->gameObject()->parent()->Find("txtDone")).value_or(""),
            MultiUtils::GetString("LB_WORLD_PROGRESS"));
}

}  // namespace
