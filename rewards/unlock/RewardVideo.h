// RewardVideo: the rewarded-video calls of the unlock dialogs, the slot machine and the
// new-player rewards, made through the ad policy front (AdsManager).
//
// Contract:
// - IsReady() answers whether a rewarded video can be shown; Show(from) shows one tagged
//   with the source `from` and answers false when none could be shown.
// - Listen(owner, onComplete, onClose) adds the two handlers of one owner (a second Listen
//   of the same owner replaces them, so an owner is never called twice for one video);
//   Unlisten(owner) removes them. Every listener receives every video's events with the
//   video's source: Complete(from) when a video earned its reward, Close(from) after it
//   closed (the completion first).
// - The calls go to AdsManager's isRewardVideoReady / showRewardVideo, and its two
//   source-tagged video events are forwarded to the listeners here; tests may replace the
//   readiness test and the show call through the hooks.
// Main thread only.
#pragma once

#include <functional>
#include <string>

namespace RewardVideo {

using Handler = std::function<void(const std::string& from)>;

bool IsReady();
bool Show(const std::string& from);
void Listen(const void* owner, Handler onComplete, Handler onClose);
void Unlisten(const void* owner);
bool IsListening(const void* owner);
int ListenerCount();

// Delivered by the ad front (or a test) for each rewarded video.
void Complete(const std::string& from);
void Close(const std::string& from);

// Replace the readiness test and the show call (empty: the ad front's).
inline std::function<bool()> ReadyHook;
inline std::function<bool(const std::string& from)> ShowHook;
void ResetForTests();

}  // namespace RewardVideo
