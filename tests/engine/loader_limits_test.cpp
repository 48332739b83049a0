// Scene and template files from outside are bounded: JSON nested past the limit is refused
// with an error naming the file, before any recursive walk sees it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// Puts depth copies of open before inner and as many of close after it: "[", "]", 2 and "x" give
// "[[x]]". With an empty inner, the deepest array is simply empty, so the text remains well-formed
// JSON.
std::string Nested(const std::string& open, const std::string& close, int depth, const std::string& inner = "") {
  std::string s;
  s.reserve((open.size() + close.size()) * depth + inner.size());
  for (int i = 0; i < depth; ++i) s += open;
  s += inner;
  for (int i = 0; i < depth; ++i) s += close;
  return s;
}

// Gives each test a scratch directory, named with the process id so that concurrent runs do not
// share files, and captures the log so the refusal message can be checked. TearDown removes the
// directory with all its contents.
class LoaderLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("kivora-limits-" + std::to_string(::getpid()));
    fs::create_directories(root / "scenes");
    Log::SetCapture(true);
    Log::ClearCaptured();
  }
  void TearDown() override {
    Log::SetCapture(false);
    Log::ClearCaptured();
    fs::remove_all(root);
  }
  void Write(const std::string& rel, const std::string& text) { std::ofstream(root / rel) << text; }
  fs::path root;
};

TEST_F(LoaderLimitsTest, DeeplyNestedSceneFileFailsTheLoadWithAnError) {
  // 100,000 nested arrays under "roots", and a scene whose root nests children as deep.
  Write("scenes/Arrays.json", "{\"roots\":[" + Nested("[", "]", 100000) + "]}");
  Write("scenes/Children.json",
        "{\"roots\":[" + Nested("{\"name\":\"n\",\"children\":[", "]}", 50000) + "]}");
  Engine eng(EngineOptions{root.string()});
  for (const char* name : {"Arrays", "Children"}) {
    auto op = SceneManager::LoadSceneAsync(name);
    // The wait is capped at five frames, so a load that never finishes fails the checks below
    // instead of hanging the run.
    for (int i = 0; i < 5 && !op->isDone(); ++i) eng.Step(1.0 / 30);
    EXPECT_TRUE(op->failed()) << name;
    EXPECT_TRUE(Log::CapturedContains("nests deeper than")) << name;
    // The synchronous path must refuse the same file, reporting it by a null result rather than
    // through an operation.
    EXPECT_EQ(SceneManager::LoadScene(name), nullptr) << name;
  }
}

TEST_F(LoaderLimitsTest, DeeplyNestedTemplateIsRefusedAndShallowOneLoads) {
  Write("Deep.json", Nested("{\"name\":\"n\",\"children\":[", "]}", 50000));
  // Each level adds an object and an array, so 40 levels and the leaf object come to 81 open
  // brackets, which must still be within the limit.
  Write("Shallow.json", Nested("{\"name\":\"n\",\"children\":[", "]}", 40, "{\"name\":\"leaf\"}"));
  Engine eng(EngineOptions{root.string()});
  EXPECT_EQ(Template::Instantiate("Deep"), nullptr);
  EXPECT_TRUE(Log::CapturedContains("nests deeper than"));
  EXPECT_NE(Template::Instantiate("Shallow"), nullptr);
}

// Depth equal to the limit is not deeper: three brackets against 3 give false, four give true.
// Braces and brackets count together, so an object holding an array is 2. Brackets inside a string
// are skipped, and an escaped quote does not end the string. Unbalanced text such as "]]]][[["
// gets an answer too.
TEST(JsonDepthTest, CountsBracketsOutsideStringsOnly) {
  struct Case {
    std::string text;
    int limit;
    bool deeper;
  } cases[] = {
      {"[[[]]]", 3, false},
      {"[[[[]]]]", 3, true},
      {R"({"a":"[[[[[[","b":[1]})", 2, false},
      {R"({"a":"\"[[[[","b":{}})", 2, false},
      {"]]]][[[", 3, false},
      {Nested("[", "]", 100000), Resources::kMaxJsonDepth, true},
  };
  // Only the first 40 characters go into a failure message, since the last case is 200,000
  // characters long.
  for (const auto& c : cases) EXPECT_EQ(Resources::JsonNestsDeeperThan(c.text, c.limit), c.deeper) << c.text.substr(0, 40);
}

}  // namespace
