/*
 * Follows a level from start to completion through LevelManager's static state and checks what is
 * stored, rewarded, announced and shown. A fake level manager for FILL records its starts instead
 * of building a board, and a context maker supplies the frame, so the flow runs without a real
 * puzzle. Tests call playGame, often followed by levelComplete or playNextLevel, then read
 * GameData, the event and log captures and the context stack. Sections go by their catalogue id
 * and levels count from 0, but the frame is given the level plus one.
 */
#include <stdexcept>

#include "engine/scene/SceneManager.h"
#include "tests/data/save_fixture.h"

namespace savetest {
namespace {

// The in-game frame's context as the shell makes it.
class FrameContext : public Orvo::BaseContext {
 public:
  FrameContext(std::string section, int level)
      : Orvo::BaseContext(Orvo::UIType::GameView), sectionName(std::move(section)), levelNumber(level) {}
  std::string sectionName;
  // One more than the flow's level index: playing level 1 gives 2 here.
  int levelNumber;
};

// What a board opens over itself as it is built (an intro page).
class PageContext : public Orvo::BaseContext {
 public:
  explicit PageContext(int level) : Orvo::BaseContext(Orvo::UIType::OnestrokeUserGuideView), level(level) {}
  int level;
};

// Keeps both the latest start in `info` and the full history in `starts`; the history's size tells
// a test whether a call started another level, which equal values in `info` could not.
class FakeLevelManager : public ILevelManager {
 public:
  void playGame(int section, int level, GameInfo::MODE mode) override {
    info.SetGameInfo(section, level, mode);
    starts.push_back(info);
    // A scene already up builds the board at once.
    if (opensPage) Orvo::ContextManager::Instance()->Push(std::make_shared<PageContext>(level));
  }
  bool opensPage = false;
  GameInfo GetGameInfo() override { return info; }
  GameInfo info;
  std::vector<GameInfo> starts;
};

class FlowTest : public SaveTest {
 protected:
  FlowTest() {
    fake = std::make_shared<FakeLevelManager>();
    // Handing out the same object lets tests inspect what the flow called, and the counter shows
    // how often the factory ran. The lambda captures the fixture, so it may be used just as long
    // as the test lives.
    LevelManager::RegisterLevelManagerFactory(GameType::FILL, [this] {
      ++created;
      return fake;
    });
    LevelManager::GameContextMaker = [](const std::string& name, int level) -> Orvo::ContextPtr {
      return std::make_shared<FrameContext>(name, level);
    };
    StartRoot();
  }

  // Null means either an empty stack or another kind of context on top. The stack keeps ownership,
  // so the pointer is good while that frame stays on it.
  FrameContext* TopFrame() {
    auto top = Orvo::ContextManager::Instance()->PeekOrNull();
    return dynamic_cast<FrameContext*>(top.get());
  }
  // Searches from the newest event back, so repeated starts or finishes give the latest. The
  // pointer leads into the recorded list, so read it before more events are logged.
  const AnalyticsTool::Event* LastEvent(const std::string& name) {
    const auto& all = AnalyticsTool::inst().events();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
      if (it->name == name) return &*it;
    return nullptr;
  }

