// NumberLink::PlayBoard: the play board's rules over Board: the level record, the remaining
// count of every number (shown value minus bridges placed), the limit check, the win test
// (counts, crossings, one connected group), the hint that fixes up to two sides from the
// solution, and the hint bridges kept over a reset.
//
// Hint bridges carry Bridge::hint and can be removed neither by a tap nor by the two-bridge
// cycle. A record that fails ValidateLevel is not loaded: the failure is logged and the
// board stays empty.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "puzzles/lines/numberlink/rules/NumberLinkBoard.h"
#include "framework/util/PlayRandom.h"

namespace NumberLink {

// Sound ids of eAudioId used by the board.
inline constexpr int kSoundNumberTap = 27;  // audio_shikaku_link1
inline constexpr int kSoundBridge = 28;     // audio_sokoban_qiu

// The square a level is drawn in: the smallest square around its numbers, centred on them
// and kept inside the board (the whole board when it holds no number). The level must
// validate.
Board::DrawnSquare DrawnSquareOf(const NumberLinkLevel& level);

class PlayBoard : public Board {
 public:
  std::shared_ptr<NumberLinkLevel> levelData;
  std::map<Point, NumberValue> numberValueHintDict;
  std::vector<Point> noZeroPointList;
  GameState gameState = GameState::Started;
  std::function<void()> successEvent;
  std::function<void(GameMessage)> gameMesssageEvent;
  int hintLimit = 2;
  std::map<PairKey, int> hintPointLineDict;
  std::mt19937 random{PlayRandom::NextSeed()};

  void SetLevelData(std::shared_ptr<NumberLinkLevel> level);
  // Loads levelData afresh; false when there is none or it does not validate.
  bool ResetLevel();
  int GetPointItemValue(Point p) const { return GetItemValue(p); }
  void CheckIfSuccess();
  bool CheckLineLimitExceed();
  bool IsLineLimitExceed() const;
  void OnGameSuccess();
  void GameMessageEvent(GameMessage message);

  // Hints.
  // Fixes up to hintLimit sides; answers how many were fixed.
  int ShowHint();
  bool TryLineHint(Point point, Direction direction);
  void SaveHint();
  void RestoreHint();

  void OnLineAdded(Point point, Direction direction) override;
  void OnLineDeleted(Point point, Direction direction) override;
  bool CanLineBeDeleted(const Bridge& bridge) const override { return !bridge.hint; }
  void OnNumberTapDown() override;

 private:
  void AfterCountChange(Point point);
};

}  // namespace NumberLink
