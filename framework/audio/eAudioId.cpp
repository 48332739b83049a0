/*
 * Maps sound ids to their names and back through one table indexed by the id's number. ToString
 * reads the table directly, while eAudioIdFromName searches it and turns the index found back into
 * an id, so both directions depend on the table order.
 */
#include "framework/audio/eAudioId.h"

// Entry i must be the name of the id with value i: "coin" stands at index 4 because coin = 4. A
// new id needs its name at the same position and a larger kAudioIdCount; a list that is too short
// still compiles and leaves empty names at the end.
const std::array<std::string_view, kAudioIdCount>& AudioIdNames() {
  static constexpr std::array<std::string_view, kAudioIdCount> kNames = {
      "audio_btn",
      "unlock",
      "jiasu",
      "jiansu",
      "coin",
      "win",
      "levelup",
      "audio_Slide",
      "audio_pause_in",
      "audio_pause_out",
      "hint",
      "slot_machine_Ding",
      "slotmachine_uniform_01",
      "firework",
      "audio_plumber_move1",
      "audio_plumber_link_up",
      "audio_shape_Choice",
      "audio_shape_complete1",
      "audio_logic_link1",
      "audio_logic_link2",
      "audio_logic_link3",
      "audio_logic_link4",
      "audio_logic_link5",
      "audio_logic_link6",
      "audio_logic_link7",
      "audio_logic_link8",
      "audio_logic_cancel",
      "audio_shikaku_link1",
      "audio_sokoban_qiu",
      "audio_Cancel_connection",
      "connect1",
      "connect2",
      "connect3",
      "connect4",
      "connect5",
      "connect6",
      "connect7",
      "audio_fill_link",
      "audio_fill_complete",
      "audio_unblock_move_end1",
      "audio_ball_start",
      "audio_ball_move",
      "audio_ball_over",
      "audio_block_move",
      "audio_block_static",
      "audio_ball_goal",
      "sudoku_number",
      "sudoku_win",
      "coin_drop",
      "coin_collect",
      "get_tool_reward",
      "slotmachine_popup_01",
      "video_popup",
      "star",
      "mission_complete",
      "dailyreward_getcoin",
      "weave_dot",
      "weave_exchange",
      "weave_win",
      "levelUp_box",
      "honor_up",
      "unlock_section",
      "heoduko_success",
  };
  return kNames;
}

std::string ToString(eAudioId id) {
  int i = static_cast<int>(id);
  // The range test comes before the cast to size_t, since a negative value would become a huge
  // index.
  if (i >= 0 && i < kAudioIdCount) return std::string(AudioIdNames()[static_cast<size_t>(i)]);
  return std::to_string(i);
}

// Does not reverse the number text of ToString: "99" gives an empty result.
std::optional<eAudioId> eAudioIdFromName(std::string_view name) {
  const auto& names = AudioIdNames();
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<eAudioId>(i);
  return std::nullopt;
}
