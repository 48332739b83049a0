// GameUtil: static helpers shared by the whole game.
//
// - Logging wrappers that always write (no switch, unlike LogUtil) and the shared
//   composite formatting ("{0}", "{1}", ...; see FormatArg.h). Format reuses one text
//   builder per thread (1024 characters reserved); a null format, or a null argument array,
//   gives "".
// - GameUtil::Time: Unix seconds and milliseconds of the UTC clock, the day stamp (local
//   calendar days since 1970-01-01 times 86,400,000: it changes exactly at local midnight),
//   seconds since local midnight, clock texts. Every stamp is 64-bit and read from
//   engine::Clock anew at each call, so tests that fix the wall clock and zone see them move
//   with it. Rounded values round halves to the even neighbour.
// - Device id (native helper "GetDeviceId", else the platform's own device id), the one
//   online test (IsNetworkReachability: the device reports a route; no server contacted),
//   screen scaling, layers, 3D rotations, chunked stream copying (also zlib inflating),
//   field access through the component registry's field descriptions, guarded calls and
//   small collection routines.
// Main-thread only (the text builder is per thread; time reads are safe anywhere).
#pragma once

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <istream>
#include <nlohmann/json.hpp>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/scene/Registry.h"
#include "engine/time/Routine.h"
#include "framework/core/DateTime.h"
#include "framework/util/FormatArg.h"

// A text that may be null: a C string (null allowed), a string or a string view.
class NullableText {
 public:
  NullableText(const char* text)
      : null_(text == nullptr), view_(text ? std::string_view(text) : std::string_view()) {}
  NullableText(std::string_view text) : view_(text) {}
  NullableText(const std::string& text) : view_(text) {}
  bool isNull() const { return null_; }
  std::string_view view() const { return view_; }

 private:
  bool null_ = false;
  std::string_view view_;
};

class GameUtil {
 public:
  // ---- Logging wrappers (always write) ----
  static void Log(std::string_view msg);
  static void LogWarning(std::string_view msg);
  static void LogError(std::string_view msg);
  static void LogException(const std::exception& e);
  static void LogException(std::string_view what);
  template <class... A>
  static void LogFormat(NullableText format, const A&... args) {
    Log(Format(format, args...));
  }
  template <class... A>
  static void LogWarningFormat(NullableText format, const A&... args) {
    LogWarning(Format(format, args...));
  }
  template <class... A>
  static void LogWarningFormat(const engine::Object* context, NullableText format, const A&... args) {
    LogWarningWithContext(context, Format(format, args...));
  }
  // The formatted text goes to the engine log as an error line as it is (no second format).
  template <class... A>
  static void LogErrorFormat(NullableText format, const A&... args) {
    LogError(Format(format, args...));
  }
  // Draws a debug line between two world points for one frame, or for `duration` seconds,
  // in development builds (isDebugBuild); nothing otherwise.
  static void DrawLine(engine::Vec3 start, engine::Vec3 end, engine::Color color, float duration = 0);
  // A development build (assertions on) or a test client.
  static bool isDebugBuild();

  // ---- Formatting ----
  template <class... A>
  requires((std::is_constructible_v<FormatArg, const A&> &&
            !std::is_null_pointer_v<A>)&&...) static std::string
      Format(NullableText format, const A&... args) {
    const FormatArg list[] = {FormatArg(args)..., FormatArg("")};
    return FormatSpan(format, std::span<const FormatArg>(list, sizeof...(A)));
  }
  static std::string Format(NullableText format, std::span<const FormatArg> args) {
    return FormatSpan(format, args);
  }
  static std::string Format(NullableText format, const std::vector<FormatArg>& args) {
    return FormatSpan(format, std::span<const FormatArg>(args));
  }
  // The array form: "" for a null array.
  static std::string Format(NullableText format, const std::vector<FormatArg>* args);

  // ---- Time ----
  class Time {
   public:
    static constexpr int64_t TOTAL_MINUTE_SECOND = 60;
    static constexpr int64_t TOTAL_HOUR_SECOND = 3600;
    static constexpr int64_t TOTAL_DAY_SECOND = 86400;

    // Unix seconds (rounded) and milliseconds.
    static int64_t GetTimeStampByUtcNow();
    static std::string GetTimeStampStrByUtcNow();
    static int64_t GetMillisecondsByUtcNow();
    // The day stamp: milliseconds from 1970-01-01 to 00:00 of today's local date, on the
    // local clock.
    static int64_t GetZeroMillisecondsByUtcNow();
    // Seconds from 00:00 of today's local date to now (rounded; 0..86400).
    static int64_t GetTotalSecondNow();
    // Seconds from 1970-01-01 00:00 to the date-time's clock reading (no zone conversion).
    static int64_t GetTimeStampByDateTime(const DateTime& time);
    // The local date-time `timeStamp` seconds after the epoch.
    static DateTime GetDateTimeByTimeStamp(int64_t timeStamp);
    // "12:34" for 754 seconds (tens of minutes, minutes, tens of seconds, seconds).
    static std::string GetTimeStrToMMSS(int64_t time);
    // "{n} 天" above a day, "{n} 小时" from an hour, else "mm:ss" / "m:ss".
    static std::string GetTimeStr(int64_t time);
    // Asks the network-time service (timeServiceUrl + "/cgi-bin/gts/time5a.pr?a=1") and hands
    // the reply's number from its third character on to `action`; an empty, blank, failed or
    // unparsable reply hands the local UTC seconds instead.
    static engine::Routine GetTimeStampByNet(std::function<void(int64_t)> action);
    // Base address of the network-time service (a setting; empty: answer locally at once).
    static inline std::string timeServiceUrl;
  };

