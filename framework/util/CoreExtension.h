// CoreExtension: reward strings, configuration lists and small shortcuts on texts,
// collections, dates and colours.
//
// Reward string: the kind is the first run of ASCII letters anywhere in the text (case
// kept), the amount the first run of ASCII digits (-1 without digits, 0 with a "toInt32
// error:" line when it exceeds 32 bits): coin50, xp120, halfOff (-1), coin-5 (5). Known
// kinds: "coin", "xp", "halfOff", "oneMore". Icons and captions read the server settings
// and the reward-icon tables through IRewardSettings, which the settings layer registers
// at start-up (SetRewardSettings).
// Configuration list: values separated by "," or the full-width "，", empty values
// dropped, values not trimmed.
// Parse failures are logged through LogUtil.LogError and give a neutral result (false,
// "", 0, -1, GameType::UNKNOW); nothing is thrown.
// Day counts (GetToTatalDays) count local calendar days, also across New Year.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "framework/core/DateTime.h"
#include "framework/core/GameType.h"
#include "framework/util/GameUtil.h"
#include "framework/util/Util.h"

// What the reward icon lookups need from the settings layer.
class IRewardSettings {
 public:
  virtual ~IRewardSettings() = default;
  // Position of a coin amount among the coin amounts of the timed rewards; -1 when absent.
  virtual int TimedRewardCoinIndex(int32_t amount) const = 0;
  // Whether the amount equals the last coin amount of the new-player rewards.
  virtual bool NewPlayerIsLastCoin(int32_t amount) const = 0;
  // Entries of the small and the large reward-icon tables ("coin0".."coin3", "xp",
  // "halfOff", "oneMore"); empty when the table lacks the key.
  virtual std::optional<std::string> RewardIcon(std::string_view key) const = 0;
  virtual std::optional<std::string> RewardBigIcon(std::string_view key) const = 0;
};

class CoreExtension {
 public:
  // ---- Reward strings ----
  // Sets strType = "unKnown" and value = -1 first; false (logged) without letters.
  static bool SplitReward(std::string_view rewardStr, std::string& strType, int32_t& value);
  static bool HasCoin(std::string_view rewardStr);
  static bool IsOneMoreReward(std::string_view rewardStr);
  static bool IsXp(std::string_view rewardStr);
  static std::string GetRewardIco(std::string_view rewardStr, bool newPlayer);
  static std::string GetRewardBigIco(std::string_view rewardStr, bool newPlayer);
  static std::string GetRewardDesc(std::string_view rewardStr);
  static std::string GetRewardDescForNewPlayer(std::string_view rewardStr);
  // The settings the icon lookups read (not owned; null unregisters).
  static void SetRewardSettings(const IRewardSettings* settings);

  // ---- Configuration texts ----
  static std::vector<std::string> ConfigSplit(NullableText str);
  template <class A, class B>
  static bool CheckLength(const std::vector<A>& array1, const std::vector<B>& array2) {
    return !array1.empty() && !array2.empty() && array1.size() == array2.size();
  }
  static int32_t ToInt32(std::string_view str);
  // The member of that exact name or decimal number; UNKNOW (-1), logged, otherwise.
  static GameType ToGameType(std::string_view gameType);

  // ---- Collections ----
  template <class List>
  static int GetNextIndex(const List& list, int currentIndex) {
    return currentIndex + 1 < static_cast<int>(list.size()) ? currentIndex + 1 : 0;
  }
  template <class List, class T>
  requires(!std::is_integral_v<T>) static int GetNextIndex(const List& list, const T& value) {
    return GetNextIndexByValue(list, value);
  }
  // The next position after the first item equal to value (0 when absent).
  template <class List, class T>
  static int GetNextIndexByValue(const List& list, const T& value) {
    int i = 0;
    for (const auto& item : list) {
      if (item == value) return GetNextIndex(list, i);
      ++i;
    }
    return 0;
  }
  template <class C>
  static int GetCursorCount(const C& collection, int from, int to) {
    return to - from + (to < from ? static_cast<int>(collection.size()) : 0);
  }
  template <class C>
  static std::vector<int> GetCursores(const C& collection, int from, int to) {
    std::vector<int> out;
    int count = static_cast<int>(collection.size());
    int steps = GetCursorCount(collection, from, to);
    for (int i = 0, p = from; i < steps && count > 0; ++i, p = (p + 1) % count) out.push_back(p);
    return out;
  }
  template <class C>
  static std::string Join(const C& collection, std::string_view splitChar) {
    std::vector<typename C::value_type> items(collection.begin(), collection.end());
    return UtilExtension::Join(items, splitChar);
  }
  template <class C>
  static std::string Join(const C& collection, char splitChar) {
    return Join(collection, std::string_view(&splitChar, 1));
  }
  template <class Map, class K>
  static typename Map::mapped_type TryGet(const Map& dictionary, const K& key) {
    auto it = dictionary.find(key);
    return it == dictionary.end() ? typename Map::mapped_type{} : it->second;
  }
  template <class Map, class K, class V>
  static typename Map::mapped_type TryGet(const Map& dictionary, const K& key, const V& defaultValue) {
    auto it = dictionary.find(key);
    return it == dictionary.end() ? typename Map::mapped_type(defaultValue) : it->second;
  }
  template <class Map, class K, class V>
  static void TryAdd(Map& dictionary, const K& key, const V& value) {
    dictionary.try_emplace(key, value);
  }
  template <class Map, class K>
  static typename Map::mapped_type& TryGetInstance(Map& dictionary, const K& key) {
    return dictionary.try_emplace(key).first->second;
  }

  // ---- Texts of numbers, times and colours ----
  static std::string VampZero(int64_t value);
  // "hh:mm:ss" of the span's hours (0-23), minutes and seconds parts.
  static std::string GetTimeSpanStr(const TimeSpan& timeSpan);
  static int64_t ToUnixTime(const DateTime& date);
  static DateTime ToDateTime(int64_t unixSeconds);
  // Local calendar days from d1's date to d2's date (negative when d2 lies before d1).
  static double GetToTatalDays(const DateTime& d2, const DateTime& d1);
  // "#RRGGBBAA" (also "#RGB", "#RGBA", "#RRGGBB" and colour names); all zero otherwise.
  static engine::Color parseColorStr(std::string_view hexColor);
};
