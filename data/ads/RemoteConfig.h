// RemoteConfig: the switches and pacing numbers of the ads, one record for the run.
//
// Contract:
// - A new record holds the defaults: interstitials, rewarded videos and banners on (1),
//   interstitial_pause_interval 5 s, interstitial_level_interval 3, interstitial_time_interval
//   90 s, interstitial_level_show 5, banner_level_show 5. A switch is on only when it is 1.
// - Instance() answers the record in force; the first call makes it with init() and later
//   calls answer the same record without reading the file again. Instance(record) replaces
//   it (the remote fetch, after parsing a fetched file; null restores "not made yet").
// - init() reads PathHelper::CACHE_REMOTE_CONFIG_FILE() (data directory/data/remote.data,
//   UTF-8 JSON of one record under the field names) when the file exists: members missing
//   from the file keep their defaults, unknown members are ignored. A file that does not
//   read as that record (not JSON, not an object, a member of the wrong type) is logged as
//   an error and the defaults are used for every member. Without the file: the defaults.
// - UseFetched(text): the answer of the remote fetch. A text that reads as a record becomes
//   the record in force and is written to the file (so the next run starts with it), and
//   "云端配置数据更新成功" is logged at error level (a failed write is logged instead); true. A text that does not read is
//   logged and changes nothing (neither the record nor the file); false.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

class RemoteConfig {
 public:
  int is_interstitial_open = 1;
  int is_rewardvideo_open = 1;
  int is_banner_open = 1;
  float interstitial_pause_interval = 5;
  int interstitial_level_interval = 3;
  float interstitial_time_interval = 90;
  int interstitial_level_show = 5;
  int banner_level_show = 5;

  RemoteConfig() = default;

  static const std::shared_ptr<RemoteConfig>& Instance();
  static void Instance(std::shared_ptr<RemoteConfig> record);
  static void init();
  static bool UseFetched(const std::string& text);

  // The record a text gives: null when it does not read as one (the reason in *error).
  static std::shared_ptr<RemoteConfig> FromJson(std::string_view text, std::string* error = nullptr);

  template <class V>
  void JsonFields(V& v) {
    v.Field("is_interstitial_open", is_interstitial_open);
    v.Field("is_rewardvideo_open", is_rewardvideo_open);
    v.Field("is_banner_open", is_banner_open);
    v.Field("interstitial_pause_interval", interstitial_pause_interval);
    v.Field("interstitial_level_interval", interstitial_level_interval);
    v.Field("interstitial_time_interval", interstitial_time_interval);
    v.Field("interstitial_level_show", interstitial_level_show);
    v.Field("banner_level_show", banner_level_show);
  }

 private:
  static std::shared_ptr<RemoteConfig>& Slot();
};
