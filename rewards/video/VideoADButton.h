// VideoADButton: a watch-a-video button placed on views (several may be alive at once).
//
// Contract:
// - While it exists it follows AdsManager's onRewardVideoComplete / onRewardVideoClose
//   (also while disabled). Its first frame binds OnWatchVideoClick to videoButton.
// - Enabling it hides the count (txtVideoCount and imgVideoCount disabled) and starts a
//   routine that checks once a second whether a video is ready, ending when one is.
// - OnWatchVideoClick(): for the shop row marks ShopView::hasUserAction; without a video
//   ready shows the toast "str_Videoisloadi"; otherwise AdsManager::showRewardVideo(name of
//   videoFrom).
// - Reward rule (source-matched): a completion marks shouldAddCoinByAD; the close that
//   follows clears it and, only when the video's source is this button's own videoFrom,
//   pays through AddCoinByVideoAD: the day's video count goes down by one (shown with
//   SetVideoCount); `gamepage` opens the free-hint dialog instead of paying; the others add
//   the settings' videoReward coins (kind video, with event) after 1.2 s for the shop row,
//   DEFAULT_DELAY_TIME otherwise, and the shop row then dispatches UI_Close_Shop. The day's
//   video mission counts the paid video. A close without completion pays nothing.
// - SetVideoCount(count): hides the count for 0 or less, else writes it (not re-enabling).
// Registered as "VideoADButton" by RegisterRewardVideoComponents(). Main thread only.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/time/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "services/ads/AdsManager.h"
#include "shell/game/ShellSettings.h"

class VideoADButton : public engine::Component {
 public:
  static constexpr float DEFAULT_DELAY_TIME = kVideoCoinDelay;
  static constexpr float SHOP_DELAY_TIME = 1.2f;

  engine::Ref<engine::ui::Button> videoButton;
  engine::Ref<engine::ui::Text> txtVideoCount;
  engine::Ref<engine::ui::Image> imgVideoCount;
  VideoClickFrom videoFrom = VideoClickFrom::gamepage;
  int videoADCount = 0;
  bool shouldAddCoinByAD = false;

  void OnWatchVideoClick();
  void SetVideoCount(int count);
  void SetButtonEnable(bool) {}
  void OnRewardVideoComplete(const std::string& source);
  void OnRewardVideoClose(const std::string& source);
  void AddCoinByVideoAD(const std::string& source);
  bool readyPollRunning() const { return poll_.running(); }

  // The settings' coins for a rewarded video (adsettings.videoReward; 0 without settings).
  static int VideoReward();
  // The settings' coins of a new player (global.initialCoin; 0 without settings).
  static int InitialCoin();

  static void Describe(engine::TypeBuilder<VideoADButton>& t) {
    t.Field("videoButton", &VideoADButton::videoButton)
        .Field("txtVideoCount", &VideoADButton::txtVideoCount)
        .Field("imgVideoCount", &VideoADButton::imgVideoCount)
        .Field("videoFrom", &VideoADButton::videoFrom);
  }

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  bool subscribed_ = false;
  engine::RoutineHandle poll_;
  engine::Ref<AdsManager> ads_;
};

// Registers VideoADButton, VideoADPromoView, VideoLoadingView, VideoView, RedPacketView,
// VideoViewPool and the shop's views.
void RegisterRewardVideoComponents();
