// pack_config: packs the fill game's configuration "Data/GameConfig" (a zlib stream of one
// GameConfigAll message) from the level list and the world table, and optionally writes
// the ciphered section file of every world.
//
// Usage:
//   pack_config --levels FILE --worlds FILE --out FILE
//               [--sections-dir DIR --settings FILE]
//   pack_config --levels FILE --worlds FILE --check
//   pack_config --help
// --levels    the fill level generator's output (content/fill/levels.json)
// --worlds    the world table (content/fill/worlds.json)
// --out       the packed configuration (the build writes <asset root>/Data/GameConfig.bytes)
// --sections-dir  writes DIR/fill_<uId>.bytes per world: its level records, one per line,
//             Base64 over Blowfish-CBC with launcher.key and launcher.iv of --settings
// --check     only checks the inputs
// Every level record must read as a fill level. Exit code 1 on a fault (the reason on
// stderr), 2 on a usage error. Files are replaced atomically.

#include <filesystem>
#include <iostream>
#include <string>

#include "data/config/GameConfigPacker.h"
#include "data/config/LauncherSettings.h"
#include "data/config/SectionCipher.h"
#include "engine/platform/Files.h"
#include "puzzles/fill/rules/FillGraphBuilder.h"
#include "tools/common/ToolCommon.h"

namespace {

int Usage(int code) {
  (code == 0 ? std::cout : std::cerr)
      << "usage: pack_config --levels FILE --worlds FILE (--out FILE [--sections-dir DIR --settings FILE] | --check)\n";
  return code;
}

bool Write(const std::filesystem::path& path, std::string_view text) {
  if (path.has_parent_path() && !engine::Files::CreateDirectories(path.parent_path())) return false;
  return engine::Files::WriteAllAtomic(path, text);
}

bool Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  if (path.has_parent_path() && !engine::Files::CreateDirectories(path.parent_path())) return false;
  return engine::Files::WriteAllAtomic(path, bytes);
}

}  // namespace

int main(int argc, char** argv) {
  std::string levels, worlds, out, sectionsDir, settingsPath;
  bool checkOnly = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") return Usage(0);
    if (a == "--check") {
      checkOnly = true;
    } else if ((a == "--levels" || a == "--worlds" || a == "--out" || a == "--sections-dir" || a == "--settings") &&
               i + 1 < argc) {
      std::string v = argv[++i];
      if (a == "--levels") levels = v;
      else if (a == "--worlds") worlds = v;
      else if (a == "--out") out = v;
      else if (a == "--sections-dir") sectionsDir = v;
      else settingsPath = v;
    } else {
      std::cerr << "pack_config: unknown argument " << a << "\n";
      return Usage(2);
    }
  }
  if (levels.empty() || worlds.empty() || (out.empty() && !checkOnly)) return Usage(2);
  if (!sectionsDir.empty() && settingsPath.empty()) {
    std::cerr << "pack_config: --sections-dir needs --settings\n";
    return 2;
  }
  if (!checkOnly && (tool::OutputRefused("pack_config", out, tool::OutputFileProblem(out, true)) ||
                     (!sectionsDir.empty() &&
                      tool::OutputRefused("pack_config", sectionsDir, tool::OutputFolderProblem(sectionsDir, true)))))
    return 2;

  auto levelsText = engine::Files::ReadAllText(levels);
  auto worldsText = engine::Files::ReadAllText(worlds);
  if (!levelsText || !worldsText) {
    std::cerr << "pack_config: cannot read " << (levelsText ? worlds : levels) << "\n";
    return 1;
  }
  try {
    const GameConfigAll config = GameConfigPacker::Build(*levelsText, *worldsText, [](const std::string& text, std::string* error) {
      auto record = FillGraphBuilder::FromText(text, error);
      if (!record) return false;
      if (record->length < 1 || record->length > FillGraphBuilder::kMaxLength) {
        *error = "board length out of range";
        return false;
      }
      return true;
    });
    if (checkOnly) {
      std::cout << "pack_config: " << config.worlds_size() << " worlds, " << config.levels_size() << " levels, "
                << config.dailymatchs_size() << " daily entries: ok\n";
      return tool::FlushStdout("pack_config: ") ? 0 : 1;
    }
    if (!Write(out, GameConfigPacker::Compress(config))) {
      std::cerr << "pack_config: cannot write " << out << "\n";
      return 1;
    }
    if (!sectionsDir.empty()) {
      std::string error;
      auto settings = LauncherSettings::LoadFile(settingsPath, &error);
      if (!settings) {
        std::cerr << "pack_config: " << settingsPath << ": " << error << "\n";
        return 1;
      }
      SectionCipher cipher(settings->key, settings->iv);
      for (const auto& world : config.worlds()) {
        const auto path = std::filesystem::path(sectionsDir) / (GameConfigPacker::SectionFileName(world) + ".bytes");
        if (!Write(path, cipher.EncodeText(GameConfigPacker::SectionText(config, world)))) {
          std::cerr << "pack_config: cannot write " << path.string() << "\n";
          return 1;
        }
      }
    }
  } catch (const std::exception& e) {
    std::cerr << "pack_config: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
