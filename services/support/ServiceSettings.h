// ServiceSettings: the addresses, ids and keys of the outside services, read from the
// "services" section of the app's settings file (resource "Config/launcher"):
//
//   "services": {
//     "promotionBaseUrl": "https://.../api/", "promotionTestBaseUrl": "https://.../api/",
//     "supportMail": "support@...",
//     "publisherSiteUrl": "https://.../", "publisherApiUrl": "https://.../",
//     "publisherChannel": "<12 digits>", "publisherKey": "<32 hex digits>",
//     "publisherPartner": "<word>", "publisherLoadTimeout": 10,
//     "shareCardTemplate": "<view template path>",
//     "notificationClass": "...", "notificationActionClass": "...", "packageId": "...",
//     "nativePromotionPlacement": "<8 letters and digits>"
//   }
// The maker's service bases (error reports, share links) are the "service" section's
// testBaseUrl and onlineBaseUrl. Every address must be an http or https URL; a member of the
// wrong type or an address of another scheme is dropped (logged, value left empty).
// Get() reads the resource once per run (Reload() reads it again; tests may set values
// through Mutable()). publisherKey is a secret: never logged and never sent anywhere.
// Main thread only.
#pragma once

#include <string>
#include <string_view>

struct ServiceSettings {
  std::string testBaseUrl;
  std::string onlineBaseUrl;
  std::string promotionBaseUrl;
  std::string promotionTestBaseUrl;
  std::string supportMail;
  std::string publisherSiteUrl;
  std::string publisherApiUrl;
  std::string publisherChannel;
  std::string publisherKey;
  std::string publisherPartner;
  int publisherLoadTimeout = 10;
  std::string shareCardTemplate;
  std::string notificationClass;
  std::string notificationActionClass;
  std::string packageId;
  std::string nativePromotionPlacement;

  // The maker's service base for a test client or a release client.
  const std::string& ServiceBase(bool test) const { return test ? testBaseUrl : onlineBaseUrl; }

  static const ServiceSettings& Get();
  static ServiceSettings& Mutable();
  static void Reload();
  // The values of one settings text (missing members keep their defaults).
  static ServiceSettings Parse(std::string_view text);
};
