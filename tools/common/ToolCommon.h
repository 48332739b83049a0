// Pieces the command-line tools share: a table-driven reader of their arguments, strict number
// parsing, whole-file reading, opening the input file or standard input, and writing the result
// to a file or standard output. Header-only: tools/CMakeLists.txt builds each tool from its own
// folder, and every tool already has the source root on its include path.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

namespace tool {

// The one strict reading of a whole number the tools share: an optional '-' and decimal
// digits filling the whole text (no white space, '+', leading zero or anything after them),
// from lo to hi. False for any other text.
inline bool ParseWhole(std::string_view text, long long lo, long long hi, long long& out) {
  size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
  const std::string_view digits = text.substr(i);
  if (digits.empty() || (i == 1 && digits == "0") || digits.size() > 19 || (digits.size() > 1 && digits[0] == '0')) return false;
  unsigned long long v = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + static_cast<unsigned>(c - '0');
  }
  if (v > 9223372036854775807ULL) return false;
  const long long n = i == 1 ? -static_cast<long long>(v) : static_cast<long long>(v);
  if (n < lo || n > hi) return false;
  out = n;
  return true;
}

// "a whole number from LO to HI": how a range reads in the tools' messages and help.
inline std::string RangeText(long long lo, long long hi) {
  return "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
}

// How reading the arguments ended; `arg` is the argument it stopped at.
enum class ArgStatus { kDone, kHelp, kUnknown, kMissing, kBadValue };
struct ArgResult {
  ArgStatus status = ArgStatus::kDone;
  std::string arg;
  // For kBadValue: the value given and what the option takes ("" when it does not say).
  std::string value = {};
  std::string expects = {};
  // For kBadValue of an option that explains its refusal: the whole explanation.
  std::string problem = {};
};

// One option and its value: `take` receives the argument after it and answers whether that
// value is acceptable. An option given last, without its value, ends the reading with
// `whenMissing`.
struct Flag {
  const char* name;
  std::function<bool(const char*)> take;
  ArgStatus whenMissing = ArgStatus::kMissing;
  std::string expects = {};
  // Why a value `take` refused is refused, when that depends on the value (else null).
  std::function<std::string(const std::string&)> why = nullptr;
};

// A whole number read strictly (ParseWhole) from lo to hi; a bad value is named with the range.
template <class T>
Flag WholeFlag(const char* name, T& v, long long lo, long long hi) {
  return {name,
          [&v, lo, hi](const char* s) {
            long long n = 0;
            if (!ParseWhole(s, lo, hi, n)) return false;
            v = static_cast<T>(n);
            return true;
          },
          ArgStatus::kMissing, RangeText(lo, hi)};
}
// A seed: a whole number from 0 to 4294967295.
template <class T>
Flag SeedFlag(const char* name, T& v) {
  return WholeFlag(name, v, 0, 4294967295LL);
}

// Any text; given last without its value it reads as an unknown argument.
inline Flag TextFlag(const char* name, std::string& v) {
  return {name, [&v](const char* s) { return v = s, true; }, ArgStatus::kUnknown};
}
// Why outputs cannot be written into the folder `dir` ("" when they can): it is not a folder,
// cannot be written to, or does not exist. With `made`, the tool makes a missing folder and
// its missing parents, so the nearest folder that exists is asked instead.
inline std::string OutputFolderProblem(const std::string& dir, bool made = false) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path folder = dir.empty() ? fs::path(".") : fs::path(dir);
  const fs::file_status st = fs::status(folder, ec);
  if (!fs::exists(st)) {
    if (!made) return "the folder " + folder.string() + " does not exist";
    const fs::path parent = folder.parent_path();
    // "a/b/" names the folder "a/b": its parent is "a/b" once more.
    const fs::path up = parent == folder || folder.filename().empty() ? parent.parent_path() : parent;
    return OutputFolderProblem(up.string(), true);
  }
  if (!fs::is_directory(st)) return folder.string() + " is not a folder";
  if (::access(folder.c_str(), W_OK | X_OK) != 0) return "the folder " + folder.string() + " cannot be written to";
  return "";
}

