// UnrollBallGame: the play board. It loads a level record onto the grid, runs the connection
// test after every finished slide and, once the track runs unbroken from the start tile into
// the end tile, rolls the ball along it.
//
// Loading (ResetLevel): without a level the board is cleared. A record that does not
// validate (items not a square: "Wrong items"; hints, start, end or locked cells outside the
// board) is refused with an error log and the board stays empty. Otherwise the board is laid
// out again when the size changed, every non-zero cell gets a tile, start and end are
// marked, the locked cells show their locks, the ball sits on the start and play starts.
//
// Ball run: successAction; the start and rolling sounds; the ball follows a Catmull-Rom
// curve through one waypoint per path entry (curves pulled toward their corner by
// circlePointOffset) over entries x ITEM_ANIM_DURATION seconds, in-out quadratic; then the
// goal sound, a shrink to 0.8 over 0.15 s, successAnimEndAction and the end sound.
#pragma once

#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Object.h"
#include "engine/tween/Sequence.h"
#include "puzzles/lines/common/SimpleEvent.h"
#include "puzzles/lines/unroll/UnrollBallBaseGame.h"

namespace UnrollBall {

class UnrollBallGame : public UnrollBallBaseGame {
 public:
  static constexpr float ITEM_ANIM_DURATION = 0.25f;

  std::shared_ptr<UnrollBallLevel> levelData;
  std::vector<SquareItem*> hintItems;
  std::vector<std::vector<int>> hintValueArray;  // [x][y]
  engine::GameObject* ball = nullptr;
  float circlePointOffset = 0.18f;
  LineCommon::SimpleEvent successAnimEndAction;
  LineCommon::SimpleEvent successAction;
  LineCommon::SimpleEvent hintRemoveAction;
  engine::Ref<engine::AudioSource> loopAudioSource;
  std::vector<Point> lastPath;  // the path of the last connected track
  engine::SequenceRef runSequence;

  static void Describe(engine::TypeBuilder<UnrollBallGame>& t);

  void SetLevelData(std::shared_ptr<UnrollBallLevel> level);
  // Loads levelData again; false when the record was refused (the board is then empty).
  bool ResetLevel();
  // The path when the track is connected (the ball then runs); empty otherwise.
  std::vector<Point> CheckLevelConnection();
  void OnGameSuccess(const std::vector<Point>& pathPoints);
  void OnGameSuccess();
  void OnBallMoveEnd();
  void OnGameSuccessAnimEnd();
  void SetupBall();
  engine::Vec3 GetBallStartPosition() const;
  // The ball's waypoint on a path cell.
  engine::Vec3 Waypoint(Point p) const;

  // Hints.
  void ShowLevelHint();
  void ClearHintItems() override;
  void HintRemoveEvent() { hintRemoveAction.Raise(); }

  void OnItemMoveStarted() override;
  void OnItemMoveEnded() override;
  void OnItemCanNotBeMoved() override;

  // Every cell value, record order (x * n + y).
  std::vector<int> Values() const;

 protected:
  void OnDestroy() override;
};

// A point on the centripetal-free (uniform) Catmull-Rom curve through p1..p2 at t.
engine::Vec3 CatmullRom(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2, engine::Vec3 p3, float t);
// The curve through the waypoints, `samples` points per segment, the last point included.
std::vector<engine::Vec3> CatmullRomPath(const std::vector<engine::Vec3>& points, int samples);

}  // namespace UnrollBall
