// Sharing: the links of the three share kinds, the level-result card rendered by its own
// camera into a picture file (its middle block, never drawn on the screen), the screenshot
// share, the invite picture written once, and the text put on the clipboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "data/flow/LevelManager.h"
#include "engine/core/Engine.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shapes.h"
#include "framework/ClientVersion.h"
#include "framework/text/MultiUtils.h"
#include "framework/ui/ContextManager.h"
#include "framework/ui/UIType.h"
#include "services/share/ShareManager.h"
#include "services/share/ShareUtil.h"
#include "services/support/ServiceSettings.h"
#include "tests/services/support/pop_to_home.h"
#include "tests/shell/road_fixture.h"

namespace {

// Each test runs against the whole app, started up to the home screen with the start-up dialogs
// closed. The settings, the share picture's name and the test-client flag outlive a test, so
// TearDown puts them back and the cases can change them freely.
class Share : public road::App {
 protected:
  void SetUp() override {
    // Copied before the first assertion that can stop SetUp: googletest still runs TearDown after
    // a fatal failure here, and it would then write default settings back.
    saved = ServiceSettings::Get();
    // The share count is compared with an absolute number further down, so what an earlier test
    // shared has to be forgotten.
    ShareUtil::ResetForTests();
    ASSERT_TRUE(StartToHome());
    services_test::PopToHome(app);
  }
  void TearDown() override {
    ServiceSettings::Mutable() = saved;
    ShareManager::shareResource = "share";
    ClientVersion::SetIsTestClient(false);
  }
  // At packs a pixel with alpha in its lowest byte, so the shift leaves the colour alone:
  // 0xF165A0FF becomes 0xF165A0.
  static uint32_t Rgb(const engine::Image& img, int x, int y) { return img.At(x, y) >> 8; }
  ServiceSettings saved;
};

// The link differs by kind in its f value (1 level pass, 2 ask a friend, 3 settings), while p
// stays 1. The test-client flag changes the host and nothing after it.
TEST_F(Share, EachShareKindLinksWithItsNumberAndATestClientUsesTheTestBase) {
  ServiceSettings::Mutable().onlineBaseUrl = "https://api.kivora.example";
  ServiceSettings::Mutable().testBaseUrl = "https://test-api.kivora.example";
  struct Case {
    enShareType type;
    bool test;
    const char* url;
  } cases[] = {
      {enShareType::levelpass, false, "https://api.kivora.example/api/kivora/link?p=1&f=1"},
      {enShareType::askfriend, false, "https://api.kivora.example/api/kivora/link?p=1&f=2"},
      {enShareType::setting, false, "https://api.kivora.example/api/kivora/link?p=1&f=3"},
      {enShareType::askfriend, true, "https://test-api.kivora.example/api/kivora/link?p=1&f=2"},
  };
  for (const Case& c : cases) {
    ClientVersion::SetIsTestClient(c.test);
    EXPECT_EQ(ShareManager::composeShareUrl(c.type), c.url);
  }
  // The last case leaves the flag on, and the texts below expect the live base.
  ClientVersion::SetIsTestClient(false);
  EXPECT_EQ(ShareManager::GetShareText(enShareType::askfriend),
            MultiUtils::GetString("str_Only10people") + "\nhttps://api.kivora.example/api/kivora/link?p=1&f=2");
  EXPECT_EQ(ShareManager::GetShareText(enShareType::setting),
            MultiUtils::GetString("str_Ihavesolveda") + "\nhttps://api.kivora.example/api/kivora/link?p=1&f=3");
  // Two empty strings would satisfy the comparison above as well, so the text itself is checked to
  // exist.
  EXPECT_FALSE(MultiUtils::GetString("str_Ihavesolveda").empty());
}

// The block is centred: (1080 - 900) / 2 = 90 and (1920 - 1200) / 2 = 360. With an odd remainder
// the half pixel is dropped, as 181 / 2 gives 90 and 721 / 2 gives 360, so the corner stays on
// whole pixels.
TEST_F(Share, TheCardIsCapturedFromTheMiddleOfItsCanvas) {
  const auto b = ShareManager::CaptureBlock(1080, 1920, 900, 1200);
  EXPECT_EQ(b.x, 90);
  EXPECT_EQ(b.y, 360);
  const auto odd = ShareManager::CaptureBlock(1081, 1921, 900, 1200);
  EXPECT_EQ(odd.x, 90);
  EXPECT_EQ(odd.y, 360);
}

TEST_F(Share, TheLevelResultCardIsRenderedByItsOwnCameraIntoAPictureFile) {
  LevelManager::gameName = "Fill";
  LevelManager::currentLevel = 4;
  // Taken before the share, as the reference for the comparison at the end that shows the card
  // left no trace on the screen.
  const std::string before = app.dataDir() + "/before.png";
  ASSERT_TRUE(engine::RenderSystem::Get()->Screenshot(before));
  ShareManager::ShareLevelSettleMent(false);
  // The file is looked for after a few frames, not straight after the call, which leaves the share
  // time to render and write.
  app.StepFrames(3);
  const std::string path = app.dataDir() + "/levelsettlement_share.png";
  ASSERT_TRUE(engine::Files::Exists(path));
  auto card = engine::Image::LoadPng(path);
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->width(), 900);
  EXPECT_EQ(card->height(), 1200);
  // One sample near the upper edge and one near the lower edge of the 900 x 1200 picture. Rows
  // count from the top, so a flipped or wrongly cut capture would swap or miss these colours.
  EXPECT_EQ(Rgb(*card, 450, 60), 0xF165A0u);   // the header in the game's colour
  EXPECT_EQ(Rgb(*card, 60, 1100), 0xFFFFFFu);  // the white card below it
  // The text and link went to the clipboard; the card object is gone and the screen
  // never showed it.
  EXPECT_EQ(ShareUtil::clipboardText(), ShareManager::GetShareText(enShareType::levelpass));
  EXPECT_EQ(ShareUtil::lastShare().imagePath, path);
  EXPECT_EQ(engine::Engine::Get().FindObject("ShareLevelCard"), nullptr);
  const std::string after = app.dataDir() + "/after.png";
  ASSERT_TRUE(engine::RenderSystem::Get()->Screenshot(after));
  auto a = engine::Image::LoadPng(before), b = engine::Image::LoadPng(after);
  ASSERT_TRUE(a && b);
  // Below the header's animated icons the screen is the same picture before and after.
  ASSERT_EQ(a->width(), b->width());
  // Byte offsets at 4 bytes a pixel. On a 1080 x 1920 screen the upper 640 rows are skipped, so
  // the comparison runs from byte 2,764,800 to byte 8,294,400.
  const size_t from = static_cast<size_t>(a->height() / 3) * a->width() * 4, to = size_t(a->width()) * a->height() * 4;
  EXPECT_TRUE(std::equal(a->pixels() + from, a->pixels() + to, b->pixels() + from));
  // Optional: with the variable set, a copy of the card is kept in that folder for looking at. The
  // result of the test does not depend on it.
  if (const char* dir = std::getenv("KIVORA_SCREENSHOT_DIR")) card->SavePng(std::string(dir) + "/share_card.png");
}

