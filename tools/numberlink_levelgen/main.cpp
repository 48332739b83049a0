// numberlink_levelgen: makes the shipped number-link section with the module's seeded level
// maker, checks every level by playing its stored solution on the module's play board, and
// can check an existing section file the same way.
//
// Usage: numberlink_levelgen [--seed N] [--count N] [--out FILE]
//        numberlink_levelgen --check FILE
//        numberlink_levelgen --help
// Output: the section text {"list":[level, ...]} (one level record per line) to FILE, or to
// stdout without --out. Levels 0 and 1 are the two guide boards (3 by 3 with numbers at
// cells 1 and 7; 5 by 5 with numbers at cells 2, 12, 22); the others grow from 5 by 5 to
// 10 by 10 and up to 25 numbers. With --out, and with --check, one line per level on stdout:
//   "<index> size=<n> numbers=<n> bridges=<n> ok"
// Exit code 0 on success, 1 when a level cannot be made or its solution fails the win test,
// 2 on a usage error or an unreadable file.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "data/prefs/JsonHelper.h"
#include "engine/platform/Files.h"
#include "puzzles/lines/numberlink/rules/NumberLinkLevelMaker.h"
#include "tools/common/ToolCommon.h"

namespace {

using NumberLink::NumberLinkLevel;
using NumberLink::NumberValue;

int Usage(int code) {
  (code == 0 ? std::cout : std::cerr)
      << "usage: numberlink_levelgen [--seed N] [--count N] [--out FILE]\n"
         "       numberlink_levelgen --check FILE\n"
         "  writes the number-link section {\"list\":[...]} (default 45 levels, one per line);\n"
         "  levels 0 and 1 are the guide boards, then 5x5 growing to 10x10, up to 25 numbers\n"
         "  --seed N from 0 to 4294967295 (default 20261226), --count N from 2 to 500\n"
         "  --out FILE is a regular file, replaced through a temporary file\n"
         "  with --out or --check, prints \"<index> size=<n> numbers=<n> bridges=<n> ok\" per level\n"
         "  exit 0 ok, 1 a level cannot be made or fails the win test, 2 usage or file error\n";
  return code;
}

NumberValue Hint(int index, std::vector<int> values) {
  NumberValue v;
  v.index = index;
  v.values = std::move(values);
  return v;
}

// The boards the two guide scripts expect.
std::vector<NumberLinkLevel> GuideLevels() {
  NumberLinkLevel first;
  first.size = 3;
  first.hints = {Hint(1, {0, 0, 1, 0}), Hint(7, {1, 0, 0, 0})};
  NumberLinkLevel second;
  second.size = 5;
  second.hints = {Hint(2, {0, 0, 1, 0}), Hint(12, {1, 0, 2, 0}), Hint(22, {2, 0, 0, 0})};
  return {first, second};
}

int Bridges(const NumberLinkLevel& level) {
  int n = 0;
  for (const auto& h : level.hints) n += h.TotalValue();
  return n / 2;
}

void Report(size_t index, const NumberLinkLevel& level) {
  std::printf("%zu size=%d numbers=%zu bridges=%d ok\n", index, level.size, level.hints.size(),
              Bridges(level));
}

std::string SectionText(const std::vector<NumberLinkLevel>& levels) {
  std::string text = "{\"list\":[\n";
  for (size_t i = 0; i < levels.size(); ++i) {
    text += JsonHelper::SerializeObject(levels[i]);
    text += i + 1 < levels.size() ? ",\n" : "\n";
  }
  return text + "]}\n";
}

int Check(const std::string& path) {
  std::string why;
  const auto text = tool::ReadWholeFile(path, &why);
  if (!text) {
    std::cerr << "numberlink_levelgen: cannot read " << path << ": it " << why << "\n";
    return 2;
  }
  NumberLink::NumberLinkLevelList list;
  try {
    const OJson doc = OJson::parse(*text);
    // A section is an object with its "list" of levels; anything else is not one.
    if (!doc.is_object() || !doc.contains("list") || !doc["list"].is_array())
      throw std::runtime_error("it is not a section (an object with a \"list\" of levels)");
    json_io::FromJson(doc, list);
  } catch (const std::exception& e) {
    std::cerr << "numberlink_levelgen: " << path << " does not read: " << e.what() << "\n";
    return 2;
  }
  if (list.list.empty()) {
    std::cerr << "numberlink_levelgen: " << path << " holds no level\n";
    return 1;
  }
  int failed = 0;
  for (size_t i = 0; i < list.list.size(); ++i) {
    const std::string fault = NumberLink::ValidateLevel(list.list[i]);
    if (!fault.empty()) std::cerr << "numberlink_levelgen: level " << i << ": " << fault << "\n";
    if (fault.empty() && NumberLink::SolutionSatisfies(list.list[i])) {
      Report(i, list.list[i]);
    } else {
      std::printf("%zu size=%d numbers=%zu bridges=%d FAILED\n", i, list.list[i].size,
                  list.list[i].hints.size(), Bridges(list.list[i]));
      ++failed;
    }
  }
  if (!tool::FlushStdout("numberlink_levelgen: ")) return 1;
  return failed ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  uint32_t seed = 20261226;
  int count = 45;
  std::string out, check;
  const tool::ArgResult args =
      tool::ReadArgs(argc, argv,
                     {tool::SeedFlag("--seed", seed), tool::WholeFlag("--count", count, 2, 500),
                      tool::TextFlag("--out", out), tool::TextFlag("--check", check)});
  if (args.status == tool::ArgStatus::kHelp) return Usage(0);
  tool::PrintBadValue("numberlink_levelgen", args);
  if (args.status != tool::ArgStatus::kDone) return Usage(2);
  if (!check.empty()) return Check(check);
  if (count < 2 || count > 500) return Usage(2);

  std::mt19937 random(seed);
  std::vector<NumberLinkLevel> levels = GuideLevels();
  const int made = count - 2;
  for (int i = 0; i < made; ++i) {
    const double t = made > 1 ? static_cast<double>(i) / (made - 1) : 0;
    const int size = 5 + static_cast<int>(t * 5.999);  // 5 .. 10
    const int places = ((size + 1) / 2) * ((size + 1) / 2);
    const int local = i % 4;  // a small wave of difficulty inside each size
    int numbers = static_cast<int>(places * (0.55 + 0.1 * local + 0.15 * t));
    numbers = std::max(4, std::min({numbers, places, 25}));
    auto level = NumberLink::MakeLevelWithRetries(size, numbers, random);
    if (!level) {
      std::cerr << "numberlink_levelgen: level " << levels.size() << " (" << size << "x" << size << ", "
                << numbers << " numbers) cannot be made\n";
      return 1;
    }
    levels.push_back(*level);
  }
  for (size_t i = 0; i < levels.size(); ++i)
    if (!NumberLink::SolutionSatisfies(levels[i])) {
      std::cerr << "numberlink_levelgen: level " << i << " fails the win test\n";
      return 1;
    }
  const std::string text = SectionText(levels);
  if (out.empty()) {
    std::cout << text;
    return tool::FlushStdout("numberlink_levelgen: ") ? 0 : 1;
  }
  std::string error;
  if (!tool::WriteFileAtomic(out, text, error)) {
    std::cerr << "numberlink_levelgen: cannot write " << out << ": " << error << "\n";
    return 2;
  }
  for (size_t i = 0; i < levels.size(); ++i) Report(i, levels[i]);
  return tool::FlushStdout("numberlink_levelgen: ") ? 0 : 1;
}
