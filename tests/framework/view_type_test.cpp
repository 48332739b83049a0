/*
 * Checks the table of view descriptors behind UIType::All(): its order, the paths and names of its
 * rows, and the canvas and cutout configurations they point to. Some tests walk the whole table
 * for rules that hold on every row, while another compares a chosen sample with expected values.
 * Configurations are compared by pointer as well as by content, because some rows share one static
 * object and others own theirs. That difference decides whether changing one view's configuration
 * also changes other views.
 */
#include <gtest/gtest.h>

#include <set>

#include "framework/ui/UIType.h"

namespace {

using Orvo::CameraType;
using Orvo::CanvansConfig;
using Orvo::CutoutConfig;
using Orvo::UIType;

TEST(ViewTypeTable, EveryRowInDeclarationOrderWithUniquePathsAndNames) {
  const auto& all = UIType::All();
  // Stops the test on a wrong count, because front(), back() and all[17] would be undefined on a
  // table that is too short.
  ASSERT_EQ(all.size(), 44u);
  EXPECT_EQ(all.front(), UIType::LauncherView);
  EXPECT_EQ(all[17], UIType::GameView);
  EXPECT_EQ(all.back(), UIType::VideoADPromoView);
  std::set<std::string> paths, names;
  for (UIType* t : all) {
    // Searching backwards from position 0 can only match at position 0, so this is a prefix test.
    EXPECT_EQ(t->Path.rfind("View/", 0), 0u) << t->Path;
    // The name is whatever follows the last slash: "View/Other/Solving" gives "Solving".
    EXPECT_EQ(t->Name, t->Path.substr(t->Path.rfind('/') + 1));
    paths.insert(t->Path);
    names.insert(t->Name);
  }
  // A set drops duplicates, so equal sizes mean that nothing repeats. Two views in different
  // folders with the same last path segment would pass the path check and fail the name check.
  EXPECT_EQ(paths.size(), all.size());
  EXPECT_EQ(names.size(), all.size());
}

// Where a row's canvas configuration is expected to come from: an object of its own, or one of the
// shared static ones.
enum class Canvas { Own, Dialog, Normal, OverlayShared };
enum class Cutout { Own, Black, Shop };

struct Row {
  UIType* type;
  const char* path;
  const char* name;
  Canvas canvas;
  Cutout cutout;
};

TEST(ViewTypeTable, RowsKeepTheirPathsAndConfigurations) {
  // The row's member name and its path may differ, as with SolvingView and "Solving", so both
  // texts are spelled out here instead of being derived.
  const Row rows[] = {
      {UIType::LauncherView, "View/LauncherView", "LauncherView", Canvas::Own, Cutout::Own},
      {UIType::LevelSelectView, "View/LevelSelectView", "LevelSelectView", Canvas::Own, Cutout::Black},
      {UIType::NetworkErrorView, "View/Dialogs/NetworkErrorView", "NetworkErrorView", Canvas::Dialog, Cutout::Own},
      {UIType::DailyView, "View/DailyMatch/DailyView", "DailyView", Canvas::Normal, Cutout::Own},
      {UIType::TestInfoView, "View/Dialogs/TestInfoView", "TestInfoView", Canvas::Own, Cutout::Black},
      {UIType::ShopView, "View/ShopView", "ShopView", Canvas::Own, Cutout::Shop},
      {UIType::GameView, "View/GameView", "GameView", Canvas::Normal, Cutout::Own},
      {UIType::LevelSettleMentView, "View/LevelSettleMentView", "LevelSettleMentView", Canvas::Dialog, Cutout::Own},
      {UIType::LanguageSettingView, "View/LanguageSettingView", "LanguageSettingView", Canvas::Normal, Cutout::Own},
      {UIType::SceneLoadingView, "View/SceneLoadingView", "SceneLoadingView", Canvas::OverlayShared, Cutout::Own},
      {UIType::SolvingView, "View/Other/Solving", "Solving", Canvas::Own, Cutout::Own},
      {UIType::SudokuTipView, "View/Dialogs/SudokuTip", "SudokuTip", Canvas::Dialog, Cutout::Own},
      {UIType::BlendokuGuideView, "View/Dialogs/BlendokuGuide", "BlendokuGuide", Canvas::Dialog, Cutout::Own},
      {UIType::ShopLoadingView, "View/Dialogs/ShopLoadingView", "ShopLoadingView", Canvas::Dialog, Cutout::Shop},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path);
    EXPECT_EQ(r.type->Path, r.path);
    EXPECT_EQ(r.type->Name, r.name);
    switch (r.canvas) {
      case Canvas::Own:
        // An owned configuration has no known address to compare with, so it is recognised by
        // differing from the shared pointers and by its default values. The overlay object needs
        // no pointer check, since its camera type already differs from Normal.
        EXPECT_NE(r.type->canvansConfig, CanvansConfig::DIALOG_CANVANS_CONFIG);
        EXPECT_NE(r.type->canvansConfig, CanvansConfig::NORMAL_CANVANS_CONFIG);
        EXPECT_EQ(r.type->canvansConfig->cameraType, CameraType::Normal);
        EXPECT_EQ(r.type->canvansConfig->screenMatchMode, Orvo::ScreenMatchMode::MatchWidthOrHeight);
        EXPECT_EQ(r.type->canvansConfig->matchWidthOrHeight, 0);
        break;
      case Canvas::Dialog: EXPECT_EQ(r.type->canvansConfig, CanvansConfig::DIALOG_CANVANS_CONFIG); break;
      case Canvas::Normal: EXPECT_EQ(r.type->canvansConfig, CanvansConfig::NORMAL_CANVANS_CONFIG); break;
      case Canvas::OverlayShared: EXPECT_EQ(r.type->canvansConfig, CanvansConfig::OVERLAY_CANVANS_CONFIG); break;
    }
    switch (r.cutout) {
      case Cutout::Own:
        EXPECT_NE(r.type->cutoutConfig, CutoutConfig::BLACK_CUTOUTCONFIG);
        EXPECT_EQ(r.type->cutoutConfig->imgCutout, "");
        EXPECT_EQ(r.type->cutoutConfig->colorForCutout, CutoutConfig::normalColor);
        break;
      case Cutout::Black: EXPECT_EQ(r.type->cutoutConfig, CutoutConfig::BLACK_CUTOUTCONFIG); break;
      case Cutout::Shop: EXPECT_EQ(r.type->cutoutConfig, CutoutConfig::SHOP_CUTOUTCONFIG); break;
    }
  }
}

