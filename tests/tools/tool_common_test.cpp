// The command-line tools' shared argument reader and file helpers (tools/common/ToolCommon.h):
// how a command line ends (help, an unknown argument, an option without its value or with a
// bad one) decides each tool's message and exit status, so every ending is pinned here.
#include "tools/common/ToolCommon.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>


namespace {

struct Line {
  std::vector<std::string> args;
  tool::ArgStatus status;
  std::string stoppedAt;
};

tool::ArgResult Read(std::vector<std::string> args, int& count, std::string& out, unsigned& seed, std::string& file) {
  std::vector<char*> argv{const_cast<char*>("tool")};
  for (auto& a : args) argv.push_back(a.data());
  return tool::ReadArgs(static_cast<int>(argv.size()), argv.data(),
                        {tool::WholeFlag("--count", count, -100, 100), tool::TextFlag("--out", out),
                         tool::SeedFlag("--seed", seed)},
                        tool::OneFile(file));
}

TEST(ToolCommonTest, ACommandLineEndsAtTheFirstArgumentThatDoesNotRead) {
  using S = tool::ArgStatus;
  const std::vector<Line> lines = {
      {{}, S::kDone, ""},
      {{"--count", "3", "--out", "f", "in.txt"}, S::kDone, ""},
      {{"-"}, S::kDone, ""},
      {{"--count", "3", "-h", "--bogus"}, S::kHelp, "-h"},
      {{"--bogus", "--help"}, S::kUnknown, "--bogus"},
      {{"-x"}, S::kUnknown, "-x"},
      {{"a", "b"}, S::kUnknown, "b"},          // one FILE at the most
      {{"--count"}, S::kMissing, "--count"},   // a number's value missing
      {{"--out"}, S::kUnknown, "--out"},       // a text's value missing reads as unknown
      {{"--seed"}, S::kMissing, "--seed"},
      {{"--count", "3x"}, S::kBadValue, "--count"},
      {{"--count", ""}, S::kBadValue, "--count"},
      {{"--count", "--help"}, S::kBadValue, "--count"},  // the value is taken as it stands
  };
  for (const Line& l : lines) {
    int count = -1;
    std::string out, file;
    unsigned seed = 0;
    const tool::ArgResult r = Read(l.args, count, out, seed, file);
    std::string shown;
    for (const auto& a : l.args) shown += a + " ";
    EXPECT_EQ(r.status, l.status) << shown;
    if (l.status != S::kDone) {
      EXPECT_EQ(r.arg, l.stoppedAt) << shown;
    }
  }
}

TEST(ToolCommonTest, OptionsTakeTheirValues) {
  int count = -1;
  std::string out, file;
  unsigned seed = 7;
  ASSERT_EQ(Read({"--seed", "4294967295", "--count", "-4", "--out", "--x", "in.txt"}, count, out, seed, file).status,
            tool::ArgStatus::kDone);
  EXPECT_EQ(seed, 4294967295u);
  EXPECT_EQ(count, -4);
  EXPECT_EQ(out, "--x");
  EXPECT_EQ(file, "in.txt");
  // A refused value leaves the option as it was and names the range it takes.
  const tool::ArgResult r = Read({"--seed", "12abc"}, count, out, seed, file);
  EXPECT_EQ(r.status, tool::ArgStatus::kBadValue);
  EXPECT_EQ(r.value, "12abc");
  EXPECT_EQ(r.expects, tool::RangeText(0, 4294967295LL));
  EXPECT_EQ(seed, 4294967295u);
}

TEST(ToolCommonTest, FilesReadAndWrite) {
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("kivora-tool-common-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "out.txt").string();
  EXPECT_EQ(tool::WriteOutput("t: ", path, std::string("a\0b\n", 4)), 0);
  EXPECT_EQ(tool::ReadWholeFile(path), std::string("a\0b\n", 4));
  EXPECT_EQ(tool::ReadWholeFile((dir / "missing").string()), std::nullopt);
  EXPECT_EQ(tool::WriteOutput("t: ", (dir / "no" / "such" / "dir").string(), "x"), 1);

  std::ifstream file;
  EXPECT_EQ(tool::OpenInput("t", "", file), &std::cin);
  EXPECT_EQ(tool::OpenInput("t", "-", file), &std::cin);
  EXPECT_EQ(tool::OpenInput("t", dir.string(), file), nullptr);  // a directory
  EXPECT_EQ(tool::OpenInput("t", (dir / "missing").string(), file), nullptr);
  // A name the system cannot even look up (too long) is a file that cannot be read, not a crash.
  EXPECT_EQ(tool::OpenInput("t", (dir / std::string(300, 'n')).string(), file), nullptr);
  std::istream* in = tool::OpenInput("t", path, file);
  ASSERT_EQ(in, &file);
  std::string line;
  EXPECT_TRUE(std::getline(*in, line));
  file.close();
  std::filesystem::remove_all(dir);
}

}  // namespace
