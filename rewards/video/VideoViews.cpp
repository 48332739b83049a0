/*
 * Implements the promo dialog that pays coins for a video, the loading spinner with its close
 * callbacks, two simple panels, and the registration of these and related components. The promo
 * dialog marks a reward on the complete event, pays on the close event if the source is its own,
 * and then closes itself. The spinner only reports that the user closed it; what happens next is
 * up to the callbacks in its context.
 */
#include "rewards/video/VideoViews.h"

#include "data/save/GameData.h"
#include "engine/core/GameObject.h"
#include "engine/time/Timers.h"
#include "framework/text/MultiText.h"
#include "framework/text/MultiUtils.h"
#include "framework/ui/ContextManager.h"
#include "framework/util/GameUtil.h"
#include "rewards/shop/ShopView.h"
#include "rewards/tasks/TaskDataDailyVideo.h"
#include "rewards/video/VideoADButton.h"
#include "rewards/video/VideoViewPool.h"
#include "services/ads/AdPanel.h"
#include "services/ads/AdsManager.h"
#include "services/analytics/ThirdInit.h"
#include "shell/toast/Toast.h"

// ---- VideoADPromoView ----

void VideoADPromoView::Describe(engine::TypeBuilder<VideoADPromoView>& t) {
  Orvo::AnimateView::Describe(t);
  t.Field("textCoin", &VideoADPromoView::textCoin)
      .Field("btnWatch", &VideoADPromoView::btnWatch)
      .Field("btnClose", &VideoADPromoView::btnClose);
}

void VideoADPromoView::OnAwake() {
  if (AdsManager* ads = AdsManager::Instance()) {
    ads->onRewardVideoComplete +=
        AdsManager::SourceHandler::Bind(this, &VideoADPromoView::OnRewardVideoComplete);
    ads->onRewardVideoClose += AdsManager::SourceHandler::Bind(this, &VideoADPromoView::OnRewardVideoClose);
    subscribed_ = true;
  }
  // The click handlers hold a Ref and test it, so a click arriving after the view is gone does
  // nothing.
  engine::Ref<VideoADPromoView> self(this);
  if (btnWatch)
    btnWatch->onClick.AddListener([self] {
      if (self) self->WatchVideoAd();
    });
  if (btnClose)
    btnClose->onClick.AddListener([self] {
      if (self) self->Close();
    });
}

void VideoADPromoView::OnDestroy() {
  if (!subscribed_) return;
  subscribed_ = false;
  // HasInstance() is asked first so that teardown does not call Instance() when there is no
  // manager.
  if (AdsManager* ads = AdsManager::HasInstance() ? AdsManager::Instance() : nullptr) {
    ads->onRewardVideoComplete -=
        AdsManager::SourceHandler::Bind(this, &VideoADPromoView::OnRewardVideoComplete);
    ads->onRewardVideoClose -= AdsManager::SourceHandler::Bind(this, &VideoADPromoView::OnRewardVideoClose);
  }
}

void VideoADPromoView::Start() {
  // The reward is formatted into the colour tag first, then the tagged text into the translated
  // sentence. A reward of 50 gives "<color=#FFD437FF>50</color>" in place of the sentence's {0}.
  const std::string coins = GameUtil::Format("<color=#FFD437FF>{0}</color>", VideoADButton::VideoReward());
  const std::string text = GameUtil::Format(MultiUtils::GetString("str_Watchavideot1"), coins);
  if (!textCoin) return;
  // A MultiText on the label gets the key together with the finished text; without one the text is
  // written straight to the label.
  if (auto* multi = textCoin->gameObject()->GetComponent<MultiText>())
    multi->SetFixedText("str_Watchavideot1", text);
  else
    textCoin->text = text;
}

void VideoADPromoView::OnEnter(Orvo::ContextPtr context) {
  SetActive(true);
  // Reset on each entry, or Close() would ignore every call after the first closing.
  closing_ = false;
  Orvo::AnimateView::OnEnter(context);
}

void VideoADPromoView::WatchVideoAd() {
  AdsManager* ads = AdsManager::Instance();
  if (!ads || !ads->isRewardVideoReady()) {
    Toast::showToast(MultiUtils::GetString("str_Videoisloadi"));
    return;
  }
  ads->showRewardVideo(kSource);
}

void VideoADPromoView::Close() {
  // Both the close button and the end of a video lead here, so the guard keeps a second call from
  // popping again while the dialog is already leaving.
  if (closing_) return;
  closing_ = true;
  UIPopSelf(Orvo::UIType::VideoADPromoView);
}

// Destruction waits for the exit animation, which still needs the object; OnDestroy then unbinds
// the video events.
void VideoADPromoView::OnExitAnimateEnd(Orvo::ContextPtr) { engine::GameObject::Destroy(gameObject()); }

