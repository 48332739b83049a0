/*
 * Translates puzzle kinds and coin-change reasons to their names, and puzzle kinds back from
 * names. GameType values start at -1, so its table holds pairs that are searched; coin reasons
 * start at 0 and index theirs directly.
 */
#include "framework/core/GameType.h"

#include <array>
#include <utility>

namespace {
// The count must equal the number of entries: a spare slot would hold a null name, which
// GameTypeFromName would compare with.
constexpr std::array<std::pair<GameType, const char*>, 14> kNames = {{
    {GameType::UNKNOW, "UNKNOW"},   {GameType::FLOW, "FLOW"},         {GameType::TANGRAM, "TANGRAM"},
    {GameType::PLUMBER, "PLUMBER"}, {GameType::ESCAPE, "ESCAPE"},     {GameType::UNROLLBALL, "UNROLLBALL"},
    {GameType::BLOCKS, "BLOCKS"},   {GameType::FILL, "FILL"},         {GameType::ONESTROKE, "ONESTROKE"},
    {GameType::NUMBERLINK, "NUMBERLINK"}, {GameType::SUDOKU, "SUDOKU"}, {GameType::DOTLINE, "DOTLINE"},
    {GameType::KAMI, "KAMI"},       {GameType::BLENDOKU, "BLENDOKU"},
}};
// Order must follow the enum values, since the value is the index.
constexpr std::array<const char*, 13> kCoinNames = {
    "compensation", "level_complete", "levelup", "shop",  "chest",   "daily",          "hint",
    "hint_half",    "unlock",         "video",   "mission", "levelup_double", "unlock_section"};
}  // namespace

std::string ToString(GameType t) {
  for (auto& [v, n] : kNames)
    if (v == t) return n;
  return std::to_string(static_cast<int>(t));
}

std::optional<GameType> GameTypeFromName(std::string_view name) {
  for (auto& [v, n] : kNames)
    if (name == n) return v;
  return std::nullopt;
}

std::string ToString(enCoinChangeType t) {
  int i = static_cast<int>(t);
  return i >= 0 && i < static_cast<int>(kCoinNames.size()) ? kCoinNames[i] : std::to_string(i);
}
