/*
 * Renders arguments as text and fills them into templates. CompositeFormat scans the template once
 * from left to right, copies literal stretches, and for each placeholder parses index, width and
 * specifier before it asks FormatArg::Text for the argument's text. Text picks the form by kind
 * and specifier letter, with ParseCount reading the number behind the letter. Malformed
 * placeholders and specifiers lead to a fallback text, not to an error.
 */
#include "framework/util/FormatArg.h"

#include <fmt/format.h>

#include <cctype>
#include <optional>

namespace {

// The limit is tested after each digit, so a long run of digits stops before n can overflow. Text
// treats an empty result behind a letter as an unknown specifier.
std::optional<int> ParseCount(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
    if (n > 99) return std::nullopt;
  }
  return n;
}

// "1234567.891" -> "1,234,567.891"
std::string GroupThousands(std::string fixed) {
  size_t start = (!fixed.empty() && fixed[0] == '-') ? 1 : 0;
  size_t dot = fixed.find('.');
  size_t intEnd = dot == std::string::npos ? fixed.size() : dot;
  // Works from right to left so that an insertion leaves the positions still to visit unchanged:
  // 1234567 gets commas at 4 and then at 1. start skips a minus sign, which keeps -123456 from
  // becoming -,123,456.
  for (size_t i = intEnd; i > start + 3; i -= 3) fixed.insert(i - 3, 1, ',');
  return fixed;
}

}  // namespace

std::string FormatArg::Text(std::string_view specifier) const {
  const bool integral = kind_ == Kind::Int || kind_ == Kind::UInt || kind_ == Kind::Bool;
  const bool numeric = integral || kind_ == Kind::Float;
  char letter = specifier.empty() ? 'G' : specifier[0];
  std::optional<int> count = specifier.size() > 1 ? ParseCount(specifier.substr(1)) : std::nullopt;
  if (specifier.size() > 1 && !count) letter = '?';  // an unknown specifier gives the plain form

  // The numeric letters let a flag pass as the number 1 or 0, so D2 of true gives 01.
  if (kind_ == Kind::Bool && (letter == 'G' || letter == 'g' || letter == '?'))
    return int_ ? "True" : "False";
  if (!numeric) return text_;

  switch (letter) {
    case 'D':
    case 'd':
      if (integral) {
        int width = count.value_or(0);
        if (kind_ == Kind::UInt) return fmt::format("{:0{}}", uint_, width);
        // The width counts digits without the sign, so -5 under D3 gives -005. Negating as
        // unsigned also covers the smallest int64_t, whose positive value does not fit the signed
        // type.
        if (int_ < 0) return "-" + fmt::format("{:0{}}", -static_cast<unsigned long long>(int_), width);
        return fmt::format("{:0{}}", int_, width);
      }
      break;
    case 'X':
    case 'x':
      if (integral) {
        uint64_t bits = kind_ == Kind::UInt ? uint_ : static_cast<uint64_t>(int_);
        // The value decides, not the argument's original type: -1 gives FFFFFFFF, while a value
        // below INT32_MIN keeps all 64 bits.
        if (kind_ == Kind::Int && int_ < 0 && int_ >= INT32_MIN)
          bits &= 0xFFFFFFFFu;  // 32-bit two's complement
        int width = count.value_or(0);
        return letter == 'X' ? fmt::format("{:0{}X}", bits, width) : fmt::format("{:0{}x}", bits, width);
      }
      break;
    case 'F':
    case 'f':
    case 'N':
    case 'n': {
      double v = kind_ == Kind::Float
                     ? float_
                     : (kind_ == Kind::UInt ? static_cast<double>(uint_) : static_cast<double>(int_));
      std::string fixed = fmt::format("{:.{}f}", v, count.value_or(2));
      return (letter == 'N' || letter == 'n') ? GroupThousands(fixed) : fixed;
    }
    default:
      break;
  }
  if (kind_ == Kind::Float) return fmt::format("{}", float_);
  if (kind_ == Kind::UInt) return fmt::format("{}", uint_);
  return fmt::format("{}", int_);
}

// format must not view out's own buffer, which can move while text is appended.
void CompositeFormat(std::string& out, std::string_view format, std::span<const FormatArg> args) {
  size_t i = 0;
  const size_t n = format.size();
  while (i < n) {
    char c = format[i];
    if (c == '}') {
      out += '}';
      i += (i + 1 < n && format[i + 1] == '}') ? 2 : 1;
      continue;
    }
    if (c != '{') {
      size_t next = format.find_first_of("{}", i);
      if (next == std::string_view::npos) next = n;
      out.append(format.substr(i, next - i));
      i = next;
      continue;
    }
    if (i + 1 < n && format[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    size_t close = format.find('}', i + 1);
    if (close == std::string_view::npos) {
      out.append(format.substr(i));
      return;
    }
    std::string_view inner = format.substr(i + 1, close - i - 1);
    std::string_view whole = format.substr(i, close - i + 1);
    i = close + 1;

    // index
    size_t p = 0;
    while (p < inner.size() && inner[p] == ' ') ++p;
    size_t digitsStart = p;
    while (p < inner.size() && std::isdigit(static_cast<unsigned char>(inner[p]))) ++p;
    // At most six digits keep std::stoul within range; the four-digit limit on the width does the
    // same for std::stoi.
    if (p == digitsStart || p - digitsStart > 6) {
      out.append(whole);
      continue;
    }
    size_t index = std::stoul(std::string(inner.substr(digitsStart, p - digitsStart)));
    while (p < inner.size() && inner[p] == ' ') ++p;
    // width
    int width = 0;
    bool leftAlign = false;
    bool bad = false;
    if (p < inner.size() && inner[p] == ',') {
      ++p;
      while (p < inner.size() && inner[p] == ' ') ++p;
      if (p < inner.size() && inner[p] == '-') {
        leftAlign = true;
        ++p;
      }
      size_t ws = p;
      while (p < inner.size() && std::isdigit(static_cast<unsigned char>(inner[p]))) ++p;
      if (p == ws || p - ws > 4)
        bad = true;
      else
        width = std::stoi(std::string(inner.substr(ws, p - ws)));
      while (p < inner.size() && inner[p] == ' ') ++p;
    }
    std::string_view specifier;
    if (!bad && p < inner.size()) {
      if (inner[p] == ':')
        specifier = inner.substr(p + 1);
      else
        bad = true;
    }
    if (bad || index >= args.size()) {
      out.append(whole);
      continue;
    }
    // For "{1,-6:D3}" with 7 as argument 1, the specifier is D3, the text is 007, and three spaces
    // follow it.
    std::string text = args[index].Text(specifier);
    // Width counts bytes, not characters, and a longer text is never cut.
    if (static_cast<int>(text.size()) < width) {
      std::string pad(static_cast<size_t>(width) - text.size(), ' ');
      text = leftAlign ? text + pad : pad + text;
    }
    out += text;
  }
}

std::string CompositeFormat(std::string_view format, std::span<const FormatArg> args) {
  std::string out;
  CompositeFormat(out, format, args);
  return out;
}
