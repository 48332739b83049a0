// The outside services in the real app, headless: the notification file written on focus
// loss and cleared on focus gain, and a share from the level result that writes the card's
// picture and puts the text on the clipboard.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "tests/e2e/run_app.h"
#include "tests/e2e/world_one.h"

namespace fs = std::filesystem;

namespace {

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class ServicesE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("kivora-services-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    if (!HasFailure()) fs::remove_all(dir);
  }
  e2e::AppRun Run(const fs::path& script, const std::string& extra = "") {
    return e2e::RunApp("--headless --size 540x960 --lang en --online --data-dir " + (dir / "data").string() +
                       " --script " + script.string() + " " + extra);
  }
  static fs::path Script(const char* name) { return fs::path(KIVORA_E2E_SCRIPTS) / name; }
  fs::path dir;
};

TEST_F(ServicesE2e, FocusLossWritesTheNotificationFileAndFocusGainClearsIt) {
  const e2e::AppRun r = Run(Script("services_focus.txt"));
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The script ends with the focus lost: the file holds tomorrow's reminders, among them the
  // daily "pushNoActive" one (id 6) with its English text.
  const auto doc = nlohmann::json::parse(ReadText(dir / "data" / "notifications.json"));
  ASSERT_GE(doc.at("notifications").size(), 1u);
  bool noActive = false;
  for (const auto& n : doc["notifications"]) {
    EXPECT_EQ(n.at("title"), "Kivora");
    EXPECT_FALSE(n.at("text").get<std::string>().empty());
    if (n.at("id") != 6) continue;
    noActive = true;
    EXPECT_EQ(n.at("pushName"), "pushNoActive");
    EXPECT_EQ(n.at("repeatMs"), 86400000);
    EXPECT_EQ(n.at("text"), "Time for your daily puzzle!");
    // Tomorrow at 20:30 local time, less the part of a second the delay drops.
    const std::string due = n.at("dueLocal").get<std::string>();
    EXPECT_TRUE(due.find("T20:29:59") != std::string::npos || due.find("T20:30:00") != std::string::npos) << due;
  }
  EXPECT_TRUE(noActive);
  // The next start cancels what is pending.
  const fs::path quiet = dir / "quiet.txt";
  std::ofstream(quiet) << e2e::kHomeShown << "expect-notifications 0\n";
  const e2e::AppRun again = Run(quiet);
  ASSERT_EQ(again.exitCode, 0) << again.output;
  EXPECT_EQ(nlohmann::json::parse(ReadText(dir / "data" / "notifications.json")).at("notifications").size(), 0u);
}

TEST_F(ServicesE2e, AShareFromTheLevelResultWritesTheCardAndCopiesTheText) {
  const std::string start =
      e2e::kHomeShown + "tap CanvasRoot/HomeView/btnStart\n" + e2e::WaitBoard(e2e::WorldOne()[0]);
  const fs::path script = dir / "share.txt";
  std::ofstream(script) << start << e2e::Solve(e2e::WorldOne()[0]) << ReadText(Script("services_share_result.txt"));
  const fs::path shot = dir / "result.png";
  const e2e::AppRun r = Run(script, "--screenshot " + shot.string());
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const fs::path card = dir / "data" / "levelsettlement_share.png";
  ASSERT_TRUE(fs::exists(card));
  EXPECT_GT(fs::file_size(card), 1000u);
  const std::string log = ReadText(dir / "data" / "kivora.log");
  EXPECT_NE(log.find("share: " + card.string()), std::string::npos);
  EXPECT_NE(log.find("share: copied to the clipboard: "), std::string::npos);
  EXPECT_NE(log.find("/api/kivora/link?p=1&f=1"), std::string::npos);
  if (const char* out = std::getenv("KIVORA_SCREENSHOT_DIR")) {
    fs::copy_file(card, fs::path(out) / "share_card_e2e.png", fs::copy_options::overwrite_existing);
    fs::copy_file(shot, fs::path(out) / "share_result_e2e.png", fs::copy_options::overwrite_existing);
  }
}

}  // namespace
