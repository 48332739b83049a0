// numberlink_levelgen: makes the shipped number-link section with the module's seeded level
// maker, keeps only levels with exactly one solution (the hint places bridges from the
// stored one, so no other may win), proved by the exact counter, orders the levels of each
// board size by the counter's search nodes, checks every level by playing its stored solution
// on the module's play board, and can check an existing section file the same way.
//
// Usage: numberlink_levelgen [--seed N] [--count N] [--out FILE]
//        numberlink_levelgen --check FILE
//        numberlink_levelgen --help
// Output: the section text {"list":[level, ...]} (one level record per line) to FILE, or to
// stdout without --out. Levels 0 and 1 are the two guide boards (3 by 3 with numbers at
// cells 1 and 7; 5 by 5 with numbers at cells 2, 12, 22); the others grow from 5 by 5 to
// 10 by 10 and up to 25 numbers. With --out, and with --check, one line per level on stdout:
//   "<index> size=<n> numbers=<n> bridges=<n> answers=<1|2+> nodes=<n> ok"
// Exit code 0 on success, 1 when a level cannot be made, its solution fails the win test or it
// has another solution,
// 2 on a usage error or an unreadable file.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "data/prefs/JsonHelper.h"
#include "engine/platform/Files.h"
#include "puzzles/lines/numberlink/rules/NumberLinkCounter.h"
#include "puzzles/lines/numberlink/rules/NumberLinkLevelMaker.h"
#include "tools/common/ToolCommon.h"

namespace {

using NumberLink::NumberLinkLevel;
using NumberLink::NumberValue;

// Levels drawn for one place of the section before the tool gives up on one solution.
constexpr int kUniqueAttempts = 20000;

int Usage(int code) {
  (code == 0 ? std::cout : std::cerr)
      << "usage: numberlink_levelgen [--seed N] [--count N] [--out FILE]\n"
         "       numberlink_levelgen --check FILE\n"
         "  writes the number-link section {\"list\":[...]} (default 45 levels, one per line);\n"
         "  levels 0 and 1 are the guide boards, then 5x5 growing to 10x10, up to 25 numbers\n"
         "  every level has exactly one solution (exact count), easier first within a size\n"
         "  --seed N from 0 to 4294967295 (default 20261226), --count N from 2 to 500\n"
         "  --out FILE is a regular file, replaced through a temporary file\n"
         "  with --out or --check, prints \"<index> size=<n> numbers=<n> bridges=<n> answers=<n> nodes=<n> ok\"\n"
         "  per level (answers counts to 2)\n"
         "  exit 0 ok, 1 a level cannot be made, fails the win test or has another solution,\n"
         "  2 usage or file error\n";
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

// True when the level wins with its stored solution and has no other.
bool Report(size_t index, const NumberLinkLevel& level) {
  uint64_t nodes = 0;
  const int answers = NumberLink::CountSolutions(level, 2, &nodes);
  const bool ok = answers == 1 && NumberLink::SolutionSatisfies(level);
  std::printf("%zu size=%d numbers=%zu bridges=%d answers=%d nodes=%llu %s\n", index, level.size,
              level.hints.size(), Bridges(level), answers, static_cast<unsigned long long>(nodes),
              ok ? "ok" : "FAILED");
  return ok;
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
    if (!fault.empty()) {
      std::cerr << "numberlink_levelgen: level " << i << ": " << fault << "\n";
      std::printf("%zu size=%d numbers=%zu bridges=%d FAILED\n", i, list.list[i].size,
                  list.list[i].hints.size(), Bridges(list.list[i]));
      ++failed;
    } else if (!Report(i, list.list[i])) {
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
                      tool::OutFileFlag("--out", out), tool::TextFlag("--check", check)});
  if (args.status == tool::ArgStatus::kHelp) return Usage(0);
  tool::PrintBadValue("numberlink_levelgen", args);
  if (args.status != tool::ArgStatus::kDone) return Usage(2);
  if (!check.empty()) return Check(check);
  if (count < 2 || count > 500) return Usage(2);

  std::mt19937 random(seed);
  std::vector<NumberLinkLevel> levels = GuideLevels();
  const int made = count - 2;
  std::vector<std::pair<uint64_t, NumberLinkLevel>> ofSize;  // (search nodes, level) of one size
  auto flush = [&] {
    std::stable_sort(ofSize.begin(), ofSize.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& entry : ofSize) levels.push_back(std::move(entry.second));
    ofSize.clear();
  };
  int lastSize = 0;
  for (int i = 0; i < made; ++i) {
    const double t = made > 1 ? static_cast<double>(i) / (made - 1) : 0;
    const int size = 5 + static_cast<int>(t * 5.999);  // 5 .. 10
    if (size != lastSize) flush();
    lastSize = size;
    const int places = ((size + 1) / 2) * ((size + 1) / 2);
    const int local = i % 4;  // a small wave of difficulty inside each size
    int numbers = static_cast<int>(places * (0.55 + 0.1 * local + 0.15 * t));
    numbers = std::max(4, std::min({numbers, places, 25}));
    std::optional<NumberLinkLevel> level;
    uint64_t nodes = 0;
    for (int attempt = 0; attempt < kUniqueAttempts && !level; ++attempt) {
      level = NumberLink::MakeLevelWithRetries(size, numbers, random);
      if (!level) break;
      const bool seen = std::any_of(ofSize.begin(), ofSize.end(), [&](const auto& e) {
        return NumberLink::IsSameLevel(&e.second, &*level);
      });
      if (seen || NumberLink::CountSolutions(*level, 2, &nodes) != 1) level.reset();
    }
    if (!level) {
      std::cerr << "numberlink_levelgen: level " << levels.size() + ofSize.size() << " (" << size << "x" << size
                << ", " << numbers << " numbers) with one solution cannot be made\n";
      return 1;
    }
    ofSize.push_back({nodes, *level});
  }
  flush();
  for (size_t i = 0; i < levels.size(); ++i)
    if (!NumberLink::SolutionSatisfies(levels[i]) || NumberLink::CountSolutions(levels[i], 2) != 1) {
      std::cerr << "numberlink_levelgen: level " << i << " fails the win test or has another solution\n";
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
