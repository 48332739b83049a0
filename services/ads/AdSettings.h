// AdSettings: the ad network's settings, section "ads" of the app's settings file
// (resource "Config/launcher"):
//
//   "ads": {
//     "appId": "<14 characters>", "appKey": "<32 hexadecimal digits>",
//     "interstitial": {"unitId": "<14 characters>", "loadDelay": 0.5, "loadResult": "ok"},
//     "reward": {"unitId": "<14 characters>", "loadDelay": 0.5,
//                "loadResult": {"code": "3001", "message": "no fill"}},
//     "panelSeconds": 5
//   }
//
// loadDelay is in seconds; loadResult is "ok" or a failure code and message; panelSeconds is
// the countdown of the ad panel. A value of the wrong form is logged (naming the member,
// never its value) and that unit or key is left empty, so its ads never load.
// Apply() hands the values to the wrapper units and the stand-in network.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "services/ads/AdNetwork.h"

struct AdSettings {
  std::string appId;
  std::string appKey;
  adnet::UnitConfig interstitial;
  adnet::UnitConfig reward;
  double panelSeconds = 5;

  static constexpr const char* kResourcePath = "Config/launcher";
  // Reads the "ads" member of a settings text; problems go to *problems (one per line).
  static AdSettings Parse(std::string_view text, std::string* problems = nullptr);
  // The settings resource; defaults (no units) when it is missing.
  static AdSettings Load(std::string_view resourcePath = kResourcePath);
  void Apply() const;
};
