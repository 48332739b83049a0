// OPrefs: typed access to the preferences store (engine::Prefs), and the names of the shared
// preference keys.
//
// Stored forms, chosen by the value type of the call:
//   text (std::string, C strings)  the text itself; absent reads as ""
//   float                          a store float; absent reads as 0
//   32-bit integer                 a store integer; absent reads as 0
//   64-bit integer                 a store float (single precision); read back rounded
//   flag (bool)                    a store integer 1 or 0; reads true when above 0
//   any other type                 its JSON text (JsonHelper); read through the parse cache
// For the last row GetValue<std::shared_ptr<R>> answers the cached shared object itself
// (null when the key is absent, empty or holds "null"); GetValue<T> of any other such type
// answers a copy of it, or T{} (empty list or map, the zero date). A stored text that does
// not parse throws the parser's exception.
// A key holding another stored type than the one read is damage, handled as an unreadable
// record is: its value is copied (type and all) to a free backup key (key + "_BACKUP", else
// "_BACKUP_1", ...), logged and reported, and the read gives the default; when the copy
// fails the key is not written in this run. A float NaN read as its default is not checked.
// Writes are never skipped: the store is written whether or not a network is up. SetValue
// answers whether the store committed the write (the store logs a failure). Before the
// platform is initialised (no data folder, no store open) reads give the defaults and
// writes are refused with an error line, so nothing is written to a guessed place.
// Main thread only.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "data/prefs/JsonHelper.h"

namespace oprefs_detail {
template <class T>
struct is_shared : std::false_type {};
template <class T>
struct is_shared<std::shared_ptr<T>> : std::true_type {};
template <class T>
inline constexpr bool is_text = std::is_same_v<T, std::string> || std::is_same_v<T, const char*> ||
                                std::is_same_v<T, char*> || std::is_same_v<T, std::string_view> ||
                                (std::is_array_v<T> && std::is_same_v<std::remove_cv_t<std::remove_extent_t<T>>, char>);
template <class T>
inline constexpr bool is_int64 = std::is_integral_v<T> && std::is_signed_v<T> && sizeof(T) == 8;
}  // namespace oprefs_detail

class OPrefs {
 public:
  // Shared preference keys ("+" keys take a suffix: a number or a GameType member name).
  static constexpr const char* KEY_GAMEDATA = "KIVORA_GAMEDATA";
  static constexpr const char* KEY_GAME_PLAYTIME = "KIVORA_GAMEDATA_PLAYTIME";
  static constexpr const char* KEY_RATE_US = "KIVORA_RATE_US";
  static constexpr const char* KEY_IS_COINTIP_USER = "KIVORA_IS_COINTIP_USER";
  static constexpr const char* KEY_LAST_GOT_TIMEREWARD = "KIVORA_LAST_GOT_TIMEREWARD";
  static constexpr const char* KEY_SOUND_EFFECT = "KIVORA_SOUND_EFFECT";
  static constexpr const char* KEY_VIDEO_AD_DAY = "KIVORA_VIDEO_AD_DAY";
  static constexpr const char* KEY_VIDEO_AD_COUNT = "KIVORA_VIDEO_AD_COUNT";
  static constexpr const char* KEY_VIDEO_AD_WATCH_COUNT = "KIVORA_VIDEO_AD_WATCH_COUNT";
  static constexpr const char* KEY_NUMBER_GUIDE_LEVEL = "KIVORA_NUMBER_GUIDE_LEVEL";  // + level
  static constexpr const char* KEY_TASK_DATA = "KIVORA_TASK_DATA";
  static constexpr const char* KEY_TASK_LEVELUP_STAR = "KEY_TASK_LEVELUP_STAR";
  static constexpr const char* KEY_TASK_LEVELCOMPLETE_STAR = "KEY_TASK_LEVELCOMPLETE_STAR";
  static constexpr const char* KEY_MISSION_CLICKED = "KEY_MISSION_CLICKED";
  static constexpr const char* KEY_HONOR_CLICKED = "KEY_HONOR_CLICKED";
  static constexpr const char* KEY_NOTIFICATION_SWITCH = "KIVORA_NOTIFICATION_SWITCH";
  static constexpr const char* KEY_LAST_PROMOTION_SHOWTIME = "KIVORA_LAST_PROMOTION_SHOWTIME";
  static constexpr const char* KEY_TODAY_ONLINETIME = "KIVORA_TODAY_ONLINETIME";
  static constexpr const char* KEY_TODAY_ONLINEMOMENT = "KIVORA_TODAY_ONLINEMOMENT";
  static constexpr const char* KEY_DOTLINE_GUIDE_LEVEL_MODE = "KEY_DOTLINE_GUIDE_LEVEL_MODE";  // + mode
  static constexpr const char* KEY_DOTLINE_GUIDE_LEVEL_DONE = "KEY_DOTLINE_GUIDE_LEVEL_DONE";  // + number
  static constexpr const char* KEY_PLAYER_ACTIVEDATA = "KIVORA_PLAYER_ACTIVEDATA";
  static constexpr const char* KEY_BLENDOKU_GUIDE_RECORD = "KEY_BLENDOKU_GUIDE_RECORD";
  static constexpr const char* KEY_NEW_GAME_SHOWN = "KIVORA_NEW_GAME_SHOWN";  // + game
  static constexpr const char* KEY_GAME_LOCK_DATA = "KEY_GAME_LOCK_DATA";
  static constexpr const char* KEY_GAME_TEMP_UNLOCK_GAME_DATA = "KEY_GAME_TEMP_UNLOCK_GAME_DATA";
  static constexpr const char* KEY_GAME_TEMP_UNLOCK_SECTION_DATA = "KEY_GAME_TEMP_UNLOCK_SECTION_DATA";
  static constexpr const char* KEY_BLENDOKU_HINT_SHOW_TIMES = "KEY_BLENDOKU_HINT_SHOW_TIMES";
  static constexpr const char* KEY_DELAY_DIALOG_DISPLAY = "KEY_DELAY_DIALOG_DISPLAY";
  static constexpr const char* KEY_NEED_RED_DOT = "KEY_NEED_RED_DOT";  // + name
  static constexpr const char* KEY_PAUSE_SECTION = "KEY_PAUSE_SECTION";        // a red-dot name
  static constexpr const char* KEY_PAUSE_ASK_FRIEND = "KEY_PAUSE_ASK_FRIEND";  // a red-dot name
  static constexpr const char* KEY_LAST_PLAY_SECTION = "KEY_LAST_PLAY_SECTION";  // + game
  static constexpr const char* KEY_LAST_PLAY_LEVEL = "KEY_LAST_PLAY_LEVEL";      // + game
  static constexpr const char* KEY_NIGHT_MODE = "KEY_NIGHT_MODE";

