/*
 * Runs two reward buttons. MissionButton plays looping animations: glow and wobble while a reward
 * waits, and a light sweep until missions have been opened once; init() picks them from the task
 * state and the stored flag, at Start and on TASK_NEW_REWARD events. MissionVideoButton pays coins
 * for a watched video in two steps: the completion callback sets a flag and the close callback
 * pays, so completion has to arrive first. Live MissionButtons share one list, so opening missions
 * stops the sweep on all of them.
 */
#include "rewards/mission/MissionButton.h"

#include <vector>

#include "data/config/ServerConfig.h"
#include "data/prefs/OPrefs.h"
#include "data/save/GameData.h"
#include "engine/tween/Tween.h"
#include "framework/events/UIEvent.h"
#include "framework/text/MultiUtils.h"
#include "framework/ui/ContextManager.h"
#include "framework/util/GameUtil.h"
#include "rewards/mission/MissionContext.h"
#include "rewards/tasks/TaskDataDailyVideo.h"
#include "rewards/tasks/TaskManager.h"
#include "rewards/unlock/RewardVideo.h"
#include "shell/ext/UIExtension.h"
#include "shell/game/FlyPanelController.h"
#include "shell/game/PlayerCounters.h"
#include "shell/toast/Toast.h"

namespace {
constexpr int kRewardTag = 3;

// Holds plain pointers and owns nothing: Awake adds a button and OnDestroy must erase it, or
// OpenMissions would call into a destroyed one.
std::vector<MissionButton*>& LiveButtons() {
  static std::vector<MissionButton*> live;
  return live;
}

void Enable(const engine::Ref<engine::ui::Image>& image, bool on) {
  if (image) image->SetEnabled(on);
}
}  // namespace

// ---- MissionButton ----

void MissionButton::Describe(engine::TypeBuilder<MissionButton>& t) {
  t.Field("knifeLight", &MissionButton::knifeLight)
      .Field("lightBg", &MissionButton::lightBg)
      .Field("coin", &MissionButton::coin)
      .Field("missionBtn", &MissionButton::missionBtn);
}

void MissionButton::Awake() {
  LiveButtons().push_back(this);
  OUIEventManager::Instance()->AddUIEventListener(
      enUIEventID::TASK_NEW_REWARD, OUIEventManager::OnUIEventHandler::Keyed(this, kRewardTag, [this](OUIEvent&) { init(); }));
  listening_ = true;
}

void MissionButton::Start() { init(); }

void MissionButton::OnDestroy() {
  auto& live = LiveButtons();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  if (lightSequence) lightSequence->Kill();
  if (btnSequence) btnSequence->Kill();
  if (newFeatureSequence) newFeatureSequence->Kill();
  // Removal passes an empty handler, so the match rests on the owner and kRewardTag; both must
  // equal those used in Awake.
  if (listening_ && OUIEventManager::HasInstance())
    OUIEventManager::Instance()->RemoveUIEventListener(
        enUIEventID::TASK_NEW_REWARD, OUIEventManager::OnUIEventHandler::Keyed(this, kRewardTag, [](OUIEvent&) {}));
  listening_ = false;
}

// May be called repeatedly: the show methods return at once when their sequence exists, so a
// running animation is not restarted.
void MissionButton::init() {
  if (TaskManager::hasNewReward()) showNewRewardAnim();
  else killBtnAnim();
  if (OPrefs::GetValue<bool>(OPrefs::KEY_MISSION_CLICKED)) killNewFeatureAnim();
  else showNewFeatureAnim();
}

