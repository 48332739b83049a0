/*
 * Chooses which colour and texture the pieces of a level get. Both mode tables start from one
 * shared set for 9 to 16 pieces and add their own sequences for 4 to 8; ColorsIndex picks between
 * them by coin and asks getTextureIndex piece by piece. The tables are built on the first call and
 * returned by reference, so callers share them.
 */
#include "puzzles/shapes/tangram/rules/TangramColors.h"

const std::vector<std::string>& TangramColors::PieceColorTexts() {
  static const std::vector<std::string> t = {
      "#ec4747ff", "#ec4095ff", "#ac8eaaff", "#c444ffff", "#7944ffff", "#2060e2ff", "#249fedff",
      "#75afaeff", "#1cc3b1ff", "#1fc264ff", "#76c80dff", "#b4ba0cff", "#f9c201ff", "#f99301ff",
      "#fd7727ff", "#af785bff", "#32367bff", "#833d32ff", "#695653ff", "#696977ff"};
  return t;
}

const std::vector<std::string>& TangramColors::ShadowColorTexts() {
  static const std::vector<std::string> t = [] {
    std::vector<std::string> out;
    // Seven characters keep "#rrggbb", so "#ec4747ff" becomes "#ec47477f"; positions match those
    // of the piece colours.
    for (const std::string& c : PieceColorTexts()) out.push_back(c.substr(0, 7) + "7f");
    return out;
  }();
  return t;
}

namespace {

const std::vector<int> kLong = {1, 13, 11, 6, 9, 15, 4, 3, 7, 2, 10, 16, 5};

// kLong lacks 8, 12 and 14, so appending them for 14 to 16 pieces repeats no colour.
std::map<int, std::vector<int>> Shared() {
  std::map<int, std::vector<int>> m;
  for (int n = 9; n <= 13; ++n) m[n] = std::vector<int>(kLong.begin(), kLong.begin() + n);
  m[14] = kLong;
  m[14].push_back(12);
  m[15] = kLong;
  m[15].insert(m[15].end(), {8, 14});
  m[16] = kLong;
  m[16].insert(m[16].end(), {8, 14, 12});
  return m;
}

}  // namespace

const std::map<int, std::vector<int>>& TangramColors::ColorMode1() {
  static const std::map<int, std::vector<int>> m = [] {
    auto out = Shared();
    out[4] = {1, 13, 11, 6};
    out[5] = {1, 13, 11, 6, 15};
    out[6] = {1, 13, 11, 6, 15, 16};
    out[7] = {1, 13, 11, 6, 9, 15, 4};
    out[8] = {1, 13, 11, 6, 9, 15, 4, 16};
    return out;
  }();
  return m;
}

const std::map<int, std::vector<int>>& TangramColors::ColorMode2() {
  static const std::map<int, std::vector<int>> m = [] {
    auto out = Shared();
    out[4] = {11, 13, 5, 2};
    out[5] = {11, 13, 5, 2, 7};
    out[6] = {11, 13, 5, 2, 7, 15};
    out[7] = {11, 13, 5, 2, 7, 15, 3};
    out[8] = {11, 13, 5, 2, 7, 15, 3, 9};
    return out;
  }();
  return m;
}

int TangramColors::getTextureIndex(bool first, int pieceCount, int index, int colourCount) {
  const auto& modes = first ? ColorMode1() : ColorMode2();
  const auto it = modes.find(pieceCount);
  // Table entries count from 1, hence the subtraction: the first mode with five pieces and index 4
  // gives 15 - 1 = 14. This path does not look at colourCount.
  if (it != modes.end() && index >= 0 && index < static_cast<int>(it->second.size()))
    return it->second[static_cast<size_t>(index)] - 1;
  const int n = colourCount > 0 ? colourCount : 1;
  // The double remainder brings a negative index into range: -1 with 20 colours gives 19.
  return ((index % n) + n) % n;
}

std::pair<std::vector<int>, std::vector<int>> TangramColors::ColorsIndex(int pieceCount, int coin, int textureCount,
                                                                         int colourCount) {
  std::pair<std::vector<int>, std::vector<int>> out;
  for (int i = 0; i < pieceCount; ++i) {
    out.first.push_back(getTextureIndex(coin == 0, pieceCount, i, colourCount));
    out.second.push_back(textureCount > 0 ? i % textureCount : 0);
  }
  return out;
}
