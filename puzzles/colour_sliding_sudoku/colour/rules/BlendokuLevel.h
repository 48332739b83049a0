// Colour-ordering records: the level types, one cell (Level), one level (LevelData), their
// one-line text form and the colour texts.
//
// Level line: gameType "|" itemSize "|" cell ";" cell ... with each cell
//   index "," x "," y "," cloneIndex "," RRGGBB "," shown("1"/"0")
// e.g. 0|5|0,0,0,-1,FF0000,1;1,1,0,-1,FF8000,0;2,2,0,-1,FFFF00,1
// Colours compare by their text, character for character.
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace Blendoku {

struct GameType {
  static constexpr int GAME_TYPE_DEFAULT = 0;
  static constexpr int GAME_TYPE_CLONE = 1;
  static constexpr int GAME_TYPE_UNORDER = 2;
  static constexpr int GAME_TYPE_CHAOS = 3;
  static constexpr int GAME_TYPE_TRAP = 4;
};

struct Level {
  int x = 0;
  int y = 0;
  int index = 0;
  int cloneIndex = -1;
  bool defaultShow = false;
  std::string color;
  std::optional<std::string> filledColor;  // play only, never stored

  // Throws std::invalid_argument for fewer than six pieces or a non-numeric integer.
  static Level ParseData(const std::string& data);
  static std::string SerializeData(const Level& data);
  static std::string defalutShowStr(bool show) { return show ? "1" : "0"; }
};

struct LevelData {
  std::vector<Level> levelList;
  int gameType = GameType::GAME_TYPE_DEFAULT;
  int itemSize = 0;

  int getType() const { return gameType; }
  void setType(int type) { gameType = type; }
  int getItemSize() const { return itemSize; }
  void setItemSize(int size) { itemSize = size; }
  const std::vector<Level>& getLevelList() const { return levelList; }
  std::vector<Level>& getLevelList() { return levelList; }
  void setLevelList(std::vector<Level> list) { levelList = std::move(list); }

  // Throws std::invalid_argument for fewer than three parts, an empty cell part or a bad cell.
  static LevelData ParseData(const std::string& data);
  static std::string SerializeData(const LevelData& levelData);
};

// Splits a section text into its non-empty lines (CR, LF and CR LF all end a line).
std::vector<std::string> SplitLines(const std::string& text);

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

struct ColorUtil {
  // Channels times 255 rounded half to even, as RRGGBB upper case; alpha ignored.
  static std::string ColorToHex(const Rgba& color);
  // RRGGBB (either case; characters after the sixth ignored) with alpha 1; none when the
  // text is shorter than six characters or not hexadecimal.
  static std::optional<Rgba> HexToColor(const std::string& hex);
  static Rgba CorrectColor(Rgba color);
  static Rgba getRandomColor(std::mt19937& rng);
  static float getRandom(std::mt19937& rng);
};

}  // namespace Blendoku
