// Section files and the settings around them: the ciphered section text (Base64 of
// Blowfish-CBC) with each of its level lines, the launcher settings file that holds the
// cipher's key, and the downloaded ad-switch file. The first byte picks the parser.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <sstream>
#include <string>
#include <string_view>

#include "data/ads/RemoteConfig.h"
#include "data/config/LauncherSettings.h"
#include "data/config/SectionCipher.h"
#include "puzzles/fill/rules/FillGraphBuilder.h"

namespace {
void ReadLevels(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) (void)FillGraphBuilder::Build(line);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    switch (data[0] % 4) {
      case 0: {
        static const SectionCipher cipher("kivora-fuzz-key", "12345678");
        ReadLevels(cipher.DecodeText(text));
        break;
      }
      case 1:
        ReadLevels(SectionCipher::SanitizeUtf8(text));
        break;
      case 2:
        (void)LauncherSettings::Parse(text);
        break;
      case 3: {
        std::string error;
        (void)RemoteConfig::FromJson(text, &error);
        break;
      }
    }
  } catch (const std::exception&) {
    // The documented refusal of these readers: damaged text throws with a message.
  }
  return 0;
}
