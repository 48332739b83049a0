// LastPlayOnHome: the home screen's last-played card - names the level the player left last
// ("<game name> <section name>-<level number>"), shows the game's icon and counts 11 s down
// ("11s" .. "1s") before it slides away.
//
// Contract:
// - InitLastPlay(games) fills the card and shows its object exactly when there is a level to
//   continue, then starts the countdown. It works once per component: every later call
//   hides the card and does nothing else.
// - There is a level to continue when a last played game is stored, it is also the last
//   game played through the level flow, the game is in `games`, and its stored section
//   (>= 0, in the game's catalogue entry) and level (>= 0) exist. Each failing check is logged
//   (LogUtil): "Last played game:{0} do not exist." and "Last played section in game:{0} do
//   not exist." at error level, "Last played sectionId in game:{0} do not exist." and "Last
//   played level in game:{0} do not exist." at info level, {0} the game type's name.
// - PlayEnterAnim / PlayExitAnim play the animator states "LastPlayEnter" / "LastPlayExit"
//   (only while the card is shown; without an animator "No Animator found" is logged as a
//   warning). PlayExitAnim also closes (hides) the card 1 s later; from the exit's start the
//   card takes no touches (they reach what lies under it) until PlayEnterAnim. The
//   countdown's end plays the exit.
// - Template fields: imageGame (Image), textLastLevel and textCountdown (Text); the animator
//   is the one on the card's object. The card's buttons are bound by the home screen
//   (continue: OnLastPlayContinueClick, close: OnLastPlayCloseClick).
// Registered as "LastPlayOnHome" by RegisterShellSelectComponents(). Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/config/ResponseGames.h"
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/scene/Registry.h"
#include "engine/time/Routine.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"

class LastPlayOnHome : public engine::Component {
 public:
  static constexpr int kCountdownSeconds = 11;
  static constexpr const char* kEnterState = "LastPlayEnter";
  static constexpr const char* kExitState = "LastPlayExit";

  bool lastPlayPanelShown = false;
  engine::Ref<engine::ui::Image> imageGame;
  engine::Ref<engine::ui::Text> textLastLevel;
  engine::Ref<engine::ui::Text> textCountdown;
  int countDown = 0;
  engine::Ref<engine::Animator> animator;
  const int ID_ENTER_ANIM = StringToHash(kEnterState);
  const int ID_EXIT_ANIM = StringToHash(kExitState);

  void InitLastPlay(const std::vector<Orvo::ResponseGameInfoPtr>& gameInfos);
  bool InitLastPlayView(const std::vector<Orvo::ResponseGameInfoPtr>& gameInfos);
  engine::Routine StartCountdown();
  void PlayEnterAnim();
  void PlayExitAnim();
  // Plays the state whose hash is `id` (one of ID_ENTER_ANIM, ID_EXIT_ANIM).
  void PlayAnimation(int id);
  void Close();
  // Whether the card takes touches (its CanvasGroup's blocksRaycasts).
  void SetTakesTouches(bool take);

  // The state hash of a state name (32-bit FNV-1a of its UTF-8 bytes).
  static int StringToHash(std::string_view name);

  static void Describe(engine::TypeBuilder<LastPlayOnHome>& t) {
    t.Field("imageGame", &LastPlayOnHome::imageGame)
        .Field("textLastLevel", &LastPlayOnHome::textLastLevel)
        .Field("textCountdown", &LastPlayOnHome::textCountdown);
  }

 private:
  bool animatorLooked_ = false;
};