  static bool HasKey(const std::string& key);

  template <class T>
  static T GetValue(const std::string& key) {
    using namespace oprefs_detail;
    if constexpr (std::is_same_v<T, std::string>) {
      return StoreGetString(key, "");
    } else if constexpr (std::is_same_v<T, float>) {
      return StoreGetFloat(key, 0.f);
    } else if constexpr (std::is_same_v<T, int32_t>) {
      return StoreGetInt(key, 0);
    } else if constexpr (std::is_same_v<T, bool>) {
      return StoreGetInt(key, 0) > 0;
    } else if constexpr (is_int64<T>) {
      return static_cast<T>(std::llround(static_cast<double>(StoreGetFloat(key, 0.f))));
    } else if constexpr (is_shared<T>::value) {
      const std::string text = StoreGetString(key, "");
      if (text.empty()) return nullptr;
      return JsonHelper::DeserializeObject<typename T::element_type>(text);
    } else {
      const std::string text = StoreGetString(key, "");
      if (text.empty()) return T{};
      auto parsed = JsonHelper::DeserializeObject<T>(text);
      return parsed ? T(*parsed) : T{};
    }
  }

  // defaultValue when the store lacks the key; otherwise GetValue<T>(key).
  template <class T>
  static T GetValue(const std::string& key, const T& defaultValue) {
    if (!HasKey(key)) return defaultValue;
    return GetValue<T>(key);
  }
  static std::string GetValue(const std::string& key, const char* defaultValue) {
    return GetValue<std::string>(key, std::string(defaultValue ? defaultValue : ""));
  }

  template <class T>
  static bool SetValue(const std::string& key, const T& value) {
    using namespace oprefs_detail;
    if constexpr (is_text<T>) {
      return StoreSetString(key, std::string(value));
    } else if constexpr (std::is_same_v<T, float>) {
      return StoreSetFloat(key, value);
    } else if constexpr (std::is_same_v<T, int32_t>) {
      return StoreSetInt(key, value);
    } else if constexpr (std::is_same_v<T, bool>) {
      return StoreSetInt(key, value ? 1 : 0);
    } else if constexpr (is_int64<T>) {
      return StoreSetFloat(key, static_cast<float>(value));
    } else {
      return StoreSetString(key, JsonHelper::SerializeObject(value));
    }
  }
  static bool SetValue(const std::string& key, const char* value) {
    return StoreSetString(key, value ? std::string(value) : std::string());
  }

  static bool DeleteKey(const std::string& key);
  // The store can be used: it is open, or the platform (its data folder) is initialised.
  static bool Available();
  // The first backup key of key that the store lacks.
  static std::string FreeBackupKey(const std::string& key);
  // Forgets the keys kept aside or blocked in this run (tests of fresh runs).
  static void ResetForTests();

 private:
  static std::string StoreGetString(const std::string& key, const std::string& defaultValue);
  static int32_t StoreGetInt(const std::string& key, int32_t defaultValue);
  static float StoreGetFloat(const std::string& key, float defaultValue);
  static bool StoreSetString(const std::string& key, const std::string& value);
  static bool StoreSetInt(const std::string& key, int32_t value);
  static bool StoreSetFloat(const std::string& key, float value);
};
