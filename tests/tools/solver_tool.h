// Runs a command-line solver of the build over input text, as the solver tool tests do.
#pragma once

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/platform/Files.h"

namespace tooltest {

class SolverToolTest : public ::testing::Test {
 protected:
  explicit SolverToolTest(std::string tool) : tool_(std::move(tool)) {}
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / (tool_ + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // Runs the tool over the given input; returns the exit code and keeps the output.
  int Run(const std::string& args, const std::string& input) {
    EXPECT_TRUE(engine::Files::WriteAllAtomic(dir / "in.txt", input));
    const std::string cmd = "'" + std::string(KIVORA_BINARY_DIR) + "/tools/" + tool_ + "' " + args + " < '" +
                            (dir / "in.txt").string() + "' > '" + (dir / "out.txt").string() + "' 2>/dev/null";
    const int status = std::system(cmd.c_str());
    output = engine::Files::ReadAllText(dir / "out.txt").value_or("");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::filesystem::path dir;
  std::string output;

 private:
  std::string tool_;
};

}  // namespace tooltest