TEST(ViewTypeTable, OnlyTheSceneLoadingViewDrawsAsAnOverlay) {
  // Comparing the two conditions with each other tests both directions: the scene loading view
  // must be an overlay, and no other row may be one.
  for (UIType* t : UIType::All())
    EXPECT_EQ(t->canvansConfig->cameraType == CameraType::Overlay, t == UIType::SceneLoadingView) << t->Path;
}

TEST(ViewTypeTable, RowsWithoutAConfigurationEachOwnOne) {
  EXPECT_NE(UIType::LauncherView->canvansConfig, UIType::HomeView->canvansConfig);
  EXPECT_NE(UIType::LauncherView->cutoutConfig, UIType::HomeView->cutoutConfig);
  // Changing one row's own configuration leaves the others alone.
  UIType extra("View/Extra");
  // This row is built from a path alone. If such rows shared one default object, the 1 written
  // here would show up in LauncherView.
  extra.canvansConfig->matchWidthOrHeight = 1;
  EXPECT_EQ(UIType::LauncherView->canvansConfig->matchWidthOrHeight, 0);
}

TEST(ViewTypeTable, SharedConfigurationsAndTexts) {
  EXPECT_EQ(CanvansConfig::DIALOG_CANVANS_CONFIG->cameraType, CameraType::Dialog);
  EXPECT_EQ(CanvansConfig::DIALOG_CANVANS_CONFIG->screenMatchMode, Orvo::ScreenMatchMode::Expand);
  EXPECT_EQ(CanvansConfig::NORMAL_CANVANS_CONFIG->cameraType, CameraType::Normal);
  EXPECT_EQ(CanvansConfig::OVERLAY_CANVANS_CONFIG->cameraType, CameraType::Overlay);
  EXPECT_EQ(CutoutConfig::BLACK_CUTOUTCONFIG->colorForCutout.ToHex(), "474B4FFF");
  // The texts are compared whole, so spacing counts: this one has no spaces around its colons,
  // while the UIType text below does.
  EXPECT_EQ(CutoutConfig::SHOP_CUTOUTCONFIG->ToString(), "imgCutout:title-shop,colorForCutout:F6F6F6FF");
  EXPECT_EQ(UIType::SolvingView->ToString(), "path : View/Other/Solving name : Solving");
}

}  // namespace
