/*
 * Builds the table of view types during static initialisation and gives each row a fixed public
 * pointer. Initialisers in one source file run from top to bottom, so the shared canvas and
 * cut-out configurations must stay above the rows that copy their pointers. A row placed above
 * them would copy a null pointer and silently get a default configuration instead. Each TableRow
 * adds itself to the list behind Rows(), which All() exposes, so the order of the rows is the
 * order of that list.
 */
#include "framework/ui/UIType.h"

#include <fmt/format.h>

namespace Orvo {

namespace {
// Splits 0xRRGGBBAA into four bytes and scales each to 0..1: 0x474B4FFF gives 71, 75, 79 and 255,
// so about 0.278, 0.294, 0.310 and 1. It has to stay constexpr, because the constinit colours
// below are computed with it.
constexpr engine::Color Hex(unsigned rgba) {
  return {static_cast<float>((rgba >> 24) & 0xFF) / 255.f, static_cast<float>((rgba >> 16) & 0xFF) / 255.f,
          static_cast<float>((rgba >> 8) & 0xFF) / 255.f, static_cast<float>(rgba & 0xFF) / 255.f};
}

// The list is a local static, so it exists from the first call on and a row can register itself
// whatever has been initialised before. A static initialiser in another file may still see it
// empty or partly filled.
std::vector<UIType*>& Rows() {
  static std::vector<UIType*> rows;
  return rows;
}

}  // namespace

// Constant-initialised, so usable by every row below whatever the initialisation order.
constinit const engine::Color CutoutConfig::normalColor = Hex(0xF6F6F6FF);
constinit const engine::Color CutoutConfig::grayClolor = Hex(0x474B4FFF);

// These pointers are const but the objects behind them are not: changing a field through one row
// would change it for every row that shares the object.
const std::shared_ptr<CanvansConfig> CanvansConfig::DIALOG_CANVANS_CONFIG =
    std::make_shared<CanvansConfig>(CameraType::Dialog, ScreenMatchMode::Expand, 0.f);
const std::shared_ptr<CanvansConfig> CanvansConfig::NORMAL_CANVANS_CONFIG =
    std::make_shared<CanvansConfig>(CameraType::Normal, ScreenMatchMode::Expand, 0.f);
const std::shared_ptr<CanvansConfig> CanvansConfig::OVERLAY_CANVANS_CONFIG =
    std::make_shared<CanvansConfig>(CameraType::Overlay, ScreenMatchMode::Expand, 0.f);

// SetColor returns a reference to the configuration, not the shared pointer, so a lambda that runs
// at once builds the object, colours it and returns the pointer.
const std::shared_ptr<CutoutConfig> CutoutConfig::BLACK_CUTOUTCONFIG = [] {
  auto c = std::make_shared<CutoutConfig>("");
  c->SetColor(grayClolor);
  return c;
}();
const std::shared_ptr<CutoutConfig> CutoutConfig::SHOP_CUTOUTCONFIG = [] {
  auto c = std::make_shared<CutoutConfig>("title-shop");
  c->SetColor(normalColor);
  return c;
}();

std::string CutoutConfig::ToString() const {
  return fmt::format("imgCutout:{0},colorForCutout:{1}", imgCutout, colorForCutout.ToHex());
}

// The parameters are moved from in the initialiser list, so the body must work on the members
// only.
UIType::UIType(std::string path, std::shared_ptr<CanvansConfig> canvas, std::shared_ptr<CutoutConfig> cutout)
    : Path(std::move(path)), canvansConfig(std::move(canvas)), cutoutConfig(std::move(cutout)) {
  // For "View/Dialogs/SudokuTip" the last slash is at index 12, so Name is the text from 13 on,
  // "SudokuTip". A path without a slash is its own name.
  size_t slash = Path.rfind('/');
  Name = slash == std::string::npos ? Path : Path.substr(slash + 1);
  // Not the same as passing NORMAL_CANVANS_CONFIG: both are of type Normal, but the shared one
  // scales with Expand and this one with MatchWidthOrHeight.
  if (!canvansConfig) canvansConfig = std::make_shared<CanvansConfig>(CameraType::Normal, ScreenMatchMode::MatchWidthOrHeight, 0.f);
  if (!cutoutConfig) cutoutConfig = std::make_shared<CutoutConfig>("");
}

std::string UIType::ToString() const { return fmt::format("path : {0} name : {1}", Path, Name); }

// Hands out the list itself, not a copy, so a reference taken early also shows rows registered
// later.
const std::vector<UIType*>& UIType::All() { return Rows(); }

// Short names that keep the table readable; they are undefined again at the end so that they do
// not reach code after the table.
#define DIALOG CanvansConfig::DIALOG_CANVANS_CONFIG
#define NORMAL CanvansConfig::NORMAL_CANVANS_CONFIG
#define OVERLAY CanvansConfig::OVERLAY_CANVANS_CONFIG
#define BLACK CutoutConfig::BLACK_CUTOUTCONFIG
#define SHOP CutoutConfig::SHOP_CUTOUTCONFIG

namespace {
// One object per row, constructed in declaration order (All() keeps it); a row registers
// itself when it is built. The row pointers below are constants, valid from the start.
struct TableRow : UIType {
  explicit TableRow(const char* path, std::shared_ptr<CanvansConfig> canvas = nullptr,
                    std::shared_ptr<CutoutConfig> cutout = nullptr)
      : UIType(path, std::move(canvas), std::move(cutout)) {
    // The UIType part is complete by now, so a listed row already has its name and configurations.
    // The stored address stays valid because rows are static objects and cannot be copied. A
    // UIType built directly, not as a TableRow, does not appear in All().
    Rows().push_back(this);
  }
};

// With only a path, a row gets its own Normal canvas configuration and its own cut-out
// configuration.
TableRow rowLauncherView{"View/LauncherView"};
TableRow rowHomeView{"View/HomeView"};
// The nullptr holds the place of the canvas, so the row keeps the default canvas while naming a
// cut-out.
TableRow rowLevelSelectView{"View/LevelSelectView", nullptr, BLACK};
TableRow rowSectionSelectView{"View/SectionSelectView", nullptr, BLACK};
// A dialog over the world list it congratulates on (a full-screen type would hide the list).
TableRow rowCompleteBadgeView{"View/CompleteBadgeView", DIALOG, BLACK};
TableRow rowNetworkErrorView{"View/Dialogs/NetworkErrorView", DIALOG};
TableRow rowGameDialogView{"View/Dialogs/GameDialogView", DIALOG};
// NORMAL makes this view scale with Expand, unlike the rows that leave the canvas out.
TableRow rowDailyView{"View/DailyMatch/DailyView", NORMAL};
TableRow rowUnLockDailyMatchView{"View/Dialogs/UnLockDailyMatchView", DIALOG};
TableRow rowCompleteDailyMatchView{"View/Dialogs/CompleteDailyMatchView", DIALOG};
TableRow rowLoadingView{"View/LoadingView"};
TableRow rowSettingView{"View/SettingView", nullptr, BLACK};
// The folder in the path does not decide the type: this row lies under Dialogs but is Normal,
// while LevelSettleMentView lies outside it and is a Dialog.
TableRow rowTestInfoView{"View/Dialogs/TestInfoView", nullptr, BLACK};
TableRow rowShopView{"View/ShopView", nullptr, SHOP};
TableRow rowMissionView{"View/MissionView"};
TableRow rowHonorView{"View/HonorView"};
TableRow rowMissionPropAnimView{"View/MissionPropAnimView", DIALOG};
TableRow rowGameView{"View/GameView", NORMAL};
TableRow rowLevelSettleMentView{"View/LevelSettleMentView", DIALOG};
TableRow rowPlayerLevelView{"View/Dialogs/PlayerLevelView", DIALOG};
TableRow rowUserSuggestionView{"View/Dialogs/UserSuggestionView", DIALOG};
TableRow rowFreeHintView{"View/Dialogs/FreeHintView", DIALOG};
TableRow rowCompensationCoinView{"View/Dialogs/CompensationCoinView", DIALOG};
TableRow rowOnestrokeUserGuideView{"View/Dialogs/OnestrokeUserGuideView", DIALOG};
TableRow rowFillUserGuideView{"View/Dialogs/FillUserGuideView", DIALOG};
TableRow rowFaceboolFollowView{"View/Dialogs/FaceboolFollowView", DIALOG};
TableRow rowPauseView{"View/Dialogs/PauseView", DIALOG};
TableRow rowHavingFunView{"View/Dialogs/HavingFunView", DIALOG};
TableRow rowRateusView{"View/Dialogs/RateusView", DIALOG};
TableRow rowNewPlayerRewardsView{"View/Dialogs/NewPlayerRewardsView", DIALOG};
TableRow rowUnLockGameView{"View/Dialogs/UnLockGameView", DIALOG};
TableRow rowUnLockSectionView{"View/Dialogs/UnLockSectionView", DIALOG};
TableRow rowUnLockNewGameView{"View/Dialogs/UnLockNewGameView", DIALOG};
TableRow rowSlotView{"View/Dialogs/SlotView", DIALOG};
TableRow rowVideoLoadingView{"View/Dialogs/VideoLoadingView", DIALOG};
TableRow rowNewFeaturesView{"View/Dialogs/NewFeaturesView", DIALOG};
TableRow rowLanguageSettingView{"View/LanguageSettingView", NORMAL};
// The only Overlay row, so the only view that UIManager::SetCanvas sets up without the UI camera.
TableRow rowSceneLoadingView{"View/SceneLoadingView", OVERLAY};
// The live object is named after the path, so it is "Solving" here, not "SolvingView"; the
// SudokuTip and BlendokuGuide rows differ from their pointers' names in the same way.
TableRow rowSolvingView{"View/Other/Solving"};
TableRow rowFlowUnfillTipView{"View/Dialogs/FlowUnfillTipView", DIALOG};
TableRow rowSudokuTipView{"View/Dialogs/SudokuTip", DIALOG};
TableRow rowBlendokuGuideView{"View/Dialogs/BlendokuGuide", DIALOG};
TableRow rowShopLoadingView{"View/Dialogs/ShopLoadingView", DIALOG, SHOP};
TableRow rowVideoADPromoView{"View/Dialogs/VideoADPromoView", DIALOG};
}  // namespace

// The address of a static object is a constant, so these pointers can be compared and used as keys
// before the rows are built. Path, Name and the configurations may be read only once the row's
// constructor has run.
UIType* const UIType::LauncherView = &rowLauncherView;
UIType* const UIType::HomeView = &rowHomeView;
UIType* const UIType::LevelSelectView = &rowLevelSelectView;
UIType* const UIType::SectionSelectView = &rowSectionSelectView;
UIType* const UIType::CompleteBadgeView = &rowCompleteBadgeView;
UIType* const UIType::NetworkErrorView = &rowNetworkErrorView;
UIType* const UIType::GameDialogView = &rowGameDialogView;
UIType* const UIType::DailyView = &rowDailyView;
UIType* const UIType::UnLockDailyMatchView = &rowUnLockDailyMatchView;
UIType* const UIType::CompleteDailyMatchView = &rowCompleteDailyMatchView;
UIType* const UIType::LoadingView = &rowLoadingView;
UIType* const UIType::SettingView = &rowSettingView;
UIType* const UIType::TestInfoView = &rowTestInfoView;
UIType* const UIType::ShopView = &rowShopView;
UIType* const UIType::MissionView = &rowMissionView;
UIType* const UIType::HonorView = &rowHonorView;
UIType* const UIType::MissionPropAnimView = &rowMissionPropAnimView;
UIType* const UIType::GameView = &rowGameView;
UIType* const UIType::LevelSettleMentView = &rowLevelSettleMentView;
UIType* const UIType::PlayerLevelView = &rowPlayerLevelView;
UIType* const UIType::UserSuggestionView = &rowUserSuggestionView;
UIType* const UIType::FreeHintView = &rowFreeHintView;
UIType* const UIType::CompensationCoinView = &rowCompensationCoinView;
UIType* const UIType::OnestrokeUserGuideView = &rowOnestrokeUserGuideView;
UIType* const UIType::FillUserGuideView = &rowFillUserGuideView;
UIType* const UIType::FaceboolFollowView = &rowFaceboolFollowView;
UIType* const UIType::PauseView = &rowPauseView;
UIType* const UIType::HavingFunView = &rowHavingFunView;
UIType* const UIType::RateusView = &rowRateusView;
UIType* const UIType::NewPlayerRewardsView = &rowNewPlayerRewardsView;
UIType* const UIType::UnLockGameView = &rowUnLockGameView;
UIType* const UIType::UnLockSectionView = &rowUnLockSectionView;
UIType* const UIType::UnLockNewGameView = &rowUnLockNewGameView;
UIType* const UIType::SlotView = &rowSlotView;
UIType* const UIType::VideoLoadingView = &rowVideoLoadingView;
UIType* const UIType::NewFeaturesView = &rowNewFeaturesView;
UIType* const UIType::LanguageSettingView = &rowLanguageSettingView;
UIType* const UIType::SceneLoadingView = &rowSceneLoadingView;
UIType* const UIType::SolvingView = &rowSolvingView;
UIType* const UIType::FlowUnfillTipView = &rowFlowUnfillTipView;
UIType* const UIType::SudokuTipView = &rowSudokuTipView;
UIType* const UIType::BlendokuGuideView = &rowBlendokuGuideView;
UIType* const UIType::ShopLoadingView = &rowShopLoadingView;
// A new view type needs a row above, a pointer here and a declaration in the header. The order of
// these pointers has no effect on All().
UIType* const UIType::VideoADPromoView = &rowVideoADPromoView;

#undef DIALOG
#undef NORMAL
#undef OVERLAY
#undef BLACK
#undef SHOP

}  // namespace Orvo
