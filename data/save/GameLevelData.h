// Level progress per game and section (member "level" of the save root).
//
// Contract:
// - A section's progress is the index of its last completed level ("l", -1 for none); its
//   completed count is that index + 1. Completing a higher level raises it (also when it
//   skips levels), a lower or equal one changes nothing.
// - The older form kept the ids of completed levels ("Levels"); a section read with "l" -1
//   takes the largest of them as its progress (logged "set SetLastCompletedLevelId:" + id).
//   "Levels" is kept and written back (null when absent and nothing added since).
// - "Levels" also gathers the ids of the section's completed levels as they are completed
//   (each once), a lower level than the progress included: a puzzle module's levels open in
//   any order, so its result counts the levels played, not the furthest one.
// - Stored form: {"sections": [{"eGameType": int, "gameSections": [{"Id", "l", "Levels"}]}]}.
// - Totals count only sections that the catalogue still lists; the others stay stored.
// - Null entries in stored lists are skipped by every operation.
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "data/common/baseStringData.h"
#include "framework/core/GameType.h"

// After the JSON reader filled it, the base's hook runs Init (its faults are logged).
class GameSectionData : public baseStringData {
 public:
  GameSectionData() = default;
  GameSectionData(int sectionId, std::optional<std::vector<int>> levels);

  int Id = 0;
  int LastCompletedLevelId = -1;
  std::optional<std::vector<int>> Levels;
  // Level ids whose completion raised the progress in this run (not stored).
  std::vector<int> PreviewLevels;

  bool SetLastCompletedLevelId(int id);
  // Adds the id to Levels unless it is there; true when it was added.
  bool AddCompletedLevelId(int id);
  // How many different levels are completed: the ids of Levels and the progress level.
  int GetCompletedLevelIdCount() const;
  int GetCompletedLevelCount() const { return LastCompletedLevelId + 1; }
  int GetLastCompletedLevelId() const { return LastCompletedLevelId; }
  int GetLastCompletedLevelIdFromOldData() const;
  // Converts the older form (see above).
  void Init() override;
  int GetPreviewLevelsCount() const { return static_cast<int>(PreviewLevels.size()); }

  template <class V>
  void JsonFields(V& v) {
    v.Field("Id", Id);
    v.Field("l", LastCompletedLevelId);
    v.Field("Levels", Levels);
  }
};

class GameSectionsData {
 public:
  GameSectionsData() = default;
  explicit GameSectionsData(GameType gameType) : eGameType(gameType) {}

  GameType eGameType = GameType::FLOW;
  std::vector<std::shared_ptr<GameSectionData>> gameSections;

  GameSectionData* GetSectionData(int sectionId) const;

  template <class V>
  void JsonFields(V& v) {
    v.Field("eGameType", eGameType);
    v.Field("gameSections", gameSections);
  }
};

class GameLevelData {
 public:
  std::vector<std::shared_ptr<GameSectionsData>> mLevelProgress;

  GameSectionsData* GetSectionsData(GameType gameType) const;
  GameSectionData* GetSectionData(GameType gameType, int sectionId) const;
  bool SetLevelCompleted(GameType gameType, int sectionId, int levelId);
  // Records a completed level of a section that already has progress (a replay or a level
  // below the progress); true when the id was new to the section.
  bool AddCompletedLevelId(GameType gameType, int sectionId, int levelId);
  int GetSectionCompletedLevelIdCount(GameType gameType, int sectionId) const;
  int GetSectionCompletedCount(GameType gameType, int sectionId) const;
  int GelAllCompletedLevels() const;
  int GetAllCompletedLevelsCount(GameType gameType) const;
  int GetAllPreviewCompletedLevelsCount(GameType gameType) const;
  bool Clear(GameType gameType);
  void SwapProgress(GameType g1, GameType g2);

  template <class V>
  void JsonFields(V& v) {
    v.Field("sections", mLevelProgress);
  }
};
