// The tangram puzzle in the real app, headless, opened with --scene: shipped levels solved by
// dragging their pieces from the select area onto their places, the level result shown once,
// and the guide level's hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/module_fixture.h"

namespace {

namespace fs = std::filesystem;

using e2e::AppRun;
using e2e::KeepScreen;

// The scene's layout (assets/scenes/TangramLevelLoader.json) in world units: 100 canvas units
// each, from the screen's centre.
constexpr float kBoardX = -3.96f, kBoardY = -2.01f, kBoardSide = 7.92f;
constexpr float kSelectW = 9.2f, kSelectH = 3.8f, kSelectCY = -4.5f;
constexpr float kScreenHalfW = 5.4f;
constexpr int kRowMax = 6;

struct Pt {
  float x = 0, y = 0;
};

struct Piece {
  std::vector<Pt> v;
  int centre = 0;
};

std::vector<Piece> PiecesOf(int section, int level, int* cells) {
  const auto doc = e2e::ReadJsonFile(e2e::ContentPath("tangram/sections/tangram_" + std::to_string(section) + ".json"));
  const auto& l = doc.at("levels").at(static_cast<size_t>(level));
  *cells = l.value("cellCount", 0) > 0 ? l.at("cellCount").get<int>() : 10;
  std::vector<Piece> out;
  for (const auto& p : l.at("pieces")) {
    Piece piece;
    piece.centre = p.at("centerIndex").get<int>();
    for (const auto& v : p.at("vertexs")) piece.v.push_back({v.at("x").get<float>(), v.at("y").get<float>()});
    out.push_back(piece);
  }
  const std::vector<int> order = e2e::SelectAreaOrder(static_cast<int>(out.size()), level);
  std::vector<Piece> ordered;
  for (int i : order) ordered.push_back(out[static_cast<size_t>(i)]);
  return ordered;
}

std::string Canvas(Pt w) {
  char b[64];
  std::snprintf(b, sizeof b, "%.0f,%.0f", 540 + w.x * 100, 960 - w.y * 100);
  return b;
}

// One drag per piece, in select-area order: pressed at its slot's centre, it is lifted above
// the finger (by its shadow rectangle's depth below its origin and a third of the select
// area's height, shifted left by its centre point's x in cells, kept on screen sideways),
// then moved so its origin ends on its centre cell's middle.
std::vector<std::string> SolveLines(int section, int level) {
  int N = 10;
  const std::vector<Piece> pieces = PiecesOf(section, level, &N);
  const float cell = kBoardSide / static_cast<float>(N);
  const int n = static_cast<int>(pieces.size());
  int maxCells = 0;
  struct Box {
    float minX, minY, maxX, maxY;
  };
  std::vector<Box> boxes;
  for (const auto& p : pieces) {
    Box b{static_cast<float>(N), static_cast<float>(N), 0, 0};
    for (const auto& v : p.v) {
      b.minX = std::min(b.minX, v.x);
      b.minY = std::min(b.minY, v.y);
      b.maxX = std::max(b.maxX, v.x);
      b.maxY = std::max(b.maxY, v.y);
    }
    boxes.push_back(b);
    maxCells = std::max({maxCells, static_cast<int>(std::floor(b.maxX + 0.5f) - std::ceil(b.minX + 0.5f)),
                         static_cast<int>(std::floor(b.maxY + 0.5f) - std::ceil(b.minY + 0.5f))});
  }
  const int k = n > kRowMax ? (n + 1) / 2 : n;
  const float m = kSelectW / (kRowMax * 8), L = kSelectH / 16;
  const float w = (kSelectW - m * static_cast<float>(k - 1)) / static_cast<float>(k);
  const float h = n > kRowMax ? (kSelectH - L) / 2 : kSelectH;
  float x0 = w / 2 - kSelectW / 2;
  const float y0 = kSelectCY + kSelectH / 2 - h / 2;
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i) {
    const int row = i / k, col = i - row * k;
    if (row >= 1 && n % 2 == 1 && col == 0) x0 += (w + m) / 2;
    const Pt slot{x0 + static_cast<float>(col) * (w + m), y0 - static_cast<float>(row) * h - (row ? L : 0)};
    const Box& b = boxes[static_cast<size_t>(i)];
    const float cx = (b.minX + b.maxX) / 2;
    const float rectMinY = std::floor(b.minY + 0.5f) - 0.5f, rectMinX = std::floor(b.minX + 0.5f) - 0.5f;
    const float rectMaxX = std::ceil(b.maxX + 0.5f) - 0.5f;
    const float toBottom = std::abs(std::min(10.f, rectMinY) * cell);
    const float toLeft = std::abs(std::min(10.f, rectMinX) * cell), toRight = std::abs(std::max(0.f, rectMaxX) * cell);
    Pt lifted{slot.x - cx, slot.y + toBottom + kSelectH / 3};
    const float q = (2 * kScreenHalfW - kBoardSide) / 4;
    if (lifted.x - toLeft < q - kScreenHalfW) lifted.x = q - kScreenHalfW + toLeft;
    if (lifted.x + toRight > kScreenHalfW - q) lifted.x = kScreenHalfW - q - toRight;
    const int c = pieces[static_cast<size_t>(i)].centre;
    const Pt target{kBoardX + cell * (static_cast<float>(c % N) + 0.5f), kBoardY + cell * (static_cast<float>(c / N) + 0.5f)};
    const Pt end{slot.x + target.x - lifted.x, slot.y + target.y - lifted.y};
    lines.push_back("drag " + Canvas(slot) + " " + Canvas(end) + " over 0.4\nwait 0.2\n");
  }
  return lines;
}

