/*
 * Fills the home card from the saved game, section and level, shows it, and hides it again after a
 * countdown. InitLastPlay takes its answer from InitLastPlayView, sets the object's visibility
 * from it and starts the countdown only on success. The countdown ends in PlayExitAnim, which
 * turns touches off, plays the exit state and schedules Close a second later. Enter and exit share
 * PlayAnimation, which maps an id back to its state name.
 */
#include "shell/select/LastPlayOnHome.h"

#include <cstdint>
#include <stdexcept>

#include "data/config/GameConfig.h"
#include "data/config/GlobalGameConfig.h"
#include "data/save/GameData.h"
#include "engine/time/Timers.h"
#include "engine/ui/Canvas.h"
#include "framework/LogUtil.h"
#include "framework/util/GameUtil.h"
#include "shell/ShellSprites.h"

namespace {

std::string Format(std::string_view pattern, GameType game) { return GameUtil::Format(pattern, ToString(game)); }

}  // namespace

// The arithmetic is unsigned, so the multiplication wraps modulo 2^32. The final cast can give a
// negative int, which does not matter because PlayAnimation only compares and logs the ids.
int LastPlayOnHome::StringToHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h);
}

void LastPlayOnHome::InitLastPlay(const std::vector<Orvo::ResponseGameInfoPtr>& gameInfos) {
  const bool ok = InitLastPlayView(gameInfos);
  gameObject()->SetActive(ok);
  if (ok) engine::StartRoutine(this, StartCountdown());
}

bool LastPlayOnHome::InitLastPlayView(const std::vector<Orvo::ResponseGameInfoPtr>& gameInfos) {
  if (lastPlayPanelShown) return false;
  // Set before the checks, so a first call that fails also uses up the one attempt: the next call
  // returns false at once and InitLastPlay hides the card.
  lastPlayPanelShown = true;

  const GameType game = GameData::GetLastPlayGame();
  if (game == GameType::UNKNOW) return false;
  if (GameData::GetLastRealPlayGame() != game) return false;

  const Orvo::ResponseGameInfo* info = nullptr;
  for (const auto& g : gameInfos) {
    if (!g) continue;
    try {
      if (g->EGameType() == game) {
        info = g.get();
        break;
      }
    } catch (const std::exception&) {
      // A catalogue entry whose type is no game type cannot be the last played game.
    }
  }
  if (!info) {
    LogUtil::LogError(Format("Last played game:{0} do not exist.", game), this);
    return false;
  }
  const int sectionId = GameData::GetLastPlaySection(game);
  if (sectionId < 0) {
    LogUtil::Log(Format("Last played sectionId in game:{0} do not exist.", game), this);
    return false;
  }
  const Orvo::ResponseSection* section = info->GetSection(sectionId);
  if (!section) {
    LogUtil::LogError(Format("Last played section in game:{0} do not exist.", game), this);
    return false;
  }
  const int level = GameData::GetLastPlayLevel(game);
  if (level < 0) {
    LogUtil::Log(Format("Last played level in game:{0} do not exist.", game), this);
    return false;
  }

  const Orvo::ResponseGameInfo* named = Orvo::GameConfig::IsInitialized() ? Orvo::GameConfig::GetGameInfo(game) : nullptr;
  const std::string gameName = named ? named->GetName() : info->GetName();
  // The stored level counts from 0 and the label from 1: a stored 0 ends the text in "-1", a
  // stored 4 in "-5".
  if (textLastLevel) textLastLevel->text = gameName + " " + section->Name() + "-" + std::to_string(level + 1);
  if (imageGame) {
    // A configured icon without a picture keeps the template's game icon (as the home card).
    auto icon = GlobalGameController::Instance()->GetGameIcon(game);
    if (icon && ShellSpriteAvailable(*icon)) imageGame->SetSpriteName(*icon);
  }
  return true;
}

engine::Routine LastPlayOnHome::StartCountdown() {
  countDown = kCountdownSeconds;
  while (true) {
    // Tested before the text is written, so "0s" is never shown: after "1s" the count drops to 0,
    // one more second passes and the exit starts, about 11 seconds after the first text.
    if (countDown <= 0) {
      PlayExitAnim();
      co_return;
    }
    if (textCountdown) textCountdown->text = std::to_string(countDown) + "s";
    --countDown;
    co_await engine::WaitSeconds(1);
  }
}

void LastPlayOnHome::PlayAnimation(int id) {
  if (!gameObject()->activeInHierarchy()) return;
  if (!animatorLooked_) {
    animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    animatorLooked_ = true;
  }
  if (!animator) {
    LogUtil::LogWarning("No Animator found");
    return;
  }
  const char* state = id == ID_ENTER_ANIM ? kEnterState : id == ID_EXIT_ANIM ? kExitState : nullptr;
  if (!state) {
    LogUtil::LogWarning("LastPlayOnHome: no state with hash " + std::to_string(id));
    return;
  }
  animator->Play(state, -1, 0);
  animator->Update(0);
}

void LastPlayOnHome::SetTakesTouches(bool take) {
  gameObject()->GetOrAddComponent<engine::ui::CanvasGroup>()->blocksRaycasts = take;
}

void LastPlayOnHome::PlayEnterAnim() {
  SetTakesTouches(true);
  PlayAnimation(ID_ENTER_ANIM);
}

void LastPlayOnHome::PlayExitAnim() {
  // The leaving card slides over what is under it: it lets the touches through at once.
  SetTakesTouches(false);
  PlayAnimation(ID_EXIT_ANIM);
  // Scheduled whether or not an exit state could be played, so the card also closes without an
  // animator.
  engine::Invoke(this, 1.0, [this] { Close(); });
}

void LastPlayOnHome::Close() { gameObject()->SetActive(false); }
