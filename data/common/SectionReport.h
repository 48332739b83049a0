// How a puzzle module reports a section it cannot read (an empty text, one that does not
// decipher, a text that is not a section of the module) or a level record outside the
// module's bounds: one line in the engine's error log naming the section as the level
// helpers do ("PLUMBER_1"), so a player's run (and a headless one) says why the board
// stays empty.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "framework/core/GameType.h"

// "PLUMBER_1": the game type's name and the section id.
inline std::string SectionKey(GameType type, int section) { return ToString(type) + "_" + std::to_string(section); }

// "<owner>: section <TYPE>_<id> does not read: <why>".
inline void ReportUnreadableSection(std::string_view owner, GameType type, int section, std::string_view why) {
  engine::Log::Error(std::string(owner) + ": section " + SectionKey(type, section) + " does not read: " + std::string(why));
}

// "<owner>: level <n> of section <TYPE>_<id> is refused: <why>".
inline void ReportRefusedLevel(std::string_view owner, GameType type, int section, int level, std::string_view why) {
  engine::Log::Error(std::string(owner) + ": level " + std::to_string(level) + " of section " + SectionKey(type, section) +
                     " is refused: " + std::string(why));
}
