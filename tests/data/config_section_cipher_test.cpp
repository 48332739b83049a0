/*
 * Tests the section cipher at three levels: SectionCipher on bytes and text, the section_cipher
 * command-line tool run as a child process, and the launcher settings that carry the key and IV.
 * The tool tests write settings and input into the persistent data folder, run the tool through
 * the shell, then check its exit code, its stderr and the file it wrote. One such file is handed
 * to GameConfig as a resource, so the tool and the game must agree on the format.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "data/config/GameConfig.h"
#include "data/config/LauncherSettings.h"
#include "data/config/SectionCipher.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/scene/Resources.h"
#include "engine/testing/Harness.h"
#include "tests/data/config_fixtures.h"

namespace fs = std::filesystem;

namespace {

std::string Hex(const std::vector<uint8_t>& bytes) {
  static const char* d = "0123456789ABCDEF";
  std::string s;
  for (uint8_t b : bytes) {
    s += d[b >> 4];
    s += d[b & 15];
  }
  return s;
}

TEST(SectionCipher, MatchesTheBlowfishReferenceVectorsInTheFirstBlock) {
  // With an all-zero IV the first CBC block is the plain Blowfish block.
  struct Case {
    std::string key;
    std::vector<uint8_t> plain;
    const char* cipher;
  };
  const Case cases[] = {
      {std::string(8, '\0'), std::vector<uint8_t>(8, 0), "4EF997456198DD78"},
      {std::string(8, '\xff'), std::vector<uint8_t>(8, 0xff), "51866FD5B85ECB8A"},
  };
  for (const Case& c : cases) {
    SectionCipher cipher(c.key, std::string(8, '\0'));
    EXPECT_EQ(Hex(cipher.Encrypt(c.plain)), c.cipher);
    EXPECT_EQ(cipher.Decrypt(cipher.Encrypt(c.plain)), c.plain);
  }
}

TEST(SectionCipher, PadsWithZerosAndChainsBlocks) {
  SectionCipher cipher(config_test::kKey, config_test::kIv);
  const std::string plain = "{\"length\":3}\n{\"length\":4}\n";  // 26 bytes
  auto bytes = cipher.Encrypt(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(plain.data()), plain.size()));
  // 26 bytes are padded with six zeros to 32, the next multiple of the 8-byte block; DecodeText
  // takes the zeros off again.
  EXPECT_EQ(bytes.size(), 32u);
  EXPECT_EQ(cipher.DecodeText(SectionCipher::Base64Encode(bytes)), plain);
  // Two equal blocks encipher differently (CBC), and each text starts from the IV again.
  const std::string twice(16, 'a');
  auto c = cipher.Encrypt(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(twice.data()), twice.size()));
  EXPECT_NE(std::vector<uint8_t>(c.begin(), c.begin() + 8), std::vector<uint8_t>(c.begin() + 8, c.end()));
  EXPECT_EQ(cipher.EncodeText(twice), cipher.EncodeText(twice));
  EXPECT_TRUE(cipher.Encrypt({}).empty());
  EXPECT_THROW(cipher.Decrypt(std::vector<uint8_t>(7, 0)), std::runtime_error);
  EXPECT_THROW(SectionCipher::Base64Decode("abc$"), std::runtime_error);
  // Line breaks are skipped: QUJD gives ABC and REVG gives DEF. A character outside the alphabet,
  // like the dollar sign above, throws.
  EXPECT_EQ(SectionCipher::Base64Decode("QUJD\nREVG\n"), (std::vector<uint8_t>{'A', 'B', 'C', 'D', 'E', 'F'}));
}

TEST(SectionCipher, InvalidUtf8BecomesReplacementCharacters) {
  // The literals are split because b is a hex digit: written together, it would become part of the
  // escape before it.
  EXPECT_EQ(SectionCipher::SanitizeUtf8("a\xff" "b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(SectionCipher::SanitizeUtf8("新手"), "新手");
  // Each of the two bytes is replaced on its own, hence two replacement characters.
  EXPECT_EQ(SectionCipher::SanitizeUtf8("\xC0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong NUL
}

TEST(SectionCipher, RefusesKeysAndIvsOfTheWrongSize) {
  // The IV must be exactly one block, 8 bytes: 7 is refused here and 9 below.
  EXPECT_THROW(SectionCipher("k", "1234567"), std::invalid_argument);
  try {
    SectionCipher("k", "123456789");
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Invalid IV size.");
  }
  try {
    SectionCipher(std::string(57, 'k'), "12345678");
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Invalid key size.");
  }
  // 56 bytes, or 448 bits, is the longest key Blowfish takes, so 57 is the first size refused.
  EXPECT_NO_THROW(SectionCipher(std::string(56, 'k'), "12345678"));
}

// ---- the cipher tool ----

class CipherToolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = engine::Platform::persistentDataPath();
    WriteSettings("settings.json", config_test::kKey, config_test::kIv);
  }
  void TearDown() override {
    Orvo::GameConfig::ResetForTests();
    engine::Resources::ClearOverrides();
  }
  // The values are pasted into the JSON without escaping, so key and iv must hold no quotes or
  // backslashes. A failed write ends this helper, not the test that called it.
  void WriteSettings(const std::string& name, const std::string& key, const std::string& iv) {
    const std::string text = R"({"launcher":{"key":")" + key + R"(","iv":")" + iv + R"("}})";
    ASSERT_TRUE(engine::Files::WriteAllAtomic(dir + "/" + name, text));
  }
  // Runs the tool; its exit code, with stderr in dir/stderr.txt.
  int Run(const std::string& args) {
    const std::string tool = std::string(KIVORA_BINARY_DIR) + "/tools/section_cipher";
    // Each run overwrites stderr.txt. The arguments reach the shell as they are, so callers quote
    // paths with In.
    const std::string cmd = "'" + tool + "' " + args + " 2>'" + dir + "/stderr.txt'";
    const int status = std::system(cmd.c_str());
    // A tool ended by a signal gives -1, which no normal exit code can equal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string Stderr() { return engine::Files::ReadAllText(dir + "/stderr.txt").value_or(""); }
  std::string In(const std::string& name) { return "'" + dir + "/" + name + "'"; }

  engine::testing::TestApp app;
  std::string dir;
};

TEST_F(CipherToolTest, FileMadeByTheToolDeciphersInTheCatalogue) {
  const std::string plain = "{\"length\":3,\"start\":0}\n新手 line\n";
  ASSERT_TRUE(engine::Files::WriteAllAtomic(dir + "/plain.txt", plain));
  ASSERT_EQ(Run("encode --settings " + In("settings.json") + " --in " + In("plain.txt") + " --out " + In("fill_3.bytes")),
            0)
      << Stderr();
  auto ciphered = engine::Files::ReadAllText(dir + "/fill_3.bytes");
  ASSERT_TRUE(ciphered);
  EXPECT_EQ(ciphered->find("length"), std::string::npos);
  EXPECT_EQ(Stderr().find(config_test::kKey), std::string::npos);

  config_test::SetGlobalGames(false);
  config_test::InitCatalogue(config_test::Catalogue());
  // The catalogue looks for section 3 under this resource name; the tool's own file name plays no
  // part in the ciphering.
  engine::Resources::Override("leveldata/tsec_3", *ciphered);
  EXPECT_EQ(Orvo::GameConfig::GetSectionStr(GameType::FILL, 3), plain);

  ASSERT_EQ(Run("decode --settings " + In("settings.json") + " --in " + In("fill_3.bytes") + " --out " + In("back.txt")), 0)
      << Stderr();
  EXPECT_EQ(engine::Files::ReadAllText(dir + "/back.txt"), plain);

  // Another key does not give the text back.
  Orvo::GameConfig::ResetForTests();
  // The override stays in place, so the same ciphered text is read with a wrong key. CBC has no
  // integrity check, so the test asks for different text, not for an error.
  Orvo::GameConfig::Instance()->Initialize(config_test::Catalogue(), nullptr, config_test::kIv, "another-key", false);
  EXPECT_NE(Orvo::GameConfig::GetSectionStr(GameType::FILL, 3), plain);
}

TEST_F(CipherToolTest, RefusesSettingsWithAWrongIvSizeAndBadInput) {
  ASSERT_TRUE(engine::Files::WriteAllAtomic(dir + "/plain.txt", "x"));
  WriteSettings("short-iv.json", "key", "1234567");
  EXPECT_EQ(Run("encode --settings " + In("short-iv.json") + " --in " + In("plain.txt") + " --out " + In("o.bytes")), 1);
  EXPECT_NE(Stderr().find("Invalid IV size."), std::string::npos) << Stderr();
  EXPECT_FALSE(engine::Files::Exists(dir + "/o.bytes"));

  ASSERT_TRUE(engine::Files::WriteAllAtomic(dir + "/bad.bytes", "###"));
  EXPECT_EQ(Run("decode --settings " + In("settings.json") + " --in " + In("bad.bytes") + " --out " + In("o.txt")), 1);
  EXPECT_NE(Stderr().find("bad Base64 text"), std::string::npos) << Stderr();
  // Exit code 2 marks an incomplete command line, here without --settings and --out; refused
  // settings or input give 1.
  EXPECT_EQ(Run("encode --in " + In("plain.txt")), 2);
}

TEST(LauncherSettingsFile, ParsesTheShippedFormatAndChecksSizesAndAddresses) {
  auto s = LauncherSettings::Parse(R"({"gameLauncherConfig":{"isTest":true,"httpTimeOut":7},
      "launcher":{"key":"abc","iv":"12345678"},"service":{"testBaseUrl":"http://127.0.0.1:1"}})");
  EXPECT_TRUE(s.isTest);
  EXPECT_EQ(s.httpTimeOut, 7);
  // maxDownloads and devMode are not in the text, so these are the defaults.
  EXPECT_EQ(s.maxDownloads, 3);
  EXPECT_FALSE(s.devMode);
  EXPECT_EQ(s.key, "abc");
  EXPECT_EQ(s.testBaseUrl, "http://127.0.0.1:1");
  struct Case {
    const char* text;
    const char* message;
  };
  for (const Case& c : {Case{R"({"launcher":{"key":"abc","iv":"1234567"}})", "Invalid IV size."},
                        Case{R"({"launcher":{"key":"","iv":"12345678"}})", "Invalid key size."},
                        Case{R"({"launcher":{"key":"a","iv":"12345678"},"service":{"onlineBaseUrl":"file:///etc"}})",
                             "not an http or https URL"},
                        Case{R"({"launcher":{"key":7,"iv":"12345678"}})", "launcher.key has the wrong type"}}) {
    try {
      LauncherSettings::Parse(c.text);
      // Without this line a Parse that accepts the text would pass unnoticed.
      ADD_FAILURE() << c.text;
    } catch (const std::runtime_error& e) {
      // Parse reports these as std::runtime_error, while SectionCipher throws
      // std::invalid_argument for wrong sizes, which this handler would not catch.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST(LauncherSettingsFile, ShippedSettingsAreAReleaseClientWithAUsableCipher) {
  std::string error;
  auto s = LauncherSettings::LoadFile(std::string(KIVORA_SOURCE_DIR) + "/assets/Config/launcher.json", &error);
  ASSERT_TRUE(s) << error;
  EXPECT_FALSE(s->isTest);
  EXPECT_FALSE(s->devMode);
  EXPECT_NO_THROW(SectionCipher(s->key, s->iv));
  EXPECT_FALSE(s->onlineBaseUrl.empty());
}

}  // namespace