  // ---- Device and network ----
  static std::string GetDeviceIdfa();
  static bool IsNetworkReachability();
  static float GetScaleFactor() { return 1.0f; }
  static engine::Rect GetSafeArea();
  static engine::Vec2 ConvertSize(engine::Vec2 size);
  static int32_t ReviseValuesY(float value);
  static engine::Vec2 ScaleVector(engine::Vec2 origin, engine::Vec2 scale) { return origin.Scale(scale); }

  // ---- Scene objects and geometry ----
  // Sets the layer (and the sorting layer of a renderer) on the object and every child.
  static void SetLayer(engine::GameObject* obj, int layer, const std::string& sortingLayer);
  static bool IsMask(uint32_t layerMask, int layer) {
    return layer >= 0 && layer < 32 && ((layerMask >> layer) & 1u);
  }
  static engine::Vec3 V3RotateAround(engine::Vec3 origin, float angle);
  static engine::Vec3 V3RotateAround(engine::Vec3 origin, float angle, engine::Vec3 point, engine::Vec3 axis);

  // ---- Streams and files ----
  // Copies in chunks of at most 2000 bytes: a negative total copies everything, a positive
  // total at most that many bytes, 0 one chunk. Flushes the output at the end.
  static void CopyStream(std::istream& input, std::ostream& output, int64_t totalLength);
  // Inflates a zlib stream (RFC 1950) completely through CopyStream; empty when the data
  // is not a complete, valid stream.
  static std::optional<std::vector<uint8_t>> Inflate(std::span<const uint8_t> compressed);
  // Appends the path, from its "assets/" folder on with forward slashes, of every scene
  // file (".json") in the folder; recurses into subfolders when asked.
  static void GetDirs(const std::string& dirPath, std::vector<std::string>& dirs, bool searchSubFolder);

  // ---- Field access by name (through the component registry) ----
  template <class T>
  static T GetPrivateField(const engine::Component& instance, std::string_view fieldname) {
    auto j = FieldJson(instance, fieldname);
    if (!j) return T{};
    return j->template get<T>();  // a field of another type is a fault of the caller (throws)
  }
  template <class T>
  static T GetPublicField(const engine::Component& instance, std::string_view fieldname) {
    try {
      auto j = FieldJson(instance, fieldname);
      return j ? j->template get<T>() : T{};
    } catch (...) {
      return T{};
    }
  }
  // Sets a described field; failures are dropped.
  static void SetField(engine::Component& instance, std::string_view fieldname, const nlohmann::json& value);
  // Constant static fields registered by type name ("URL" of view classes).
  static void RegisterStaticField(const std::string& typeName, const std::string& fieldName,
                                  nlohmann::json value);
  template <class T>
  static std::optional<T> GetStaticField(std::string_view typeName, std::string_view fieldName) {
    auto j = StaticFieldJson(typeName, fieldName);
    if (!j) return std::nullopt;
    try {
      return j->template get<T>();
    } catch (...) {
      return std::nullopt;
    }
  }
  static std::string GetUIURL(std::string_view uiName) {
    return GetStaticField<std::string>(uiName, "URL").value_or("");
  }
  // The registered component type of that name (the module name is not used).
  static const engine::ComponentType* GetTypeByName(std::string_view typeName,
                                                    std::string_view assemblyName = {});

  // ---- Guarded calls and collections ----
  static void TryCatchAction(const std::function<void()>& callback);
  template <class T>
  static T TryCatchAction(const std::function<T()>& callback) {
    if (!callback) return T{};
    try {
      return callback();
    } catch (...) {
      return T{};
    }
  }
  template <class T>
  static std::vector<T> CombineArray2List(const std::vector<std::vector<T>>& arrays) {
    std::vector<T> out;
    for (const auto& a : arrays)
      for (const auto& item : a)
        if (std::find(out.begin(), out.end(), item) == out.end()) out.push_back(item);
    return out;
  }
  template <class T>
  static T GetIndex(const std::vector<T>* array, int64_t index) {
    if (!array || index < 0 || index >= static_cast<int64_t>(array->size())) return T{};
    return (*array)[static_cast<size_t>(index)];
  }
  template <class T>
  static T GetIndex(const std::vector<T>& array, int64_t index) {
    return GetIndex(&array, index);
  }
  // True with no arrays; false when one is null; else whether all lengths are equal.
  template <class... A>
  static bool CheckArrayLengthEqual(const A*... arrays) {
    if constexpr (sizeof...(A) == 0) {
      return true;
    } else {
      if (((arrays == nullptr) || ...)) return false;
      const size_t sizes[] = {arrays->size()...};
      for (size_t s : sizes)
        if (s != sizes[0]) return false;
      return true;
    }
  }

 private:
  static std::string FormatSpan(NullableText format, std::span<const FormatArg> args);
  static void LogWarningWithContext(const engine::Object* context, std::string_view msg);
  static std::optional<nlohmann::json> FieldJson(const engine::Component& instance,
                                                 std::string_view fieldname);
  static std::optional<nlohmann::json> StaticFieldJson(std::string_view typeName, std::string_view fieldName);
};
