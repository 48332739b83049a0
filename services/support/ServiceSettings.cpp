/*
 * Loads the service settings from the launcher resource and keeps one copy for the process. The
 * first Get or Mutable triggers Reload, which passes the text to Parse; Parse starts from the
 * defaults and overwrites those members that are present and usable. A bad member is logged and
 * skipped, so one mistake does not cost the rest of the settings.
 */
#include "services/support/ServiceSettings.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Log.h"
#include "engine/net/Http.h"
#include "engine/scene/Resources.h"

namespace {

using nlohmann::json;

std::optional<ServiceSettings>& Cached() {
  // Empty until the first load, which lets Get tell "not read yet" from "read, but all defaults".
  static std::optional<ServiceSettings> settings;
  return settings;
}

template <class T>
void Read(const json& section, const char* name, T& out) {
  auto it = section.find(name);
  if (it == section.end() || it->is_null()) return;
  try {
    // The assignment happens after get has succeeded, so a value of the wrong type leaves the
    // default: a text for publisherLoadTimeout keeps 10. Numbers are converted, not refused, so
    // 10.9 is read as 10.
    out = it->get<T>();
  } catch (const std::exception&) {
    engine::Log::Error(std::string("service settings: ") + name + " has the wrong type");
  }
}

void ReadUrl(const json& section, const char* name, std::string& out) {
  std::string value;
  Read(section, name, value);
  if (value.empty()) return;
  if (!engine::Http::IsSupportedUrl(value)) {
    engine::Log::Error(std::string("service settings: ") + name + " is not an http or https address");
    return;
  }
  out = value;
}

const json& Section(const json& root, const char* name) {
  // Static because the function returns a reference; a missing section then reads as one without
  // members.
  static const json empty = json::object();
  auto it = root.find(name);
  return it != root.end() && it->is_object() ? *it : empty;
}

}  // namespace

ServiceSettings ServiceSettings::Parse(std::string_view text) {
  ServiceSettings s;
  // With exceptions turned off, malformed text gives a discarded value, which fails the object
  // test below.
  json root = json::parse(text.begin(), text.end(), nullptr, false);
  if (!root.is_object()) {
    engine::Log::Error("service settings: the settings file is not a JSON object");
    return s;
  }
  const json& service = Section(root, "service");
  ReadUrl(service, "testBaseUrl", s.testBaseUrl);
  ReadUrl(service, "onlineBaseUrl", s.onlineBaseUrl);
  const json& services = Section(root, "services");
  ReadUrl(services, "promotionBaseUrl", s.promotionBaseUrl);
  ReadUrl(services, "promotionTestBaseUrl", s.promotionTestBaseUrl);
  Read(services, "supportMail", s.supportMail);
  ReadUrl(services, "publisherSiteUrl", s.publisherSiteUrl);
  ReadUrl(services, "publisherApiUrl", s.publisherApiUrl);
  Read(services, "publisherChannel", s.publisherChannel);
  Read(services, "publisherKey", s.publisherKey);
  Read(services, "publisherPartner", s.publisherPartner);
  Read(services, "publisherLoadTimeout", s.publisherLoadTimeout);
  Read(services, "shareCardTemplate", s.shareCardTemplate);
  Read(services, "notificationClass", s.notificationClass);
  Read(services, "notificationActionClass", s.notificationActionClass);
  Read(services, "packageId", s.packageId);
  Read(services, "nativePromotionPlacement", s.nativePromotionPlacement);
  return s;
}

void ServiceSettings::Reload() {
  auto text = engine::Resources::LoadText("Config/launcher");
  if (!text) {
    engine::Log::Error("service settings: the settings file Config/launcher is missing");
    // Defaults are stored even when the resource is missing, so Get always has a value to return
    // and does not try the load again on each call.
    Cached() = ServiceSettings{};
    return;
  }
  Cached() = Parse(*text);
}

const ServiceSettings& ServiceSettings::Get() {
  if (!Cached()) Reload();
  return *Cached();
}

ServiceSettings& ServiceSettings::Mutable() {
  if (!Cached()) Reload();
  return *Cached();
}