  std::shared_ptr<FakeLevelManager> fake;
  int created = 0;
};

TEST_F(FlowTest, TheFactoryMakesFillOnceAndNothingElse) {
  EXPECT_EQ(LevelManager::gameType, GameType::FILL);
  EXPECT_EQ(LevelManager::getManager(), fake.get());
  EXPECT_EQ(LevelManager::getManager(), fake.get());
  EXPECT_EQ(created, 1);
  // Types without a factory throw, and the failed lookup must not leave an entry in the cache.
  for (GameType other : {GameType::FLOW, GameType::PLUMBER, GameType::NUMBERLINK, GameType::UNKNOW}) {
    LevelManager::gameType = other;
    try {
      LevelManager::getManager();
      ADD_FAILURE() << "no manager for " << ToString(other);
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "该游戏不存在!");
    }
    EXPECT_FALSE(LevelManager::HasCachedManager(other));
  }
}

TEST_F(FlowTest, PlayGameRecordsThePositionAndOpensTheFrame) {
  Orvo::ContextManager::Instance()->Push(std::make_shared<ScreenContext<1>>(Orvo::UIType::HomeView));
  Orvo::ContextManager::Instance()->Push(std::make_shared<ScreenContext<2>>(Orvo::UIType::SceneLoadingView));
  LevelManager::playGame(GameType::FILL, 2, 1);

  EXPECT_EQ(LevelManager::currentSection, 2);
  EXPECT_EQ(LevelManager::currentLevel, 1);
  ASSERT_EQ(fake->starts.size(), 1u);
  EXPECT_EQ(fake->starts[0], (GameInfo{2, 1, GameInfo::MODE::Normal}));
  EXPECT_EQ(GameData::GetLastPlayGame(), GameType::FILL);
  EXPECT_EQ(GameData::GetLastRealPlayGame(), GameType::FILL);
  EXPECT_EQ(GameData::GetLastPlaySection(GameType::FILL), 2);
  EXPECT_EQ(GameData::GetLastPlayLevel(GameType::FILL), 1);
  // Entered progress is stored as a count, so level index 1 gives 2.
  EXPECT_EQ(GameData::GetGameEnterLevelData()->GetLevelCount(GameType::FILL, 2), 2);
  EXPECT_TRUE(engine::Log::CapturedContains("play game FILL 2 1"));

  const auto& stack = Orvo::ContextManager::Instance()->_contextStack;
  ASSERT_EQ(stack.size(), 2u) << "everything but the scene-loading view was popped";
  EXPECT_EQ(stack[0]->ViewType, Orvo::UIType::SceneLoadingView);
  ASSERT_NE(TopFrame(), nullptr);
  EXPECT_EQ(TopFrame()->sectionName, "Summer");
  EXPECT_EQ(TopFrame()->levelNumber, 2);

  const auto* start = LastEvent("GameStart");
  ASSERT_NE(start, nullptr);
  // Analytics keeps the zero-based index, so this says `2-1` while the frame shows 2.
  EXPECT_EQ(start->parameters, (std::vector<std::pair<std::string, std::string>>{{"level", "2-1"}}));
}

TEST_F(FlowTest, TheFirstLevelOfTheFirstSectionIsTheGuide) {
  struct Case {
    int section, level;
    GameInfo::MODE mode;
  };
  // The guide needs both section 1 and level 0; the other two rows change one of them at a time.
  for (const Case& c : std::vector<Case>{{1, 0, GameInfo::MODE::Guide},
                                         {1, 1, GameInfo::MODE::Normal},
                                         {2, 0, GameInfo::MODE::Normal}}) {
    LevelManager::playGame(GameType::FILL, c.section, c.level);
    EXPECT_EQ(fake->info.mode, c.mode) << c.section << "/" << c.level;
  }
}

TEST_F(FlowTest, EnteredLevelNeverGoesDown) {
  LevelManager::playGame(GameType::FILL, 1, 2);
  LevelManager::playGame(GameType::FILL, 1, 0);
  // Entering level 2 stored 3; entering level 0 afterwards would give 1, and the higher value
  // stays.
  EXPECT_EQ(GameData::GetGameEnterLevelData()->GetLevelCount(GameType::FILL, 1), 3);
}

TEST_F(FlowTest, CompletingANewLevelRewardsAndAnnounces) {
  LevelManager::playGame(GameType::FILL, 1, 0);
  app.StepSeconds(2);
  LevelManager::levelComplete();

  EXPECT_EQ(GameData::GetCompletedSectionCount(GameType::FILL, 1), 1);
  EXPECT_EQ(GameData::GetPlayerData()->GetAllStar(), 1);
  EXPECT_EQ(GameData::GetPlayerData()->Exp(), 30);
  EXPECT_EQ(TaskDataLevelComplete::updateCount, 1);
  EXPECT_EQ(TaskDataDailyLevelComplete::updateCount, 1);
  EXPECT_EQ(AdsManager::Instance()->interstitialLoadRequests(), 1);
  EXPECT_EQ(LevelManager::currentlevelCompleteCount, 1);
  // The stored position moves on to the next level, from 0 to 1, when a level is finished.
  EXPECT_EQ(GameData::GetLastPlayLevel(GameType::FILL), 1);

  const auto* finish = LastEvent("GameFinish");
  ASSERT_NE(finish, nullptr);
  ASSERT_EQ(finish->parameters.size(), 4u);
  EXPECT_EQ(finish->parameters[0], (std::pair<std::string, std::string>{"level", "1-0"}));
  EXPECT_EQ(finish->parameters[1].first, "use_time");
  EXPECT_NEAR(std::stod(finish->parameters[1].second), 2.0, 0.1);
  EXPECT_EQ(finish->parameters[2], (std::pair<std::string, std::string>{"is_new_level_completed", "True"}));
  EXPECT_EQ(finish->parameters[3], (std::pair<std::string, std::string>{"curremt_star", "1"}));

  auto done = EventsOf(enUIEventID::UI_Game_Completed);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].p.int_param1, 1);
  EXPECT_EQ(done[0].p.int_param2, 0);
  EXPECT_TRUE(done[0].p.bool_param1);
  EXPECT_EQ(done[0].p.gameType, GameType::FILL);
  EXPECT_EQ(StoredJson(OPrefs::KEY_GAMEDATA)["player"]["Star"], 1) << "the new level saved the root";
}

