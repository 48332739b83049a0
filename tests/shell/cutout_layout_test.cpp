// The cut-out strip, the board camera and the layout adapters as the real templates place
// them, on a notched screen (1125 x 2436) and on a plain one (1080 x 1920).
#include <gtest/gtest.h>

#include "engine/world/Camera.h"
#include "framework/cutout/ScreenCutout.h"
#include "shell/adapters/CutoutAdapters.h"
#include "shell/select/SectionSelectContext.h"
#include "tests/shell/road_fixture.h"

namespace {

// One run of the suite: the screen size in pixels and whether it is expected to count as notched.
struct Screen {
  int width, height;
  bool notched;
};

// Runs the real app once per screen size. The size goes in through the options because the app is
// built before the constructor's body, and the run state is reset on both sides so that one
// screen's run does not shape the next.
class CutoutLayout : public ::testing::TestWithParam<Screen> {
 protected:
  CutoutLayout() : app(Options()) {
    road::ResetRun();
    game::RegisterAll();
  }
  ~CutoutLayout() override { road::ResetRun(); }
  // Static because it is called while the app member is still being built. It takes the shared
  // road options and changes the size alone.
  static engine::testing::TestAppOptions Options() {
    engine::testing::TestAppOptions o = road::Options();
    o.width = GetParam().width;
    o.height = GetParam().height;
    return o;
  }
  // Steps up to 30 frames per second of limit, so 600 for the default 20. The condition is tested
  // before each step and once more at the end, so one already true costs no frame, and it must be
  // free of side effects.
  bool StepUntil(const std::function<bool()>& pred, double maxSeconds = 20) {
    for (int i = 0; i < static_cast<int>(maxSeconds * 30) && !pred(); ++i) app.StepFrames(1);
    return pred();
  }
  // Looks the view up among those already created and gives null when it is missing, so asking
  // does not create it.
  static engine::GameObject* ViewObject(Orvo::UIType* type) {
    auto& dict = Orvo::UIManager::Instance()->_UIDict;
    auto it = dict.find(type);
    return it == dict.end() ? nullptr : it->second.get();
  }
  // A full-screen view leaves the strips free; its header grows into the top one and keeps
  // its content in its lower 180 units.
  static void ExpectViewLayout(engine::GameObject* view, const char* content) {
    ASSERT_NE(view, nullptr);
    const bool notched = GetParam().notched;
    const engine::Transform& t = view->transform();
    // The top offset is negative because the edge moves down into the parent, the bottom one
    // positive because it moves up.
    EXPECT_EQ(RectOffsets::offsetMax(t), (engine::Vec2{0, notched ? -90.f : 0.f}));
    EXPECT_EQ(RectOffsets::offsetMin(t), (engine::Vec2{0, notched ? 102.f : 0.f}));
    engine::GameObject* header = view->Find("header");
    ASSERT_NE(header, nullptr);
    EXPECT_FLOAT_EQ(header->transform().size().y, notched ? 270 : 180);
    EXPECT_EQ(RectOffsets::offsetMax(header->transform()), (engine::Vec2{0, notched ? 90.f : 0.f}));
    engine::GameObject* label = header->Find(content);
    ASSERT_NE(label, nullptr) << content;
    const engine::Rect headerRect = header->transform().worldRect();
    const engine::Rect labelRect = label->transform().worldRect();
    // World units per canvas unit, taken from the header itself. Dividing by it lets the distance
    // be checked in canvas units: 90 is the middle of the lower 180, whether the header is 180 or
    // 270 high.
    const float scale = headerRect.height / header->transform().size().y;
    EXPECT_NEAR((labelRect.y + labelRect.height / 2 - headerRect.y) / scale, 90, 0.5)
        << "the content stays 90 units above the header's lower edge";
  }
  static CutoutImage* Strip() { return engine::Engine::Get().FindObjectOfType<CutoutImage>(true); }

  engine::testing::TestApp app;
};

// Walks one run through the home view, the world list and a level, checking the layout at each
// stop. The strip found at the start is used to the end, so it also has to survive the scene
// change.
TEST_P(CutoutLayout, TheStripTheAdaptersAndTheBoardCameraFollowTheScreen) {
  const bool notched = GetParam().notched;
  ASSERT_EQ(ScreenCutout::IsCutoutScreen(), notched);
  // Steps the start-up for at most 600 frames. A negative result means it did not finish.
  ASSERT_GE(road::RunStartUp([this] { app.StepFrames(1); }, 20 * 30), 0);
  app.StepSeconds(0.5);

  CutoutImage* strip = Strip();
  ASSERT_NE(strip, nullptr) << "the strip lives across scenes";
  ASSERT_TRUE(strip->cutoutImage);
  EXPECT_EQ(strip->cutoutImage->enabled(), notched) << "the strip draws only behind a notch";
  EXPECT_EQ(strip->cutoutImage->color, Orvo::CutoutConfig::normalColor);
  EXPECT_FLOAT_EQ(strip->transform().size().y, 90);
  ExpectViewLayout(ViewObject(Orvo::UIType::HomeView), "txtTitle");

  Orvo::ContextManager::Instance()->Push(std::make_shared<SectionSelectContext>(-1, false));
  app.StepSeconds(0.5);
  EXPECT_EQ(strip->cutoutImage->color, Orvo::CutoutConfig::grayClolor) << "the world list's grey";
  ExpectViewLayout(ViewObject(Orvo::UIType::SectionSelectView), "title");

  // The level scene's board camera leaves 2 % free at the top and the bottom of a notched screen.
  Orvo::ContextManager::Instance()->Pop(Orvo::UIType::SectionSelectView);
  // The world list has to be gone before the tap, which aims at a button of the home view
  // underneath.
  app.StepSeconds(0.5);
  std::string error;
  ASSERT_TRUE(app.driver().Tap("CanvasRoot/HomeView/scroll/viewport/content/FILL", &error)) << error;
  // The scene change takes several frames, so its name is awaited before the camera is searched
  // for.
  ASSERT_TRUE(StepUntil([] { return engine::SceneManager::activeSceneName() == "FillGame"; }));
  app.StepSeconds(1);
  auto* camera = engine::Engine::Get().FindObjectOfType<ScreenCutoutCamera>();
  ASSERT_NE(camera, nullptr);
  const engine::Rect viewport = camera->GetComponent<engine::Camera>()->viewport;
  // The rectangle is in fractions of the screen: starting at 0.02 with a height of 0.96 it ends at
  // 0.98, which leaves 2 % at either end.
  EXPECT_EQ(viewport, notched ? (engine::Rect{0, 0.02f, 1, 0.96f}) : (engine::Rect{0, 0, 1, 1}));
  ExpectViewLayout(ViewObject(Orvo::UIType::GameView), "txtLevel");
  EXPECT_EQ(strip->cutoutImage->enabled(), notched);
}

// The name generator makes the two runs show up as Notched and Plain instead of by index.
INSTANTIATE_TEST_SUITE_P(Screens, CutoutLayout,
                         ::testing::Values(Screen{1125, 2436, true}, Screen{1080, 1920, false}),
                         [](const auto& info) { return info.param.notched ? "Notched" : "Plain"; });

}  // namespace
