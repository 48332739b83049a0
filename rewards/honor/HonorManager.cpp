/*
 * Turns the player's level into an honor tier and shows that tier on a button, with an animation
 * when it has risen or otherwise changed. The current tier is computed on demand, while the last
 * shown tier is stored; a difference between the two is the pending change. In the game view the
 * button keeps showing the old tier until showHonorChangedAnimIfNeed plays the change, and
 * elsewhere init settles it silently. animOnHonorChange stores the new tier, which ends the
 * pending state.
 */
#include "rewards/honor/HonorManager.h"

#include <memory>
#include <stdexcept>

#include "data/prefs/OPrefs.h"
#include "data/save/GameData.h"
#include "engine/anim/Animator.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"
#include "framework/ui/ContextManager.h"

// ---- HonorManager ----

int HonorManager::HonorOfLevel(int playerLevel) {
  // Goes from the top tier down, so the first threshold reached is the one that counts; this needs
  // honorLevels in ascending order. A level below all thresholds gives tier 0.
  for (int i = kTierCount - 1; i >= 0; --i)
    if (playerLevel >= honorLevels[static_cast<size_t>(i)]) return i;
  return 0;
}

int HonorManager::getCurrentHonor() { return HonorOfLevel(GameData::GetPlayerData()->Level()); }

int HonorManager::getLastHonor() {
  // -1 stands for not set yet. The first call adopts the current tier, so a first run has no
  // change to animate.
  if (LAST_HONOR == -1) LAST_HONOR = getCurrentHonor();
  return LAST_HONOR;
}

int HonorManager::getPassedPlayers() {
  // Reads 1 until a value has been stored.
  return OPrefs::HasKey(KEY_PASSED_PLAYER) ? OPrefs::GetValue<int32_t>(KEY_PASSED_PLAYER) : 1;
}
void HonorManager::setPassedPlayers(int value) { OPrefs::SetValue(KEY_PASSED_PLAYER, value); }
int HonorManager::getLastPassedPlayers() {
  return OPrefs::HasKey(KEY_LAST_PASSED_USER) ? OPrefs::GetValue<int32_t>(KEY_LAST_PASSED_USER) : 1;
}
void HonorManager::setLastPassedPlayers(int value) { OPrefs::SetValue(KEY_LAST_PASSED_USER, value); }

void HonorManager::getUserExceed(std::function<void(bool)> onFinish) {
  LogUtil::Log("跳过 获取世界排名数据出错");
  // The callback runs before this function returns and reports failure, so callers must be ready
  // for it at once.
  if (onFinish) onFinish(false);
}

std::string HonorManager::IconName(int tier) { return "honor/tier" + std::to_string(tier); }
std::string HonorManager::GrayIconName(int tier) { return "honor/tier" + std::to_string(tier) + "-gray"; }
// Three tiers share a flag: tiers 0 to 2 use flag0, tier 7 uses 7 / 3 = flag2.
std::string HonorManager::FlagName(int tier) { return "honor/flag" + std::to_string(tier / 3); }
std::string HonorManager::FlagGrayName(int tier) { return "honor/flag" + std::to_string(tier / 3) + "-gray"; }

engine::Color HonorManager::TierColor(int tier, bool reached) {
  if (!reached) return {0.784f, 0.792f, 0.8f, 1};  // C8CACC
  // Bronze, silver, gold and blue, one per group of three tiers.
  static const engine::Color groups[4] = {
      {0.804f, 0.498f, 0.196f, 1}, {0.561f, 0.604f, 0.667f, 1}, {0.949f, 0.710f, 0.071f, 1}, {0.314f, 0.682f, 0.996f, 1}};
  // Tier 4 gives group 1, silver. The remainder wraps tiers from 12 on back to the first group
  // instead of reading past the array.
  return groups[(tier / 3) % 4];
}

// ---- HonorButton ----

void HonorButton::Awake() {
  // A reference set beforehand wins; otherwise the button on the same object is used.
  if (!honorBtn) honorBtn = engine::Ref<engine::ui::Button>(gameObject()->GetComponent<engine::ui::Button>());
  if (honorBtn) honorBtn->onClick.AddListener([this] { onHonorClicked(); });
  if (!honor) honor = engine::Ref<engine::ui::Image>(gameObject()->GetComponent<engine::ui::Image>());
}