// Why the file `path` cannot be written ("" when it can): an existing path that is not a
// regular file (a device, a folder, a pipe) is never replaced, and its folder must take files
// (OutputFolderProblem; `madeFolders`: the tool makes missing folders on the way).
inline std::string OutputFileProblem(const std::string& path, bool madeFolders = false) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path file(path);
  const fs::file_status st = fs::status(file, ec);
  if (path.empty() || file.filename().empty() || (fs::exists(st) && !fs::is_regular_file(st)))
    return "it is not a regular file";
  return OutputFolderProblem(file.parent_path().string(), madeFolders);
}

// For a tool's output named on the command line, checked before any work: true, after
// "<tool>: cannot write <path>: <problem>" on standard error, when `problem` is not "".
inline bool OutputRefused(const char* tool, const std::string& path, const std::string& problem) {
  if (problem.empty()) return false;
  std::fprintf(stderr, "%s: cannot write %s: %s\n", tool, path.c_str(), problem.c_str());
  return true;
}

// The name of a file the tool writes (--out FILE): refused when reading the arguments, so
// before any work, when OutputFileProblem finds it cannot be written; given last without its
// value it reads as an unknown argument.
inline Flag OutFileFlag(const char* name, std::string& v) {
  return {name,
          [&v](const char* s) {
            if (!OutputFileProblem(s).empty()) return false;
            v = s;
            return true;
          },
          ArgStatus::kUnknown, "", [](const std::string& s) { return "cannot write " + s + ": " + OutputFileProblem(s); }};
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
      if (!flag->take(argv[i + 1]))
        return {ArgStatus::kBadValue, a, argv[i + 1], flag->expects, flag->why ? flag->why(argv[i + 1]) : ""};
      ++i;
      continue;
    }
    if (!positional || !positional(a)) return {ArgStatus::kUnknown, a};
  }
  return {};
}

