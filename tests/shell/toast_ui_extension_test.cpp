// The shell's UI helpers: value tweens, placement, the experience bar and the shell colours.
#include <gtest/gtest.h>

#include "data/save/GameData.h"
#include "data/save/SaveConfig.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Ui.h"
#include "framework/ClientVersion.h"
#include "framework/LogUtil.h"
#include "shell/ext/UIExtension.h"

namespace {

// Steps of a tenth of a second make the tweens advance by the same amounts on every run, and
// nothing is drawn.
engine::testing::TestAppOptions TenthSeconds() {
  engine::testing::TestAppOptions o;
  o.frameStep = 0.1;
  o.render = false;
  return o;
}

// Gives each test a label, a slider and a small level table. The table is a member that the save
// configuration only points to, so the destructor takes the pointer back before the table goes.
class UIExtensionTest : public ::testing::Test {
 protected:
  UIExtensionTest() : app(TenthSeconds()) {
    ClientVersion::SetIsTestClient(true);
    LogUtil::ResetForTests();
    auto ui = engine::ui::CreateUiRoot();
    engine::GameObject* t = engine::GameObject::Create("label", ui.canvasObject, true);
    label = t->AddComponent<engine::ui::Text>();
    engine::GameObject* s = engine::GameObject::Create("bar", ui.canvasObject, true);
    slider = s->AddComponent<engine::ui::Slider>();
    slider->maxValue = 1000;
    // The keys are the levels to be reached: getting to level 2 costs 100 experience and pays 10
    // coins, and so on.
    table.levelExp = {{2, 100}, {3, 200}, {4, 300}, {5, 400}};
    table.levelUpCoin = {{2, 10}, {3, 20}, {4, 30}, {5, 40}};
    SaveConfig::SetServerSettings(&table);
    GameData::ResetForTests();
  }
  ~UIExtensionTest() override {
    GameData::ResetForTests();
    SaveConfig::SetServerSettings(nullptr);
    ClientVersion::SetIsTestClient(false);
  }
  engine::testing::TestApp app;
  engine::ui::Text* label = nullptr;
  engine::ui::Slider* slider = nullptr;
  SaveServerSettingsTable table;
};

TEST_F(UIExtensionTest, AnIntegerTweenCountsUpInOneSecondAndEndsOnTheTarget) {
  UIExtension::DoIntValueTween(label, 0, 50);
  app.StepSeconds(0.5);
  const int half = std::stoi(label->text);
  EXPECT_GT(half, 0);
  EXPECT_LT(half, 50);
  // 1.1 s have passed by now, just beyond the tween's default length of one second.
  app.StepSeconds(0.6);
  EXPECT_EQ(label->text, "50");
}

// A tween without distance must still deliver its value, or the caller would never show it.
TEST_F(UIExtensionTest, EqualValuesWriteTheValueAtOnce) {
  std::vector<std::string> writes;
  UIExtension::DoIntValueTween(label, 7, 7, [&](const std::string& v) { writes.push_back(v); });
  app.StepFrames(3);
  ASSERT_FALSE(writes.empty());
  EXPECT_EQ(writes.back(), "7");
  EXPECT_EQ(label->text, "");  // the callback form leaves the label alone
}

// The label goes while its tween is running. The tween must notice this on each update and still
// come to its end.
TEST_F(UIExtensionTest, ATweenOfADestroyedLabelRunsOutWithoutWriting) {
  engine::TweenRef t = UIExtension::DoIntValueTween(label, 0, 100, 0.5f);
  engine::GameObject::Destroy(label->gameObject());
  app.StepSeconds(1);
  EXPECT_FALSE(t->IsActive());
}

TEST_F(UIExtensionTest, ASliderTweenRunsItsActionAtTheEnd) {
  int done = 0;
  UIExtension::DoSliderValueTween(slider, 0, 600, 0.4f, [&] { ++done; });
  // The tween lasts 0.4 s, so the action must not have run at 0.2 s and must have run exactly once
  // at 0.5 s.
  app.StepSeconds(0.2);
  EXPECT_EQ(done, 0);
  app.StepSeconds(0.3);
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(slider->value(), 600);
}

// The same label is passed for both texts. The end callback runs once for the whole climb, while
// the level callback runs for each level reached.
TEST_F(UIExtensionTest, TheExperienceBarLevelsUpOncePerLevelPaid) {
  std::vector<std::pair<int, int>> ups;
  std::vector<bool> ends;
  // From level 1: 100 for level 2 and 200 for level 3 are paid by 350; 50 go into level 4.
  UIExtension::DoSliderLevelAndExp(label, slider, label, 0, 350, 1,
                                   [&](int level, int coins) { ups.emplace_back(level, coins); },
                                   [&](bool up) { ends.push_back(up); });
  app.StepSeconds(5);
  EXPECT_EQ(ups, (std::vector<std::pair<int, int>>{{2, 10}, {3, 20}}));
  ASSERT_EQ(ends, (std::vector<bool>{true}));
  EXPECT_EQ(label->text, "3");
  // The bar now measures the way to level 4: its maximum is that level's cost of 300, filled with
  // 350 - 100 - 200 = 50.
  EXPECT_FLOAT_EQ(slider->maxValue, 300);
  EXPECT_FLOAT_EQ(slider->value(), 50);
}

TEST_F(UIExtensionTest, ANegativeStartNeverLevelsUp) {
  std::vector<bool> ends;
  int ups = 0;
  UIExtension::DoSliderLevelAndExp(label, slider, label, -5, 500, 1, [&](int, int) { ++ups; },
                                   [&](bool up) { ends.push_back(up); });
  app.StepSeconds(2);
  EXPECT_EQ(ups, 0);
  EXPECT_EQ(ends, (std::vector<bool>{false}));
  // No level is paid for here, so the bar stops at its maximum if that is below 500.
  EXPECT_FLOAT_EQ(slider->value(), 500 > slider->maxValue ? slider->maxValue : 500);
}

TEST_F(UIExtensionTest, PlacementNeedsARectTransform) {
  engine::Transform& rect = label->transform();
  UIExtension::SetAnchoredPosition3D(rect, {10, 20, 30});
  EXPECT_EQ(rect.anchoredPosition(), (engine::Vec2{10, 20}));
  EXPECT_FLOAT_EQ(rect.localPosition().z, 30);
  UIExtension::SetAnchoredPosition3D_Y(rect, -5);
  EXPECT_EQ(rect.anchoredPosition(), (engine::Vec2{10, -5}));
  UIExtension::SetHeight(rect, 77);
  EXPECT_FLOAT_EQ(rect.sizeDelta().y, 77);
  engine::GameObject* plain = engine::GameObject::Create("plain");
  UIExtension::SetHeight(plain->transform(), 10);
  // The call must leave a plain transform as it is and not turn it into a rect.
  EXPECT_FALSE(plain->transform().isRect());
  EXPECT_EQ(ComponentExtensions::rectTransform(label), &rect);
  // The result is 10 + 3 * (100 + 5) = 325.
  EXPECT_EQ(UIExtension::GetItemPosition(3, 10, 100, 5), 325);
  // 5 lies halfway between 0 and 10, which gives the middle of 100 to 200.
  EXPECT_FLOAT_EQ(ComponentExtensions::Remap(5, 0, 10, 100, 200), 150);
}

TEST(UIColorDefine, EightShellColoursKeyedZeroToSeven) {
  const auto& colors = UIColorDefine::UIItemColors();
  ASSERT_EQ(colors.size(), 8u);
  EXPECT_EQ(colors.at(0), UIColorDefine::Color1);
  EXPECT_EQ(colors.at(7), UIColorDefine::Color8);
  EXPECT_EQ(UIColorDefine::Color2, *engine::Color::FromHex("d63154ff"));
  // The draw is random, so the test checks only that each of the 40 results is one of the defined
  // colours, not that all of them turn up.
  for (int i = 0; i < 40; ++i) {
    const engine::Color c = UIColorDefine::GetRandomColor();
    bool known = false;
    for (auto& [k, v] : colors) known = known || v == c;
    EXPECT_TRUE(known);
  }
}

}  // namespace
