/*
 * Turns the "ads" section of a JSON settings text into ad unit configuration and hands it to the
 * ad services. Load reads the resource and passes it to Parse, which validates each value
 * separately, so one bad value doesn't discard the rest. Problems are gathered as text and logged
 * together by Load, and rejected values fall back to empty or to their defaults. Nothing takes
 * effect until Apply is called.
 */
#include "services/ads/AdSettings.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "services/ads/ATAdManager.h"
#include "services/analytics/ThirdSDK.h"

namespace {

using nlohmann::json;

// An empty string passes, so the caller must check the length too. The unsigned char matters
// because isxdigit is undefined for negative values.
bool IsHex(const std::string& s) {
  for (unsigned char c : s)
    if (!std::isxdigit(c)) return false;
  return true;
}

void Problem(std::string* problems, const std::string& text) {
  if (problems) *problems += text + "\n";
}

// A missing member and one that isn't a string both give an empty string.
std::string Text(const json& obj, const char* name) {
  auto it = obj.find(name);
  return it != obj.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Starts from the UnitConfig defaults: empty id, 0.5 second delay, successful load. A missing
// section returns them without a problem being reported.
adnet::UnitConfig Unit(const json& ads, const char* name, std::string* problems) {
  adnet::UnitConfig c;
  auto it = ads.find(name);
  if (it == ads.end()) return c;
  if (!it->is_object()) {
    Problem(problems, std::string("ads.") + name + " is not an object");
    return c;
  }
  const json& u = *it;
  c.unitId = Text(u, "unitId");
  if (c.unitId.size() != 14) {
    // An absent unitId is accepted silently; one that is present but empty, not a string or of the
    // wrong length is reported.
    if (!c.unitId.empty() || u.contains("unitId"))
      Problem(problems, std::string("ads.") + name + ".unitId is not 14 characters");
    c.unitId.clear();
  }
  if (auto d = u.find("loadDelay"); d != u.end()) {
    // Both ends are allowed. A delay of 601 is reported and the default 0.5 stays.
    if (d->is_number() && d->get<double>() >= 0 && d->get<double>() <= 600)
      c.loadDelaySeconds = d->get<double>();
    else
      Problem(problems, std::string("ads.") + name + ".loadDelay is not a number of seconds from 0 to 600");
  }
  if (auto r = u.find("loadResult"); r != u.end()) {
    if (r->is_string() && r->get<std::string>() == "ok") {
      c.result = {};
    } else if (r->is_object()) {
      c.result.ok = false;
      c.result.code = Text(*r, "code");
      c.result.message = Text(*r, "message");
      // A failure without a usable code still gets one, so listeners don't receive an empty code.
      if (c.result.code.empty()) c.result.code = "9999";
    } else {
      Problem(problems, std::string("ads.") + name + ".loadResult is neither \"ok\" nor {code, message}");
    }
  }
  return c;
}

}  // namespace

AdSettings AdSettings::Parse(std::string_view text, std::string* problems) {
  AdSettings s;
  // The final false turns off exceptions; malformed text yields a discarded value, tested next.
  json root = json::parse(text.begin(), text.end(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    Problem(problems, "the settings file is not a JSON object");
    return s;
  }
  auto it = root.find("ads");
  if (it == root.end()) return s;
  if (!it->is_object()) {
    Problem(problems, "ads is not an object");
    return s;
  }
  const json& ads = *it;
  s.appId = Text(ads, "appId");
  // Unlike a unit's id, a missing appId is reported, since its empty text also fails the length
  // test.
  if (s.appId.size() != 14) {
    Problem(problems, "ads.appId is not 14 characters");
    s.appId.clear();
  }
  s.appKey = Text(ads, "appKey");
  if (s.appKey.size() != 32 || !IsHex(s.appKey)) {
    Problem(problems, "ads.appKey is not 32 hexadecimal digits");
    s.appKey.clear();
  }
  s.interstitial = Unit(ads, "interstitial", problems);
  s.reward = Unit(ads, "reward", problems);
  if (auto p = ads.find("panelSeconds"); p != ads.end()) {
    // Zero is rejected and 60 accepted; otherwise the default of 5 seconds stays.
    if (p->is_number() && p->get<double>() > 0 && p->get<double>() <= 60)
      s.panelSeconds = p->get<double>();
    else
      Problem(problems, "ads.panelSeconds is not a number of seconds from 0 to 60");
  }
  return s;
}

AdSettings AdSettings::Load(std::string_view resourcePath) {
  auto text = engine::Resources::LoadText(resourcePath);
  if (!text) {
    engine::Log::Error("ad settings: " + std::string(resourcePath) + " not found; no ad unit is configured");
    return {};
  }
  std::string problems;
  AdSettings s = Parse(*text, &problems);
  if (!problems.empty()) engine::Log::Error("ad settings: " + problems);
  return s;
}

void AdSettings::Apply() const {
  // These values are matched by position and are all strings, so a swap would still compile. The
  // reward id comes before the interstitial id here, but after it in SetAdUnits below.
  ATAdManager::SetSettings({appId, appKey, reward.unitId, interstitial.unitId});
  adnet::AdNetwork::Get().Configure({interstitial, reward}, panelSeconds);
  ThirdInnerSdk::StatsSDK::inst().SetAdUnits(interstitial.unitId, reward.unitId);
}
