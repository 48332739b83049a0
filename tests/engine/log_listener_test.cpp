// Listeners of the engine log: every line with its level, from any thread, without loops
// when a listener writes itself, and none after removal.
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace {

TEST(LogListeners, EveryLineReachesTheListenersUntilRemoved) {
  std::mutex m;
  std::vector<std::pair<engine::LogLevel, std::string>> seen;
  const int id = engine::Log::AddListener([&](engine::LogLevel level, std::string_view text) {
    std::lock_guard lock(m);
    seen.emplace_back(level, std::string(text));
    // A line written by a listener reaches no listener again.
    engine::Log::Info("written inside the listener");
  });
  ASSERT_NE(id, 0);
  EXPECT_EQ(engine::Log::AddListener(nullptr), 0);
  engine::Log::Error("first");
  engine::Log::Warning("second");
  std::thread([] { engine::Log::Exception("third"); }).join();
  {
    std::lock_guard lock(m);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(engine::LogLevel::Error, std::string("first")));
    EXPECT_EQ(seen[1], std::make_pair(engine::LogLevel::Warning, std::string("second")));
    EXPECT_EQ(seen[2], std::make_pair(engine::LogLevel::Exception, std::string("third")));
  }
  engine::Log::RemoveListener(id);
  engine::Log::Error("after");
  std::lock_guard lock(m);
  EXPECT_EQ(seen.size(), 3u);
}

}  // namespace