void VideoADPromoView::OnRewardVideoComplete(const std::string&) { shouldAddCoinByAD = true; }

void VideoADPromoView::OnRewardVideoClose(const std::string& source) {
  if (shouldAddCoinByAD) {
    // Cleared before the source test, so a completion from another source cannot be paid out by a
    // later close.
    shouldAddCoinByAD = false;
    if (source == kSource) {
      // The day's video count, the video mission and the coins are one commit.
      GameData::SaveBatch batch;
      TaskDataDailyVideo::update();
      GameData::DecreaseVideoADCount();
      if (PlayerData* player = GameData::GetPlayerData())
        player->AddCoin(VideoADButton::VideoReward(), enCoinChangeType::video, true, 0.1f);
    }
  }
  // Reached without a reward as well: a video closed early, or one from another source, also
  // closes the dialog.
  Close();
}

// ---- VideoLoadingView ----

void VideoLoadingView::Awake() {
  engine::Ref<VideoLoadingView> self(this);
  if (btnClose)
    btnClose->onClick.AddListener([self] {
      if (self) self->OnClose();
    });
}

void VideoLoadingView::OnEnter(Orvo::ContextPtr context) {
  // A context of another type leaves mContext null, and OnClose() then does nothing.
  mContext = std::dynamic_pointer_cast<VideoLoadingContext>(context);
  SetActive(true);
  Orvo::BaseView::OnEnter(context);
  if (loadingImage) {
    // An earlier endless turn is stopped first, otherwise two tweens would rotate the same image.
    if (spin_) spin_->Kill();
    // A full turn clockwise every 2 s at constant speed, without end.
    spin_ = engine::Tween::RotateZ(loadingImage.get(), -360, 2)
                ->SetEase(engine::Ease::Linear)
                ->SetLoops(-1, engine::LoopType::Incremental)
                ->SetTarget(this);
  }
}

void VideoLoadingView::OnExit(Orvo::ContextPtr context) {
  Orvo::BaseView::OnExit(context);
  // The turn loops without end, so it has to be stopped before its image is destroyed.
  if (spin_) spin_->Kill();
  engine::GameObject::Destroy(gameObject());
}

void VideoLoadingView::OnClose() {
  // Without a callback the close button has no effect, and the spinner stays until the code that
  // opened it pops it.
  if (!mContext || mContext->onVideClosed.empty()) return;
  // Copied before the pop, because popping can run OnExit, which destroys this view; the loop
  // below then needs nothing from it. The callbacks run after the pop, so they can change the view
  // stack without the spinner's entry in it.
  auto callbacks = mContext->onVideClosed;
  if (auto* stack = Orvo::ContextManager::Instance()) stack->Pop(Orvo::UIType::VideoLoadingView, true);
  for (auto& cb : callbacks)
    if (cb) cb();
}

// ---- VideoView, RedPacketView ----

void VideoView::Awake() {
  if (btnVideo) btnVideo->onClick.AddListener([this] { OnClickButton_Video(); });
  if (btnClose) btnClose->onClick.AddListener([this] { OnClickButton_Close(); });
}

// Only shows the message; no video is requested and no coins are paid from here.
void VideoView::OnClickButton_Video() { Toast::showToast("视频广告未就绪~"); }

void VideoView::OnClickButton_Close() { VideoViewPool::HideVideoView(); }

void RedPacketView::OnClickButton_getQuickMessage() {
  Toast::showToast("您暂时未完成通关，继续加油吧，1000块钱等着你来领取！");
}

// Hides the panel rather than destroying it, so the same object can be activated again.
void RedPacketView::OnClickButton_close() { gameObject()->SetActive(false); }

// ---- registration ----

void RegisterRewardVideoComponents() {
  // AdPanel does its own registration. The others are entered under a literal string that is
  // separate from the C++ type, so renaming a class does not change the name it is registered by.
  AdPanel::Register();
  engine::ComponentRegistry::Register<ThirdInit>("ThirdInit");
  engine::ComponentRegistry::Register<VideoADButton>("VideoADButton");
  engine::ComponentRegistry::Register<VideoADPromoView>("VideoADPromoView");
  engine::ComponentRegistry::Register<VideoLoadingView>("VideoLoadingView");
  engine::ComponentRegistry::Register<VideoView>("VideoView");
  engine::ComponentRegistry::Register<VideoViewPool>("VideoViewPool");
  engine::ComponentRegistry::Register<RedPacketView>("RedPacketView");
  engine::ComponentRegistry::Register<ShopView>("ShopView");
  engine::ComponentRegistry::Register<ShopVideoADItem>("ShopVideoADItem");
}
