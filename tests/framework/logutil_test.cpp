/*
 * Checks when LogUtil writes a line, which depends on a stored integer, a marker file and the
 * test-client flag, and that OrvoLog and GameUtil write even when LogUtil is silent. The switch is
 * kept between uses, so a test puts its inputs in place first and then calls Restart to have them
 * read again. Results are taken both from LogUtil's own answers and from the captured log lines.
 */
#include "framework/LogUtil.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>

#include "engine/platform/Prefs.h"
#include "framework/util/GameUtil.h"
#include "util_fixture.h"

namespace {

class LogUtilTest : public fwtest::FrameworkTest {
 protected:
  // Nothing here steps frames or creates objects, so the base fixture is told to do without an
  // engine.
  bool WithEngine() const override { return false; }
  // The single byte carries no setting; having the file there is enough to turn the switch on. The
  // temporary stream closes at the end of the statement, so the file is complete before a
  // following Restart.
  void PutLogFile() { std::ofstream(dir / "log.bin") << "x"; }
  // A fresh start: the switch is read again on the next use.
  void Restart() { LogUtil::ResetForTests(); }
};

// The switch table: "test_log" decides when it holds 1, else the file "log.bin" does; a
// test client writes whatever the switch says.
TEST_F(LogUtilTest, SwitchTable) {
  struct Case {
    // An empty optional means that the key is absent, which is a separate case from a stored 0
    // although both leave the decision to the file.
    std::optional<int> testLog;
    bool logFile;
    bool testClient;
    // `switchOn` is the answer of isLogOn() and `writes` that of Enabled(). They differ only for a
    // test client whose switch is off.
    bool switchOn;
    bool writes;
  } cases[] = {
      {std::nullopt, false, false, false, false},
      {std::nullopt, true, false, true, true},
      {0, false, false, false, false},
      {0, true, false, true, true},
      {1, false, false, true, true},
      {1, true, false, true, true},
      {2, false, false, false, false},
      {2, true, false, true, true},
      {-1, false, false, false, false},
      {std::nullopt, false, true, false, true},
      {0, false, true, false, true},
      {1, false, true, true, true},
  };
  for (const Case& c : cases) {
    // Key and file are both cleared before each row. If the file of the row {1, file} stayed, for
    // instance, the next row {2, no file} would come out as on.
    engine::Prefs::DeleteKey("test_log");
    if (c.testLog) engine::Prefs::SetInt("test_log", *c.testLog);
    std::filesystem::remove(dir / "log.bin");
    if (c.logFile) PutLogFile();
    ClientVersion::SetIsTestClient(c.testClient);
    // Has to follow the inputs above, or the answer read for the former row would still stand.
    Restart();
    // Every row writes the same text, so a line captured in an earlier row would pass for one of
    // this row.
    engine::Log::ClearCaptured();

    std::string where = "test_log=" + (c.testLog ? std::to_string(*c.testLog) : std::string("absent")) +
                        " log.bin=" + std::to_string(c.logFile) +
                        " testClient=" + std::to_string(c.testClient);
    EXPECT_EQ(LogUtil::isLogOn(), c.switchOn) << where;
    EXPECT_EQ(LogUtil::Enabled(), c.writes) << where;
    LogUtil::LogError("switch-table-line");
    EXPECT_EQ(engine::Log::CapturedContains("switch-table-line"), c.writes) << where;
  }
}

TEST_F(LogUtilTest, ReleaseClientWithSwitchOffStillWritesThroughOrvoLogAndGameUtil) {
  // The premise of the test: with nothing stored, no file and no test client, LogUtil is off.
  ASSERT_FALSE(LogUtil::Enabled());
  LogUtil::Log("quiet-info");
  LogUtil::LogWarning("quiet-warning");
  LogUtil::LogError("quiet-error");
  LogUtil::LogException(std::runtime_error("quiet-exception"));
  OrvoLog::Log("orvo-info");
  OrvoLog::LogError("orvo-error");
  GameUtil::Log("gu-info");
  GameUtil::LogWarningFormat("gu-warn {0}", 7);
  GameUtil::LogErrorFormat("gu-error {0}-{1}", "a", 2);
  GameUtil::LogException(std::runtime_error("gu-exception"));
  for (const char* quiet : {"quiet-info", "quiet-warning", "quiet-error", "quiet-exception"})
    EXPECT_FALSE(engine::Log::CapturedContains(quiet)) << quiet;
  for (const char* loud : {"orvo-info", "orvo-error", "gu-info", "gu-warn 7", "gu-error a-2", "gu-exception"})
    EXPECT_TRUE(engine::Log::CapturedContains(loud)) << loud;
  // Severities are kept.
  bool sawWarning = false, sawError = false;
  // Both flags stay false when their line is absent, so the expectations below cover the presence
  // of the line as well as its level.
  for (const auto& line : engine::Log::Captured()) {
    if (line.text.find("gu-warn 7") != std::string::npos)
      sawWarning = line.level == engine::LogLevel::Warning;
    if (line.text.find("gu-error a-2") != std::string::npos) sawError = line.level == engine::LogLevel::Error;
  }
  EXPECT_TRUE(sawWarning);
  EXPECT_TRUE(sawError);
}

TEST_F(LogUtilTest, TurningOffStoresZeroAndTheFileTurnsItOnAgainAtTheNextStart) {
  PutLogFile();
  Restart();
  ASSERT_TRUE(LogUtil::isLogOn());
  LogUtil::isLogOn(false);
  // The fallback -5 differs from 0, so a missing key cannot pass for a stored zero.
  EXPECT_EQ(engine::Prefs::GetInt("test_log", -5), 0);
  EXPECT_FALSE(LogUtil::Enabled()) << "silent at once";
  // This is the table row {0, file}: a stored 0 does not overrule the file, so turning the switch
  // off lasts only until the next start.
  Restart();
  EXPECT_TRUE(LogUtil::isLogOn()) << "log.bin is still there";
}

TEST_F(LogUtilTest, TurningOnStoresOneAndKeepsItAcrossStarts) {
  Restart();
  ASSERT_FALSE(LogUtil::isLogOn());
  LogUtil::isLogOn(true);
  EXPECT_EQ(engine::Prefs::GetInt("test_log", -5), 1);
  EXPECT_TRUE(LogUtil::Enabled());
  Restart();
  EXPECT_TRUE(LogUtil::isLogOn());
  EXPECT_FALSE(std::filesystem::exists(dir / "log.bin")) << "the game never creates the file";
}

// At start-up the first log line may come before anything has touched the preferences
// store; the stored switch must still be honoured then.
TEST_F(LogUtilTest, StoredSwitchIsReadAlsoBeforeTheStoreWasFirstUsed) {
  engine::Prefs::SetInt("test_log", 1);
  engine::Prefs::Close();  // the next use reopens the default store in the data folder
  engine::Prefs::Open((dir / "prefs.sqlite").string());
  engine::Prefs::Close();
  // Guards the premise: with the store still open, the read below would not show that the switch
  // is found from a closed store.
  ASSERT_FALSE(engine::Prefs::isOpen());
  Restart();
  EXPECT_TRUE(LogUtil::isLogOn());
}

}  // namespace
