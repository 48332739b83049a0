// The world list reached from a puzzle module, in the real app headless: Pause -> "Worlds" and
// Pause -> Levels -> Back show the module's own sections from its catalogue (names and level
// counts), not the fill puzzle's worlds, and a world tapped there plays that module's level.
// The pause dialog's sound label on the way names what the switch does next.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/module_fixture.h"

namespace {

namespace fs = std::filesystem;

const std::string kFrame = "CanvasRoot/GameView/";
const std::string kPause = "CanvasRoot/PauseView/panel/";
const std::string kWorlds = "CanvasRoot/SectionSelectView/body/trans/content/";

struct Module {
  const char* type;   // its catalogue record: assets/modules/<type>.json
  const char* scene;  // its play scene
  int level;          // the level opened first (0-based, section 1)
  const char* intro = nullptr;  // the button that closes the page the level opens with
};

struct Section {
  std::string name;  // "en"
  int count;
};

std::vector<Section> SectionsOf(const std::string& type) {
  std::vector<Section> out;
  const auto record = e2e::ReadJsonFile(std::string(KIVORA_SOURCE_DIR) + "/assets/modules/" + type + ".json");
  for (const auto& s : record["sections"]) out.push_back({s["name"]["en"].get<std::string>(), s["count"].get<int>()});
  return out;
}

// How often the world list of a dump holds a world's level count: its items and the template.
int ItemsIn(const std::string& dump) {
  int n = 0;
  for (size_t at = dump.find("text_star \""); at != std::string::npos; at = dump.find("text_star \"", at + 1)) ++n;
  return n - 1;
}

class ModuleWorldsE2E : public e2e::ModuleE2E, public ::testing::WithParamInterface<Module> {
 protected:
  ModuleWorldsE2E() : ModuleE2E("worlds", true, false) { size = "540x960"; }
};

// Script lines that check the world list shows exactly the module's sections, none played.
std::string ExpectWorlds(const std::vector<Section>& sections) {
  std::string script = "wait-active " + kWorlds + "1/name 8\nwait 1\n";
  for (size_t i = 0; i < sections.size(); ++i) {
    const std::string item = kWorlds + std::to_string(i + 1) + "/";
    script += "expect-text " + item + "name " + sections[i].name + "\n";
    script += "expect-text " + item + "text_star 0/" + std::to_string(sections[i].count) + "\n";
  }
  return script;
}

TEST_P(ModuleWorldsE2E, PauseWorldsAndLevelsBackShowTheModulesOwnSections) {
  const Module m = GetParam();
  const std::vector<Section> sections = SectionsOf(m.type);
  ASSERT_FALSE(sections.empty());
  const fs::path fromPause = dir / "from-pause.txt", fromLevels = dir / "from-levels.txt";
  const fs::path shot = dir / "worlds.png";
  std::string script;
  if (m.intro) script += "wait-active " + std::string(m.intro) + " 8\ntap " + m.intro + "\nwait 1\n";
  script += "wait-active " + kFrame + "bottom/btnPause 8\nwait 1\n";
  script += "tap " + kFrame + "bottom/btnPause\nwait 1.5\n";
  script += "expect-text " + kPause + "soundToggle/txtSound Sound Off\n";  // the sound plays
  script += "tap " + kPause + "btnSectionSelect\n" + ExpectWorlds(sections);
  script += "screenshot " + shot.string() + "\ndump " + fromPause.string() + "\n";
  // A world tapped there plays the module's next level of it.
  script += "tap " + kWorlds + "1\nwait-active " + kFrame + "bottom/btnPause 8\nwait 1\n";
  script += "expect-text " + kFrame + "header/txtLevel " + sections[0].name + " - 1\n";
  // Levels, then Back: the module's worlds again.
  script += "tap " + kFrame + "bottom/btnPause\nwait 1.5\n";
  script += "tap " + kPause + "btnLevelSelect\nwait-active CanvasRoot/LevelSelectView/header/btnBack 8\nwait 1.5\n";
  script += "tap CanvasRoot/LevelSelectView/header/btnBack\n" + ExpectWorlds(sections);
  script += "dump " + fromLevels.string() + "\n";
  const auto r = RunScript(script, std::string("--scene ") + m.scene + " --section 1 --level " + std::to_string(m.level));
  ASSERT_EQ(r.exitCode, 0) << script << r.output;
  for (const fs::path& d : {fromPause, fromLevels})
    EXPECT_EQ(ItemsIn(e2e::ReadFileText(d)), static_cast<int>(sections.size())) << d << ": the module's sections alone";
  EXPECT_TRUE(fs::exists(shot));
}

INSTANTIATE_TEST_SUITE_P(Modules, ModuleWorldsE2E,
                         ::testing::Values(Module{"PLUMBER", "plumber_play", 3}, Module{"DOTLINE", "DotLineGame", 3},
                                           Module{"BLOCKS", "BlocksLevelLoader", 3},
                                           Module{"FLOW", "FlowGamePlay", 3}, Module{"ESCAPE", "UnblockMeGame", 3},
                                           Module{"ONESTROKE", "OneStrokeLevelLoader", 3},
                                           Module{"SUDOKU", "Sudoku", 3}, Module{"NUMBERLINK", "NumberLinkGame", 3},
                                           Module{"UNROLLBALL", "UnrollBallGame", 3},
                                           Module{"TANGRAM", "TangramLevelLoader", 3},
                                           Module{"BLENDOKU", "BlendokuGame", 3, "CanvasRoot/BlendokuGuide/panel/okBtn"}),
                         [](const ::testing::TestParamInfo<Module>& info) { return std::string(info.param.type); });

}  // namespace
