// The intro dialog of crossing and portal cells, opened by the play controller after a build.
#include "tests/puzzles/fill_play_fixture.h"

#include "engine/ui/Ui.h"
#include "engine/world/Camera.h"
#include "framework/ui/ContextManager.h"
#include "framework/ui/UIManager.h"

namespace filltest {
namespace {

// Keeps the UI canvas, camera and the two UI singletons alive around a fill board, so tests can
// check the dialog both as a view and as an entry on the context stack.
class FillIntroTest : public FillPlayTest {
 protected:
  FillIntroTest() {
    auto root = engine::ui::CreateUiRoot();
    // The board is played in a scene that gets loaded later, so the UI objects must survive the
    // load or the dialog would have no canvas.
    engine::GameObject::DontDestroyOnLoad(root.canvasObject);
    // Only a root event system is marked here; one with a parent shares that parent's lifetime.
    if (root.eventSystemObject && !root.eventSystemObject->parent())
      engine::GameObject::DontDestroyOnLoad(root.eventSystemObject);
    engine::GameObject* cam = engine::GameObject::Create("UICamera");
    cam->SetTag("uiCamera");
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->clearFlags = engine::CameraClearFlags::Depth;
    engine::GameObject::DontDestroyOnLoad(cam);
    // Destroying before creating gives each test an empty view table and context stack, whatever
    // ran earlier.
    Orvo::UIManager::Destroy();
    Orvo::ContextManager::Destroy();
    Orvo::UIManager::Create();
    Orvo::ContextManager::Create();
    // Both seen flags live in the preferences, so they are cleared to make every test start as a
    // first visit.
    OPrefs::DeleteKey(FillUserGuideView::KEY_GUIDE_SHOWN_FILL_CROSS);
    OPrefs::DeleteKey(FillUserGuideView::KEY_GUIDE_SHOWN_FILL_HOLE);
  }
  ~FillIntroTest() override {
    Orvo::UIManager::Destroy();
    Orvo::ContextManager::Destroy();
  }

  // A view can still be in the table while inactive or waiting for destruction; both count as no
  // dialog.
  FillUserGuideView* Dialog() const {
    auto& views = Orvo::UIManager::Instance()->_UIDict;
    auto it = views.find(Orvo::UIType::FillUserGuideView);
    if (it == views.end() || !it->second || it->second->IsDestroyPending()) return nullptr;
    if (!it->second->activeInHierarchy()) return nullptr;
    return it->second->GetComponent<FillUserGuideView>();
  }
  // Counts stack entries rather than views, so a dialog that is hidden but never popped still
  // shows up.
  int OpenDialogs() const {
    int n = 0;
    for (auto& c : Orvo::ContextManager::Instance()->_contextStack)
      n += c->ViewType == Orvo::UIType::FillUserGuideView;
    return n;
  }
  static bool Seen(const char* key) { return OPrefs::GetValue<bool>(key); }
  // A failed assertion leaves only this helper, not the calling test. The half second after the
  // tap lets the dialog close and a following page open.
  void Close() {
    ASSERT_NE(Dialog(), nullptr);
    ASSERT_TRUE(app.driver().Tap("CanvasRoot/FillUserGuideView/panel/btnClose"));
    app.StepSeconds(0.5);
  }
};

// 4x4 boards: a crossing at 5; portals 3 and 12 (entered from 2, going right, the exit is 13).
const std::string kCrossBoard = Record(4, 0, {}, {5});
// Cells count row by row: 3 ends the first row and 12 begins the last, so moving on to the right
// gives 12 + 1 = 13.
const std::string kBothBoard = Record(4, 0, {}, {5}, {3, 12});
const std::string kHoleBoard = Record(4, 0, {}, {}, {3, 12});

TEST_F(FillIntroTest, TheFirstBoardWithACrossingOpensTheCrossingPage) {
  Play(kCrossBoard);
  FillUserGuideView* dialog = Dialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(OpenDialogs(), 1);
  EXPECT_EQ(dialog->pageView->currentPageIndex, 0);
  // The flag is already set while the dialog is open, so closing it is not what marks the page
  // seen.
  EXPECT_TRUE(Seen(FillUserGuideView::KEY_GUIDE_SHOWN_FILL_CROSS));
  EXPECT_FALSE(Seen(FillUserGuideView::KEY_GUIDE_SHOWN_FILL_HOLE));
  EXPECT_EQ(dialog->pageIndexIndicators[0]->color, *engine::Color::FromHex("#F5315BFF"));
  EXPECT_EQ(dialog->pageIndexIndicators[1]->color, *engine::Color::FromHex("#C2C8D6FF"));
  EXPECT_TRUE(dialog->IsGuideAnimPlaying(0));
  EXPECT_FALSE(dialog->IsGuideAnimPlaying(1));
  Close();
  EXPECT_EQ(OpenDialogs(), 0);
  EXPECT_EQ(Dialog(), nullptr);
  // The page is seen: the next crossing board opens nothing.
  controller()->reloadData();
  // These frames give a dialog time to appear, so the zero below means it was not opened rather
  // than not opened yet.
  app.StepFrames(3);
  EXPECT_EQ(OpenDialogs(), 0);
}

TEST_F(FillIntroTest, CrossingsAndPortalsShowBothPagesOneAfterTheOther) {
  Play(kBothBoard);
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->pageView->currentPageIndex, 0);
  Close();
  // The view is looked up again after each close, because a pointer taken earlier may refer to a
  // closed dialog.
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->pageView->currentPageIndex, 1);
  EXPECT_TRUE(Seen(FillUserGuideView::KEY_GUIDE_SHOWN_FILL_HOLE));
  EXPECT_TRUE(Dialog()->IsGuideAnimPlaying(1));
  EXPECT_FALSE(Dialog()->IsGuideAnimPlaying(0));
  EXPECT_EQ(Dialog()->pageIndexIndicators[1]->color, *engine::Color::FromHex("#F5315BFF"));
  Close();
  EXPECT_EQ(OpenDialogs(), 0);
}

