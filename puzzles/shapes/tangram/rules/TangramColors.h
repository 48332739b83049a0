// TangramColors: the tangram pieces' colour tables and the per-level colour choice.
//
// Contract:
// - PieceColorTexts / ShadowColorTexts: twenty "#rrggbbaa" texts (the shadow is the piece
//   colour at alpha 7f). ColorMode1 / ColorMode2: for 4 to 16 pieces, the colour sequence of
//   that many entries (entry k stands for colour k - 1); from 9 pieces on both are equal.
// - getTextureIndex(first, n, i, colours): entry i of the chosen sequence for n pieces, minus
//   1; i mod colours (20 unless given, at least 1) when there is no sequence for n.
// - ColorsIndex(n, coin, textures, colours): the colour number of each of n pieces (coin 0:
//   the first sequences, 1: the second) and each piece's texture position (i mod textures;
//   0 when there are no textures). The play controller takes its colours from here.
// Includes nothing of the engine.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

struct TangramColors {
  static const std::vector<std::string>& PieceColorTexts();
  static const std::vector<std::string>& ShadowColorTexts();
  static const std::map<int, std::vector<int>>& ColorMode1();
  static const std::map<int, std::vector<int>>& ColorMode2();
  static int getTextureIndex(bool first, int pieceCount, int index, int colourCount = 20);
  static std::pair<std::vector<int>, std::vector<int>> ColorsIndex(int pieceCount, int coin, int textureCount,
                                                                   int colourCount = 20);
};
