// The sudoku authoring scene "SudokuGen": the SudokuGen component joins the scene's grid, its
// count field and its three buttons to sudoku::SudokuGenTool.
//
// Contract:
// - genEnd() (button btnGenEnd) draws a new full solution, forgets the last puzzle and shows
//   the solution.
// - genStart() (button btnGenStart) digs a puzzle from the current solution with the number of
//   empty cells written in the count field (the text of emptyCellCount, surrounding blanks
//   ignored) and shows it. Nothing changes, and the message says why, without a solution, when
//   the text is not a whole number, when it is above kMaxEmpty (no sudoku with fewer than 17
//   givens has one solution) or when the digger gives up. A count of 0 or less keeps the full
//   solution as the puzzle.
// - save() (button btnSave) adds the puzzle's level line and a line feed to the end of the data
//   file (DataFilePath(): "data.txt" in the working directory of the moment). The file is
//   replaced atomically with its old text plus the new line (a missing final line feed is
//   added first, so two levels never share a line); a file that exists but cannot be read is
//   left untouched and the save fails. The message says "Saved level N to ..." (N: the line's
//   number in the file) or "Save failed: ..."; without a puzzle it says "Dig a puzzle first".
// - valueBoard(grid) replaces the shown cells with 81 copies of the template `cell` under
//   `Grid`, named "r{row}c{column}", each first child showing the digit or nothing for 0.
// - The random source is seeded with `seed` from the scene, or from the device when it is 0;
//   Reseed() restarts it (tests). At start an empty count field gets defaultEmptyCount.
// Main thread only; the work runs synchronously inside the button handler.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "puzzles/colour_sliding_sudoku/sudoku/rules/SudokuGenCore.h"

class SudokuGen : public engine::Component {
 public:
  static constexpr const char* kSceneName = "SudokuGen";
  static constexpr const char* kDataFile = "data.txt";
  static constexpr int kMaxEmpty = 64;

  std::string cell;  // template of one shown cell; its first child carries a text
  engine::Ref<engine::GameObject> Grid;
  engine::Ref<engine::ui::Text> emptyCellCount;
  engine::Ref<engine::ui::InputField> countField;  // the field whose text emptyCellCount shows
  int defaultEmptyCount = 44;                       // written into an empty count field at start
  engine::Ref<engine::ui::Text> message;
  engine::Ref<engine::ui::Button> btnGenEnd, btnGenStart, btnSave;
  uint32_t seed = 0;
  std::vector<engine::Ref<engine::GameObject>> cellCache;

  void genEnd();
  void genStart();
  void save();
  void valueBoard(const sudoku::Grid& grid);

  void Reseed(uint32_t value);
  const std::optional<sudoku::Grid>& end() const { return tool_->end; }
  const std::optional<sudoku::Grid>& start() const { return tool_->start; }
  std::string Message() const { return message ? message->text : std::string(); }
  // The file save() writes; empty when there is no working directory.
  static std::string DataFilePath();
  // Adds `line` and a line feed at the end of `path` by an atomic replace; false, logged, when
  // the old text cannot be read or the new file cannot be written (the old file is kept).
  static bool AppendLineAtomic(const std::string& path, const std::string& line, int* lineNumber = nullptr);

  static void Describe(engine::TypeBuilder<SudokuGen>& t);

 protected:
  void Awake() override;
  void Start() override;

 private:
  void Say(const std::string& text);
  std::optional<sudoku::SudokuGenTool> tool_{std::in_place, 1u};
};
