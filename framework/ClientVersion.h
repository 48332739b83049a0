// Whether this run is a test client, and the upgrade fields reported with errors.
#pragma once

#include <string>

class ClientVersion {
 public:
  static bool IsTestClient() { return isTestClient; }
  static void SetIsTestClient(bool on) { isTestClient = on; }
  // Stores the upgrade fields and logs them.
  static void SetUpgrade(bool upgrade, const std::string& from, const std::string& to);

  static inline bool isTestClient = false;
  static inline bool isUpgrade = false;
  static inline std::string fromVersion;
  static inline std::string toVersion;
};