TEST_F(FlowTest, AReplayEarnsNothingButStillMovesOn) {
  // Progress already recorded for section 1 makes finishing level 0 a replay: no star and no
  // mission update, though the completion count, the next position and the event still follow.
  GameData::GetGameLevelData()->SetLevelCompleted(GameType::FILL, 1, 1);
  LevelManager::playGame(GameType::FILL, 1, 0);
  LevelManager::levelComplete();
  EXPECT_EQ(GameData::GetPlayerData()->GetAllStar(), 0);
  EXPECT_EQ(TaskDataLevelComplete::updateCount, 0);
  EXPECT_EQ(LastEvent("GameFinish")->Get("is_new_level_completed"), "False");
  EXPECT_EQ(LevelManager::currentlevelCompleteCount, 1);
  EXPECT_EQ(GameData::GetLastPlayLevel(GameType::FILL), 1);
  auto done = EventsOf(enUIEventID::UI_Game_Completed);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_FALSE(done[0].p.bool_param1);
}

TEST_F(FlowTest, TheLastLevelOfASectionResetsTheLastPlayedLevel) {
  LevelManager::playGame(GameType::FILL, 2, 1);  // "Summer" has 2 levels
  LevelManager::levelComplete();
  // The section has no level 2 to move to, so -1 is stored in place of the next index.
  EXPECT_EQ(GameData::GetLastPlayLevel(GameType::FILL), -1);
  EXPECT_EQ(GameData::GetPlayerData()->Level(), 2) << "250 for a hard level pays for levels 1 and 2";
  EXPECT_EQ(GameData::GetPlayerData()->Exp(), 50);
}

TEST_F(FlowTest, ALevelPastTheEndOfItsSectionIsNeverStored) {
  // The values are one past the last level, far past it and below zero. Neither call throws for
  // them, and after completion nothing is stored or rewarded.
  for (int level : {2, 999999, -1}) {  // "Summer" has levels 0 and 1
    LevelManager::playGame(GameType::FILL, 2, level);
    LevelManager::levelComplete();
    EXPECT_EQ(GameData::GetCompletedSectionCount(GameType::FILL, 2), 0) << level;
    EXPECT_EQ(GameData::GetPlayerData()->GetAllStar(), 0) << level;
    EXPECT_EQ(GameData::GetPlayerData()->Exp(), 0) << level;
  }
  LevelManager::playGame(GameType::FILL, 2, 1);
  LevelManager::levelComplete();
  EXPECT_EQ(GameData::GetCompletedSectionCount(GameType::FILL, 2), 2) << "the section's last level is stored";
}

TEST_F(FlowTest, AFaultWhileCompletingIsReportedAndTheLevelStillEnds) {
  // The hook throws in the middle of levelComplete, after the progress is written and before the
  // star is given. The checks below split the steps accordingly: the star is missing, while the
  // completion count, the next position and the event come through because they do not depend on
  // the failed part.
  TaskDataLevelComplete::onUpdate = [] { throw std::runtime_error("mission store broken"); };
  LevelManager::playGame(GameType::FILL, 1, 1);
  LevelManager::levelComplete();
  EXPECT_TRUE(Reported("LevelManager.levelComplete:mission store broken"));
  EXPECT_EQ(GameData::GetPlayerData()->GetAllStar(), 0) << "the steps after the fault did not run";
  EXPECT_EQ(LevelManager::currentlevelCompleteCount, 1);
  EXPECT_EQ(GameData::GetLastPlayLevel(GameType::FILL), 2);
  auto done = EventsOf(enUIEventID::UI_Game_Completed);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_TRUE(done[0].p.bool_param1) << "the level was recorded before the fault";
  EXPECT_EQ(GameData::GetCompletedSectionCount(GameType::FILL, 1), 2);
}

