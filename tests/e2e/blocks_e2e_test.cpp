// The blocks puzzle in the real app, headless, opened with --scene: shipped levels solved by
// dragging their pieces from the select area onto the board, the level result shown once and
// Next, and the guide level's hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/module_fixture.h"

namespace {

using e2e::AppRun;
using e2e::KeepScreen;
using e2e::WaitShown;

// The scene's layout (assets/scenes/BlocksLevelLoader.json), in canvas units from the centre.
constexpr float kBoardX = -396, kBoardY = -201, kBoardSide = 792;
constexpr float kSelectX = -460, kSelectW = 920, kSelectH = 380;
constexpr int kRowMax = 6;

struct Piece {
  int id = 0;
  int minRow = 1 << 20, minCol = 1 << 20, maxRow = -1, maxCol = -1;
  int cols() const { return maxCol - minCol + 1; }
};

// The pieces of a shipped level in select-area order.
std::vector<Piece> PiecesOf(int section, int level, int* side) {
  const auto doc = e2e::ReadJsonFile(e2e::ContentPath("blocks/sections/blocks_" + std::to_string(section) + ".json"));
  const std::vector<int> flat =
      doc.at("levels").at(static_cast<size_t>(level)).at("cellsStatusArray").get<std::vector<int>>();
  const int n = static_cast<int>(std::sqrt(static_cast<float>(flat.size())));
  *side = n;
  std::map<int, Piece> pieces;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) {
      const int v = flat[static_cast<size_t>(r * n + c)];
      if (v < 1) continue;
      Piece& p = pieces[v];
      p.id = v;
      p.minRow = std::min(p.minRow, r);
      p.maxRow = std::max(p.maxRow, r);
      p.minCol = std::min(p.minCol, c);
      p.maxCol = std::max(p.maxCol, c);
    }
  std::vector<Piece> byId;
  for (auto& [id, p] : pieces) byId.push_back(p);
  const std::vector<int> order = e2e::SelectAreaOrder(static_cast<int>(byId.size()), level);
  std::vector<Piece> out;
  for (int i : order) out.push_back(byId[static_cast<size_t>(i)]);
  return out;
}

// One drag per piece: from the piece (its position, inside its slot) to the point that puts
// its box's lower-left cell on its solution cell. A piece is lifted a third of the select
// area's height above the finger and kept on screen sideways when picked up.
std::vector<std::string> SolveLines(int section, int level) {
  int n = 0;
  const std::vector<Piece> pieces = PiecesOf(section, level, &n);
  const float w = kBoardSide / static_cast<float>(n);
  const int count = static_cast<int>(pieces.size());
  const int perRow = count > kRowMax ? (count + 1) / 2 : count;
  const float m = kSelectW / (kRowMax * 8);
  const float slot = (kSelectW - m * static_cast<float>(perRow - 1)) / static_cast<float>(perRow);
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) {
    const Piece& p = pieces[static_cast<size_t>(i)];
    const int row = i / perRow, col = i - row * perRow;
    float x0 = kSelectX + slot / 2 + static_cast<float>(col) * (slot + m);
    if (row == 1 && count % 2 == 1) x0 += (slot + m) / 2;
    const float width = w * static_cast<float>(p.cols());
    const float half = width / 2, margin = (1080 - kBoardSide) / 4;
    const float lifted = std::clamp(x0, -540 + margin + half, 540 - margin - half);
    const float tx = kBoardX + w * static_cast<float>(p.minCol) + width / 2;
    const float ty = kBoardY + w * static_cast<float>(p.minRow);
    const float fx = tx + (x0 - lifted), fy = ty - kSelectH / 3;
    char line[256];
    std::snprintf(
        line, sizeof line,
        "drag BlocksLevelLoader/BlocksCanvas/PlayArea/PiecePanel/Piece%d %.0f,%.0f over 0.4\nwait 0.2\n",
        p.id, fx + 540, 960 - fy);
    lines.push_back(line);
  }
  return lines;
}

std::string SolveScript(int section, int level) {
  std::string script;
  for (const auto& line : SolveLines(section, level)) script += line;
  return script;
}

const std::string kFrame = "CanvasRoot/GameView/";
const std::string kResult = "CanvasRoot/LevelSettleMentView/contObj/";
const std::string kPieces = "BlocksLevelLoader/BlocksCanvas/PlayArea/PiecePanel";

class BlocksE2E : public e2e::ModuleE2E {
 protected:
  BlocksE2E() : ModuleE2E("blocks") {}
  AppRun Play(const std::string& script, const std::string& flags) { return RunScript(script, flags); }
};

