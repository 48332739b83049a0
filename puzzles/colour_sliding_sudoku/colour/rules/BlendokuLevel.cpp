/*
 * Converts level lines into records and back, and colours between float channels and hex text.
 * Parsing works from the outside in: bars give the parts, semicolons the cells and commas the
 * fields. A malformed piece throws std::invalid_argument out of the whole parse, so a caller never
 * gets half a level. Writing puts the same separators back in the same order, so a change to one
 * direction needs the matching change in the other.
 */
#include "puzzles/colour_sliding_sudoku/colour/rules/BlendokuLevel.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace Blendoku {

namespace {

// Keeps empty pieces: "a,,b" gives three and an empty text gives one. A trailing semicolon in the
// cell part therefore yields an empty cell, which Level::ParseData rejects.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t at = 0;
  for (;;) {
    const size_t next = s.find(sep, at);
    out.push_back(s.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) return out;
    at = next + 1;
  }
}

int ToInt(const std::string& s) {
  int v = 0;
  const char* b = s.data();
  const char* e = b + s.size();
  // from_chars accepts a leading minus but not a plus, so the plus is stepped over here.
  if (b != e && *b == '+') ++b;
  auto [p, ec] = std::from_chars(b, e, v);
  // Comparing p with e refuses trailing characters, so "12x" is an error and not 12.
  if (s.empty() || ec != std::errc() || p != e) throw std::invalid_argument("not an integer: \"" + s + "\"");
  return v;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Level Level::ParseData(const std::string& data) {
  const std::vector<std::string> p = Split(data, ',');
  if (p.size() < 6) throw std::invalid_argument("a cell needs six pieces: \"" + data + "\"");
  Level l;
  l.index = ToInt(p[0]);
  l.x = ToInt(p[1]);
  l.y = ToInt(p[2]);
  l.cloneIndex = ToInt(p[3]);
  // The colour stays text and is not checked here, so writing the level returns it character for
  // character.
  l.color = p[4];
  l.defaultShow = p[5] == "1";
  return l;
}

std::string Level::SerializeData(const Level& d) {
  return std::to_string(d.index) + "," + std::to_string(d.x) + "," + std::to_string(d.y) + "," +
         std::to_string(d.cloneIndex) + "," + d.color + "," + defalutShowStr(d.defaultShow);
}

LevelData LevelData::ParseData(const std::string& data) {
  const std::vector<std::string> parts = Split(data, '|');
  if (parts.size() < 3) throw std::invalid_argument("a level needs three parts: \"" + data + "\"");
  if (parts[2].empty()) throw std::invalid_argument("a level needs at least one cell");
  LevelData d;
  d.gameType = ToInt(parts[0]);
  d.itemSize = ToInt(parts[1]);
  for (const std::string& cell : Split(parts[2], ';')) d.levelList.push_back(Level::ParseData(cell));
  return d;
}

std::string LevelData::SerializeData(const LevelData& d) {
  std::string out = std::to_string(d.gameType) + "|" + std::to_string(d.itemSize) + "|";
  for (size_t i = 0; i < d.levelList.size(); ++i) {
    if (i) out += ";";
    out += Level::SerializeData(d.levelList[i]);
  }
  return out;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char ch : text) {
    // In a CR LF pair the LF finds cur already empty, so no blank line is added.
    if (ch == '\r' || ch == '\n') {
      if (!cur.empty()) out.push_back(cur);
      cur.clear();
    } else {
      cur += ch;
    }
  }
  if (!cur.empty()) out.push_back(cur);
  return out;
}

std::string ColorUtil::ColorToHex(const Rgba& c) {
  auto channel = [](float v) {
    // Single-precision product, rounded half to even (nearbyint in the default mode).
    const float p = v * 255.f;
    // A tie goes to the even number: 0.5 gives 127.5, which becomes 128, written as 80.
    return static_cast<int>(std::nearbyint(p));
  };
  // Six digits and the terminator fit because the mask keeps each channel to two digits. The mask
  // wraps and does not clamp: a channel of 2.0 gives 510, which is written as FE.
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", channel(c.r) & 0xFF, channel(c.g) & 0xFF, channel(c.b) & 0xFF);
  return buf;
}

std::optional<Rgba> ColorUtil::HexToColor(const std::string& hex) {
  if (hex.size() < 6) return std::nullopt;
  int v[3];
  for (int i = 0; i < 3; ++i) {
    const int hi = HexDigit(hex[static_cast<size_t>(2 * i)]), lo = HexDigit(hex[static_cast<size_t>(2 * i + 1)]);
    if (hi < 0 || lo < 0) return std::nullopt;
    v[i] = hi * 16 + lo;
  }
  return Rgba{v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, 1};
}

Rgba ColorUtil::CorrectColor(Rgba c) {
  auto fix = [](float v) { return v > 1 ? 1.f : v <= 0 ? 0.f : v; };
  return {fix(c.r), fix(c.g), fix(c.b), c.a};
}

float ColorUtil::getRandom(std::mt19937& rng) {
  // The top value drawn is 254, so a random channel stays below 1.
  std::uniform_int_distribution<int> d(0, 254);
  return static_cast<float>(d(rng)) / 255.f;
}

Rgba ColorUtil::getRandomColor(std::mt19937& rng) {
  // The declarators are evaluated left to right, which fixes the order of the draws as red, green,
  // blue.
  const float r = getRandom(rng), g = getRandom(rng), b = getRandom(rng);
  return {r, g, b, 1};
}

}  // namespace Blendoku
