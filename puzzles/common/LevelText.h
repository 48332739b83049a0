// Small readers shared by the puzzle modules' level lines.
#pragma once

#include <charconv>
#include <stdexcept>
#include <string>
#include <vector>

namespace level_text {

// Splits at every `sep`, keeping empty pieces ("a,,b" -> "a", "", "b").
inline std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t from = 0;
  for (;;) {
    const size_t at = s.find(sep, from);
    out.push_back(s.substr(from, at == std::string::npos ? std::string::npos : at - from));
    if (at == std::string::npos) break;
    from = at + 1;
  }
  return out;
}

// The whole text as a whole number; std::invalid_argument naming `what` otherwise.
inline int ParseInt(const std::string& s, const char* what) {
  int v = 0;
  const char* b = s.data();
  const char* e = b + s.size();
  auto [p, ec] = std::from_chars(b, e, v);
  if (s.empty() || ec != std::errc() || p != e)
    throw std::invalid_argument(std::string(what) + " \"" + s + "\" is not a whole number");
  return v;
}

}  // namespace level_text
