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

#include "engine/render/Image.h"
#include "shell/CodeIcons.h"
#include "shell/ShellSprites.h"
#include "shell/home/HomeSprites.h"

namespace {

std::vector<CodeIcon> AllIcons() {
  std::vector<CodeIcon> icons = HomeIcons();
  for (CodeIcon& icon : ShellIcons()) icons.push_back(std::move(icon));
  return icons;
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
  for (const CodeIcon& icon : AllIcons()) {
    auto stored = engine::Image::LoadPng(root + "/icons/" + icon.name + ".png");
    ASSERT_NE(stored, nullptr) << icon.name;
    ExpectSamePixels(*stored, *RasteriseCodeIcon(icon), icon.name);
  }
}

TEST(CodeIcons, TheBuildsAssetRootHoldsEveryIconAsDrawn) {
  ExpectFolderHoldsTheDrawings(std::string(KIVORA_BINARY_DIR) + "/assets");
}

TEST(CodeIcons, WrittenIconsReadBackAsDrawnAndAnUnwritableFolderIsRefused) {
  const auto dir = std::filesystem::temp_directory_path() / ("code_icons_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(WriteCodeIcons(dir.string(), AllIcons()));
  ExpectFolderHoldsTheDrawings(dir.string());
  // A file where the icons folder should be.
  const auto blocked = dir / "blocked";
  std::filesystem::create_directories(blocked);
  std::ofstream(blocked / "icons") << "not a folder";
  EXPECT_FALSE(WriteCodeIcons(blocked.string(), AllIcons()));
  std::filesystem::remove_all(dir);
}

}  // namespace
