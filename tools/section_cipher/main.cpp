// section_cipher: enciphers or deciphers a section level file (Base64 over Blowfish-CBC)
// with the key and initialisation vector of a launcher settings file.
//
// Usage:
//   section_cipher encode --settings FILE --in PLAIN --out CIPHERED
//   section_cipher decode --settings FILE --in CIPHERED --out PLAIN
//   section_cipher --help
// FILE is a launcher settings file (assets/Config/launcher.json by default); its
// "launcher" members "key" and "iv" are used and never printed. encode pads the plain text
// with zero bytes to a multiple of 8 bytes; decode drops them again. Exit code 1 on a
// fault, with the reason on stderr; 2 on a usage error.

#include <cstdio>
#include <iostream>
#include <string>

#include "data/config/LauncherSettings.h"
#include "data/config/SectionCipher.h"
#include "engine/platform/Files.h"
#include "tools/common/ToolCommon.h"

namespace {

int Usage(int code) {
  (code == 0 ? std::cout : std::cerr)
      << "usage: section_cipher encode|decode [--settings FILE] --in FILE --out FILE\n"
         "  encode: plain section text -> Base64 over Blowfish-CBC\n"
         "  decode: Base64 over Blowfish-CBC -> plain section text\n"
         "  --settings  launcher settings file with launcher.key and launcher.iv\n"
         "              (default assets/Config/launcher.json)\n"
         "  an input longer than 67108864 bytes is refused\n";
  return code;
}

}  // namespace

int main(int argc, char** argv) {
  std::string mode, settingsPath = "assets/Config/launcher.json", in, out;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") return Usage(0);
    if ((a == "--settings" || a == "--in" || a == "--out") && i + 1 < argc) {
      std::string v = argv[++i];
      if (a == "--settings") settingsPath = v;
      else if (a == "--in") in = v;
      else out = v;
    } else if (mode.empty() && (a == "encode" || a == "decode")) {
      mode = a;
    } else {
      std::cerr << "section_cipher: unknown argument " << a << "\n";
      return Usage(2);
    }
  }
  if (mode.empty() || in.empty() || out.empty()) return Usage(2);
  if (tool::OutputRefused("section_cipher", out, tool::OutputFileProblem(out))) return 2;

  std::string error;
  auto settings = LauncherSettings::LoadFile(settingsPath, &error);
  if (!settings) {
    std::cerr << "section_cipher: " << settingsPath << ": " << error << "\n";
    return 1;
  }
  std::string why;
  const auto input = tool::ReadWholeFile(in, &why);
  if (!input) {
    std::cerr << "section_cipher: cannot read " << in << ": it " << why << "\n";
    return 1;
  }
  try {
    SectionCipher cipher(settings->key, settings->iv);
    const std::string result = mode == "encode" ? cipher.EncodeText(*input) : cipher.DecodeText(*input);
    if (!engine::Files::WriteAllAtomic(out, result)) {
      std::cerr << "section_cipher: cannot write " << out << "\n";
      return 1;
    }
  } catch (const std::exception& e) {
    std::cerr << "section_cipher: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