void HonorButton::Play(const std::string& state) {
  // Recorded even when no animator or no such state exists, so it tells what was asked for, not
  // what is playing.
  lastState_ = state;
  if (auto* animator = gameObject()->GetComponent<engine::Animator>())
    if (animator->HasState(state)) animator->Play(state);
}

std::vector<std::string> HonorButton::DefaultIcons() {
  std::vector<std::string> icons;
  for (int tier = 0; tier < HonorManager::kTierCount; ++tier) icons.push_back(HonorManager::IconName(tier));
  return icons;
}

void HonorButton::ShowTier(int tier) {
  shownTier_ = tier;
  if (!honor) return;
  // A tier outside honorIcons falls back to the built name, so a short or empty list still yields
  // an icon.
  honor->SetSpriteName(tier >= 0 && tier < static_cast<int>(honorIcons.size()) ? honorIcons[static_cast<size_t>(tier)]
                                                                                : HonorManager::IconName(tier));
  honor->color = HonorManager::TierColor(tier, true);
}

// Undoes the scale, rotation and lights a change may leave behind. The particle is stopped only on
// request, so it can play on after the animation ends.
void HonorButton::resetUI(bool resetParticle) {
  if (lightBg) {
    lightBg->SetActive(false);
    lightBg->transform().SetLocalScale({1, 1, 1});
  }
  gameObject()->transform().SetLocalScale({1, 1, 1});
  gameObject()->transform().SetLocalRotationZ(0);
  if (knifeLight) knifeLight->SetActive(false);
  if (resetParticle && honorChangeParticle) honorChangeParticle->SetActive(false);
}

void HonorButton::init() {
  resetUI(true);
  Play(OPrefs::GetValue<bool>(HonorManager::KEY_HONOR_CLICKED) ? "New State" : "newFeature");
  if (isGameView) {
    // The last tier, not the current one, so that a rise stays visible as a change to animate
    // later.
    ShowTier(HonorManager::getLastHonor());
  } else {
    const int current = HonorManager::getCurrentHonor();
    ShowTier(current);
    // Marks the tier as seen; a change still pending at this point will not be animated.
    HonorManager::setLastHonor(current);
  }
}

namespace {
// The tier-change animation is decoration: a step that fails is logged and the button keeps
// working (the next enable shows the right tier again).
template <class F>
void Guarded(const char* step, F&& body) {
  // Catches only exceptions derived from std::exception; others pass through.
  try {
    body();
  } catch (const std::exception& e) {
    LogUtil::LogError(std::string("HonorButton: ") + step + " failed: " + e.what());
  }
}
}  // namespace

void HonorButton::showHonorChangedAnimIfNeed() {
  ++showCalls_;
  Guarded("showHonorChangedAnimIfNeed", [this] {
    const int last = HonorManager::getLastHonor();
    // The old tier is shown first, so the animation has something to change from.
    ShowTier(last);
    if (last == HonorManager::getCurrentHonor()) return;
    if (honorChangeParticle) honorChangeParticle->SetActive(true);
    // A second call within the second restarts the wait, and the change runs once.
    changeTimer_.Cancel();
    engine::Ref<HonorButton> self(this);
    changeTimer_ = engine::Timers::After(
        1.0,
        [self] {
          // The button may have been destroyed during the wait, in which case the reference tests
          // false.
          if (!self) return;
          self->Play("honorChange");
          // Without an animation clip the state's event runs at once.
          self->animOnHonorChange();
          self->animOnHonorChangeFinish();
        },
        engine::TimeKind::Game, this);
  });
}

void HonorButton::animOnHonorChange() {
  Guarded("animOnHonorChange", [this] {
    // Throws before the new tier is stored, so the change stays pending after a failed step.
    if (failStepForTests) throw std::runtime_error("test");
    const int current = HonorManager::getCurrentHonor();
    // From here on last and current agree, and a further showHonorChangedAnimIfNeed stops at its
    // comparison.
    HonorManager::setLastHonor(current);
    ShowTier(current);
    AudioManager::PlayOneShot(eAudioId::honor_up);
  });
}

void HonorButton::animOnHonorChangeFinish() {
  Guarded("animOnHonorChangeFinish", [this] { resetUI(false); });
}

void HonorButton::onHonorClicked() {
  // Stored so that the next init starts in the resting state instead of "newFeature".
  OPrefs::SetValue(HonorManager::KEY_HONOR_CLICKED, true);
  Play("New State");
  if (Orvo::ContextManager::HasInstance()) Orvo::ContextManager::Instance()->Push(std::make_shared<HonorContext>());
}
