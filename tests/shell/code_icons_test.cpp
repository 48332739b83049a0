// The icons drawn by code are made once: the build's asset root holds each one as drawn (same
// size and pixels, with the version file), and writing them to a folder gives files that
// read back as the drawings.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/Image.h"
#include "engine/render/Shapes.h"
#include "rewards/daily/DailySprites.h"
#include "rewards/unlock/RewardsRegistration.h"
#include "services/share/SharePicture.h"
#include "shell/CodeIcons.h"
#include "shell/ShellSprites.h"
#include "shell/home/HomeSprites.h"

namespace {

std::vector<CodeIcon> AllIcons() {
  std::vector<CodeIcon> icons = HomeIcons();
  for (CodeIcon& icon : ShellIcons()) icons.push_back(std::move(icon));
  return icons;
}

// What the build writes: home and shell icons in icons/, the reward and daily lists in folders
// of their own (they share a name with different drawings).
std::vector<CodeIconSet> AllSets() {
  return {{"", AllIcons()}, {kRewardIconsSet, RewardIcons()}, {kDailyIconsSet, DailyIcons()}};
}

void ExpectSamePixels(const engine::Image& a, const engine::Image& b, const std::string& name) {
  ASSERT_EQ(a.width(), b.width()) << name;
  ASSERT_EQ(a.height(), b.height()) << name;
  const size_t bytes = static_cast<size_t>(a.width()) * static_cast<size_t>(a.height()) * 4;
  EXPECT_TRUE(std::equal(a.pixels(), a.pixels() + bytes, b.pixels())) << name;
}

void ExpectFolderHoldsTheDrawings(const std::string& root) {
  std::ifstream version(root + "/icons/VERSION");
  std::string line;
  std::getline(version, line);
  EXPECT_EQ(line, kCodeIconsVersion);
  for (const CodeIconSet& set : AllSets())
    for (const CodeIcon& icon : set.icons) {
      auto stored = engine::Image::LoadPng(CodeIconPath(root, set.folder, icon.name));
      ASSERT_NE(stored, nullptr) << set.folder << " " << icon.name;
      ExpectSamePixels(*stored, *RasteriseCodeIcon(icon), set.folder + " " + icon.name);
    }
}

TEST(CodeIcons, TheBuildsAssetRootHoldsEveryIconAsDrawn) {
  const std::string root = std::string(KIVORA_BINARY_DIR) + "/assets";
  ExpectFolderHoldsTheDrawings(root);
  auto share = engine::Image::LoadPng(root + "/share.png");
  ASSERT_NE(share, nullptr) << "the invite picture";
  ExpectSamePixels(*share, *DrawSharePicture(), "share");
}

TEST(CodeIcons, WrittenIconsReadBackAsDrawnAndAnUnwritableFolderIsRefused) {
  const auto dir = std::filesystem::temp_directory_path() / ("code_icons_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(WriteCodeIcons(dir.string(), AllSets()));
  ExpectFolderHoldsTheDrawings(dir.string());
  // A file where the icons folder should be.
  const auto blocked = dir / "blocked";
  std::filesystem::create_directories(blocked);
  std::ofstream(blocked / "icons") << "not a folder";
  EXPECT_FALSE(WriteCodeIcons(blocked.string(), AllSets()));
  std::filesystem::remove_all(dir);
}

// An icon of 8 px that counts its inside tests.
CodeIcon Counted(const std::string& name, int* tests, bool inside) {
  return {name, 8, [tests, inside](float, float) {
            ++*tests;
            return inside;
          }};
}

TEST(CodeIcons, AnIconIsDrawnOnItsFirstUseOnceAndANameKeepsItsFirstDrawing) {
  int first = 0, second = 0;
  RegisterCodeIcons({Counted("test/counted", &first, true)}, "one");
  EXPECT_EQ(first, 0) << "registering draws nothing";
  auto sprite = engine::Sprites::Get("test/counted");
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(first, 8 * 8 * 16);
  EXPECT_EQ(sprite->image->At(3, 3) & 255u, 255u);
  EXPECT_EQ(engine::Sprites::Get("test/counted"), sprite);
  // Another list naming it again takes the registration, not the drawing.
  RegisterCodeIcons({Counted("test/counted", &second, false)}, "two");
  auto again = engine::Sprites::Get("test/counted");
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->image, sprite->image);
  EXPECT_EQ(first, 8 * 8 * 16);
  EXPECT_EQ(second, 0);
}

TEST(CodeIcons, AStoredIconOfItsSetIsLoadedInsteadOfDrawn) {
  const auto root = std::filesystem::temp_directory_path() / ("code_icons_set_" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  int stored = 0, drawn = 0;
  // The stored file is all inside; the registered drawing is all outside.
  ASSERT_TRUE(WriteCodeIcons(root.string(), std::vector<CodeIconSet>{{"mine", {Counted("test/stored", &stored, true)}}}));
  EXPECT_TRUE(std::filesystem::is_regular_file(root / "icons" / "mine" / "test" / "stored.png"));
  {
    engine::Engine engine(engine::EngineOptions{root.string()});
    RegisterCodeIcons({Counted("test/stored", &drawn, false)}, "mine");
    auto sprite = engine::Sprites::Get("test/stored");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->image->At(4, 4) & 255u, 255u) << "the file's pixels";
    EXPECT_EQ(drawn, 0);
  }
  std::filesystem::remove_all(root);
}

}  // namespace