void MissionButton::showNewRewardAnim() {
  // A non-null lightSequence stands for the whole reward animation; btnSequence is set and cleared
  // along with it.
  if (lightSequence) return;
  if (coin) coin->SetActive(true);
  engine::Ref<engine::ui::Image> glow = lightBg;
  auto light = engine::Sequence::Create();
  if (lightBg) {
    engine::GameObject* g = lightBg->gameObject();
    // One loop lasts 6.4 s: the glow turns 90 degrees throughout, shrinks to 0.8 from 1.2 s to 2.8
    // s and grows back to 1 from 3.2 s to 4.8 s.
    light->Append(engine::Tween::RotateZ(g, 90.f, 6.4f)->SetRelative()->SetEase(engine::Ease::Linear));
    light->InsertCallback(1.2f, [glow] {
      if (glow) glow->gameObject()->transform().SetLocalScale({1, 1, 1});
    });
    light->Insert(1.2f, engine::Tween::Scale(g, 0.8f, 1.6f));
    light->Insert(3.2f, engine::Tween::Scale(g, 1.f, 1.6f)->SetEase(engine::Ease::Linear));
  } else {
    // Without a glow image the sequence keeps the same length and still serves as the running
    // marker.
    light->AppendInterval(6.4f);
  }
  light->SetLoops(-1, engine::LoopType::Restart);
  light->OnStart([glow] { Enable(glow, true); });
  light->OnComplete([glow] { Enable(glow, false); });
  lightSequence = light;

  auto wobble = engine::Sequence::Create();
  if (missionBtn) {
    engine::GameObject* b = missionBtn.get();
    wobble->Append(engine::Tween::Scale(b, 0.8f, 0.08f));
    wobble->Append(engine::Tween::Scale(b, 1.2f, 0.08f));
    wobble->Append(engine::Tween::Scale(b, 1.f, 0.08f));
    // The scale steps end at 0.24 s. After a short rest the button swings to 15, -10, 5 and back
    // to 0 degrees, ending at 0.80 s; the 1 s interval then makes a loop of 1.8 s.
    wobble->Insert(0.32f, engine::Tween::RotateZ(b, 15.f, 0.08f));
    wobble->Insert(0.40f, engine::Tween::RotateZ(b, -10.f, 0.16f));
    wobble->Insert(0.56f, engine::Tween::RotateZ(b, 5.f, 0.16f));
    wobble->Insert(0.72f, engine::Tween::RotateZ(b, 0.f, 0.08f));
  }
  wobble->AppendInterval(1.f);
  wobble->SetLoops(-1, engine::LoopType::Restart);
  btnSequence = wobble;
}

// The sequences loop without end, so they are stopped here. Clearing the pointers lets
// showNewRewardAnim start again, and resetting scale and rotation is needed because a kill can
// catch the button in mid-wobble.
void MissionButton::killBtnAnim() {
  if (lightSequence) lightSequence->Kill();
  if (btnSequence) btnSequence->Kill();
  lightSequence = nullptr;
  btnSequence = nullptr;
  if (coin) coin->SetActive(false);
  Enable(lightBg, false);
  if (lightBg) lightBg->gameObject()->transform().SetLocalScale({1, 1, 1});
  if (missionBtn) {
    missionBtn->transform().SetLocalScale({1, 1, 1});
    missionBtn->transform().SetLocalRotationZ(0);
  }
}

void MissionButton::showNewFeatureAnim() {
  if (newFeatureSequence) return;
  engine::Ref<engine::ui::Image> sweep = knifeLight;
  auto seq = engine::Sequence::Create();
  if (knifeLight) {
    engine::GameObject* k = knifeLight->gameObject();
    // Puts the light back at -99 before each sweep, keeping its y and z; it then crosses to 120 in
    // 0.2 s and rests for 1 s.
    seq->AppendCallback([sweep] {
      if (!sweep) return;
      engine::Vec3 p = sweep->gameObject()->transform().localPosition();
      p.x = -99;
      sweep->gameObject()->transform().SetLocalPosition(p);
    });
    seq->Append(engine::Tween::MoveLocalX(k, 120.f, 0.2f));
  }
  seq->AppendInterval(1.f);
  seq->SetLoops(-1, engine::LoopType::Restart);
  seq->OnStart([sweep] { Enable(sweep, true); });
  seq->OnComplete([sweep] { Enable(sweep, false); });
  newFeatureSequence = seq;
}

void MissionButton::killNewFeatureAnim() {
  if (newFeatureSequence) newFeatureSequence->Kill();
  newFeatureSequence = nullptr;
  Enable(knifeLight, false);
}

// The flag is stored before the sweeps are killed, so a later init() on any button does not start
// them again.
void MissionButton::OpenMissions() {
  OPrefs::SetValue<bool>(OPrefs::KEY_MISSION_CLICKED, true);
  for (MissionButton* b : LiveButtons()) b->killNewFeatureAnim();
  Orvo::ContextManager::Instance()->Push(std::make_shared<MissionContext>());
}

// ---- MissionVideoButton ----