TEST_F(Share, TheScreenshotShareWritesAJpegOfTheScreen) {
  ShareManager::ShareImage(ShareManager::GetShareText(enShareType::askfriend), enShareType::askfriend);
  app.StepFrames(3);
  const std::string path = app.dataDir() + "/level_share.jpg";
  ASSERT_TRUE(engine::Files::Exists(path));
  auto bytes = engine::Files::ReadAllBytes(path);
  // The size is checked first because the next lines index into the bytes.
  ASSERT_TRUE(bytes && bytes->size() > 3);
  EXPECT_EQ((*bytes)[0], 0xFF);  // a JPEG stream starts with FF D8
  EXPECT_EQ((*bytes)[1], 0xD8);
  // Despite its name the loader is expected to decode this JPEG too, which shows the file is a
  // whole picture and not just a right header.
  auto shot = engine::Image::LoadPng(path);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->width(), engine::RenderSystem::Get()->width());
  EXPECT_EQ(ShareUtil::lastShare().url, ShareManager::composeShareUrl(enShareType::askfriend));
}

// The first call has to copy the resource to share.png, and a later call has to leave an existing
// file untouched. Both still count as shares.
TEST_F(Share, TheInvitePictureIsWrittenOnceFromTheResourceAndReused) {
  const std::string path = app.dataDir() + "/share.png";
  ShareManager::ShareResourceImage(ShareManager::GetShareText(enShareType::setting), enShareType::setting);
  ASSERT_TRUE(engine::Files::Exists(path));
  auto first = engine::Image::LoadPng(path);
  auto resource = engine::Image::LoadPng(engine::Sprites::ResourcePath("share"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(resource, nullptr) << "the build's asset root ships the picture";
  ASSERT_EQ(first->width(), resource->width());
  ASSERT_EQ(first->height(), resource->height());
  // Decoded pixels are compared, not file bytes, so the copy may be encoded differently from the
  // resource.
  EXPECT_TRUE(std::equal(first->pixels(), first->pixels() + size_t(first->width()) * first->height() * 4,
                         resource->pixels()));
  // A second share reuses the file as it is.
  ASSERT_TRUE(engine::Files::WriteAll(path, std::string_view("kept")));
  // The file now holds plain text that no drawing could produce, so any rewrite by this call would
  // show.
  ShareManager::ShareResourceImage(ShareManager::GetShareText(enShareType::setting), enShareType::setting);
  EXPECT_EQ(*engine::Files::ReadAllText(path), "kept");
  // Two calls, two shares: reusing the file skips the writing, not the share itself.
  EXPECT_EQ(ShareUtil::shareCount(), 2);
  EXPECT_EQ(ShareUtil::clipboardText(), ShareManager::GetShareText(enShareType::setting));
}

// With no resource of that name the invite falls back to the rendered card, recognised by its
// width of 900, and stores it under the same share.png. The data directory must start without that
// file, since an existing one would be reused.
TEST_F(Share, AnAssetRootWithoutThePictureSharesTheDrawnCard) {
  ShareManager::shareResource = "NoSuchSharePicture";
  ShareManager::ShareResourceImage(ShareManager::GetShareText(enShareType::setting), enShareType::setting);
  auto card = engine::Image::LoadPng(app.dataDir() + "/share.png");
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->width(), 900);
}

TEST_F(Share, WithoutAPictureTheInviteIsNotShared) {
  // No resource picture and a share card that cannot be made: no file, no share.
  ShareManager::shareResource = "NoSuchSharePicture";
  // Takes away the fallback too, so neither source can give a picture.
  ServiceSettings::Mutable().shareCardTemplate = "View/Share/NoSuchCard";
  const int before = ShareUtil::shareCount();
  ShareManager::ShareResourceImage(ShareManager::GetShareText(enShareType::setting), enShareType::setting);
  EXPECT_FALSE(engine::Files::Exists(app.dataDir() + "/share.png"));
  // An empty path is how a missing picture is reported, and the share count must then stay as it
  // was.
  EXPECT_EQ(ShareManager::getShareFilePath(), "");
  EXPECT_EQ(ShareUtil::shareCount(), before);
}

}  // namespace
