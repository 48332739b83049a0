// Shared enumerations of the game: puzzle kinds and the reasons for coin and experience
// changes. Member names are part of stored keys and logs, so they are spelled as stored.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class GameType : int {
  UNKNOW = -1,
  FLOW = 0,
  TANGRAM = 1,
  PLUMBER = 2,
  ESCAPE = 3,
  UNROLLBALL = 4,
  BLOCKS = 5,
  FILL = 6,
  ONESTROKE = 7,
  NUMBERLINK = 8,
  SUDOKU = 9,
  DOTLINE = 10,
  KAMI = 11,
  BLENDOKU = 12,
};

// "FILL" for GameType::FILL; "UNKNOW" for UNKNOW; the number as text for other values.
std::string ToString(GameType t);
// The member of that name, or empty for an unknown name.
std::optional<GameType> GameTypeFromName(std::string_view name);

enum class enCoinChangeType : int {
  compensation = 0,
  level_complete = 1,
  levelup = 2,
  shop = 3,
  chest = 4,
  daily = 5,
  hint = 6,
  hint_half = 7,
  unlock = 8,
  video = 9,
  mission = 10,
  levelup_double = 11,
  unlock_section = 12,
};
std::string ToString(enCoinChangeType t);

enum class enXpChangeType : int { level_complete = 0, daily = 1, chest = 2 };

enum class enCoinChangeMissionType : int {
  m_lvup = 0,
  m_levelsum = 1,
  m_unlock = 2,
  m_daily_levelpass = 3,
  m_daily_usehints = 4,
  m_daily_timesum = 5,
  m_daily_watchvideo = 6,
  nothing = 7,
};
