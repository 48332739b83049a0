// The mission entry button and the mission view's watch-a-video button.
//
// Contract:
// - MissionButton (on the home screen's mission cell; works in any scene): follows
//   TaskManager::hasNewReward() when it starts and on every TASK_NEW_REWARD: while a reward
//   waits the coin badge shows, the glow behind the button turns and breathes and the button
//   wobbles (endless loops); otherwise both stop and scale and rotation return to rest. Until
//   the missions were opened once ("KEY_MISSION_CLICKED") a light sweeps over the button.
//   OpenMissions() (the button's tap) sets that flag, stops the sweep on every live button
//   and pushes MissionContext.
// - MissionVideoButton: on enable reads the day's remaining videos; each frame shows
//   spriteOff when none remain or no video is ready, else spriteOn. A tap with none left
//   toasts "str_Youcouldwatc" with the settings' daily limit; with a video ready shows one
//   from "mission"; else toasts "str_Videoisloadi". A "mission" video that earned its reward
//   pays, when it closes, the settings' adsettings.videoReward coins (kind video, at once),
//   counts one of the day's videos, flies the coins from startPos to endPos and, at the last
//   coin, counts for the daily video mission. Nothing is paid otherwise.
// Main thread only.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

#include "shell/game/PlayerCounters.h"

class MissionButton : public engine::Component {
 public:
  engine::Ref<engine::ui::Image> knifeLight;
  engine::Ref<engine::ui::Image> lightBg;
  engine::Ref<engine::GameObject> coin;
  engine::Ref<engine::GameObject> missionBtn;

  void init();
  void showNewRewardAnim();
  void killBtnAnim();
  void showNewFeatureAnim();
  void killNewFeatureAnim();
  void onMissionClicked() { OpenMissions(); }
  static void OpenMissions();

  bool glowing() const { return lightSequence != nullptr; }
  bool sweeping() const { return newFeatureSequence != nullptr; }

  static void Describe(engine::TypeBuilder<MissionButton>& t);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::SequenceRef lightSequence;
  engine::SequenceRef btnSequence;
  engine::SequenceRef newFeatureSequence;
  bool listening_ = false;
};

class MissionVideoButton : public engine::Component {
 public:
  static constexpr const char* videoFrom = "mission";

  engine::Ref<GoldInfoUI> goldInfoUI;
  engine::Ref<engine::ui::Text> goldText;
  engine::Ref<engine::GameObject> startPos;
  engine::Ref<engine::GameObject> endPos;
  engine::Ref<engine::ui::Button> videoButton;
  std::string spriteOn = "home/video";
  std::string spriteOff = "home/video";
  engine::Ref<engine::ui::Image> videoImage;
  int videoADCount = 0;
  bool shouldAddCoinByAD = false;

  void OnWatchVideoClick();
  void OnRewardVideoComplete(const std::string& from);
  void OnRewardVideoClose(const std::string& from);

  static void Describe(engine::TypeBuilder<MissionVideoButton>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool listening_ = false;
};
