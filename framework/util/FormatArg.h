// Composite formatting with indexed placeholders, as every screen and log text uses them.
//
// CompositeFormat appends `format` to `out` with each "{index[,width][:specifier]}" replaced by
// the argument's text: "{{" and "}}" stand for literal braces; width pads on the left
// (negative: on the right); specifier is one of D<n> (integers, at least n digits), X<n>/x<n>
// (hexadecimal, upper or lower case), F<n> (fixed point, default 2), N<n> (thousands
// separators, default 2 decimals), G or nothing (the plain text form). A placeholder that
// is malformed or whose index has no argument is copied unchanged, so a wrong call shows
// the placeholder instead of losing the text.
// FormatArg holds one argument: texts as themselves, integers in decimal, floats in their
// shortest round-trip form ("0.5", "2"), flags as "True"/"False".
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

class FormatArg {
 public:
  FormatArg(const char* text) : kind_(Kind::Text), text_(text ? text : "") {}
  FormatArg(std::string_view text) : kind_(Kind::Text), text_(text) {}
  FormatArg(const std::string& text) : kind_(Kind::Text), text_(text) {}
  // Only a real bool is a flag: a pointer never converts to one.
  template <class B>
  requires std::is_same_v<B, bool> FormatArg(B flag) : kind_(Kind::Bool), int_(flag ? 1 : 0) {}
  template <class T>
  requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>) FormatArg(T value) {
    if constexpr (std::is_signed_v<T>) {
      kind_ = Kind::Int;
      int_ = static_cast<int64_t>(value);
    } else {
      kind_ = Kind::UInt;
      uint_ = static_cast<uint64_t>(value);
    }
  }
  FormatArg(char c) : kind_(Kind::Text), text_(1, c) {}
  template <class T>
  requires std::is_floating_point_v<T> FormatArg(T value)
      : kind_(Kind::Float), float_(static_cast<double>(value)) {}

  // The text of this argument under a format specifier ("" for the plain form).
  std::string Text(std::string_view specifier = {}) const;

 private:
  enum class Kind { Text, Int, UInt, Float, Bool };
  Kind kind_ = Kind::Text;
  std::string text_;
  int64_t int_ = 0;
  uint64_t uint_ = 0;
  double float_ = 0;
};

void CompositeFormat(std::string& out, std::string_view format, std::span<const FormatArg> args);
std::string CompositeFormat(std::string_view format, std::span<const FormatArg> args);
