// Pieces the command-line tools share: a table-driven reader of their arguments, strict number
// parsing, whole-file reading, opening the input file or standard input, and writing the result
// to a file or standard output. Header-only: tools/CMakeLists.txt builds each tool from its own
// folder, and every tool already has the source root on its include path.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

namespace tool {

// Base-10 whole number filling the whole text (leading white space and a sign as strtol takes
// them); false for an empty text or anything after the digits.
inline bool ParseLong(const char* text, long& out) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (!end || *end || end == text) return false;
  out = v;
  return true;
}

inline bool ParseInt(const char* text, int& out) {
  long v = 0;
  if (!ParseLong(text, v)) return false;
  out = static_cast<int>(v);
  return true;
}

// How reading the arguments ended; `arg` is the argument it stopped at.
enum class ArgStatus { kDone, kHelp, kUnknown, kMissing, kBadValue };
struct ArgResult {
  ArgStatus status = ArgStatus::kDone;
  std::string arg;
};

// One option and its value: `take` receives the argument after it and answers whether that
// value is acceptable. An option given last, without its value, ends the reading with
// `whenMissing`.
struct Flag {
  const char* name;
  std::function<bool(const char*)> take;
  ArgStatus whenMissing = ArgStatus::kMissing;
};

// A whole number (ParseInt); a missing value is kMissing, a bad one kBadValue.
inline Flag IntFlag(const char* name, int& v) {
  return {name, [&v](const char* s) { return ParseInt(s, v); }};
}
// A whole number (ParseLong) that `ok` accepts (any, without `ok`).
inline Flag LongFlag(const char* name, long& v, std::function<bool(long)> ok = nullptr) {
  return {name, [&v, ok = std::move(ok)](const char* s) { return ParseLong(s, v) && (!ok || ok(v)); }};
}
// Any text; given last without its value it reads as an unknown argument.
inline Flag TextFlag(const char* name, std::string& v) {
  return {name, [&v](const char* s) { return v = s, true; }, ArgStatus::kUnknown};
}
// strtoul's reading, which takes any text (0 when it has no digits); a missing value reads as
// an unknown argument.
template <class T>
Flag LooseUnsignedFlag(const char* name, T& v) {
  return {name, [&v](const char* s) { return v = static_cast<T>(std::strtoul(s, nullptr, 10)), true; },
          ArgStatus::kUnknown};
}
// std::stoull's reading (leading white space, digits, anything after them ignored); no digits
// is a bad value.
inline Flag StoullFlag(const char* name, unsigned long long& v) {
  return {name, [&v](const char* s) {
            try {
              v = std::stoull(s);
              return true;
            } catch (...) {
              return false;
            }
          }};
}
// Reads argv[1..]: "--help" or "-h" ends it with kHelp; a listed option takes its value; any
// other argument goes to `positional`, which answers whether it is wanted (nullptr: none is).
// The first argument that does not read ends it.
inline ArgResult ReadArgs(int argc, char** argv, std::initializer_list<Flag> flags,
                          const std::function<bool(const std::string&)>& positional = nullptr) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--help" || a == "-h") return {ArgStatus::kHelp, a};
    const Flag* flag = nullptr;
    for (const Flag& f : flags)
      if (a == f.name) flag = &f;
    if (flag) {
      if (i + 1 >= argc) return {flag->whenMissing, a};
      if (!flag->take(argv[++i])) return {ArgStatus::kBadValue, a};
      continue;
    }
    if (!positional || !positional(a)) return {ArgStatus::kUnknown, a};
  }
  return {};
}

// The usual answer to how the arguments read: nullopt to go on; 0 after the help on standard
// output; 2 after "<tool>: unknown argument <arg>" and the help, or the help alone for an
// option whose value is missing or bad, on standard error.
inline std::optional<int> HelpOrFail(const ArgResult& r, const char* tool, const char* help) {
  switch (r.status) {
    case ArgStatus::kDone:
      return std::nullopt;
    case ArgStatus::kHelp:
      std::fputs(help, stdout);
      return 0;
    case ArgStatus::kUnknown:
      std::fprintf(stderr, "%s: unknown argument %s\n%s", tool, r.arg.c_str(), help);
      return 2;
    case ArgStatus::kMissing:
    case ArgStatus::kBadValue:
      break;
  }
  std::fputs(help, stderr);
  return 2;
}

// A `positional` for ReadArgs taking at most one FILE ("-" among them); any other argument
// starting with '-' is not wanted.
inline std::function<bool(const std::string&)> OneFile(std::string& file) {
  return [&file](const std::string& a) {
    if (!a.empty() && a[0] == '-' && a != "-") return false;
    if (!file.empty()) return false;
    file = a;
    return true;
  };
}

// The whole file as bytes; nullopt when it does not open.
inline std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) return std::nullopt;
  return text.str();
}

// The input named on the command line: standard input for "" or "-", else FILE opened into
// `file`. nullptr, after "<tool>: <file> is a directory" or "<tool>: cannot read <file>" on
// standard error, when it cannot be read.
inline std::istream* OpenInput(const char* tool, const std::string& path, std::ifstream& file) {
  if (path.empty() || path == "-") return &std::cin;
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    std::cerr << tool << ": " << path << " is a directory\n";
    return nullptr;
  }
  file.open(path);
  if (!file) {
    std::cerr << tool << ": cannot read " << path << "\n";
    return nullptr;
  }
  return &file;
}

// Writes `text` to standard output when `path` is empty, else to the file `path` (replaced).
// 0, or 1 after "<prefix>cannot write <path>" on standard error.
inline int WriteOutput(const char* prefix, const std::string& path, const std::string& text) {
  if (path.empty()) {
    std::fputs(text.c_str(), stdout);
    return 0;
  }
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
  if (!f) {
    std::fprintf(stderr, "%scannot write %s\n", prefix, path.c_str());
    return 1;
  }
  return 0;
}

}  // namespace tool
