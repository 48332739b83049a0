/*
 * Drives the level preview panel from its real scene file against a level store kept in memory.
 * Open fills the store, builds the scene, connects the panel's events to recorders and lets its
 * delayed start run. The tests then invoke button and drop-down events and compare the panel's
 * texts, the store's letters and the recorded indices. Indices start at 0 and labels at 1, and -1
 * is reported when no level is left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataExtraComponents.h"
#include "data/levels/BaseLevelDataHelper.h"
#include "data/preview/BaseLevelPreviewController.h"
#include "engine/platform/Files.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Ui.h"

namespace {

// A level store in memory: one letter per level.
class MemoryStore : public ILevelDataHelper {
 public:
  std::string levels;
  // Counts deletes, swaps and explicit saves alike, so zero means that nothing touched the store.
  int saves = 0;
  int GetLevelCount() override { return static_cast<int>(levels.size()); }
  // Later letters move up by one: deleting index 1 of "abc" leaves "ac". The index must be that of
  // an existing level.
  void DeleteLevel(int index) override {
    levels.erase(static_cast<size_t>(index), 1);
    ++saves;
  }
  // Swaps the two letters and does not shift those between them. Both indices must be in range, as
  // neither is checked.
  void ChangeLevelOrder(int index, int newValue) override {
    std::swap(levels[static_cast<size_t>(index)], levels[static_cast<size_t>(newValue)]);
    ++saves;
  }
  bool SaveLevelData() override {
    ++saves;
    return true;
  }
};

class PreviewTest : public ::testing::Test {
 protected:
  // The components are registered before Open builds the scene, whose JSON names them by type.
  PreviewTest() : app(Options()) {
    engine::ui::RegisterComponents();
    RegisterDataExtraComponents();
  }
  static engine::testing::TestAppOptions Options() {
    engine::testing::TestAppOptions o;
    o.render = false;
    return o;
  }

  // The shipped panel scene, owned the way an authoring controller owns it.
  Orvo::BaseLevelPreviewController* Open(const std::string& levels) {
    // Filled before the panel starts, because the start reads the store to choose its first level.
    store.levels = levels;
    auto text = engine::Files::ReadAllText(std::string(KIVORA_SOURCE_DIR) + "/assets/scenes/LevelPreview.json");
    EXPECT_TRUE(text);
    const auto roots = engine::Template::InstantiateRoots(engine::Json::parse(*text)["roots"],
                                                          engine::SceneManager::GetActiveScene(), "LevelPreview");
    Orvo::BaseLevelPreviewController* panel = nullptr;
    for (auto* r : roots)
      if (!panel && r) panel = r->GetComponentInChildren<Orvo::BaseLevelPreviewController>(true);
    EXPECT_NE(panel, nullptr);
    panel->levelDataHelper = &store;
    // Store and events are set before time moves on, so the first report, made by the delayed
    // start, is recorded too.
    panel->levelDataChangeEvent = [this](int index) { shown.push_back(index); };
    panel->levelHintEvent = [this] { calls += "h"; };
    panel->levelUndoEvent = [this] { calls += "u"; };
    panel->backEvent = [this] { calls += "b"; };
    app.StepSeconds(0.2);  // the panel's delayed start
    return panel;
  }
  // Invokes the handler directly, with no pointer input or layout involved. A missing button ends
  // this function, not the calling test.
  static void Click(const engine::Ref<engine::ui::Button>& b) {
    ASSERT_TRUE(b);
    b->onClick.Invoke();
  }
  static bool ToastShown(Orvo::BaseLevelPreviewController* p) { return p->textToast->gameObject()->activeSelf(); }

  engine::testing::TestApp app;
  MemoryStore store;
  // The reported indices in order, including repeats, so a test can also see that a click reported
  // nothing.
  std::vector<int> shown;
  // One letter per event: h for hint, u for undo, b for back.
  std::string calls;
};

TEST_F(PreviewTest, AnEmptyStoreShowsNothingAndIgnoresTheButtons) {
  auto* p = Open("");
  EXPECT_EQ(shown, (std::vector<int>{-1}));
  EXPECT_EQ(p->textLevel->text, "Level:0/0");
  EXPECT_TRUE(p->quickDropdown->options.empty());
  // With no level to step to or delete, these clicks add no second -1 and leave the store alone.
  for (auto* b : {&p->btnPreview, &p->btnNext, &p->btnDelete}) Click(*b);
  EXPECT_EQ(shown, (std::vector<int>{-1}));
  EXPECT_EQ(store.saves, 0);
  // The move panel over an empty list: empty options, confirming swaps nothing.
  Click(p->btnOrder);
  ASSERT_NE(p->orderSetting(), nullptr);
  EXPECT_TRUE(p->orderSetting()->orderDropdown->options.empty());
  p->orderSetting()->OnPositiveClick();
  EXPECT_EQ(store.saves, 0);
  EXPECT_FALSE(p->settingPanelObject()->activeSelf());
}

TEST_F(PreviewTest, StartsOnTheLastLevelAndSteps) {
  auto* p = Open("abc");
  // Index 2 is the last of three and appears as 3/3 in the label.
  EXPECT_EQ(shown, (std::vector<int>{2}));
  EXPECT_EQ(p->textLevel->text, "Level:3/3");
  EXPECT_EQ(p->quickDropdown->options, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(p->quickDropdown->value(), 2);
  Click(p->btnNext);  // already the last
  Click(p->btnPreview);
  Click(p->btnPreview);
  Click(p->btnPreview);  // already the first
  // Four clicks gave two new reports, since those at either end do nothing.
  EXPECT_EQ(shown, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(p->textLevel->text, "Level:1/3");
  // A pick in the drop-down shows that level; picking the shown one does nothing.
  p->quickDropdown->SetValue(1);
  p->quickDropdown->SetValue(1);
  EXPECT_EQ(shown, (std::vector<int>{2, 1, 0, 1}));
  EXPECT_EQ(p->textLevel->text, "Level:2/3");
  // Reset reports the current level again even though the index has not changed.
  Click(p->btnReset);
  EXPECT_EQ(shown.back(), 1);
  Click(p->btnHint);
  Click(p->btnUndo);
  Click(p->btnBack);
  EXPECT_EQ(calls, "hub");
}

TEST_F(PreviewTest, DeletingShowsTheLevelThatMovedUpOrTheNewLast) {
  auto* p = Open("abc");
  // Index 2 no longer exists once two levels are left, so the panel falls back to index 1.
  Click(p->btnDelete);  // the last of three
  EXPECT_EQ(store.levels, "ab");
  EXPECT_EQ(shown.back(), 1);
  EXPECT_EQ(p->textLevel->text, "Level:2/2");
  EXPECT_EQ(p->quickDropdown->options.size(), 2u);

  // Changed behind the panel's back. Reset reads the count again and keeps index 1, so the label
  // goes from 2/2 to 2/3.
  store.levels = "abc";
  Click(p->btnReset);  // still on the middle one
  EXPECT_EQ(p->textLevel->text, "Level:2/3");
  // Removes b at index 1. The panel stays on that index, where c has moved up, so the label
  // becomes 2/2.
  Click(p->btnDelete);
  EXPECT_EQ(store.levels, "ac");
  EXPECT_EQ(shown.back(), 1);
  EXPECT_EQ(p->textLevel->text, "Level:2/2");

  // The first click removes c and the second removes a, the last level left, after which -1 is
  // reported.
  Click(p->btnDelete);
  Click(p->btnDelete);
  EXPECT_EQ(store.levels, "");
  EXPECT_EQ(shown.back(), -1);
  EXPECT_EQ(p->textLevel->text, "Level:0/0");
  EXPECT_TRUE(p->quickDropdown->options.empty());
  // Refilled to the size it had before emptying: the options come back.
  store.levels = "z";
  Click(p->btnNext);
  Click(p->btnReset);
  EXPECT_EQ(p->quickDropdown->options, (std::vector<std::string>{"1"}));
}

TEST_F(PreviewTest, MovingALevelSwapsItWithTheChosenPosition) {
  auto* p = Open("abc");
  Click(p->btnPreview);
  Click(p->btnPreview);  // level 1
  Click(p->btnOrder);
  auto* setting = p->orderSetting();
  ASSERT_NE(setting, nullptr);
  EXPECT_TRUE(p->settingPanelObject()->activeSelf());
  EXPECT_EQ(setting->orderDropdown->options, (std::vector<std::string>{"1", "2", "3"}));
  // The drop-down opens on the level being shown, here index 0.
  EXPECT_EQ(setting->orderDropdown->value(), 0);
  setting->orderDropdown->SetValue(2);
  // Confirming swaps positions 0 and 2, so "abc" becomes "cba"; moving a to the end would have
  // given "bca". The panel then follows the moved level to 3/3.
  Click(setting->btnPositive);
  EXPECT_FALSE(p->settingPanelObject()->activeSelf());
  EXPECT_EQ(store.levels, "cba");
  EXPECT_EQ(p->textLevel->text, "Level:3/3");
  EXPECT_EQ(shown.back(), 2);

  // The panel is made once; cancelling only hides it.
  engine::GameObject* panel = p->settingPanelObject();
  Click(p->btnOrder);
  EXPECT_EQ(p->settingPanelObject(), panel);
  // The panel object is reused, but its drop-down is set again to the current level, now index 2.
  EXPECT_EQ(setting->orderDropdown->value(), 2);
  setting->orderDropdown->SetValue(0);
  Click(setting->btnCancel);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(store.levels, "cba");
}

TEST_F(PreviewTest, EveryToastHidesAfterItsOwnTimeAndRefreshesHideIt) {
  auto* p = Open("abc");
  EXPECT_FALSE(ToastShown(p));
  p->ShowToast("saved");
  EXPECT_TRUE(ToastShown(p));
  EXPECT_EQ(p->textToast->text, "saved");
  app.StepSeconds(1.0);
  // Replaces the text but does not stop the first toast's timer. That timer is still pending at
  // 1.3 s and has fired by 1.6 s, so "again" disappears at most 0.6 s after it was shown.
  p->ShowToast("again");
  app.StepSeconds(0.3);
  EXPECT_TRUE(ToastShown(p));
  app.StepSeconds(0.3);  // the first toast's timer ends here
  EXPECT_FALSE(ToastShown(p));

  p->ShowToast("x");
  // A refresh hides the toast at once, without waiting for its timer.
  Click(p->btnReset);
  EXPECT_FALSE(ToastShown(p));
}

}  // namespace
