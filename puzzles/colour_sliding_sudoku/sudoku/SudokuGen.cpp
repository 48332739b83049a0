/*
 * Connects the scene's three buttons to the authoring tool and draws its grids. The handlers build
 * on each other: a solution must exist before a puzzle can be dug, and both before a level can be
 * saved, and each handler answers a step out of order with a message. The tool holds the solution
 * and the puzzle, so the shown cells are only a picture that valueBoard rebuilds from a grid.
 * Saving reads the tool's grids, not the cells on screen.
 */
#include "puzzles/colour_sliding_sudoku/sudoku/SudokuGen.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <random>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Template.h"

namespace {

// Text of blanks alone gives an empty string, which genStart refuses. The trim is needed because
// std::from_chars skips no leading blanks.
std::string Trim(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && (text[b] == ' ' || text[b] == '\t' || text[b] == '\n' || text[b] == '\r')) ++b;
  while (e > b && (text[e - 1] == ' ' || text[e - 1] == '\t' || text[e - 1] == '\n' || text[e - 1] == '\r')) --e;
  return text.substr(b, e - b);
}

int EmptyCells(const sudoku::Grid& g) {
  int n = 0;
  for (const auto& row : g) n += static_cast<int>(std::count(row.begin(), row.end(), 0));
  return n;
}

}  // namespace

void SudokuGen::Awake() {
  // Replaces the tool built with the fixed seed 1 in the header, so runs differ unless the scene
  // sets a seed.
  Reseed(seed != 0 ? seed : std::random_device{}());
  if (btnGenEnd) btnGenEnd->onClick.AddListener([this] { genEnd(); });
  if (btnGenStart) btnGenStart->onClick.AddListener([this] { genStart(); });
  if (btnSave) btnSave->onClick.AddListener([this] { save(); });
}

void SudokuGen::Start() {
  if (countField && countField->text().empty()) countField->SetText(std::to_string(defaultEmptyCount));
}

// Rebuilding the tool also drops its solution and puzzle; the cells already shown stay until the
// next valueBoard.
void SudokuGen::Reseed(uint32_t value) { tool_.emplace(value); }

void SudokuGen::Say(const std::string& text) {
  if (message) message->text = text;
}

void SudokuGen::genEnd() {
  tool_->genEnd();
  valueBoard(*tool_->end);
  Say("New solution: dig it, then save");
}

void SudokuGen::genStart() {
  if (!tool_->end) {
    Say("Make a solution first");
    return;
  }
  // Without a text component the count reads as empty and ends in the "not a whole number"
  // message.
  const std::string text = Trim(emptyCellCount ? emptyCellCount->text : std::string());
  int count = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
  // The end pointer check refuses trailing characters: "44x" parses as 44 but stops at the x. A
  // number too large for int sets ec.
  if (text.empty() || ec != std::errc() || ptr != text.data() + text.size()) {
    Say("The count of empty cells is not a whole number");
    return;
  }
  // Only the upper bound is tested; zero and negative counts go on to the tool.
  if (count > kMaxEmpty) {
    Say("At most " + std::to_string(kMaxEmpty) + " cells can be emptied");
    return;
  }
  // On failure the tool keeps its earlier puzzle, which stays on the board and can still be saved.
  if (!tool_->genStart(text)) {
    Say("Could not empty " + std::to_string(count) + " cells keeping one solution");
    return;
  }
  valueBoard(*tool_->start);
  Say("Puzzle: " + std::to_string(EmptyCells(*tool_->start)) + " empty cells, one solution");
}

std::string SudokuGen::DataFilePath() {
  // The level file lives beside the tool: the working directory of the moment.
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  // The error_code overload reports failure without throwing; the empty path then makes
  // AppendLineAtomic return false.
  if (ec) {
    engine::Log::Error("sudoku authoring: no working directory: " + ec.message());
    return {};
  }
  return cwd.string() + "/" + kDataFile;
}

// Reads the whole file, extends the text in memory and writes it back, so the cost grows with the
// file.
bool SudokuGen::AppendLineAtomic(const std::string& path, const std::string& line, int* lineNumber) {
  if (path.empty()) return false;
  const std::filesystem::path file(path);
  std::string text;
  if (engine::Files::Exists(file)) {
    std::optional<std::string> old = engine::Files::ReadAllText(file);
    if (!old) {
      engine::Log::Error("sudoku authoring: cannot read " + path + "; it is left as it was");
      return false;
    }
    // Old text "a" without a final line feed plus line "b" becomes "a\nb\n".
    text = std::move(*old);
    if (!text.empty() && text.back() != '\n') text += '\n';
  } else if (!engine::Files::CreateDirectories(file.parent_path())) {
    engine::Log::Error("sudoku authoring: cannot create the folder of " + path);
    return false;
  }
  text += line;
  text += '\n';
  if (!engine::Files::WriteAllAtomic(file, text)) return false;
  // Every line now ends in a line feed, so their count is the new line's number: two old lines
  // give 3. Blank lines count too.
  if (lineNumber) *lineNumber = static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  return true;
}

void SudokuGen::save() {
  if (!tool_->start || !tool_->end) {
    Say("Dig a puzzle first");
    return;
  }
  const std::string path = DataFilePath();
  int number = 0;
  if (AppendLineAtomic(path, sudoku::LevelLine(*tool_->end, *tool_->start), &number))
    Say("Saved level " + std::to_string(number) + " to " + path);
  else
    Say("Save failed: " + (path.empty() ? std::string("no data folder") : path) + " was not written");
}

void SudokuGen::valueBoard(const sudoku::Grid& grid) {
  for (auto& go : cellCache)
    if (go) {
      go->SetActive(false);  // destruction waits for the frame end; hide it from layout and lookups now
      engine::GameObject::Destroy(go.get());
    }
  // Cleared before the parent check, so a missing Grid leaves an empty board and no stale
  // references.
  cellCache.clear();
  if (!Grid) return;
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 9; ++c) {
      engine::InstantiateOptions options;
      options.name = "r" + std::to_string(r) + "c" + std::to_string(c);
      engine::GameObject* go = engine::Template::Instantiate(cell, Grid.get(), options);
      if (!go) {
        engine::Log::Error("sudoku authoring: the cell template \"" + cell + "\" does not load");
        // Cells made before the failure stay in cellCache, and the next call removes them.
        return;
      }
      go->transform().SetLocalScale(engine::Vec3::One());
      // Cached before its text is set, so a copy without a child or text component is still
      // cleaned up later.
      cellCache.emplace_back(go);
      if (engine::GameObject* first = go->GetChild(0))
        if (auto* text = first->GetComponent<engine::ui::Text>())
          text->text = grid[r][c] == 0 ? std::string() : std::to_string(grid[r][c]);
    }
}

void SudokuGen::Describe(engine::TypeBuilder<SudokuGen>& t) {
  // cellCache is left out because valueBoard fills it at run time.
  t.Field("cell", &SudokuGen::cell)
      .Field("Grid", &SudokuGen::Grid)
      .Field("emptyCellCount", &SudokuGen::emptyCellCount)
      .Field("countField", &SudokuGen::countField)
      .Field("defaultEmptyCount", &SudokuGen::defaultEmptyCount)
      .Field("message", &SudokuGen::message)
      .Field("btnGenEnd", &SudokuGen::btnGenEnd)
      .Field("btnGenStart", &SudokuGen::btnGenStart)
      .Field("btnSave", &SudokuGen::btnSave)
      .Field("seed", &SudokuGen::seed);
}
