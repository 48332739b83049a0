// The video offer dialog, the video loading spinner, the home panel's buttons and the
// promotional panel.
//
// Contract:
// - VideoADPromoView (view type VideoADPromoView, context VideoADPromoViewContext): follows
//   AdsManager's video events while it exists; its first frame writes "str_Watchavideot1"
//   with the settings' videoReward in gold into textCoin. WatchVideoAd(): toast
//   "str_Videoisloadi" without a video ready, else AdsManager::showRewardVideo(
//   "promotion_shopclose"). A completion (any source) marks shouldAddCoinByAD; the close
//   clears it and, only for the source "promotion_shopclose", counts the day's video
//   mission, lowers the day's video count and adds videoReward coins (kind video, with
//   event, after 0.1 s); every close then closes the dialog. Its exit end destroys it.
// - VideoLoadingView (context VideoLoadingContext(onVideClosed)): turns loadingImage a
//   full turn every 2 s while open; OnClose() pops it and calls the callback when the
//   context has one, else does nothing; its exit destroys it. LOADING_TIMEOUT: the
//   one-second polls callers make before giving up.
// - VideoView (the pooled home panel, bound to btnVideo and btnClose):
//   OnClickButton_Video() shows the toast "视频广告未就绪~"; OnClickButton_Close() hides
//   the pooled panel. RedPacketView: its toast and its close.
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/Registry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/ui/AnimateView.h"
#include "framework/ui/BaseContext.h"
#include "framework/ui/BaseView.h"

class VideoADPromoViewContext : public Orvo::BaseContext {
 public:
  VideoADPromoViewContext() : Orvo::BaseContext(Orvo::UIType::VideoADPromoView) {}
};

class VideoADPromoView : public Orvo::AnimateView {
 public:
  static constexpr const char* kSource = "promotion_shopclose";
  engine::Ref<engine::ui::Text> textCoin;
  engine::Ref<engine::ui::Button> btnWatch;
  engine::Ref<engine::ui::Button> btnClose;
  bool shouldAddCoinByAD = false;

  void WatchVideoAd();
  void Close();
  void OnRewardVideoComplete(const std::string& source);
  void OnRewardVideoClose(const std::string& source);
  void OnAwake() override;
  void OnEnter(Orvo::ContextPtr context) override;
  void OnExitAnimateEnd(Orvo::ContextPtr context) override;

  static void Describe(engine::TypeBuilder<VideoADPromoView>& t);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  bool subscribed_ = false;
  bool closing_ = false;
};

class VideoLoadingContext : public Orvo::BaseContext {
 public:
  explicit VideoLoadingContext(std::function<void()> onVideClosed = nullptr)
      : Orvo::BaseContext(Orvo::UIType::VideoLoadingView) {
    if (onVideClosed) this->onVideClosed.push_back(std::move(onVideClosed));
  }
  std::vector<std::function<void()>> onVideClosed;
};

class VideoLoadingView : public Orvo::BaseView {
 public:
  static constexpr int LOADING_TIMEOUT = 10;
  engine::Ref<engine::GameObject> loadingImage;
  engine::Ref<engine::ui::Button> btnClose;
  std::shared_ptr<VideoLoadingContext> mContext;

  void OnEnter(Orvo::ContextPtr context) override;
  void OnExit(Orvo::ContextPtr context) override;
  void OnClose();

  static void Describe(engine::TypeBuilder<VideoLoadingView>& t) {
    t.Field("loadingImage", &VideoLoadingView::loadingImage).Field("btnClose", &VideoLoadingView::btnClose);
  }

 protected:
  void Awake() override;

 private:
  engine::TweenRef spin_;
};

class VideoView : public engine::Component {
 public:
  engine::Ref<engine::ui::Button> btnVideo;
  engine::Ref<engine::ui::Button> btnClose;
  void OnClickButton_Video();
  void OnClickButton_Close();
  static void Describe(engine::TypeBuilder<VideoView>& t) {
    t.Field("btnVideo", &VideoView::btnVideo).Field("btnClose", &VideoView::btnClose);
  }

 protected:
  void Awake() override;
};

class RedPacketView : public engine::Component {
 public:
  void OnClickButton_getQuickMessage();
  void OnClickButton_close();
  static void Describe(engine::TypeBuilder<RedPacketView>&) {}
};

// A UI event type without arguments; nothing raises or listens to it.
struct OnVideoCountChangeEvent {};
