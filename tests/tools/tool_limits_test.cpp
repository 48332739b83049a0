// The command-line tools' bounds: endless or huge input is refused with a clear error, a write
// that fails (a full disk, a device, a directory) fails the run, malformed check files are
// not passed, and every number an option takes is read strictly and within its documented
// range, an error naming the value given. One row per tool and case.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Launches the built tools through the shell and judges them from outside, by exit status,
// standard error and the files they leave behind. Each test starts with an empty folder from
// SetUp, puts its inputs there with Write, then hands rows to RunCases or calls Run itself. Run
// turns the path tokens of a command into real paths, keeps standard error in that folder and
// returns the status. The folder is the only state the helpers share, so the rows of one test run
// in turn over the same files, and an input must be written before the row that names it.
class ToolLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name together keep tests that run at the same time, in one
    // process each, out of each other's folders.
    dir = fs::temp_directory_path() / ("kivora-tool-limits-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a run that died before TearDown may have left a folder of this
    // name; its old files would upset the checks on what a tool leaves.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs "<tool> <args>" in the test's folder (the shell expands TOOLS and DIR); its exit
  // status, with standard error in `err`.
  int Run(const std::string& command, std::string& err) const {
    const fs::path errFile = dir / "stderr.txt";
    std::string cmd = command;
    // The tokens are replaced in the command's text, so the shell sees plain paths and needs no
    // variables set. The search restarts at the front after each replacement, which handles a
    // token used twice but needs a path that does not contain its own token.
    for (const auto& [key, value] : {std::pair<std::string, std::string>{"TOOLS", (fs::path(KIVORA_BINARY_DIR) / "tools").string()},
                                     {"DIR", dir.string()},
                                     {"SRC", std::string(KIVORA_SOURCE_DIR)}})
      for (size_t at; (at = cmd.find("$" + key)) != std::string::npos;) cmd.replace(at, key.size() + 1, value);
    // The 2> binds to the last command of the line only, so in "ulimit -t 20 && tool" it is the
    // tool's messages that are kept. The error file's path is absolute and does not depend on the
    // cd.
    const int status = std::system(("cd '" + dir.string() + "' && " + cmd + " 2>'" + errFile.string() + "'").c_str());
    std::ifstream in(errFile);
    std::stringstream text;
    // With an empty error file this sets the fail bit of the local stream, and str() still gives
    // an empty text.
    text << in.rdbuf();
    err = text.str();
    // -1 stands for a shell that did not exit normally. When the shell outlives a tool killed by a
    // signal it reports 128 plus the signal number, so a crash matches none of the expected 0, 1
    // or 2 either way.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The temporary stream is destroyed at the end of the statement, which flushes and closes the
  // file before a tool is started on it.
  void Write(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }

  struct Case {
    std::string command;
    int status;
    std::string says;  // a part of standard error
  };
  // EXPECT rather than ASSERT lets the remaining rows run after one fails; the command and its
  // whole standard error are printed because the rows share these two lines.
  void RunCases(const std::vector<Case>& cases) const {
    for (const Case& c : cases) {
      std::string err;
      EXPECT_EQ(Run(c.command, err), c.status) << c.command << "\n" << err;
      EXPECT_NE(err.find(c.says), std::string::npos) << c.command << "\n" << err;
    }
  }

  fs::path dir;
};

TEST_F(ToolLimitsTest, EndlessInputIsRefused) {
  // /dev/zero has no end, so a tool that read to the end of its input would never return. The
  // limits are 64 MiB (64 * 1024 * 1024 = 67108864) for the files the generators and the cipher
  // read and 1 MiB for the solvers' puzzles. One row feeds flow_solve by redirection, so standard
  // input is held to the same limit as a named file. The statuses follow each tool's own
  // convention, hence the 2 of numberlink_levelgen and fill_solve.
  RunCases({
      {"$TOOLS/fill_levelgen --check /dev/zero", 1, "longer than 67108864 bytes"},
      {"$TOOLS/blocks_levelgen --check /dev/zero", 1, "longer than 67108864 bytes"},
      {"$TOOLS/numberlink_levelgen --check /dev/zero", 2, "longer than 67108864 bytes"},
      {"$TOOLS/tangram_levelgen --check /dev/zero", 1, "longer than 67108864 bytes"},
      {"$TOOLS/section_cipher decode --settings $SRC/assets/Config/launcher.json --in /dev/zero --out $DIR/plain", 1,
       "longer than 67108864 bytes"},
      {"$TOOLS/flow_solve /dev/zero", 1, "longer than 1048576 bytes"},
      {"$TOOLS/sliding_solve /dev/zero", 1, "longer than 1048576 bytes"},
      {"$TOOLS/sudoku_solve /dev/zero", 1, "longer than 1048576 bytes"},
      {"$TOOLS/fill_solve /dev/zero", 2, "longer than 1048576 bytes"},
      {"$TOOLS/flow_solve < /dev/zero", 1, "longer than 1048576 bytes"},
  });
}

TEST_F(ToolLimitsTest, FailedWritesFailTheRun) {
  // Both puzzles have to be good input: the rows that use them expect the failed write to be the
  // only thing that goes wrong.
  Write("sudoku.txt", "53..7....6..195....98....6.8...6...34..8.3..17...2...6.6....28....419..5....8..79\n");
  Write("fill.txt", "{\"length\":2,\"start\":0,\"unfill\":[],\"cross\":[],\"hole\":[],\"answer\":[0,1,3,2]}\n");
  // Opening a pipe for writing blocks until someone reads it, and renaming a finished file over it
  // would replace it. The tool must therefore look at what the path is before it opens or renames
  // anything.
  mkfifo((dir / "fifo").c_str(), 0600);
  fs::create_directories(dir / "folder");
  // On /dev/full every write fails as on a full disk. A short output such as the --list row can
  // sit in the stream's buffer until the end, so the failure may show only when the tool flushes,
  // which it must do before choosing its status.
  RunCases({
      {"$TOOLS/sudoku_gen --count 50 > /dev/full", 1, "cannot write standard output"},
      {"$TOOLS/colour_levelgen --per-type 1 > /dev/full", 1, "cannot write standard output"},
      {"$TOOLS/random_input --events 2000 > /dev/full", 1, "cannot write standard output"},
      {"$TOOLS/sudoku_solve $DIR/sudoku.txt > /dev/full", 1, "cannot write standard output"},
      {"$TOOLS/sudoku_solve $DIR/folder", 2, "is a directory"},
      {"$TOOLS/numberlink_levelgen --count 2 --out $DIR/folder", 2, "it is not a regular file"},
      {"$TOOLS/numberlink_levelgen --count 2 --out $DIR/fifo", 2, "it is not a regular file"},
      {"$TOOLS/numberlink_levelgen --count 2 > /dev/full", 1, "cannot write standard output"},
      {"$TOOLS/fill_solve $DIR/fill.txt > /dev/full", 1, "cannot write standard output"},
      {"$TOOLS/fill_solve --check $DIR/fill.txt > /dev/full", 1, "cannot write standard output"},
      {"$TOOLS/fill_levelgen --check $SRC/content/fill/levels.json > /dev/full", 1, "cannot write standard output"},
      {"$TOOLS/gen_sounds --list > /dev/full", 1, "cannot write standard output"},
      {"$TOOLS/blocks_levelgen --check $SRC/content/blocks/sections/blocks_1.json > /dev/full", 1,
       "cannot write standard output"},
      {"$TOOLS/tangram_levelgen --check $SRC/content/tangram/sections/tangram_1.json > /dev/full", 1,
       "cannot write standard output"},
      {"$TOOLS/pack_config --levels $SRC/content/fill/levels.json --worlds $SRC/content/fill/worlds.json --check > "
       "/dev/full",
       1, "cannot write standard output"},
      {"$TOOLS/pack_lang $SRC/content/lang/Lang.plist $DIR/Lang.bytes > /dev/full", 1, "cannot write standard output"},
  });
  // The device, the pipe and the folder are still what they were.
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  // A regular file is written whole, through a temporary file beside it.
  std::string err;
  // This is the same command as the refused rows with only the path changed, which shows that
  // those rows fail because of the path and not the other arguments.
  EXPECT_EQ(Run("$TOOLS/numberlink_levelgen --count 2 --out $DIR/numberlink.json > /dev/null", err), 0) << err;
  // A low floor, enough to tell a written section from an empty or barely started file.
  EXPECT_GT(fs::file_size(dir / "numberlink.json"), 100u);
  // Only file names are compared, so a ".tmp" in the temporary folder's own path would not count.
  for (const auto& e : fs::directory_iterator(dir))
    EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// An output a tool cannot write is refused with 2 before any of the work: the CPU-time limit
// stops a tool that generates first (minutes for some), and nothing reaches standard output.
TEST_F(ToolLimitsTest, OutputsThatCannotBeWrittenAreRefusedBeforeTheWork) {
  mkfifo((dir / "fifo").c_str(), 0600);
  fs::create_directories(dir / "folder");
  // It serves twice: as a path component that is not a folder, and as the readable --in of
  // section_cipher, so that row can fail only on its output.
  Write("file.txt", "a file where a folder is wanted\n");
  // Both shared argument strings start with a space because they are joined straight onto the
  // tool's name.
  const std::string fill = " --levels $SRC/content/fill/levels.json --worlds $SRC/content/fill/worlds.json";
  const std::string cipher = " --settings $SRC/assets/Config/launcher.json --in $DIR/file.txt";
  // Hides the fixture's Case inside this test; there is no status field, as every row expects 2.
  struct Case {
    std::string command;
    std::string says;
  };
  const Case cases[] = {
      {"dotline_levelgen --out $DIR/folder", "cannot write $DIR/folder: it is not a regular file"},
      {"dotline_levelgen --out $DIR/missing/dotline.json", "the folder $DIR/missing does not exist"},
      {"blocks_levelgen --chapter 1 --seed 1 --from 2 --to 3 --out $DIR/folder", "it is not a regular file"},
      {"tangram_levelgen --chapter 1 --seed 1 --from 2 --to 3 --out $DIR/fifo", "it is not a regular file"},
      {"flow_levelgen --out $DIR/file.txt/flow.txt 5:2:3", "$DIR/file.txt is not a folder"},
      {"numberlink_levelgen --out $DIR/fifo", "it is not a regular file"},
      {"onestroke_levelgen --out $DIR/missing/onestroke.json", "does not exist"},
      {"pipes_levelgen --out $DIR/folder", "it is not a regular file"},
      {"sliding_levelgen --out $DIR/folder", "it is not a regular file"},
      {"unroll_levelgen --out $DIR/folder", "it is not a regular file"},
      {"unroll_levelgen --solutions $DIR/folder", "it is not a regular file"},
      {"fill_levelgen --out $DIR/file.txt", "$DIR/file.txt is not a folder"},
      {"pack_config" + fill + " --out $DIR/folder", "it is not a regular file"},
      {"pack_config" + fill + " --out $DIR/x.bytes --sections-dir $DIR/file.txt --settings $SRC/assets/Config/launcher.json",
       "$DIR/file.txt is not a folder"},
      {"section_cipher encode" + cipher + " --out $DIR/folder", "it is not a regular file"},
      {"gen_sounds --out $DIR/file.txt", "$DIR/file.txt is not a folder"},
      {"pack_lang $SRC/content/lang/Lang.plist $DIR/folder", "it is not a regular file"},
      {"code_icons $DIR/file.txt/icons", "$DIR/file.txt is not a folder"},
  };
  for (const Case& c : cases) {
    std::string says = c.says;
    // The message names the real path, so the expected text needs the same replacement that Run
    // makes in the command; 4 is the length of "$DIR".
    for (size_t at; (at = says.find("$DIR")) != std::string::npos;) says.replace(at, 4, dir.string());
    std::string err;
    // The limit is set in the shell that Run starts, so it covers that one tool and not the test
    // program. It counts 20 seconds of processor time, and a tool stopped by it does not exit with
    // 2.
    const std::string command = "ulimit -t 20 && $TOOLS/" + c.command + " > $DIR/stdout.txt";
    EXPECT_EQ(Run(command, err), 2) << c.command << "\n" << err;
    EXPECT_NE(err.find(says), std::string::npos) << c.command << "\n" << err;
    // The redirection empties stdout.txt again for each row, so the size belongs to this tool
    // alone.
    EXPECT_EQ(fs::file_size(dir / "stdout.txt"), 0u) << c.command;
  }
  EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
  // A missing parent folder must be reported, not created on the way.
  EXPECT_FALSE(fs::exists(dir / "missing"));
  // The --out of that pack_config row is writable and only its --sections-dir is wrong, so all
  // outputs have to be checked before the first is written.
  EXPECT_FALSE(fs::exists(dir / "x.bytes"));
}

TEST_F(ToolLimitsTest, MalformedCheckFilesDoNotPass) {
  // ChapterShapeProblem counts the brackets in a plain loop before the JSON parser sees the text,
  // so depth is refused by number and not by running out of stack.
  Write("nested.json", std::string(100000, '[') + std::string(100000, ']'));
  // The outer object counts as one level, so 5000 lists inside it are reported as 5001 deep.
  Write("nested-levels.json", "{\"levels\":" + std::string(5000, '[') + std::string(5000, ']') + "}");
  Write("array.json", "[1,2,3]");
  Write("object.json", "{\"chapterIndex\":1}");
  // Has the right shape but nothing to check; without its own error, "0 levels, 0 bad" would count
  // as a pass.
  Write("empty-chapter.json", "{\"chapterIndex\":1,\"levels\":[]}");
  Write("numberlink-object.json", "{\"x\":1}");
  Write("numberlink-empty.json", "{\"list\":[]}");
  Write("numberlink-bad.json", "{\"list\":[{\"size\":999}]}");
  Write("numberlink-text.json", "not json");
  // For numberlink_levelgen the status tells two cases apart: 2 when the text is no section at
  // all, 1 when it is one but is empty or holds a bad level.
  RunCases({
      {"$TOOLS/blocks_levelgen --check $DIR/nested.json", 1, "nested 100000 deep"},
      {"$TOOLS/tangram_levelgen --check $DIR/nested.json", 1, "nested 100000 deep"},
      {"$TOOLS/blocks_levelgen --check $DIR/nested-levels.json", 1, "nested 5001 deep"},
      {"$TOOLS/tangram_levelgen --check $DIR/nested-levels.json", 1, "nested 5001 deep"},
      {"$TOOLS/blocks_levelgen --check $DIR/array.json", 1, "not a chapter"},
      {"$TOOLS/tangram_levelgen --check $DIR/object.json", 1, "not a chapter"},
      {"$TOOLS/blocks_levelgen --check $DIR/empty-chapter.json", 1, "holds no level"},
      {"$TOOLS/tangram_levelgen --check $DIR/empty-chapter.json", 1, "holds no level"},
      {"$TOOLS/numberlink_levelgen --check $DIR/numberlink-object.json", 2, "not a section"},
      {"$TOOLS/numberlink_levelgen --check $DIR/numberlink-text.json", 2, "does not read"},
      {"$TOOLS/numberlink_levelgen --check $DIR/numberlink-empty.json", 1, "holds no level"},
      {"$TOOLS/numberlink_levelgen --check $DIR/numberlink-bad.json", 1, "level 0:"},
      {"$TOOLS/numberlink_levelgen --check $DIR/nested.json", 2, "not a section"},
  });
}

TEST_F(ToolLimitsTest, NumbersAreReadStrictlyWithinTheirRanges) {
  // The values are picked to slip through loose parsing. 4294967297 is 2^32 + 1 and would become a
  // valid 1 if cut to 32 bits; -1 as an unsigned seed would wrap to 4294967295, which is in range;
  // 12345678901234567890 is above the largest signed 64-bit number; ' 5' and '+5' are accepted by
  // strtol. The quotes keep the space in the argument, and /dev/null keeps a solver that wrongly
  // accepts the value from waiting for input.
  RunCases({
      {"$TOOLS/flow_solve --steps 0 < /dev/null", 2, "--steps takes a whole number from 1 to 1000000000, not '0'"},
      {"$TOOLS/flow_solve --steps -1 < /dev/null", 2, "not '-1'"},
      {"$TOOLS/flow_solve --steps 4294967297 < /dev/null", 2, "not '4294967297'"},
      {"$TOOLS/flow_solve --steps ' 5' < /dev/null", 2, "not ' 5'"},
      {"$TOOLS/pipes_levelgen --count 1000000000", 2, "--count takes a whole number from 1 to 10000, not '1000000000'"},
      {"$TOOLS/pipes_levelgen --count -1", 2, "not '-1'"},
      {"$TOOLS/pipes_levelgen --seed abc", 2, "--seed takes a whole number from 0 to 4294967295, not 'abc'"},
      {"$TOOLS/pipes_levelgen --seed -1", 2, "not '-1'"},
      {"$TOOLS/pipes_levelgen --seed 12345678901234567890", 2, "not '12345678901234567890'"},
      {"$TOOLS/random_input --events 4294967297", 2, "--events takes a whole number from 0 to 10000000, not '4294967297'"},
      {"$TOOLS/random_input --seed abc", 2, "not 'abc'"},
      {"$TOOLS/random_input --seed 12345678901234567890", 2, "not '12345678901234567890'"},
      {"$TOOLS/flow_levelgen 5:1:100000", 2, "bad argument '5:1:100000'"},
      {"$TOOLS/flow_levelgen 13:1:1", 2, "bad argument '13:1:1'"},
      {"$TOOLS/flow_levelgen 5:13:1", 2, "bad argument '5:13:1'"},
      {"$TOOLS/flow_levelgen ' 5:1:1'", 2, "bad argument ' 5:1:1'"},
      {"$TOOLS/flow_levelgen --seed abc 5:1:1", 2, "not 'abc'"},
      {"$TOOLS/flow_levelgen --seed -1 5:1:1", 2, "not '-1'"},
      {"$TOOLS/dotline_levelgen --seed -1", 2, "--seed takes a whole number from 0 to 4294967295, not '-1'"},
      {"$TOOLS/numberlink_levelgen --seed 12345678901234567890", 2, "not '12345678901234567890'"},
      {"$TOOLS/numberlink_levelgen --count 5x", 2, "--count takes a whole number from 2 to 500, not '5x'"},
      {"$TOOLS/unroll_levelgen --seed +5", 2, "not '+5'"},
      {"$TOOLS/sliding_levelgen --seed ' 5'", 2, "not ' 5'"},
      {"$TOOLS/sliding_levelgen --count 0", 2, "--count takes a whole number from 1 to 1000, not '0'"},
      {"$TOOLS/sliding_levelgen --attempts 0", 2, "not '0'"},
      {"$TOOLS/onestroke_levelgen --seed abc", 2, "not 'abc'"},
      {"$TOOLS/blocks_levelgen --chapter 1 --seed 1 --from 2 --to 3 --shape 11", 2,
       "--shape takes a whole number from 0 to 10, not '11'"},
      {"$TOOLS/blocks_levelgen --chapter 1 --seed abc --from 2 --to 3", 2, "not 'abc'"},
      {"$TOOLS/tangram_levelgen --chapter 1 --seed -1 --from 2 --to 3", 2, "not '-1'"},
      {"$TOOLS/fill_levelgen --seed abc", 2, "not 'abc'"},
      {"$TOOLS/fill_levelgen --seed 12345678901234567890", 2, "not '12345678901234567890'"},
      {"$TOOLS/fill_solve --steps ' 5' < /dev/null", 2, "not ' 5'"},
      {"$TOOLS/sudoku_gen --count 1 --seed -1", 2, "--seed must be 0-4294967295"},
      {"$TOOLS/sudoku_gen --count ' 1'", 2, "not ' 1'"},
      {"$TOOLS/colour_levelgen --seed abc", 2, "not 'abc'"},
      {"$TOOLS/colour_levelgen --seed 12345678901234567890", 2, "not '12345678901234567890'"},
      {"$TOOLS/sliding_solve --expansions -1 < /dev/null", 2, "not '-1'"},
  });
}

TEST_F(ToolLimitsTest, SearchesHaveADefaultBudget) {
  // A one-level request of the sliding generator tries a few boards, not the shipped 900.
  std::string err;
  // Only the levels go to one.txt; the progress line looked for next comes on standard error.
  EXPECT_EQ(Run("$TOOLS/sliding_levelgen --count 1 > $DIR/one.txt", err), 0) << err;
  EXPECT_NE(err.find("level 1:"), std::string::npos) << err;
  // An empty board of 14 by 14 with four far-apart colours ends within the default step
  // budget: solved or "none".
  std::string grid;
  for (int r = 0; r < 14; ++r) {
    std::string row(14, '.');
    // Each letter appears twice, once in a corner and once in the middle block: A runs from (0,0)
    // to (6,6), D from (13,13) to (7,7). That leaves 188 of the 196 cells empty, a very large
    // search for so few ends.
    if (r == 0) row[0] = 'A', row[13] = 'B';
    if (r == 13) row[0] = 'C', row[13] = 'D';
    if (r == 6) row[6] = 'A', row[7] = 'B';
    if (r == 7) row[6] = 'C', row[7] = 'D';
    grid += row + "\n";
  }
  Write("flow.txt", grid);
  // No --steps is given, so it is the built-in limit that has to end the search.
  const int status = Run("$TOOLS/flow_solve $DIR/flow.txt > $DIR/flow.out", err);
  // Either answer is accepted, since the point is that the tool stops; a crash or a refused
  // argument still fails.
  EXPECT_TRUE(status == 0 || status == 1) << err;
}

}  // namespace
