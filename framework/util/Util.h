// Util: counters of the local wall clock (the clock reading of local time minus that of
// 1970-01-01 00:00, truncated), the short number format (12.3K, 1.2M) and RoundToInt.
// Utils: get-or-add a component, set an object active only on change.
// UtilExtension: enumeration parsing by member name, list joining, times of day from the
// configuration.
// Seconds are 64-bit everywhere, so the counters stay right past 2038.
#pragma once

#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/core/DateTime.h"
#include "framework/util/EnumNames.h"
#include "framework/util/FormatArg.h"

class Util {
 public:
  static int64_t GetCurrentTime();
  static int32_t GetCurrentTimeInDays();
  static int64_t GetCurrentTimeInMills();
  static double GetCurrentTimeInDouble();
  // Below 10,000 the plain number; below a million "12.3K"; else "1.2M" (truncated digits).
  static std::string formatValue(int64_t value);
  // The text parsed as a 32-bit integer and formatted; "" when it does not parse.
  static std::string formatValue(std::string_view text);
  // value + 0.5 truncated toward zero.
  static int32_t RoundToInt(float value) { return static_cast<int32_t>(value + 0.5f); }
};

class Utils {
 public:
  template <class T>
  static T* GetOrAddComponent(engine::GameObject* obj) {
    return obj ? obj->GetOrAddComponent<T>() : nullptr;
  }
  template <class T>
  static T* GetOrAddComponent(engine::Transform* transform) {
    return transform ? GetOrAddComponent<T>(transform->gameObject()) : nullptr;
  }
  static void SetSelfActive(engine::GameObject* obj, bool active) {
    if (obj && obj->activeSelf() != active) obj->SetActive(active);
  }
};

// An annotation holding one display name; nothing applies it.
struct DisplayNameAttribute {
  std::string Name;
};

class UtilExtension {
 public:
  // The member of that exact name (surrounding blanks allowed) or of that decimal number;
  // the default value on any failure.
  template <class T>
  requires std::is_enum_v<T>
  static T ToEnum(std::string_view text) { return TryToEnum<T>(text).value_or(T{}); }
  template <class T>
  requires std::is_enum_v<T>
  static std::optional<T> TryToEnum(std::string_view text) {
    std::string_view t = Trim(text);
    if (t.empty()) return std::nullopt;
    if (std::isdigit(static_cast<unsigned char>(t[0])) || t[0] == '-' || t[0] == '+') {
      if (t[0] == '+') t.remove_prefix(1);
      long long n = 0;
      auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
      if (ec != std::errc() || p != t.data() + t.size() || n < INT32_MIN || n > INT32_MAX)
        return std::nullopt;
      return static_cast<T>(n);
    }
    return EnumNames<T>::Parse(t);
  }

  // The items' texts separated by `split`; an object contributes its name, null nothing.
  template <class T>
  static std::string Join(const std::vector<T>& list, std::string_view split) {
    std::string out;
    for (size_t i = 0; i < list.size(); ++i) {
      if (i) out += split;
      out += ItemText(list[i]);
    }
    return out;
  }

  // "8：30:0" (colon or full-width colon, empty pieces dropped) -> today at 08:30:00 local.
  // Fewer than three pieces, a piece that is not a number or a time out of range throws
  // std::invalid_argument (a fault of the configuration).
  static DateTime ConfigStringToDateTime(std::string_view timeStr);

 private:
  static std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
  }
  template <class T>
  static std::string ItemText(const T& item) {
    if constexpr (std::is_pointer_v<T>) {
      if (!item) return {};
      if constexpr (std::is_base_of_v<engine::GameObject, std::remove_cv_t<std::remove_pointer_t<T>>>)
        return item->name();
      else
        return ItemText(*item);
    } else if constexpr (std::is_enum_v<T>) {
      return EnumNames<T>::Name(item);
    } else if constexpr (std::is_constructible_v<FormatArg, const T&>) {
      return FormatArg(item).Text();
    } else {
      return item.ToString();
    }
  }
};
