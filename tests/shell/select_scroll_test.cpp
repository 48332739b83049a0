// Where the world list opens: scrolled so that the first current world is at the top, as
// far as the scroll view lets a list of that length stay there.
#include "tests/shell/select_fixture.h"

namespace selecttest {
namespace {

struct ScrollCase {
  const char* what;
  int worlds;
  int completedWorlds;  // worlds 1..n complete, world n + 1 current
  float opensAt;        // content y on the first frame: (240 + 68) x the current world's index
  float restsAt;        // content y once the scroll view has settled
};

class SelectScroll : public SelectTest, public ::testing::WithParamInterface<ScrollCase> {};

TEST_P(SelectScroll, TheListOpensAtTheFirstCurrentWorld) {
  const ScrollCase& c = GetParam();
  std::vector<World> w;
  for (int i = 1; i <= c.worlds; ++i) w.push_back({i, "W", 2, 0, true});
  UseWorlds(w);
  for (int i = 1; i <= c.completedWorlds; ++i) {
    GameLockData::Instance()->UnlockSection(GameType::FILL, i);
    Complete(i, 2);
  }
  GameLockData::Instance()->UnlockSection(GameType::FILL, c.completedWorlds + 1);
  stack()->Push(std::make_shared<SectionSelectContext>(-1, false));
  auto* view = View<SectionSelectView>(Orvo::UIType::SectionSelectView);
  ASSERT_NE(view, nullptr);
  const engine::Transform& content = view->group->transform();
  EXPECT_FLOAT_EQ(content.size().y, 75 + 240 * c.worlds + 68 * (c.worlds - 1));
  EXPECT_FLOAT_EQ(content.anchoredPosition().y, c.opensAt) << "the first current world at the top";

  app.StepSeconds(1.5);
  EXPECT_NEAR(content.anchoredPosition().y, c.restsAt, 0.5);
  EXPECT_NEAR(view->scrollRect->velocity().y, 0, 0.5) << "settled";
  app.StepSeconds(0.5);
  EXPECT_NEAR(content.anchoredPosition().y, c.restsAt, 0.5) << "and stays";
}

// The list area is 1600 high: a list of 4 (1239 high) cannot stay scrolled and springs back
// to its top; a list of 12 (3703 high) can scroll up to 2103 and keeps its opening place.
INSTANTIATE_TEST_SUITE_P(
    Lists, SelectScroll,
    ::testing::Values(ScrollCase{"ShortListSpringsBackToItsTop", 4, 1, 308, 0},
                      ScrollCase{"LongListKeepsTheCurrentWorldAtTheTop", 12, 4, 1232, 1232},
                      ScrollCase{"LongListNearItsEndStopsAtItsBottom", 12, 10, 3080, 2103}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace selecttest
