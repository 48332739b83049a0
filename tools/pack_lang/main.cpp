// pack_lang: packs the readable language property list into the "Data/Lang" asset.
//
//   pack_lang <source.plist> <output>      e.g. content/lang/Lang.plist build/assets/Data/Lang.bytes
//
// Reads the XML property list (a root dictionary of language names, each a dictionary of
// text keys to strings), checks it, and writes it as an XML property list compressed with
// zlib, replacing the output atomically. The check refuses a root that is not a
// dictionary, a language whose value is not a dictionary, a text that is not a string, and
// a list without the "ENGLISH" table (the fallback of every lookup); it warns about keys
// that a language lacks but ENGLISH has. The packed bytes are read back and compared
// before they are written.
#include <iostream>
#include <string>

#include "engine/platform/Files.h"
#include "framework/text/LangPlist.h"
#include "tools/common/ToolCommon.h"

namespace {

void Usage(std::ostream& out) {
  out << "usage: pack_lang <source.plist> <output>\n"
         "Checks the XML language property list and writes it zlib-compressed (the Data/Lang asset).\n";
}

bool SameDocument(const LangDocument& a, const LangDocument& b) {
  if (a.languages.size() != b.languages.size()) return false;
  for (size_t i = 0; i < a.languages.size(); ++i) {
    const auto& [na, ta] = a.languages[i];
    const auto& [nb, tb] = b.languages[i];
    if (na != nb || ta.isTable != tb.isTable || ta.entries != tb.entries) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    Usage(std::cout);
    return 0;
  }
  if (argc != 3) {
    Usage(std::cerr);
    return 2;
  }
  const std::string source = argv[1], output = argv[2];
  if (tool::OutputRefused("pack_lang", output, tool::OutputFileProblem(output, true))) return 2;
  auto xml = engine::Files::ReadAllText(source);
  if (!xml) {
    std::cerr << "pack_lang: cannot read " << source << "\n";
    return 1;
  }
  auto doc = LangPlist::ParseXml(*xml);
  if (!doc) {
    std::cerr << "pack_lang: " << source << " is not a property list with a dictionary root\n";
    return 1;
  }
  bool ok = true;
  for (const auto& [language, table] : doc->languages) {
    if (!table.isTable) {
      std::cerr << "pack_lang: the value of " << language << " is not a dictionary\n";
      ok = false;
      continue;
    }
    for (const auto& [key, text] : table.entries)
      if (!text) {
        std::cerr << "pack_lang: " << language << "/" << key << " is not a string\n";
        ok = false;
      }
  }
  const LangTable* english = doc->Find("ENGLISH");
  if (!english) {
    std::cerr << "pack_lang: the list has no ENGLISH table\n";
    ok = false;
  }
  if (!ok) return 1;
  for (const auto& [language, table] : doc->languages)
    for (const auto& [key, text] : english->entries)
      if (!table.Find(key)) std::cerr << "pack_lang: warning: " << language << " has no " << key << "\n";

  std::string normalised = LangPlist::ToXml(*doc);
  auto packed = LangPlist::Compress(normalised);
  auto back = LangPlist::Unpack(packed);
  if (packed.empty() || !back || !SameDocument(*back, *doc)) {
    std::cerr << "pack_lang: the packed list does not read back as the source\n";
    return 1;
  }
  std::error_code ec;
  auto parent = std::filesystem::path(output).parent_path();
  if (!parent.empty()) engine::Files::CreateDirectories(parent);
  if (!engine::Files::WriteAllAtomic(output, packed)) {
    std::cerr << "pack_lang: cannot write " << output << "\n";
    return 1;
  }
  std::cout << "pack_lang: " << doc->languages.size() << " languages, " << english->entries.size()
            << " keys -> " << output << " (" << packed.size() << " bytes)\n";
  return tool::FlushStdout("pack_lang: ") ? 0 : 1;
}