void MissionVideoButton::Describe(engine::TypeBuilder<MissionVideoButton>& t) {
  t.Field("goldInfoUI", &MissionVideoButton::goldInfoUI)
      .Field("goldText", &MissionVideoButton::goldText)
      .Field("startPos", &MissionVideoButton::startPos)
      .Field("endPos", &MissionVideoButton::endPos)
      .Field("videoButton", &MissionVideoButton::videoButton)
      .Field("videoImage", &MissionVideoButton::videoImage)
      .Field("spriteOn", &MissionVideoButton::spriteOn)
      .Field("spriteOff", &MissionVideoButton::spriteOff);
}

void MissionVideoButton::Awake() {
  RewardVideo::Listen(
      this, [this](const std::string& from) { OnRewardVideoComplete(from); },
      [this](const std::string& from) { OnRewardVideoClose(from); });
  listening_ = true;
  if (videoButton) videoButton->onClick.AddListener([this] { OnWatchVideoClick(); });
}

void MissionVideoButton::OnDestroy() {
  if (listening_) RewardVideo::Unlisten(this);
  listening_ = false;
}

// Rereads the count on each enable, as it may have changed while the button was off; Update then
// works from this copy.
void MissionVideoButton::OnEnable() { videoADCount = GameData::GetVideoADCountForToday(); }

// Polls each frame because a video can become ready at any time. The sprite is set only when it
// differs. With 2 videos left but none ready, the image is spriteOff at half alpha, yet a click
// still gets an answer.
void MissionVideoButton::Update() {
  if (!videoImage) return;
  const bool on = videoADCount > 0 && RewardVideo::IsReady();
  const std::string& want = on ? spriteOn : spriteOff;
  if (videoImage->spriteName() != want) videoImage->SetSpriteName(want);
  videoImage->color.a = on ? 1.f : 0.5f;
}

// The used-up daily count is checked before readiness, so the player is told about the limit
// rather than about loading. Without server data the limit shown is 0.
void MissionVideoButton::OnWatchVideoClick() {
  if (videoADCount <= 0) {
    const auto& data = ServerConfig::Instance()->GetServerData();
    const int limit = data && data->adsettings ? data->adsettings->videoTimes : 0;
    Toast::showToast(GameUtil::Format(MultiUtils::GetString("str_Youcouldwatc"), limit));
    return;
  }
  if (RewardVideo::IsReady()) {
    RewardVideo::Show(videoFrom);
    return;
  }
  Toast::showToast(MultiUtils::GetString("str_Videoisloadi"));
}

// Videos started from elsewhere report here too; only those carrying this button's videoFrom
// count.
void MissionVideoButton::OnRewardVideoComplete(const std::string& from) {
  if (from == videoFrom) shouldAddCoinByAD = true;
}

void MissionVideoButton::OnRewardVideoClose(const std::string& from) {
  if (from != videoFrom || !shouldAddCoinByAD) return;
  // Cleared before paying, so a second close report for the same video pays nothing.
  shouldAddCoinByAD = false;
  const auto& data = ServerConfig::Instance()->GetServerData();
  const int reward = data && data->adsettings ? data->adsettings->videoReward : 0;
  PlayerData* player = GameData::GetPlayerData();
  {
    // The day's video count and the coins are one commit.
    GameData::SaveBatch batch;
    videoADCount = GameData::DecreaseVideoADCount();
    player->AddCoin(reward, enCoinChangeType::video, false, 0);
  }
  // Read after the coins were added, so it already includes the reward: with a reward of 50 and a
  // balance of 150, the text counts from 100 to 150.
  const int balance = player->Coin();
  engine::Ref<MissionVideoButton> self(this);
  const engine::Vec3 start = startPos ? startPos->transform().position() : engine::Vec3{};
  const engine::Vec3 end = endPos ? endPos->transform().position() : engine::Vec3{};
  // The button may be gone before the coins land, so the first coin checks self; the task update
  // on the last coin does not depend on it.
  auto flown = [self, reward, balance](CoinType type, float animTime) {
    if (type == CoinType::First && self) {
      if (self->goldText) UIExtension::DoIntValueTween(self->goldText.get(), balance - reward, balance, animTime);
      if (self->goldInfoUI) self->goldInfoUI->showCoinReachAnim(animTime);
    }
    if (type == CoinType::Last) TaskDataDailyVideo::update();
  };
  // When there is no reward or no flight starts, no last coin will arrive, so the daily video task
  // is updated directly.
  if (reward <= 0 || !FlyPanelController::showFlyAnim(reward, flown, start, start, end)) TaskDataDailyVideo::update();
}
