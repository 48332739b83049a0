// GameEnterLevelRecordData: per game and section, how far the player has entered levels
// (started them, completed or not), stored under "GameEnterLevelData" as an object from
// GameType member names to arrays of {"sectionId", "levelCount"}.
//
// Contract:
// - levelCount is the number of levels up to and including the furthest one entered; it
//   only grows (AddEnterLevel answers whether it did). Every change is stored at once.
// - Created with the save root: reads its key, or starts empty and stores that. A stored
//   text that does not parse is kept aside (backup key) and reported; the record starts
//   empty.
// Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/core/GameType.h"

class GameEnterLevelRecordData {
 public:
  static constexpr const char* PREFS_KEY = "GameEnterLevelData";

  struct EnterLevelRecord {
    int sectionId = 0;
    int levelCount = 0;
    template <class V>
    void JsonFields(V& v) {
      v.Field("sectionId", sectionId);
      v.Field("levelCount", levelCount);
    }
  };

  GameEnterLevelRecordData();

  bool AddEnterLevel(GameType gameType, int sectionId, int levelId);
  bool IsFirstEnterLevel(GameType gameType, int sectionId, int levelId);
  bool HasEnterGame(GameType gameType) const { return enterLevels.count(gameType) > 0; }
  void SwapEnterLevelLog(GameType g1, GameType g2);
  // The furthest entered count of a section; 0 when none is recorded.
  int GetLevelCount(GameType gameType, int sectionId) const;

 private:
  void Save();
  std::map<GameType, std::vector<EnterLevelRecord>> enterLevels;
};