TEST_F(FlowTest, PlayNextLevelWalksLevelsThenSections) {
  int callbacks = 0;
  LevelManager::playGame(GameType::FILL, 1, 1);
  // Section 1 has levels 0 to 2, so the position goes from 1/1 to 1/2 and then to 2/0. The mode
  // stays Normal at 2/0, since the guide is tied to section 1.
  LevelManager::playNextLevel([&] { ++callbacks; });
  EXPECT_EQ(fake->info, (GameInfo{1, 2, GameInfo::MODE::Normal}));
  LevelManager::playNextLevel([&] { ++callbacks; });
  EXPECT_EQ(fake->info, (GameInfo{2, 0, GameInfo::MODE::Normal})) << "after the section's last level, the next section";
  EXPECT_EQ(callbacks, 2);
  // The callback here just counts, so this frame was opened by playNextLevel itself.
  EXPECT_EQ(TopFrame()->sectionName, "Summer");
  EXPECT_EQ(TopFrame()->levelNumber, 1);
}

// The page a board opens while its level starts stays above the frame: after playGame, and
// after playNextLevel's callback, which enters the frame again as the result screen's does.
TEST_F(FlowTest, APageTheBoardOpensAtOnceShowsAboveTheFrame) {
  fake->opensPage = true;
  auto* contexts = Orvo::ContextManager::Instance();
  LevelManager::playGame(GameType::FILL, 1, 1);
  // The page was pushed while the manager was still starting, yet the frame lies at index 0 and
  // the page at 1. Pushed in call order, the page would end up underneath or be popped with the
  // old views.
  ASSERT_EQ(contexts->GetCount(), 2);
  EXPECT_NE(dynamic_cast<FrameContext*>(contexts->_contextStack[0].get()), nullptr);
  auto* page = dynamic_cast<PageContext*>(contexts->PeekOrNull().get());
  ASSERT_NE(page, nullptr) << "the page was not popped with the last level's views";
  EXPECT_EQ(page->level, 1);

  int callbacks = 0;
  LevelManager::playNextLevel([&] {
    ++callbacks;
    EXPECT_EQ(contexts->GetUIType(Orvo::UIType::OnestrokeUserGuideView), nullptr) << "the page waits for the callback";
    contexts->Push(LevelManager::GameContextMaker("Spring", LevelManager::currentLevel + 1));
  });
  EXPECT_EQ(callbacks, 1);
  ASSERT_EQ(contexts->GetCount(), 2) << "one frame and one page";
  EXPECT_EQ(dynamic_cast<FrameContext*>(contexts->_contextStack[0].get())->levelNumber, 3);
  page = dynamic_cast<PageContext*>(contexts->PeekOrNull().get());
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->level, 2);

  // A start that fails holds nothing back from what comes after it.
  EXPECT_THROW(LevelManager::playGame(GameType::PLUMBER, 10, 0), std::runtime_error);
  contexts->Push(std::make_shared<ScreenContext<1>>(Orvo::UIType::HomeView));
  EXPECT_EQ(contexts->PeekOrNull()->ViewType, Orvo::UIType::HomeView);
}

TEST_F(FlowTest, AfterTheGamesLastLevelHomeIsLoadedWithoutCallback) {
  bool homeBuilt = false;
  engine::SceneManager::RegisterBuilder("Home", [&](engine::Scene&) { homeBuilt = true; });
  LevelManager::playGame(GameType::FILL, 3, 1);
  const size_t starts = fake->starts.size();
  int callbacks = 0;
  LevelManager::playNextLevel([&] { ++callbacks; });
  EXPECT_TRUE(homeBuilt);
  EXPECT_EQ(engine::SceneManager::activeSceneName(), "Home");
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(fake->starts.size(), starts);
  // The builder refers to a local of this test, so it has to be removed before the test returns.
  engine::SceneManager::UnregisterBuilder("Home");
}

TEST_F(FlowTest, ASectionMissingFromTheCatalogueStartsNothingAndChangesNothing) {
  // A valid start first gives known values, so a partial write by the refused start would show in
  // the position, the stored progress or the event count.
  LevelManager::playGame(GameType::FILL, 1, 2);
  const size_t starts = fake->starts.size();
  const size_t events = AnalyticsTool::inst().events().size();
  LevelManager::playGame(GameType::FILL, 77, 0);
  EXPECT_EQ(fake->starts.size(), starts);
  EXPECT_EQ(LevelManager::currentSection, 1);
  EXPECT_EQ(LevelManager::currentLevel, 2);
  EXPECT_EQ(GameData::GetLastPlaySection(GameType::FILL), 1);
  EXPECT_EQ(GameData::GetLastPlayLevel(GameType::FILL), 2);
  EXPECT_EQ(GameData::GetGameEnterLevelData()->GetLevelCount(GameType::FILL, 77), 0);
  EXPECT_EQ(AnalyticsTool::inst().events().size(), events) << "no GameStart";
  EXPECT_TRUE(engine::Log::CapturedContains("section 77 of FILL is not in the catalogue"));
}