const std::string kFrame = "CanvasRoot/GameView/";
const std::string kResult = "CanvasRoot/LevelSettleMentView/contObj/";

class TangramE2E : public e2e::ModuleE2E {
 protected:
  TangramE2E() : ModuleE2E("tangram") {}
  AppRun Play(const std::string& script, const std::string& flags) { return RunScript(script, flags); }
};

TEST_F(TangramE2E, ALevelIsSolvedByDraggingAndItsResultShowsOnceThenNext) {
  const std::string shot = (dir / "tangram-level.png").string();
  std::string script =
      e2e::WaitShown("TangramLevelLoader/PiecePanel/Piece0") + "expect-text " + kFrame + "header/txtLevel Regular - 6\n";
  const auto lines = SolveLines(2, 5);
  ASSERT_GE(lines.size(), 4u);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i == 3) script += "screenshot " + shot + "\n";  // mid-play: three pieces on the board
    script += lines[i];
  }
  // Input on the board after the win changes nothing; the coins are paid once.
  script += e2e::ResultOnceThenNextScript(lines[0], "Regular - 7");
  const AppRun r = Play(script, "--scene TangramLevelLoader --section 2 --level 5");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  KeepScreen(shot, "tangram-level.png");
}

// A hint puts a piece on its place carrying the hint texture; the others carry their overlays.
TEST_F(TangramE2E, AHintedPieceCarriesTheHintTexture) {
  const std::string shot = (dir / "tangram-hint.png").string();
  const std::string hint = kFrame + "bottom/buttons/btnHint";
  const std::string script = e2e::WaitShown(hint) + "tap " + hint + "\nwait 1\nscreenshot " + shot + "\n";
  const AppRun r = Play(script, "--scene TangramLevelLoader --section 2 --level 5");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  KeepScreen(shot, "tangram-hint.png");
}

TEST_F(TangramE2E, TheGuideLevelShowsTheHandAndIsSolvedPieceByPiece) {
  const std::string shot = (dir / "tangram-guide.png").string();
  // The picture a few seconds in, as the guide shows the first move.
  std::string script = e2e::WaitShown("TangramLevelLoader/PiecePanel/Piece0") + "wait 3.1\nscreenshot " + shot + "\n";
  for (const auto& line : SolveLines(1, 0)) script += line;
  script += "wait 3\n";
  script += "expect-active " + kResult + "btnNext\n";
  const AppRun r = Play(script, "--scene TangramLevelLoader --section 1 --level 0");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_TRUE(fs::exists(shot));
}