TEST_F(FillIntroTest, PortalsOnlyOpenThePortalPageAndNeverTheCrossingPage) {
  Play(kHoleBoard);
  ASSERT_NE(Dialog(), nullptr);
  EXPECT_EQ(Dialog()->pageView->currentPageIndex, 1);
  // The crossing flag must stay unset, before and after closing, so that a later crossing board
  // can still show its page.
  EXPECT_FALSE(Seen(FillUserGuideView::KEY_GUIDE_SHOWN_FILL_CROSS));
  Close();
  EXPECT_EQ(OpenDialogs(), 0);
  EXPECT_FALSE(Seen(FillUserGuideView::KEY_GUIDE_SHOWN_FILL_CROSS));
}

TEST_F(FillIntroTest, APlainBoardOrSeenPagesOpenNothing) {
  Play(Record(3, 0));
  EXPECT_EQ(OpenDialogs(), 0);
  // The flags are set before the board is played, since the decision to open a page follows the
  // build.
  OPrefs::SetValue(FillUserGuideView::KEY_GUIDE_SHOWN_FILL_CROSS, true);
  OPrefs::SetValue(FillUserGuideView::KEY_GUIDE_SHOWN_FILL_HOLE, true);
  Play(kBothBoard);
  EXPECT_EQ(OpenDialogs(), 0);
}

TEST_F(FillIntroTest, SwipingToThePortalPageMarksItSeen) {
  Play(kCrossBoard);
  ASSERT_NE(Dialog(), nullptr);
  Dialog()->pageView->smoothPageTo(1);  // what a swipe ends in
  // No frame is stepped first, so the page change itself must set the flag.
  EXPECT_TRUE(Seen(FillUserGuideView::KEY_GUIDE_SHOWN_FILL_HOLE));
  // With the portal page seen, a board with portals but no crossing has no page left, which is
  // reported as -1.
  EXPECT_EQ(FillUserGuideView::getGuideIndex(false, true), -1);
}

// Saved flags are found by these exact strings; changing either would make players see that page
// again.
TEST(FillIntroIndex, TheStoredKeyOfThePortalPageIsSpelledHoe) {
  EXPECT_STREQ(FillUserGuideView::KEY_GUIDE_SHOWN_FILL_HOLE, "KEY_GUIDE_SHOWN_FILL_HOE");
  EXPECT_STREQ(FillUserGuideView::KEY_GUIDE_SHOWN_FILL_CROSS, "KEY_GUIDE_SHOWN_FILL_CROSS");
}

}  // namespace
}  // namespace filltest