// For a value an option refused: "<tool>: <option> takes <range>, not '<value>'" on standard
// error (nothing for other endings or an option that does not say what it takes).
inline void PrintBadValue(const char* tool, const ArgResult& r) {
  if (r.status != ArgStatus::kBadValue) return;
  if (!r.problem.empty()) {
    std::fprintf(stderr, "%s: %s\n", tool, r.problem.c_str());
    return;
  }
  if (r.expects.empty()) return;
  std::fprintf(stderr, "%s: %s takes %s, not '%s'\n", tool, r.arg.c_str(), r.expects.c_str(), r.value.c_str());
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
  PrintBadValue(tool, r);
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

// The most a tool reads from one input and from one line of it: a longer input (an endless
// device such as /dev/zero among them) is refused with a clear error instead of filling the
// memory.
inline constexpr size_t kMaxInputBytes = 64u << 20;
inline constexpr size_t kMaxLineBytes = 1u << 20;

// All of `in`, at most `limit` bytes; nullopt with `error` set ("is longer than N bytes", "a
// read failed") otherwise.
inline std::optional<std::string> ReadAllBounded(std::istream& in, std::string& error, size_t limit = kMaxInputBytes) {
  std::string text;
  char buf[65536];
  while (in && text.size() <= limit) {
    in.read(buf, sizeof buf);
    text.append(buf, static_cast<size_t>(in.gcount()));
  }
  if (text.size() > limit) {
    error = "is longer than " + std::to_string(limit) + " bytes";
    return std::nullopt;
  }
  if (in.bad()) {
    error = "could not be read";
    return std::nullopt;
  }
  return text;
}

// The whole file as bytes, at most kMaxInputBytes; nullopt when it does not open, is a
// directory, is longer or does not read (`error`, when given, says which).
inline std::optional<std::string> ReadWholeFile(const std::string& path, std::string* error = nullptr) {
  std::string why;
  std::error_code ec;
  std::optional<std::string> text;
  if (std::filesystem::is_directory(path, ec)) {
    why = "is a directory";
  } else {
    std::ifstream in(path, std::ios::binary);
    if (!in) why = "cannot be opened";
    else text = ReadAllBounded(in, why);
  }
  if (!text && error) *error = why;
  return text;
}

// How reading one line ended.
enum class LineRead { kLine, kEnd, kTooLong, kFault };
// The next line of `in` (without its '\n'), at most `limit` bytes: kEnd after the last line,
// kTooLong for a longer one (what follows is not read), kFault when the stream fails.
inline LineRead ReadLine(std::istream& in, std::string& line, size_t limit = kMaxLineBytes) {
  line.clear();
  std::streambuf* buf = in.rdbuf();
  if (!buf) return LineRead::kFault;
  bool any = false;
  for (;;) {
    const int c = buf->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      in.setstate(std::ios::eofbit);
      return any ? LineRead::kLine : LineRead::kEnd;
    }
    any = true;
    if (c == '\n') return LineRead::kLine;
    if (line.size() >= limit) return LineRead::kTooLong;
    line.push_back(static_cast<char>(c));
  }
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

// The lines of an input one by one within the bounds (kMaxLineBytes a line, kMaxInputBytes
// in all): Next answers false at the end, and also, after "<tool>: line N is longer than ...
// bytes or the input longer than ... bytes" (or "<tool>: the input cannot be read") on
// standard error, when the input leaves them; failed() then tells the two apart.
class BoundedLines {
 public:
  BoundedLines(const char* tool, std::istream& in) : tool_(tool), in_(in) {}
  bool Next(std::string& line) {
    if (failed_) return false;
    const LineRead got = ReadLine(in_, line);
    if (got == LineRead::kEnd) return false;
    ++number_;
    read_ += line.size() + 1;
    if (got == LineRead::kTooLong || read_ > kMaxInputBytes) {
      std::fprintf(stderr, "%s: line %zu is longer than %zu bytes or the input longer than %zu bytes\n", tool_, number_,
                   kMaxLineBytes, kMaxInputBytes);
      failed_ = true;
    } else if (got == LineRead::kFault) {
      std::fprintf(stderr, "%s: the input cannot be read\n", tool_);
      failed_ = true;
    }
    return !failed_;
  }
  bool failed() const { return failed_; }

 private:
  const char* tool_;
  std::istream& in_;
  size_t number_ = 0, read_ = 0;
  bool failed_ = false;
};

// Flushes standard output and answers whether all written to it arrived (a full disk or a
// closed pipe makes it false); "<prefix>cannot write standard output: <reason>" on standard
// error when it did not.
inline bool FlushStdout(const char* prefix) {
  std::cout.flush();
  if (std::cout.good() && std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  std::fprintf(stderr, "%scannot write standard output: %s\n", prefix, std::strerror(errno ? errno : EIO));
  return false;
}

// Writes `text` to the regular file `path` through a temporary file beside it, flushed and
// renamed over it, so a reader never sees half a file. An existing path that is not a
// regular file (a device, a directory, a pipe) is never replaced. False with `error` set.
inline bool WriteFileAtomic(const std::string& path, const std::string& text, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (fs::exists(st) && !fs::is_regular_file(st)) {
    error = "it is not a regular file";
    return false;
  }
  const std::string temp = path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    f << text;
    f.flush();
    if (!f) {
      f.close();
      fs::remove(temp, ec);
      error = "the file cannot be written";
      return false;
    }
  }
  fs::rename(temp, path, ec);
  if (ec) {
    fs::remove(temp, ec);
    error = "the file cannot be replaced";
    return false;
  }
  return true;
}

// Writes `text` to standard output when `path` is empty, else to the regular file `path`
// (replaced through a temporary file). 0, or 1 after "<prefix>cannot write <path>" (or
// "<prefix>cannot write standard output: ...") on standard error.
inline int WriteOutput(const char* prefix, const std::string& path, const std::string& text) {
  if (path.empty()) {
    std::fputs(text.c_str(), stdout);
    return FlushStdout(prefix) ? 0 : 1;
  }
  std::string error;
  if (!WriteFileAtomic(path, text, error)) {
    std::fprintf(stderr, "%scannot write %s: %s\n", prefix, path.c_str(), error.c_str());
    return 1;
  }
  return 0;
}

}  // namespace tool