TEST_F(BlocksE2E, ALevelIsSolvedByDraggingAndItsResultShowsOnceThenNext) {
  const std::string shot = (dir / "blocks-level.png").string();
  std::string script = WaitShown(kPieces) + "expect-text " + kFrame + "header/txtLevel Beginner - 6\n";
  const auto lines = SolveLines(1, 5);
  ASSERT_GE(lines.size(), 3u);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i == 2) script += "screenshot " + shot + "\n";  // mid-play: two pieces on the board
    script += lines[i];
  }
  // The frame closes when the board fills and the result follows; later input on the board
  // changes nothing, and the completion coins are paid once.
  script += e2e::ResultOnceThenNextScript(
      "drag BlocksLevelLoader/BlocksCanvas/PlayArea/PiecePanel 540,600 over 0.3\n", "Beginner - 7");
  const AppRun r = Play(script, "--scene BlocksLevelLoader --section 1 --level 5");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  KeepScreen(shot, "blocks-level.png");
}

TEST_F(BlocksE2E, TheGuideLevelShowsTheHandAndIsSolvedPieceByPiece) {
  const std::string shot = (dir / "blocks-guide.png").string();
  // The picture a few seconds in, as the guide shows the first move.
  std::string script = WaitShown(kPieces) + "wait 3.1\nscreenshot " + shot + "\n" + SolveScript(1, 0);
  script += "wait 3\n";
  script += "expect-active " + kResult + "btnNext\n";
  const AppRun r = Play(script, "--scene BlocksLevelLoader --section 1 --level 0");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  KeepScreen(shot, "blocks-guide.png");
}

// The result counts the blocks section's 50 levels (not the fill world of the same id), and
// the completed level and its star are saved and come back on the next start.
TEST_F(BlocksE2E, ProgressAndStarsOfABlocksLevelSurviveARestart) {
  std::string first = WaitShown(kPieces) + SolveScript(1, 0) + "wait 3\n";
  first += "expect-active " + kResult + "btnNext\n";
  first += "expect-text " + kResult + "badge/textProgress 2%\n";
  first += "expect-text " + kResult + "counters/stars/txtStar 1\n";  // the new star has reached the counter
  const AppRun r1 = Play(first, "--scene BlocksLevelLoader --section 1 --level 0");
  ASSERT_EQ(r1.exitCode, 0) << r1.output;

  std::string second = WaitShown(kPieces) + SolveScript(1, 1) + "wait 3\n";
  second += "expect-active " + kResult + "btnNext\n";
  second += "expect-text " + kResult + "badge/textProgress 4%\n";
  second += "expect-text " + kResult + "counters/stars/txtStar 2\n";  // the first run's star and this one
  const AppRun r2 = Play(second, "--scene BlocksLevelLoader --section 1 --level 1");
  EXPECT_EQ(r2.exitCode, 0) << r2.output;
  EXPECT_EQ(r2.output.find("reload gameLevelData failured"), std::string::npos) << r2.output;
}

// The last level of the first section: the card shows one way on, Next (no Finish, no fill
// world badge), and Next opens the first level of the blocks' next section.
TEST_F(BlocksE2E, TheLastLevelOfASectionGoesOnToTheNextSection) {
  std::string script = WaitShown(kPieces) + SolveScript(1, 49) + "wait 3\n";
  script += "expect-active " + kResult + "btnNext\n";
  script += "expect-inactive " + kResult + "btnComplete\n";
  script += "wait 2\nexpect-active CanvasRoot/LevelSettleMentView/bottomButtons/nextBtn\n";
  script += "tap " + kResult + "btnNext\nwait 3\n";
  script += "expect-text " + kFrame + "header/txtLevel Regular - 1\n";
  script += "expect-active BlocksLevelLoader/BlocksCanvas/PlayArea/PiecePanel\n";
  const AppRun r = Play(script, "--scene BlocksLevelLoader --section 1 --level 49");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("CompleteBadgeView"), std::string::npos) << r.output;
}

TEST_F(BlocksE2E, ASectionWithoutLevelsOpensAnEmptyBoard) {
  // A section of the catalogue whose text yields no level (its cached file does not
  // decipher): the board opens empty and the run says why.
  std::filesystem::create_directories(dir / "data" / "Data" / "leveldata");
  std::ofstream(dir / "data" / "Data" / "leveldata" / "blocks_1.data") << "not a ciphered section\n";
  const AppRun r = Play("wait-active BlocksLevelLoader/BlocksCanvas/PlayArea 20\n",
                        "--scene BlocksLevelLoader --section 1 --level 0");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("section BLOCKS_1 does not read"), std::string::npos) << r.output;
  // A section the catalogue lacks is refused before any scene opens.
  const AppRun unknown = Play("wait 2\n", "--scene BlocksLevelLoader --section 7 --level 0");
  EXPECT_EQ(unknown.exitCode, 2) << unknown.output;
  EXPECT_NE(unknown.output.find("--section 7 is not a section"), std::string::npos) << unknown.output;
}

}  // namespace

// One drag per piece, in select-area order.
e2e::LevelSolver e2e::BlocksSolver() { return [](int section, int level) { return SolveScript(section, level); }; }
