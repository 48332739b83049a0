/*
 * Exercises the engine's platform layer: data folder, log file, language choice, screen geometry,
 * quitting, reachability, device id, file helpers and link opening. Platform is driven through
 * static calls, so its state belongs to the process; a test that needs a second session with other
 * options calls Shutdown before the next Init. The TEST_F cases share a fixture that gives each
 * test its own temporary folder and a captured, emptied log. Tests that change environment
 * variables do it through a guard whose destructor puts the old values back.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/LinkOpener.h"
#include "engine/platform/Platform.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// mkdtemp replaces the trailing X characters in the buffer it is given, so the template has to be
// a writable string, and the result is copied into a path before that string dies. ADD_FAILURE
// does not leave the function: on failure the test is marked failed and the caller receives an
// empty path.
fs::path MakeTempDir() {
  std::string tmpl = (fs::temp_directory_path() / "kivora-platform-XXXXXX").string();
  char* made = ::mkdtemp(tmpl.data());
  if (!made) ADD_FAILURE() << "mkdtemp failed";
  return made ? fs::path(made) : fs::path();
}

// Sets environment variables for one test and restores them afterwards.
class EnvGuard {
 public:
  // Only the first Set of a name records the old value. The data folder test sets XDG_DATA_HOME
  // four times; recording on each call would restore one of the test's own values. A value of
  // nullopt unsets the variable, which is different from setting it to "".
  void Set(const std::string& name, const std::optional<std::string>& value) {
    if (!saved_.count(name)) {
      const char* old = std::getenv(name.c_str());
      // The old value is copied into a string because the pointer from getenv may stop being valid
      // once setenv changes the variable.
      saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value) ::setenv(name.c_str(), value->c_str(), 1);
    else ::unsetenv(name.c_str());
  }
  ~EnvGuard() {
    for (auto& [name, value] : saved_) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

// Directory iteration has no specified order, so the names are sorted to make them comparable with
// a fixed list. Subfolders are listed by name but not entered.
std::vector<std::string> ListDir(const fs::path& dir) {
  std::vector<std::string> names;
  for (auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = MakeTempDir();
    // Two levels below root, and neither exists yet, so Init has to create the parent folder too.
    dataDir = root / "data" / "kivora";
    Log::SetCapture(true);
    Log::ClearCaptured();
  }
  void TearDown() override {
    // The session ends before its folder is removed, since the log file in that folder belongs to
    // the running session. Tests that already called Shutdown, or did not call Init, come through
    // here as well.
    Platform::Shutdown();
    Log::SetCapture(false);
    Log::ClearCaptured();
    std::error_code ec;
    // The error_code overload reports a failed removal without throwing out of TearDown.
    fs::remove_all(root, ec);
  }
  // Fills in the temporary data folder unless the test chose one, which keeps a test from writing
  // to the user's real folder. The options are taken by value, so the caller's copy stays
  // unchanged. A failing ASSERT here returns from this helper, not from the test that called it.
  void InitPlatform(PlatformOptions o = {}) {
    if (o.dataDir.empty()) o.dataDir = dataDir.string();
    ASSERT_TRUE(Platform::Init(std::move(o)));
  }
  fs::path root, dataDir;
};

}  // namespace

TEST_F(PlatformTest, InitCreatesTheDataFolderAndLogsIntoIt) {
  InitPlatform();
  EXPECT_TRUE(fs::is_directory(dataDir));
  EXPECT_EQ(Platform::persistentDataPath(), dataDir.string());
  Log::Info("platform-test-line");
  auto text = Files::ReadAllText(dataDir / "kivora.log");
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("platform-test-line"), std::string::npos);
  Platform::Shutdown();
  // The file is still there after Shutdown, but a line logged now must not reach it.
  Log::Info("after-shutdown-line");
  EXPECT_EQ(Files::ReadAllText(dataDir / "kivora.log")->find("after-shutdown-line"), std::string::npos);
}

TEST_F(PlatformTest, DefaultDataFolderFollowsXdgThenHome) {
  EnvGuard env;
  env.Set("XDG_DATA_HOME", "/xdg/data");
  env.Set("HOME", "/home/ann");
  EXPECT_EQ(Platform::DefaultDataDir(), "/xdg/data/kivora");
  env.Set("XDG_DATA_HOME", std::nullopt);
  EXPECT_EQ(Platform::DefaultDataDir(), "/home/ann/.local/share/kivora");
  env.Set("XDG_DATA_HOME", "relative/dir");  // not absolute: ignored
  EXPECT_EQ(Platform::DefaultDataDir(), "/home/ann/.local/share/kivora");

  // Init with empty options uses the default folder, so the variable is first pointed below root;
  // the folder Init creates then goes away in TearDown.
  env.Set("XDG_DATA_HOME", (root / "xdg").string());
  ASSERT_TRUE(Platform::Init({}));
  EXPECT_EQ(Platform::persistentDataPath(), (root / "xdg" / "kivora").string());
  EXPECT_TRUE(fs::is_directory(root / "xdg" / "kivora"));
}

TEST(PlatformLanguage, Normalisation) {
  // The result is the lower-case language part with region, encoding and modifier dropped. Chinese
  // keeps a region, reduced to zh-CN or zh-TW, and a script tag outranks the region: zh_HK gives
  // zh-TW, but zh-Hans-HK gives zh-CN. Input without a usable language part gives en.
  const std::pair<const char*, const char*> cases[] = {
      {"zh_CN.UTF-8", "zh-CN"}, {"en_US", "en"},         {"en_US.UTF-8", "en"},     {"en", "en"},
      {"DE_de", "de"},          {"fr_FR@euro", "fr"},    {"pt-BR", "pt"},           {"zh_TW.Big5", "zh-TW"},
      {"zh_HK.UTF-8", "zh-TW"}, {"zh-Hant-TW", "zh-TW"}, {"zh-Hans-HK", "zh-CN"},   {"zh_SG", "zh-CN"},
      {"zh", "zh-CN"},          {"C", "en"},             {"C.UTF-8", "en"},         {"POSIX", "en"},
      {"", "en"},               {"_US", "en"},           {"12_34", "en"},           {"toolong_XX", "en"},
  };
  for (auto& [raw, code] : cases) EXPECT_EQ(Platform::NormalizeLanguage(raw), code) << raw;
}

TEST_F(PlatformTest, LanguageFromEnvironmentInPriorityOrder) {
  // The four variables stand in the order they are consulted; raw is the entry that wins, before
  // normalisation.
  struct Case {
    std::optional<std::string> language, lcAll, lcMessages, lang;
    std::string raw, code;
  };
  // LANGUAGE may hold a colon-separated list whose first usable entry wins: "zh_TW:en" gives
  // zh_TW, and ":ja_JP" skips the empty entry. When nothing but POSIX is set, raw is empty and the
  // code falls back to en.
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, "zh_CN.UTF-8", "zh_CN.UTF-8", "zh-CN"},
      {std::nullopt, std::nullopt, "fr_FR", "zh_CN.UTF-8", "fr_FR", "fr"},
      {std::nullopt, "de_DE.UTF-8", "fr_FR", "zh_CN.UTF-8", "de_DE.UTF-8", "de"},
      {"zh_TW:en", "de_DE.UTF-8", "fr_FR", "en_US", "zh_TW", "zh-TW"},
      {":ja_JP", std::nullopt, std::nullopt, "en_US", "ja_JP", "ja"},
      {"", "C", std::nullopt, "es_ES.UTF-8", "es_ES.UTF-8", "es"},  // empty and C are skipped
      {std::nullopt, "POSIX", std::nullopt, std::nullopt, "", "en"},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt, "", "en"},
  };
  // Init runs once, before the variables change, so the language has to be worked out from the
  // environment at each query and not stored at Init.
  InitPlatform();
  for (auto& c : cases) {
    // A guard per round restores the variables before the next case sets its own.
    EnvGuard env;
    env.Set("LANGUAGE", c.language);
    env.Set("LC_ALL", c.lcAll);
    env.Set("LC_MESSAGES", c.lcMessages);
    env.Set("LANG", c.lang);
    EXPECT_EQ(Platform::languageRaw(), c.raw) << c.raw;
    EXPECT_EQ(Platform::language(), c.code) << c.raw;
  }
}

TEST_F(PlatformTest, LanguageOverride) {
  EnvGuard env;
  // These three outrank LANG, so they are cleared to let LANG decide whatever the host has set.
  for (const char* v : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) env.Set(v, std::nullopt);
  env.Set("LANG", "en_GB.UTF-8");
  PlatformOptions o;
  o.languageOverride = "zh_HK";
  InitPlatform(o);
  EXPECT_EQ(Platform::language(), "zh-TW");
  // The override affects the language code alone; the raw value still reports the environment.
  EXPECT_EQ(Platform::languageRaw(), "en_GB.UTF-8");
  Platform::SetLanguageOverride("ja-JP");
  EXPECT_EQ(Platform::language(), "ja");
  // An empty override removes it, and the answer comes from LANG again: en_GB.UTF-8 gives en.
  Platform::SetLanguageOverride("");
  EXPECT_EQ(Platform::language(), "en");
}

TEST_F(PlatformTest, ScreenSizeAndSafeArea) {
  PlatformOptions o;
  o.screenWidth = 800;
  o.screenHeight = 600;
  // On a screen 600 high this leaves 40 free at the top and 40 at the bottom (40 + 520 = 560).
  o.safeArea = Rect{0, 40, 800, 520};
  o.dpi = 144.f;
  InitPlatform(o);
  EXPECT_EQ(Platform::screenWidth(), 800);
  EXPECT_EQ(Platform::screenHeight(), 600);
  EXPECT_EQ(Platform::safeArea(), Rect(0, 40, 800, 520));
  EXPECT_EQ(Platform::dpi(), 144.f);

  // With no explicit area set, the safe area follows the screen size, so the new size alone turns
  // it into 1080 by 1920.
  Platform::ClearSafeArea();
  Platform::SetScreenSize(1080, 1920);
  EXPECT_EQ(Platform::safeArea(), Rect(0, 0, 1080, 1920));
  Platform::SetSafeArea({0, 0, 1080, 1800});
  EXPECT_EQ(Platform::safeArea(), Rect(0, 0, 1080, 1800));

  // A new Init without a safe area returns to the whole screen.
  Platform::Shutdown();
  // These options name no screen size, and the last one, 1080 by 1920, survives Shutdown and Init.
  // The explicit safe area and the dpi of 144 do not.
  InitPlatform();
  EXPECT_EQ(Platform::safeArea(), Rect(0, 0, 1080, 1920));
  EXPECT_FALSE(Platform::dpi());
}

namespace {
// Counts the quit callbacks, so a test can tell one delivery from none or several.
class QuitProbe : public Component {
 public:
  int quits = 0;

 protected:
  void OnApplicationQuit() override { ++quits; }
};
}  // namespace

TEST_F(PlatformTest, QuitAsksTheEngineToQuit) {
  Platform::Quit();  // no engine: a warning, no crash
  EXPECT_TRUE(Log::CapturedContains("Quit with no engine"));
  // Quit takes no engine argument; constructing one is enough for the static call to find it.
  Engine eng;
  auto* probe = GameObject::Create("q")->AddComponent<QuitProbe>();
  Platform::Quit();
  EXPECT_TRUE(eng.isQuitting());
  EXPECT_TRUE(eng.quitRequested());
  // No frame has run since Quit, so the callback was delivered during the call itself, exactly
  // once.
  EXPECT_EQ(probe->quits, 1);
}

TEST_F(PlatformTest, ReachabilityOverrideWinsOverTheProbe) {
  int probes = 0;
  bool up = true;
  InitPlatform();
  // The probe captures locals by reference, so the test can change the answer and count the calls.
  Platform::SetInterfaceProbeForTesting([&] {
    ++probes;
    return up;
  });
  EXPECT_TRUE(Platform::IsNetworkReachable());
  Platform::SetReachabilityOverride(false);
  EXPECT_FALSE(Platform::IsNetworkReachable());
  up = false;
  // Drops the true cached by the first query. Otherwise the query after the override is cleared
  // could still answer true and leave the count at 1.
  Platform::InvalidateReachabilityCache();
  Platform::SetReachabilityOverride(true);
  EXPECT_TRUE(Platform::IsNetworkReachable());
  Platform::SetReachabilityOverride(std::nullopt);
  EXPECT_FALSE(Platform::IsNetworkReachable());
  EXPECT_EQ(probes, 2);  // overridden answers never probe

  PlatformOptions o;
  o.reachabilityOverride = false;
  Platform::Shutdown();
  InitPlatform(o);
  EXPECT_FALSE(Platform::IsNetworkReachable());
  // Compared with false instead of tested for falseness, because an empty optional would pass the
  // latter.
  EXPECT_EQ(Platform::reachabilityOverride(), false);
}

TEST_F(PlatformTest, ReachabilityProbeIsCached) {
  InitPlatform();
  int probes = 0;
  bool up = true;
  Platform::SetInterfaceProbeForTesting([&] {
    ++probes;
    return up;
  });
  EXPECT_TRUE(Platform::IsNetworkReachable());
  up = false;
  // The interface is already down here; the answer is still true because it comes from the cache.
  EXPECT_TRUE(Platform::IsNetworkReachable());  // cached
  EXPECT_EQ(probes, 1);
  Platform::InvalidateReachabilityCache();
  EXPECT_FALSE(Platform::IsNetworkReachable());
  EXPECT_EQ(probes, 2);
  // A null probe brings back the built-in one. Its answer depends on the host's network, so it is
  // not checked.
  Platform::SetInterfaceProbeForTesting(nullptr);
  Platform::IsNetworkReachable();  // the real probe runs without failing
}

TEST(PlatformReachability, ParsesFlagValues) {
  const std::pair<const char*, std::optional<bool>> good[] = {
      {"on", true}, {"TRUE", true}, {"1", true}, {"off", false}, {"false", false}, {"0", false}, {"auto", std::nullopt},
  };
  for (auto& [text, want] : good) {
    // Starting from a different value exposes a parser that returns true without writing: "on"
    // starts at false, "auto" at true.
    std::optional<bool> out = want ? std::optional<bool>(!*want) : std::optional<bool>(true);  // differs from want
    EXPECT_TRUE(Platform::ParseReachabilityValue(text, out)) << text;
    EXPECT_EQ(out, want) << text;
  }
  // Rejected text must leave the output as it was. "onn" shows that the whole word has to match,
  // not just its start.
  for (const char* bad : {"", "yes please", "2", "onn"}) {
    std::optional<bool> out = true;
    EXPECT_FALSE(Platform::ParseReachabilityValue(bad, out)) << bad;
    EXPECT_EQ(out, true) << bad;
  }
}

TEST_F(PlatformTest, DeviceIdIsMadeOnceAndKept) {
  InitPlatform();
  std::string id = Platform::deviceId();
  EXPECT_TRUE(Platform::IsValidDeviceId(id)) << id;
  // The file holds the id alone, with no newline after it.
  EXPECT_EQ(Files::ReadAllText(dataDir / "device_id"), id);
  EXPECT_EQ(Platform::deviceId(), id);

  // A later run reads the same id back.
  Platform::Shutdown();
  InitPlatform();
  EXPECT_EQ(Platform::deviceId(), id);
  // The capture reaches back to SetUp, so this also shows that a missing file on the first start
  // is not reported as damage.
  EXPECT_FALSE(Log::CapturedContains("damaged"));

  // Another data folder means another device id.
  Platform::Shutdown();
  PlatformOptions o;
  o.dataDir = (root / "other").string();
  InitPlatform(o);
  EXPECT_NE(Platform::deviceId(), id);
}

TEST_F(PlatformTest, DamagedDeviceIdFileIsReplaced) {
  // A valid id is exactly 32 lower-case hex digits. The last entry has the right length (16
  // digits, a zero byte, 15 digits), so a length check alone would accept it. Its literal is split
  // because "\0" followed directly by a 1 would be read as a longer octal escape, and the explicit
  // size keeps the zero byte.
  const std::string damaged[] = {
      "",
      "not an id",
      "0123456789abcdef0123456789abcde",     // 31 digits
      "0123456789abcdef0123456789abcdef0",   // 33 digits
      "0123456789ABCDEF0123456789ABCDEF",    // upper case
      " 0123456789abcdef0123456789abcdef",   // leading space
      "0123456789abcdef0123456789abcdeg",    // not hex
      std::string("0123456789abcdef\0" "123456789abcdef", 32),
  };
  for (auto& content : damaged) {
    // Cleared every round, so a message from the previous round cannot satisfy the check below.
    Log::ClearCaptured();
    // In the first round the data folder does not exist yet, and WriteAllAtomic does not create
    // missing folders.
    ASSERT_TRUE(Files::CreateDirectories(dataDir));
    ASSERT_TRUE(Files::WriteAllAtomic(dataDir / "device_id", content));
    InitPlatform();
    std::string id = Platform::deviceId();
    EXPECT_TRUE(Platform::IsValidDeviceId(id)) << content;
    EXPECT_NE(id, content);
    EXPECT_EQ(Files::ReadAllText(dataDir / "device_id"), id) << content;
    EXPECT_TRUE(Log::CapturedContains("device id file '" + (dataDir / "device_id").string() + "' is damaged"))
        << content;
    // Ends the session so that the next round reads the file again.
    Platform::Shutdown();
  }
  // A trailing newline (an id written by hand) is accepted as is.
  ASSERT_TRUE(Files::WriteAllAtomic(dataDir / "device_id", "00112233445566778899aabbccddeeff\n"));
  InitPlatform();
  EXPECT_EQ(Platform::deviceId(), "00112233445566778899aabbccddeeff");
}

TEST(PlatformFiles, SafeFileNames) {
  // Accepted are ASCII letters, digits, dot, underscore and hyphen, up to 255 bytes. "." and ".."
  // are refused as folder references, while "..." is an ordinary name. The explicit size on the
  // entry with a zero byte keeps the part behind it.
  const std::pair<std::string, bool> cases[] = {
      {"level_01.json", true}, {"a", true}, {"A-b.c_9", true}, {"...", true}, {".hidden", true},
      {"", false}, {".", false}, {"..", false}, {"a/b", false}, {"../x", false}, {"/etc", false},
      {"a b", false}, {"a\\b", false}, {"caf\xc3\xa9", false}, {std::string("a\0b", 3), false},
      {"x\n", false}, {"a:b", false}, {"*", false}, {std::string(255, 'a'), true}, {std::string(256, 'a'), false},
  };
  for (auto& [name, safe] : cases) EXPECT_EQ(Files::IsSafeFileName(name), safe) << name;
}

// The writer a temporary file's name gives, as RemoveStaleTemporaries reads it; 0 for a
// name WriteAllAtomic does not make.
TEST(PlatformFiles, TemporaryFileNamesGiveTheirWriter) {
  // The form is a non-empty name, ".tmp-", the process id, "-", a counter. The last ".tmp-"
  // decides, so "a.tmp-1-2.tmp-33-4" gives 33. An id of zero, with a leading zero or of ten digits
  // gives 0, as does anything after the counter.
  const std::pair<std::string, long> cases[] = {
      {"DailyManager.tmp-4242-0", 4242},
      {"prefs.sqlite.corrupt-1767225600.tmp-7-12", 7},
      {"a.tmp-1-2.tmp-33-4", 33},
      {"DailyManager", 0},
      {".tmp-4242-0", 0},
      {"x.tmp-4242", 0},
      {"x.tmp-4242-", 0},
      {"x.tmp--0", 0},
      {"x.tmp-0-0", 0},
      {"x.tmp-042-0", 0},
      {"x.tmp-12a-0", 0},
      {"x.tmp-4242-0.bad", 0},
      {"x.tmp-1234567890-0", 0},
      {"x.tmp4242", 0},
  };
  for (auto& [name, pid] : cases) EXPECT_EQ(Files::TemporaryWriter(name), pid) << name;
}

TEST_F(PlatformTest, AtomicWriteReplacesContentAndLeavesNoTemporaryFile) {
  ASSERT_TRUE(Files::CreateDirectories(root / "w"));
  fs::path file = root / "w" / "save.bin";
  // Longer than what follows, so a write that failed to shorten the file would leave a visible
  // tail.
  ASSERT_TRUE(Files::WriteAllAtomic(file, "first version, longer than the second"));
  // Zero bytes and line endings show that the content passes through without text conversion.
  const std::vector<uint8_t> bytes = {0, 1, 2, 255, 0, 10, 13};
  ASSERT_TRUE(Files::WriteAllAtomic(file, std::span<const uint8_t>(bytes)));
  EXPECT_EQ(Files::ReadAllBytes(file), bytes);
  EXPECT_EQ(ListDir(root / "w"), std::vector<std::string>{"save.bin"});

  ASSERT_TRUE(Files::WriteAllAtomic(file, std::string_view()));
  // An empty file reads as an empty string, which is distinct from the empty optional for a file
  // that cannot be read.
  EXPECT_EQ(Files::ReadAllText(file), "");
}

TEST_F(PlatformTest, FailedAtomicWriteKeepsTheTargetAndCleansUp) {
  // The target is a folder: the rename fails after the temporary file was written.
  fs::path dir = root / "w";
  ASSERT_TRUE(Files::CreateDirectories(dir / "target"));
  ASSERT_TRUE(Files::WriteAllAtomic(dir / "target" / "inside", "keep"));
  EXPECT_FALSE(Files::WriteAllAtomic(dir / "target", "new"));
  // The temporary file would show up beside the target, so a single name proves it was removed.
  EXPECT_EQ(ListDir(dir), std::vector<std::string>{"target"});
  EXPECT_EQ(Files::ReadAllText(dir / "target" / "inside"), "keep");
  EXPECT_TRUE(Log::CapturedContains("old content is kept"));

  // The folder is missing: nothing is created.
  EXPECT_FALSE(Files::WriteAllAtomic(root / "missing" / "f", "x"));
  EXPECT_FALSE(Files::Exists(root / "missing"));
}

TEST_F(PlatformTest, ReadsDeletesAndFolders) {
  EXPECT_FALSE(Files::ReadAllText(root / "none"));
  EXPECT_FALSE(Files::ReadAllBytes(root / "none"));
  EXPECT_FALSE(Files::ReadAllText(root));  // a folder is not a file

  fs::path tree = root / "a" / "b" / "c";
  ASSERT_TRUE(Files::CreateDirectories(tree));
  ASSERT_TRUE(Files::CreateDirectories(tree));  // already there: still true
  ASSERT_TRUE(Files::WriteAllAtomic(tree / "f.txt", "x"));
  EXPECT_TRUE(Files::Exists(tree / "f.txt"));
  EXPECT_TRUE(Files::Delete(tree / "f.txt"));
  EXPECT_FALSE(Files::Exists(tree / "f.txt"));
  // The result says whether the path is gone, not whether this call removed it.
  EXPECT_TRUE(Files::Delete(tree / "f.txt"));  // nothing there: true

  ASSERT_TRUE(Files::WriteAllAtomic(tree / "g.txt", "y"));
  // Delete refuses a folder with content; DeleteTree below is the call that removes it
  // recursively.
  EXPECT_FALSE(Files::Delete(root / "a"));  // not empty
  EXPECT_TRUE(Files::Exists(tree / "g.txt"));
  EXPECT_TRUE(Files::DeleteTree(root / "a"));
  EXPECT_FALSE(Files::Exists(root / "a"));

  ASSERT_TRUE(Files::WriteAllAtomic(root / "plain", "z"));
  EXPECT_FALSE(Files::CreateDirectories(root / "plain" / "sub"));  // a file is in the way
}

namespace {

TEST(LinkOpener, OnlyWebAddressesWithoutSpacesOrControlsAreOpened) {
  struct Case {
    const char* url;
    bool web;
  } cases[] = {
      {"https://example.org/page", true},   {"http://example.org", true},
      {"HTTPS://Example.org/x?a=1&b=2", true}, {"https://", false},
      {"http:/example.org", false},           {"ftp://example.org", false},
      {"javascript:alert(1)", false},         {"file:///etc/passwd", false},
      {"fb://page/1", false},                 {"", false},
      {"https://a b", false},                 {"https://a\nb", false},
      {"https://a\x7f", false},               {" https://example.org", false},
      {"-https://example.org", false},
  };
  Engine engine;  // headless: nothing is launched
  // The record is static and outlives an Engine, so it is emptied before and after to keep other
  // tests' links out of the comparison.
  LinkOpener::ClearRecorded();
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    EXPECT_EQ(LinkOpener::IsWebAddress(c.url), c.web) << c.url;
    // Without a window, Open records an accepted address and still returns true. A refused one
    // returns false and leaves no record, so the record must match the accepted cases in order.
    EXPECT_EQ(LinkOpener::Open(c.url), c.web) << c.url;
    if (c.web) expected.push_back(c.url);
  }
  EXPECT_EQ(LinkOpener::recorded(), expected);
  LinkOpener::ClearRecorded();
}

TEST(LinkOpener, WithAWindowTheSystemOpenerGetsTheAddressAsItsOneArgument) {
  // A stand-in xdg-open first on PATH writes its argument count and arguments to a file.
  const fs::path dir = MakeTempDir();
  const fs::path out = dir / "args.txt";
  {
    // The inner scope closes the stream before the script is launched: its text is then fully
    // written, and Linux refuses to execute a file that is still open for writing.
    std::ofstream script(dir / "xdg-open");
    // The script writes to a ".part" file and renames it, so the polling loop below cannot see a
    // half-written result.
    script << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do echo \"$a\"; done; } > \"" << out.string()
           << ".part\" && mv \"" << out.string() << ".part\" \"" << out.string() << "\"\n";
  }
  fs::permissions(dir / "xdg-open", fs::perms::owner_all);
  EnvGuard env;
  const char* path = std::getenv("PATH");
  // The old PATH stays behind the new folder because the script itself needs to find mv. The new
  // string is built before Set changes the variable that path points into.
  env.Set("PATH", dir.string() + ":" + (path ? path : "/usr/bin:/bin"));

  EngineOptions options;
  options.headless = false;
  Engine engine(options);
  LinkOpener::ClearRecorded();
  // A shell would end the command at the semicolon, expand ${IFS} to whitespace and create a file
  // named pwned. Passed directly as an argument, the text arrives unchanged.
  const std::string url = "https://example.org/a;touch${IFS}pwned?q=$(id)&x='1'";
  ASSERT_TRUE(LinkOpener::Open(url));
  EXPECT_TRUE(LinkOpener::recorded().empty()) << "launched, not recorded";
  // The opener runs as a separate process, so its result is awaited for about 5 seconds at most
  // (500 waits of 10 ms).
  for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(out);
  std::string count, arg;
  std::getline(in, count);
  std::getline(in, arg);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(arg, url);
  EXPECT_FALSE(fs::exists(fs::current_path() / "pwned")) << "no shell saw the address";
  // The address check applies with a window too, not just in headless mode.
  EXPECT_FALSE(LinkOpener::Open("file:///etc/passwd"));
  // This test does not use the fixture, so it removes its folder itself.
  fs::remove_all(dir);
}

}  // namespace
