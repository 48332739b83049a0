// Every puzzle module played as a player goes through a section, in one run of the real app:
// a shipped level solved through the UI to its result, Next to the following level, and the
// section's last level solved to where the module goes on (the next section's first level, or
// home after its last section: never the fill puzzle's world list).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/e2e/module_fixture.h"

namespace {

struct SectionRun {
  const char* name;
  const char* scene;
  const char* module;  // the module's catalogue, assets/modules/<module>.json
  const char* picture;  // the first level's result kept as module-<picture>-result.png, or null
  int section;
  int first;  // the level the run opens (from 0), -1 for the one before the section's last; the
              // run plays on to the section's last level from there, else stops at the next one
  e2e::LevelSolver (*solver)();
};

std::ostream& operator<<(std::ostream& out, const SectionRun& run) { return out << run.name; }

// What the catalogue says of a section: its level count, its name in the frame's title
// ("<name> - <level>"), and the next section's name ("" after the last).
struct CatalogueSection {
  int count = 0;
  std::string name, next;
};

CatalogueSection SectionOf(const SectionRun& run) {
  const auto doc = e2e::ReadJsonFile(std::string(KIVORA_SOURCE_DIR) + "/assets/modules/" + run.module + ".json");
  const auto& sections = doc.at("sections");
  CatalogueSection out;
  for (size_t i = 0; i < sections.size(); ++i)
    if (sections[i].at("id").get<int>() == run.section) {
      out.count = sections[i].at("count").get<int>();
      out.name = sections[i].at("name").at("en").get<std::string>();
      if (i + 1 < sections.size()) out.next = sections[i + 1].at("name").at("en").get<std::string>();
    }
  return out;
}

const std::string kResult = e2e::kLevelResult;
const std::string kTitle = e2e::kGameFrame + "header/txtLevel ";

// The script of the run: from level `first`, each level solved by the module's solver and the
// result card's way on tapped once its button shows; after the level following `first`, or
// after the section's last level, the run ends.
std::string SectionScript(const SectionRun& run, const CatalogueSection& section, int first, const std::string& shot) {
  const e2e::LevelSolver solve = run.solver();
  auto title = [&](int level) { return section.name + " - " + std::to_string(level + 1); };
  const int last = section.count - 1;
  std::string script = e2e::WaitShown(e2e::kGameFrame + "header/txtLevel") + "expect-text " + kTitle + title(first) + "\n";
  for (int level = first;; ++level) {
    script += solve(run.section, level);
    if (level < last) {
      script += "wait-active " + kResult + "btnNext 15\n";
      script += "expect-inactive " + kResult + "btnComplete\n";
      if (level == first) script += "expect-text " + kResult + "reward/textAddGold +20\n";
      script += "wait 1.5\n";
      // The card settled, the coins and the star arrived at its counters.
      if (level == first) script += "wait 3\nscreenshot " + shot + "\n";
      script += "tap " + kResult + "btnNext\nwait 2.5\n";
      script += "expect-text " + kTitle + title(level + 1) + "\n";
      if (level == first) script += "expect-text " + e2e::kGameFrame + "header/coins/txtGold 120\n";
      if (level > first || level + 1 != last) return script;
      continue;
    }
    // The section's last level: Next to the next section, or Finish home after the last one.
    const bool home = section.next.empty();
    const std::string on = home ? "btnComplete" : "btnNext", off = home ? "btnNext" : "btnComplete";
    script += "wait-active " + kResult + on + " 15\n";
    script += "expect-inactive " + kResult + off + "\n";
    script += "wait 1.5\ntap " + kResult + on + "\nwait 2.5\n";
    if (home) return script + "expect-active CanvasRoot/HomeView\n";
    return script + "expect-text " + kTitle + section.next + " - 1\n";
  }
}

class SectionRunE2E : public e2e::ModuleE2E, public ::testing::WithParamInterface<SectionRun> {
 protected:
  SectionRunE2E() : ModuleE2E(std::string("section-") + GetParam().name) { size = "540x960"; }
};

TEST_P(SectionRunE2E, LevelsPlayOnToWhereTheSectionGoes) {
  const SectionRun& run = GetParam();
  const CatalogueSection section = SectionOf(run);
  ASSERT_GE(section.count, 2) << run.module << " section " << run.section;
  const int first = run.first >= 0 ? run.first : section.count - 2;
  const std::string shot = (dir / "result.png").string();
  const std::string script = SectionScript(run, section, first, shot);
  const std::string flags = std::string("--scene ") + run.scene + " --section " + std::to_string(run.section) +
                            " --level " + std::to_string(first) + " " + e2e::SectionRunFlags();
  const e2e::AppRun r = RunScript(script, flags);
  EXPECT_EQ(r.exitCode, 0) << flags << "\n" << r.output;
  EXPECT_EQ(r.output.find("SectionSelectView"), std::string::npos) << r.output;
  if (run.picture && first < section.count - 1)
    e2e::KeepScreen(shot, ("module-" + std::string(run.picture) + "-result.png").c_str());
}

// Each module's section, played from the level before its last: the modules of two sections go
// from the first one's end to the second one's start (one-stroke, tangram) and from the second
// one's end home (one-stroke, blocks; blocks' first section's end is its own test's).
const SectionRun kRuns[] = {
    {"Flow", "FlowGamePlay", "FLOW", "flow", 1, -1, e2e::FlowSolver},
    {"NumberLink", "NumberLinkGame", "NUMBERLINK", "numberlink", 1, -1, e2e::NumberLinkSolver},
    {"DotLine", "DotLineGame", "DOTLINE", "dotline", 1, -1, e2e::DotLineSolver},
    {"OneStroke", "OneStrokeLevelLoader", "ONESTROKE", "onestroke", 1, -1, e2e::OneStrokeSolver},
    // Opened on the level before its last, which brings an intro page (lines to pass twice)
    // that level does not: the page shows on the level reached by Next, and the solver
    // closes every page due.
    {"OneStrokeLastSection", "OneStrokeLevelLoader", "ONESTROKE", nullptr, 2, 10, e2e::OneStrokeSolver},
    {"Pipes", "plumber_play", "PLUMBER", "pipes", 1, -1, e2e::PipesSolver},
    {"Blocks", "BlocksLevelLoader", "BLOCKS", "blocks", 2, -1, e2e::BlocksSolver},
    {"Tangram", "TangramLevelLoader", "TANGRAM", "tangram", 1, -1, e2e::TangramSolver},
    {"UnrollBall", "UnrollBallGame", "UNROLLBALL", "unroll", 1, -1, e2e::UnrollSolver},
    // The colour solver places two chips blind: a level with two to place, and its next; and
    // it reads the tray of the level a run opens on off a picture: the last level, home.
    {"Colour", "BlendokuGame", "BLENDOKU", "colour", 1, 30, e2e::ColourSolver},
    {"ColourLastLevel", "BlendokuGame", "BLENDOKU", nullptr, 1, 199, e2e::ColourSolver},
    {"Sudoku", "Sudoku", "SUDOKU", "sudoku", 1, -1, e2e::SudokuSolver},
};

INSTANTIATE_TEST_SUITE_P(Modules, SectionRunE2E, ::testing::ValuesIn(kRuns),
                         [](const ::testing::TestParamInfo<SectionRun>& info) { return std::string(info.param.name); });

}  // namespace
