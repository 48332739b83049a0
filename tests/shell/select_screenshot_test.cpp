// Headless pictures of the select screens at 540x960, for looking at the layout. They are
// written only when KIVORA_SCREENSHOT_DIR names a folder; otherwise the tests are skipped.

#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "tests/shell/select_fixture.h"

#include "engine/scene/Template.h"
#include "framework/text/LangProxy.h"
#include "shell/select/LastPlayOnHome.h"

namespace selecttest {
namespace {

class SelectScreenshotTest : public SelectTest {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("KIVORA_SCREENSHOT_DIR");
    // An empty variable counts as unset. The skip returns from SetUp at once, and the test body is
    // then not run either.
    if (!dir || !*dir) GTEST_SKIP() << "KIVORA_SCREENSHOT_DIR not set";
    outDir = dir;
    app.SetScreenSize(540, 960);
    LoadWorldNames();
    std::vector<World> worlds;
    // One level count for each of the twenty worlds made below; world i + 1 costs i * 12 stars.
    const int counts[] = {20, 30, 40, 40, 20, 20, 40, 50, 60, 60, 50, 40, 60, 60, 80, 100, 100, 100, 100, 100};
    for (int i = 0; i < 20; ++i)
      worlds.push_back({i + 1, "LB_WORLD_" + std::to_string(i + 1), counts[i], i * 12, true});
    UseWorlds(worlds);
    // UseWorlds stored language keys as names, so the catalogue's copies are replaced by their
    // texts here. This needs the language list loaded above.
    for (auto& section : catalogue.games[0].sections) section.Name = LangProxy::GetSingleton()->getText(section.Name);
    // Worlds 1 and 2 have 20 and 30 levels and are thus complete, while 17 of 40 leaves world 3
    // half done.
    Complete(1, 20);
    Complete(2, 30);
    Complete(3, 17);
    // These 30 stars cover the prices of worlds 1 to 3 (0, 12 and 24), but not by themselves the
    // 36 of world 4.
    AddStars(30);
  }
  // The world names of the committed language list, packed as the build packs it.
  static void LoadWorldNames() {
    std::ifstream in(std::string(KIVORA_SOURCE_DIR) + "/content/lang/Lang.plist", std::ios::binary);
    std::vector<uint8_t> plain((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // compressBound gives the worst-case length for the buffer; compress then overwrites size with
    // the real one, to which the buffer is cut.
    uLongf size = compressBound(plain.size());
    std::vector<uint8_t> packed(size);
    ASSERT_EQ(compress(packed.data(), &size, plain.data(), plain.size()), Z_OK);
    packed.resize(size);
    LangProxy::GetSingleton()->LoadText(packed);
  }
  bool Shot(const std::string& name) { return app.driver().Screenshot(outDir + "/" + name); }
  std::string outDir;
};

TEST_F(SelectScreenshotTest, WorldList) {
  ASSERT_NE(OpenSections(), nullptr);
  // Long enough for a due unlock to play out before the picture is taken.
  app.StepSeconds(2.5);
  EXPECT_TRUE(Shot("select_sections.png"));
}

TEST_F(SelectScreenshotTest, LevelGrid) {
  ASSERT_NE(OpenLevels(16), nullptr);
  app.StepSeconds(1);
  EXPECT_TRUE(Shot("select_levels_top.png"));
  Complete(16, 37);
  // The opening position is worked out when the grid opens, so the view is closed and opened again
  // to show the 37 completed levels.
  stack()->PopAll();
  ASSERT_NE(OpenLevels(16), nullptr);
  app.StepSeconds(1);
  EXPECT_TRUE(Shot("select_levels.png"));
}

TEST_F(SelectScreenshotTest, LastPlayedCard) {
  auto fill = std::make_shared<Orvo::ResponseGameInfo>();
  fill->GameType = "FILL";
  fill->Names = {{"en", "Fill"}};
  auto s = std::make_shared<Orvo::ResponseSection>();
  s->Id = 3;
  s->Names = {{"en", "Garden"}};
  fill->Sections.push_back(s);
  GameData::SetLastPlayGame(GameType::FILL);
  GameData::SetLastRealPlayGame(GameType::FILL);
  GameData::SetLastPlaySection(GameType::FILL, 3);
  GameData::SetLastPlayLevel(GameType::FILL, 17);
  auto* backdrop = engine::GameObject::Create("backdrop", root.canvasObject, true);
  // Anchors at opposite corners with no size delta stretch the backdrop over the whole canvas.
  backdrop->transform().SetAnchors({0, 0}, {1, 1});
  backdrop->transform().SetSizeDelta({0, 0});
  backdrop->AddComponent<engine::ui::Image>()->color = *engine::Color::FromHex("F6F6F6FF");
  auto* card = engine::Template::Instantiate("View/Home/LastPlayOnHome", root.canvasObject);
  ASSERT_NE(card, nullptr);
  card->GetComponent<LastPlayOnHome>()->InitLastPlay({fill});
  card->GetComponent<LastPlayOnHome>()->PlayEnterAnim();
  // Well inside the countdown of eleven seconds, so the card is still shown.
  app.StepSeconds(1.2);
  EXPECT_TRUE(Shot("select_lastplay.png"));
}

}  // namespace
}  // namespace selecttest
