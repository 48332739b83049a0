// DataHooks: the calls the data layer makes into the layers above it (missions, the unlock
// queue, ads, analytics, error reports). The data layer includes nothing of rewards/ or
// services/; game/ installs these hooks at start-up (game::InstallLayerHooks). The save records
// and the world configuration read the level flow's game and current section (PlayedGame,
// PlayedSection, PlayedSectionId) and its line-puzzle guide rules (LineGuideForcedHook)
// through hooks too, so data/save and data/config do not call back into data/flow, which
// stands on them. A hook that is not installed does nothing (LoadInterstitial then answers
// false); the level flow's hooks are read through the functions below, which answer the
// flow's start state without them.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "framework/core/GameType.h"

struct SaveSectionInfo;

namespace DataHooks {

using AnalyticsValue = std::variant<std::string, int64_t, double, float, bool>;
using AnalyticsParams = std::vector<std::pair<std::string, AnalyticsValue>>;

// Sends an error report (the text as given).
inline std::function<void(const std::string& message)> ReportError;
// Sends an analytics event with its parameters in order.
inline std::function<void(const std::string& event, const AnalyticsParams& params)> AnalyticsEvent;
// A level was completed for the first time (the level-count missions move on).
inline std::function<void()> NewLevelCompleted;
// The player went up one experience level (the level-up mission moves on).
inline std::function<void()> PlayerLevelUp;
// A game was unlocked in the stored unlock record (the unlock mission moves on).
inline std::function<void(GameType game)> GameUnlocked;
// A newly unlocked game waits to be announced when home is next on top.
inline std::function<void(const std::string& game)> QueueUnlockedGame;
// Asks the ad front end to load an interstitial; false when there is no ad front end.
inline std::function<bool()> LoadInterstitial;
// The save root finished loading (GameData::Initialize).
inline std::function<void()> GameDataInitialized;

// The level flow's current section: its id and its catalogue record (null when the catalogue
// lacks it).
struct PlayedSectionInfo {
  int id = 0;
  const SaveSectionInfo* record = nullptr;
};
inline std::function<PlayedSectionInfo()> PlayedSection;
// The game the level flow plays (LevelManager::gameType).
inline std::function<GameType()> PlayedGame;
// The id of the level flow's current section (LevelManager::currentSection).
inline std::function<int()> PlayedSectionId;

// Whether the number-link or dot-line guide rules force the new-player guide now
// (LineGuideQuery's NumberLinkIsForceGuideLevel or DotLineIsForceGuideLevel).
inline std::function<bool()> LineGuideForcedHook;

// The hooks' answers; without the hook the flow's start state (the fill game, section 0, no
// record, no guide forced).
inline PlayedSectionInfo CurrentPlayedSection() { return PlayedSection ? PlayedSection() : PlayedSectionInfo{}; }
inline GameType CurrentPlayedGame() { return PlayedGame ? PlayedGame() : GameType::FILL; }
inline int CurrentPlayedSectionId() { return PlayedSectionId ? PlayedSectionId() : 0; }
inline bool LineGuideForced() { return LineGuideForcedHook && LineGuideForcedHook(); }

// Calls a hook when it is installed.
template <class F, class... A>
void Call(const F& hook, A&&... args) {
  if (hook) hook(std::forward<A>(args)...);
}

}  // namespace DataHooks
