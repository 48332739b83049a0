/*
 * Opens a list of four worlds, the first completed and the first two unlocked, and prints the
 * scroll content's position, size and velocity over twenty frames; it asserts nothing, so the
 * numbers have to be read by eye.
 */
#include "tests/shell/select_fixture.h"
namespace selecttest {
TEST_F(SelectTest, ProbeScroll) {
  std::vector<World> w;
  for (int i = 1; i <= 4; ++i) w.push_back({i, "W", 2, 0, true});
  UseWorlds(w);
  GameLockData::Instance()->UnlockSection(GameType::FILL, 1);
  Complete(1, 2);
  GameLockData::Instance()->UnlockSection(GameType::FILL, 2);
  stack()->Push(std::make_shared<SectionSelectContext>(-1, false));
  auto* view = View<SectionSelectView>(Orvo::UIType::SectionSelectView);
  auto* tr = view->trans.get();
  // Prints before stepping, so f0 is the state right after the push.
  for (int i = 0; i < 20; ++i) {
    printf("f%d content y=%.1f h=%.1f view=%.1fx%.1f anch=%.1f vel=%.1f\n", i, view->group->transform().anchoredPosition().y,
           view->group->transform().size().y, tr->transform().size().x, tr->transform().size().y,
           tr->transform().anchoredPosition().y, view->scrollRect->velocity().y);
    app.StepFrames(1);
  }
}
}
