/*
 * Checks how a level list and a world table become one packed game configuration, first through
 * the library and then through the command-line tool. Build matches the two JSON texts by world
 * uId and throws on the first contradiction; Compress turns the resulting message into bytes. The
 * library tests vary one pair of matching inputs, while the tool tests write such inputs to a
 * temporary folder and judge the program by its exit code, its error output and the files it
 * leaves.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "data/config/GameConfigPacker.h"
#include "engine/platform/Files.h"
#include "framework/util/GameUtil.h"

namespace {

// Level uIds run on across the worlds, from 1 to 3. The second world leaves out its type and
// levelCount, so this list also shows that both are optional here, though not in the world table.
const char* kLevels = R"({"worlds":[
  {"uId":1,"type":"world1","levelCount":2,"levels":[{"uId":1,"config":"A"},{"uId":2,"config":"B"}]},
  {"uId":2,"levels":[{"uId":3,"config":"C"}]}]})";

// Builds a world table in which one part can be replaced. The second argument is raw JSON spliced
// in after world 2's uId, so it can change, drop or mistype fields; the daily argument fills the
// daily array. The defaults agree with kLevels: world 2 has one level, and the daily range 1 to 3
// covers exactly the levels that exist.
std::string Worlds(const std::string& second = R"("type":"world2","levelCount":1)",
                   const std::string& daily = R"({"uId":1,"mode":"EASY","unlockStar":0,"minLevel":1,"maxLevel":3})") {
  return R"({"worlds":[
    {"uId":1,"type":"world1","needUnlock":true,"version":1,"unlockStar":0,"difficulty":"d1","langKey":"LB_1","levelCount":2,"blockColor":"6DD65B"},
    {"uId":2,)" + second + R"(,"needUnlock":true,"version":1,"unlockStar":5,"difficulty":"d2","langKey":"LB_2","blockColor":"7C91F9"}],
    "dailyMatchs":[)" + daily + "]}";
}

TEST(GameConfigPacker, BuildsWorldsLevelsAndDailyEntriesInOrder) {
  GameConfigAll c = GameConfigPacker::Build(kLevels, Worlds());
  ASSERT_EQ(c.worlds_size(), 2);
  EXPECT_EQ(c.worlds(1).type(), "world2");
  EXPECT_EQ(c.worlds(1).unlockstar(), 5);
  ASSERT_EQ(c.levels_size(), 3);
  EXPECT_EQ(c.levels(2).type(), "world2");  // the table's type, also where the list has none
  EXPECT_EQ(c.levels(0).config(), "A");
  ASSERT_EQ(c.dailymatchs_size(), 1);
  EXPECT_EQ(c.dailymatchs(0).mode(), GameConfigDailyMatch::EASY);
  // Each level's config takes one line, and the last line ends with a newline too.
  EXPECT_EQ(GameConfigPacker::SectionText(c, c.worlds(0)), "A\nB\n");
  // The number in the file name is the world's uId, 2 for the entry at index 1.
  EXPECT_EQ(GameConfigPacker::SectionFileName(c.worlds(1)), "fill_2");

  // The packed bytes are a zlib stream of the message, the same for the same input.
  auto packed = GameConfigPacker::Compress(c);
  // Builds everything a second time from the same text, so output that varied from build to build
  // would fail here.
  EXPECT_EQ(packed, GameConfigPacker::Compress(GameConfigPacker::Build(kLevels, Worlds())));
  // Inflate can come back empty on bad data, so the result is checked before it is dereferenced.
  auto raw = GameUtil::Inflate(packed);
  ASSERT_TRUE(raw);
  GameConfigAll back;
  ASSERT_TRUE(back.ParseFromArray(raw->data(), static_cast<int>(raw->size())));
  // Generated protobuf messages have no equality operator, so the serialized bytes are compared
  // instead.
  EXPECT_EQ(back.SerializeAsString(), c.SerializeAsString());
}

// Each case brings in a fault and names the piece of the error text that must report it, so a
// refusal for some other reason still fails the test.
TEST(GameConfigPacker, RefusesInconsistentInput) {
  struct Case {
    std::string levels, worlds, fault;
  };
  // The case with levelCount 3 also lacks world 2, yet the count is what must be reported: the
  // list is checked by itself before it is matched with the table. In the range case the daily
  // entry asks for levels 2 to 4 while only 1 to 3 exist, so 4 is named.
  const Case cases[] = {
      {kLevels, Worlds(R"("type":"world2","levelCount":2)"), "levelCount 2 but the level list holds 1"},
      {kLevels, Worlds(R"("type":"world1","levelCount":1)"), "world type \"world1\" appears twice"},
      {kLevels, Worlds(R"("type":"world2")"), "missing \"levelCount\""},
      {kLevels, Worlds(R"("type":"world2","levelCount":"1")"), "\"levelCount\" is not an integer"},
      {R"({"worlds":[{"uId":1,"type":"x","levels":[{"uId":1,"config":"A"},{"uId":2,"config":"B"}]},{"uId":2,"levels":[{"uId":3,"config":"C"}]}]})",
       Worlds(), "the level list says \"x\""},
      {R"({"worlds":[{"uId":1,"levels":[{"uId":1,"config":"A"},{"uId":1,"config":"B"}]},{"uId":2,"levels":[{"uId":3,"config":"C"}]}]})",
       Worlds(), "level uId 1 appears twice"},
      {R"({"worlds":[{"uId":1,"levels":[{"uId":1,"config":"A"},{"uId":2,"config":"B"}]}]})", Worlds(),
       "the level list has no world with this uId"},
      {R"({"worlds":[{"uId":1,"levels":[{"uId":1,"config":"A"},{"uId":2,"config":"B"}]},{"uId":2,"levels":[{"uId":3,"config":"C"}]},{"uId":9,"levels":[]}]})",
       Worlds(), "level list world 9 is not in the world table"},
      {R"({"worlds":[{"uId":1,"levelCount":3,"levels":[{"uId":1,"config":"A"},{"uId":2,"config":"B"}]}]})", Worlds(),
       "levelCount 3 but 2 levels listed"},
      {kLevels, Worlds(R"("type":"world2","levelCount":1)", R"({"uId":1,"mode":"EASY","unlockStar":0,"minLevel":2,"maxLevel":4})"),
       "level 4 of its range does not exist"},
      {kLevels, Worlds(R"("type":"world2","levelCount":1)", R"({"uId":1,"mode":"HARD","unlockStar":0,"minLevel":3,"maxLevel":2})"),
       "minLevel is above maxLevel"},
      {kLevels, Worlds(R"("type":"world2","levelCount":1)", R"({"uId":1,"mode":"SOFT","unlockStar":0,"minLevel":1,"maxLevel":1})"),
       "unknown mode \"SOFT\""},
      {"[]", Worlds(), "level list: the top level is not an object"},
      {kLevels, "{", "world table: not JSON"},
  };
  for (const Case& c : cases) {
    // Reaching the line after Build means the input was accepted, which is recorded as a failure
    // without stopping the remaining cases.
    try {
      GameConfigPacker::Build(c.levels, c.worlds);
      ADD_FAILURE() << "accepted; expected: " << c.fault;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
    }
  }
}

TEST(GameConfigPacker, TheLevelCheckRejectsALevel) {
  // The optional callback gets the level's config, returns false to refuse it and may give a
  // reason through error. Here it refuses only "B", which is level 2 of world 1.
  auto check = [](const std::string& config, std::string* error) {
    if (config == "B") *error = "bad record";
    return config != "B";
  };
  try {
    GameConfigPacker::Build(kLevels, Worlds(), check);
    ADD_FAILURE();
  } catch (const std::runtime_error& e) {
    // The message has to lead to the faulty level: the world, the level's uId, and then the
    // callback's own reason.
    EXPECT_NE(std::string(e.what()).find("world table world 1 level 2: rejected level: bad record"), std::string::npos)
        << e.what();
  }
}

// The command-line packer: fill level records are checked, files written atomically.
class PackConfigToolTest : public ::testing::Test {
 protected:
  // The process id in the name keeps test processes that run at the same time out of each other's
  // files.
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("pack-config-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Runs the tool through the shell and returns its exit code, or -1, which no test expects, if
  // the shell did not exit normally. Standard output is dropped; the error output goes to a file
  // that each run overwrites, so Stderr() speaks of the latest run only.
  int Run(const std::string& args) {
    const std::string cmd = "'" + std::string(KIVORA_BINARY_DIR) + "/tools/pack_config' " + args + " 2>'" +
                            (dir / "stderr.txt").string() + "' >/dev/null";
    const int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Quoted for the shell, so a temporary folder with spaces in its path still works. Only for Run;
  // the file calls use dir directly.
  std::string Path(const char* name) const { return "'" + (dir / name).string() + "'"; }
  std::string Stderr() const { return engine::Files::ReadAllText(dir / "stderr.txt").value_or(""); }
  std::filesystem::path dir;
};

TEST_F(PackConfigToolTest, PacksFillLevelsAndSectionFiles) {
  // In a raw literal the backslashes stay in the text. They are needed because the level is itself
  // JSON placed inside a JSON string. It is a 2 by 2 board whose answer 0, 1, 3, 2 visits all four
  // cells.
  const std::string level = R"({\"length\":2,\"start\":0,\"unfill\":[],\"cross\":[],\"hole\":[],\"answer\":[0,1,3,2]})";
  const std::string levels = std::string(R"({"worlds":[{"uId":1,"levels":[{"uId":1,"config":")") + level +
                             R"("},{"uId":2,"config":")" + level + R"("}]},{"uId":2,"levels":[{"uId":3,"config":")" + level +
                             R"("}]}]})";
  ASSERT_TRUE(engine::Files::WriteAllAtomic(dir / "levels.json", levels));
  ASSERT_TRUE(engine::Files::WriteAllAtomic(dir / "worlds.json", Worlds()));
  ASSERT_TRUE(engine::Files::WriteAllAtomic(dir / "launcher.json", R"({"launcher":{"key":"k","iv":"12345678"}})"));
  // The out and leveldata folders do not exist beforehand, so the run has to create them.
  ASSERT_EQ(Run("--levels " + Path("levels.json") + " --worlds " + Path("worlds.json") + " --out " + Path("out/GameConfig.bytes") +
                " --sections-dir " + Path("leveldata") + " --settings " + Path("launcher.json")),
            0)
      << Stderr();
  EXPECT_TRUE(std::filesystem::exists(dir / "out/GameConfig.bytes"));
  EXPECT_TRUE(std::filesystem::exists(dir / "leveldata/fill_1.bytes"));
  EXPECT_TRUE(std::filesystem::exists(dir / "leveldata/fill_2.bytes"));

  // The worlds, counts and uIds match the table, and only the configs are not level records. The
  // refusal must therefore come from the level check.
  ASSERT_TRUE(engine::Files::WriteAllAtomic(dir / "bad.json", R"({"worlds":[{"uId":1,"levels":[{"uId":1,"config":"nope"},{"uId":2,"config":"x"}]},{"uId":2,"levels":[{"uId":3,"config":"y"}]}]})"));
  EXPECT_EQ(Run("--levels " + Path("bad.json") + " --worlds " + Path("worlds.json") + " --check"), 1);
  EXPECT_NE(Stderr().find("rejected level"), std::string::npos) << Stderr();
  // A missing --worlds is a usage error with exit code 2, apart from the 1 given for refused
  // content.
  EXPECT_EQ(Run("--levels " + Path("levels.json")), 2);
}

// Checks the real content, if it is there. A source tree without the generated level list skips
// this test and does not fail it.
TEST_F(PackConfigToolTest, ShippedInputsPassTheCheck) {
  const std::string levels = std::string(KIVORA_SOURCE_DIR) + "/content/fill/levels.json";
  if (!std::filesystem::exists(levels)) GTEST_SKIP() << "content/fill/levels.json has not been generated yet";
  // With --check no output path has to be given.
  EXPECT_EQ(Run("--levels '" + levels + "' --worlds '" + KIVORA_SOURCE_DIR + "/content/fill/worlds.json' --check"), 0)
      << Stderr();
}

}  // namespace
