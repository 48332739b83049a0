// Names of the game's enumerations, for parsing stored or configured texts by member name.
//
// EnumNames<T> is specialised next to each enumeration that is parsed by name:
//   static std::optional<T> Parse(std::string_view name);   // exact member name
//   static std::string Name(T value);                       // member name (or the number)
// The GameType specialisation lives here; the language and sound ids specialise it in
// their own headers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/core/GameType.h"

template <class T>
struct EnumNames;

template <>
struct EnumNames<GameType> {
  static std::optional<GameType> Parse(std::string_view name) { return GameTypeFromName(name); }
  static std::string Name(GameType value) { return ToString(value); }
};
