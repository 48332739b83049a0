// The sound-effect ids. Each member name is also its sound resource: "audio/<name>"
// (assets/audio/<name>.wav). Names are case-sensitive and spelled as the resources are.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "framework/util/EnumNames.h"

enum class eAudioId : int {
  audio_btn = 0,
  unlock = 1,
  jiasu = 2,
  jiansu = 3,
  coin = 4,
  win = 5,
  levelup = 6,
  audio_Slide = 7,
  audio_pause_in = 8,
  audio_pause_out = 9,
  hint = 10,
  slot_machine_Ding = 11,
  slotmachine_uniform_01 = 12,
  firework = 13,
  audio_plumber_move1 = 14,
  audio_plumber_link_up = 15,
  audio_shape_Choice = 16,
  audio_shape_complete1 = 17,
  audio_logic_link1 = 18,
  audio_logic_link2 = 19,
  audio_logic_link3 = 20,
  audio_logic_link4 = 21,
  audio_logic_link5 = 22,
  audio_logic_link6 = 23,
  audio_logic_link7 = 24,
  audio_logic_link8 = 25,
  audio_logic_cancel = 26,
  audio_shikaku_link1 = 27,
  audio_sokoban_qiu = 28,
  audio_Cancel_connection = 29,
  connect1 = 30,
  connect2 = 31,
  connect3 = 32,
  connect4 = 33,
  connect5 = 34,
  connect6 = 35,
  connect7 = 36,
  audio_fill_link = 37,
  audio_fill_complete = 38,
  audio_unblock_move_end1 = 39,
  audio_ball_start = 40,
  audio_ball_move = 41,
  audio_ball_over = 42,
  audio_block_move = 43,
  audio_block_static = 44,
  audio_ball_goal = 45,
  sudoku_number = 46,
  sudoku_win = 47,
  coin_drop = 48,
  coin_collect = 49,
  get_tool_reward = 50,
  slotmachine_popup_01 = 51,
  video_popup = 52,
  star = 53,
  mission_complete = 54,
  dailyreward_getcoin = 55,
  weave_dot = 56,
  weave_exchange = 57,
  weave_win = 58,
  levelUp_box = 59,
  honor_up = 60,
  unlock_section = 61,
  heoduko_success = 62,
};

constexpr int kAudioIdCount = 63;

// Member names in value order.
const std::array<std::string_view, kAudioIdCount>& AudioIdNames();
// The member name; the number as text for a value outside the enumeration.
std::string ToString(eAudioId id);
std::optional<eAudioId> eAudioIdFromName(std::string_view name);

template <>
struct EnumNames<eAudioId> {
  static std::optional<eAudioId> Parse(std::string_view name) { return eAudioIdFromName(name); }
  static std::string Name(eAudioId value) { return ToString(value); }
};