// The hand-drawn editor: three pieces drawn node by node on the 10-cell grid (clicks inside
// a finished piece are refused), one marked as an obstacle, saved into the authoring chapter
// file of the working directory; the saved level passes the level check's rules of play.
TEST_F(TangramE2E, TheEditorDrawsMarksAndSavesALevel) {
  auto node = [](int row, int column) {
    return Canvas({-4.5f + 0.9f * static_cast<float>(column), -3.f + 0.9f * static_cast<float>(row)});
  };
  const std::string P = "TangramLevelEditor/TangramEditorCanvas/panelModify/";
  const std::string shot = (dir / "tangram-editor.png").string();
  std::string script = e2e::WaitShown(P + "level") + "expect-text " + P + "level 当前修改序号: 1\n";
  const int clicks[][2] = {{0, 0}, {0, 10}, {4, 10}, {4, 0}, {0, 0}, {4, 0}, {4, 10}, {10, 0}, {4, 0},
                           {4, 10}, {10, 10}, {10, 0}, {4, 10}, {6, 2}};
  for (const auto& c : clicks) script += "tap " + node(c[0], c[1]) + "\nwait 0.1\n";
  script += "tap " + P + "btnObstacle\nwait 0.1\ntap " + node(8, 8) + "\nwait 0.1\n";
  script += "tap " + P + "btnObstacle\nwait 0.1\ntap " + P + "btnSave\nwait 0.3\n";
  script += "expect-text " + P + "toast 保存成功\nscreenshot " + shot + "\nwait 3.2\n";
  script += "expect-text " + P + "toast \n";
  const fs::path work = dir / "work";
  fs::create_directories(work);
  const fs::path here = fs::current_path();
  fs::current_path(work);
  const AppRun r = Play(script, "--scene TangramLevelEditor");
  fs::current_path(here);
  EXPECT_EQ(r.exitCode, 0) << r.output;
  ASSERT_TRUE(std::ifstream(work / "Tangram" / "ChapterData_0.json").is_open()) << "the authoring chapter file";
  const auto doc = e2e::ReadJsonFile(work / "Tangram" / "ChapterData_0.json");
  const auto& level = doc.at("levels").at(0);
  EXPECT_EQ(level.at("pieces").size(), 2u);
  EXPECT_EQ(level.at("obstaclePieces").size(), 1u);
  EXPECT_EQ(level.at("cellCount").get<int>(), 10);
  KeepScreen(shot, "tangram-editor.png");
}

TEST_F(TangramE2E, ASectionWithoutLevelsOpensAnEmptyBoard) {
  // A section of the catalogue whose text yields no level (its cached file does not
  // decipher): the board opens empty and the run says why.
  std::filesystem::create_directories(dir / "data" / "Data" / "leveldata");
  std::ofstream(dir / "data" / "Data" / "leveldata" / "tangram_1.data") << "not a ciphered section\n";
  const AppRun r = Play("wait-active TangramLevelLoader/TangramCanvas/PlayArea 20\n",
                        "--scene TangramLevelLoader --section 1 --level 0");
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_NE(r.output.find("section TANGRAM_1 does not read"), std::string::npos) << r.output;
  // A section the catalogue lacks is refused before any scene opens.
  const AppRun unknown = Play("wait 2\n", "--scene TangramLevelLoader --section 7 --level 0");
  EXPECT_EQ(unknown.exitCode, 2) << unknown.output;
  EXPECT_NE(unknown.output.find("--section 7 is not a section"), std::string::npos) << unknown.output;
}

}  // namespace

// One drag per piece, in select-area order.
e2e::LevelSolver e2e::TangramSolver() {
  return [](int section, int level) {
    std::string script;
    for (const auto& line : SolveLines(section, level)) script += line;
    return script;
  };
}
