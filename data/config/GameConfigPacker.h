// GameConfigPacker: builds the packed game configuration "Data/GameConfig" (a zlib stream of
// one GameConfigAll message) from two readable files, and the fill game's section texts.
//
// Inputs:
// - the level list (the fill level generator's output):
//     {"worlds": [{"uId": 1, "type": "world1", "levelCount": 20,
//                  "levels": [{"uId": 1, "config": "<level record text>"}, ...]}, ...]}
//   ("type" and "levelCount" may be absent; other members are ignored);
// - the world table:
//     {"worlds": [{"uId", "type", "needUnlock", "version", "unlockStar", "difficulty",
//                  "langKey", "levelCount", "blockColor"}, ...],
//      "dailyMatchs": [{"uId", "mode": "EASY"|"NORMAL"|"HARD"|"HELL", "unlockStar",
//                       "minLevel", "maxLevel"}, ...]}.
// Build checks everything and throws std::runtime_error naming the first fault: a missing
// or mistyped member, a repeated world uId or type, a repeated level uId, a world of one
// file missing from the other, a type that differs between them, a level count that
// differs from the table's levelCount (or the list's own), a daily range that is empty or
// names a level that does not exist, and any level the optional check rejects.
// The message lists the worlds in table order, each world's levels in list order, then the
// daily entries in table order. Output is deterministic for the same input.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/config/proto/game_config.pb.h"

class GameConfigPacker {
 public:
  using LevelCheck = std::function<bool(const std::string& config, std::string* error)>;

  static GameConfigAll Build(std::string_view levelsJson, std::string_view worldsJson, const LevelCheck& check = {});
  // The message's bytes as one zlib stream.
  static std::vector<uint8_t> Compress(const GameConfigAll& config);
  // A world's section text: its level records, one per line, each ended by '\n'.
  static std::string SectionText(const GameConfigAll& config, const GameConfigWorld& world);
  // The section file name of a fill world ("fill_" + uId), as the catalogue's URLs name it.
  static std::string SectionFileName(const GameConfigWorld& world) { return "fill_" + std::to_string(world.uid()); }
};