TEST_F(FlowTest, NewbieLevelStartsTheFirstSectionAndMarksTheGameShown) {
  LevelManager::playNewbieLevel(GameType::FILL);
  EXPECT_EQ(fake->info, (GameInfo{1, 0, GameInfo::MODE::Guide}));
  EXPECT_TRUE(GameData::IsNewGameShown(GameType::FILL));
  // The start comes before the mark, so a start that throws leaves the game unmarked.
  EXPECT_THROW(LevelManager::playNewbieLevel(GameType::PLUMBER), std::runtime_error)
      << "the catalogue knows PLUMBER but no level manager exists for it";
  EXPECT_FALSE(GameData::IsNewGameShown(GameType::PLUMBER));
}

TEST_F(FlowTest, SectionQueries) {
  LevelManager::playGame(GameType::FILL, 2, 0);
  EXPECT_EQ(LevelManager::IndexOfSection(), 1);
  EXPECT_FALSE(LevelManager::IsFirstSection());
  EXPECT_TRUE(LevelManager::isNewLevel());
  EXPECT_FALSE(LevelManager::isLastLevelInSection());
  EXPECT_FALSE(LevelManager::isEndLevelInGame());
  // Setting the statics is enough to move the queries to the last level of the last section,
  // without a start.
  LevelManager::currentSection = 3;
  LevelManager::currentLevel = 1;
  EXPECT_TRUE(LevelManager::isEndLevelInGame());
  EXPECT_EQ(LevelManager::getSectionList().size(), 3u);
}

TEST_F(FlowTest, LineGuideRulesAnswerFalseForFillAndFollowTheirGame) {
  LineGuideRules rules;
  LevelManager::currentSection = 1;
  LevelManager::currentLevel = 1;
  EXPECT_FALSE(rules.NumberLinkIsGuideLevel());
  EXPECT_FALSE(rules.NumberLinkIsForceGuideLevel());
  EXPECT_FALSE(rules.DotLineIsGuideLevel());
  EXPECT_FALSE(rules.DotLineIsForceGuideLevel());

  catalogue.games.push_back({"NUMBERLINK", {{20, "N1", 5, "easy", false}, {21, "N2", 5, "easy", false}}});
  catalogue.games.push_back({"DOTLINE", {{30, "D1", 5, "easy", false}, {31, "D2", 5, "easy", false}}});
  LevelManager::gameType = GameType::NUMBERLINK;
  LevelManager::currentSection = 20;
  // Level 1 of the first section is the guide. It is forced until marked done, and level 2 of the
  // same section is not a guide.
  EXPECT_TRUE(rules.NumberLinkIsGuideLevel());
  EXPECT_TRUE(rules.NumberLinkIsForceGuideLevel());
  GameData::SetNumberGuideLevelDone(1);
  EXPECT_FALSE(rules.NumberLinkIsForceGuideLevel());
  LevelManager::currentLevel = 2;
  EXPECT_FALSE(rules.NumberLinkIsGuideLevel());

  LevelManager::gameType = GameType::DOTLINE;
  LevelManager::currentSection = 31;
  LevelManager::currentLevel = 3;
  EXPECT_FALSE(rules.DotLineIsGuideLevel()) << "no dot-line record without the module";
  LineGuideRules::CurrentDotLineMode = [] { return std::optional<int>(2); };
  // Asking is what assigns the guide: with mode 2 the question at level 3 stores 53 for it, and
  // the same 53 is what marks it done. Level 4 then gets false, because the mode already has its
  // guide.
  EXPECT_TRUE(rules.DotLineIsGuideLevel()) << "the first asked level becomes the mode's guide";
  EXPECT_EQ(GameData::GetDotLineGuideLevel(2), 53);
  EXPECT_TRUE(rules.DotLineIsForceGuideLevel());
  GameData::SetDotLineGuideLevelDone(53);
  EXPECT_FALSE(rules.DotLineIsForceGuideLevel());
  LevelManager::currentLevel = 4;
  EXPECT_FALSE(rules.DotLineIsGuideLevel());
}

}  // namespace
}  // namespace savetest
