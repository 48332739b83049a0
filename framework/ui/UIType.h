// The view-type table: one fixed entry per screen or dialog, naming the resource path of its
// template, the name of its live object, how its canvas is set up and what the screen-notch
// strip shows while it is on top.
//
// Contract: every view type is one static object of the table, built at start-up, and view
// types are compared by identity (pointer); the row pointers are constants, so they may be
// used as keys even by other static initialisers. Name is the part of
// Path after its last '/'. A row without its own canvas or cut-out configuration gets a
// configuration object of its own; the dialog, normal and overlay canvas configurations and
// the black and shop cut-out configurations are shared objects. All() lists the rows in
// declaration order. Nothing here is ever destroyed or changed by the framework.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Orvo {

// How a view is drawn: Normal is a full-screen view and Dialog a dialog, both drawn by the UI
// camera; Overlay is drawn without a camera. The view stack also derives the layers of the
// views below the top and the banner from it.
enum class CameraType : int { Normal = 0, Dialog = 1, Overlay = 2 };

// The canvas scaler's match mode.
enum class ScreenMatchMode : int { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

class CanvansConfig {
 public:
  static const std::shared_ptr<CanvansConfig> DIALOG_CANVANS_CONFIG;
  static const std::shared_ptr<CanvansConfig> NORMAL_CANVANS_CONFIG;
  static const std::shared_ptr<CanvansConfig> OVERLAY_CANVANS_CONFIG;

  CameraType cameraType = CameraType::Normal;
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  float matchWidthOrHeight = 0;

  CanvansConfig(CameraType cameraType, ScreenMatchMode screenMatchMode, float matchWidthOrHeight)
      : cameraType(cameraType), screenMatchMode(screenMatchMode), matchWidthOrHeight(matchWidthOrHeight) {}
};

class CutoutConfig {
 public:
  static const engine::Color normalColor;  // "F6F6F6FF"
  static const engine::Color grayClolor;   // "474B4FFF"
  static const std::shared_ptr<CutoutConfig> BLACK_CUTOUTCONFIG;
  static const std::shared_ptr<CutoutConfig> SHOP_CUTOUTCONFIG;

  engine::Color colorForCutout = normalColor;
  std::string imgCutout;

  explicit CutoutConfig(std::string imgCutout) : imgCutout(std::move(imgCutout)) {}
  CutoutConfig& SetColor(engine::Color color) {
    colorForCutout = color;
    return *this;
  }
  // "imgCutout:{0},colorForCutout:{1}" (the colour as "RRGGBBAA").
  std::string ToString() const;
};

class UIType {
 public:
  std::string Path;
  std::string Name;
  std::shared_ptr<CanvansConfig> canvansConfig;
  std::shared_ptr<CutoutConfig> cutoutConfig;

  // A null canvansConfig becomes (Normal, MatchWidthOrHeight, 0) and a null cutoutConfig one
  // with no image and normalColor, each a new object of this row.
  UIType(std::string path, std::shared_ptr<CanvansConfig> canvansConfig = nullptr,
         std::shared_ptr<CutoutConfig> cutoutConfig = nullptr);
  UIType(const UIType&) = delete;
  UIType& operator=(const UIType&) = delete;

  // "path : {0} name : {1}".
  std::string ToString() const;

  // Every row, in declaration order.
  static const std::vector<UIType*>& All();

  static UIType* const LauncherView;
  static UIType* const HomeView;
  static UIType* const LevelSelectView;
  static UIType* const SectionSelectView;
  static UIType* const CompleteBadgeView;
  static UIType* const NetworkErrorView;
  static UIType* const GameDialogView;
  static UIType* const DailyView;
  static UIType* const UnLockDailyMatchView;
  static UIType* const CompleteDailyMatchView;
  static UIType* const LoadingView;
  static UIType* const SettingView;
  static UIType* const TestInfoView;
  static UIType* const ShopView;
  static UIType* const MissionView;
  static UIType* const HonorView;
  static UIType* const MissionPropAnimView;
  static UIType* const GameView;
  static UIType* const LevelSettleMentView;
  static UIType* const PlayerLevelView;
  static UIType* const UserSuggestionView;
  static UIType* const FreeHintView;
  static UIType* const CompensationCoinView;
  static UIType* const OnestrokeUserGuideView;
  static UIType* const FillUserGuideView;
  static UIType* const FaceboolFollowView;
  static UIType* const PauseView;
  static UIType* const HavingFunView;
  static UIType* const RateusView;
  static UIType* const NewPlayerRewardsView;
  static UIType* const UnLockGameView;
  static UIType* const UnLockSectionView;
  static UIType* const UnLockNewGameView;
  static UIType* const SlotView;
  static UIType* const VideoLoadingView;
  static UIType* const NewFeaturesView;
  static UIType* const LanguageSettingView;
  static UIType* const SceneLoadingView;
  static UIType* const SolvingView;
  static UIType* const FlowUnfillTipView;
  static UIType* const SudokuTipView;
  static UIType* const BlendokuGuideView;
  static UIType* const ShopLoadingView;
  static UIType* const VideoADPromoView;
};

}  // namespace Orvo
