/*
 * Loads a level onto the grid, checks after each slide whether start and end are joined, and plays
 * the win animation. ResetLevel builds the tiles, locks, hint values and ball from levelData, and
 * the base class then handles the drags. When a slide ends, OnItemMoveEnded calls
 * CheckLevelConnection, and a found path sets gameState to Ended and starts runSequence, which
 * rolls the ball along a smoothed curve. runSequence and loopAudioSource outlive the call that
 * starts them, so both ResetLevel and OnDestroy have to stop them.
 */
#include "puzzles/lines/unroll/UnrollBallGame.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/tween/Tween.h"
#include "engine/world/SpriteRenderer.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"

namespace UnrollBall {

void UnrollBallGame::Describe(engine::TypeBuilder<UnrollBallGame>& t) {
  t.Inherit<UnrollBallBaseGame>().Field("circlePointOffset", &UnrollBallGame::circlePointOffset);
}

// The sequence's callbacks hold this and the ball, so it must be killed before they go away.
void UnrollBallGame::OnDestroy() {
  if (runSequence) runSequence->Kill(false);
  runSequence.reset();
  if (loopAudioSource) AudioManager::Stop(loopAudioSource);
}

// Takes a flat snapshot of the current board, placed by PointToIndex, with 0 for empty cells.
std::vector<int> UnrollBallGame::Values() const {
  std::vector<int> out(static_cast<size_t>(cellSize * cellSize), 0);
  for (int x = 0; x < cellSize; ++x)
    for (int y = 0; y < cellSize; ++y)
      out[static_cast<size_t>(PointToIndex(Point(x, y)))] = Value(Point(x, y));
  return out;
}

// Hints are cleared here because ResetLevel does not touch hintItems, and pieces of the old level
// would otherwise lie over the new one.
void UnrollBallGame::SetLevelData(std::shared_ptr<UnrollBallLevel> level) {
  levelData = std::move(level);
  ClearHintItems();
  ResetLevel();
}

// Returns true only when a level is on the board and ready for play. It can be called again to
// restart the same level, even in the middle of the win animation, since the roll and its sound
// are stopped first.
bool UnrollBallGame::ResetLevel() {
  if (runSequence) runSequence->Kill(false);
  runSequence.reset();
  if (loopAudioSource) {
    AudioManager::Stop(loopAudioSource);
    loopAudioSource = nullptr;
  }
  lastPath.clear();
  if (!levelData) {
    ClearItems();
    if (ball) ball->SetActive(false);
    return false;
  }
  const std::string problem = ValidateLevel(*levelData);
  if (!problem.empty()) {
    // A damaged record is not shown: the board stays empty and waits for another level.
    LogUtil::LogError("UnrollBallGame: the level is refused: " + problem);
    engine::Log::Error("UnrollBallGame: level refused: " + problem);
    ClearItems();
    if (ball) ball->SetActive(false);
    // Ended makes HandleTouch ignore input until a valid level sets the state back to Started.
    gameState = GameState::Ended;
    return false;
  }
  const int n = BoardSizeOf(*levelData);
  // The tiles must go before the layout below, which overwrites the pointers to them. cellSize is
  // set before CaclulateSize because that reads it.
  ClearItems();
  if (n != cellSize || !laidOut()) {
    cellSize = n;
    CaclulateSize();
  }
  startPoint = IndexToPoint(levelData->start);
  endPoint = IndexToPoint(levelData->end);
  hintValueArray.assign(static_cast<size_t>(n), std::vector<int>(static_cast<size_t>(n), 0));
  for (int x = 0; x < n; ++x)
    for (int y = 0; y < n; ++y) {
      // Items and hints are stored column by column: with n = 4, cell (2, 1) is entry 2 * 4 + 1 =
      // 9.
      const int k = x * n + y;
      const int value = levelData->items[static_cast<size_t>(k)];
      if (value != 0) {
        SquareItem* item = AddItem(Point(x, y));
        // Overwrites the 1 that AddItem put in the cell; path finding reads this value.
        SetValue(Point(x, y), value);
        item->SetItemType(GameUtils::GetTypeByValue(value));
      }
      if (!levelData->hints.empty())
        hintValueArray[static_cast<size_t>(x)][static_cast<size_t>(y)] =
            levelData->hints[static_cast<size_t>(k)];
    }
  if (SquareItem* s = Item(startPoint)) SquareItem::SetupStart(s->gameObject());
  if (SquareItem* e = Item(endPoint)) SquareItem::SetupEnd(e->gameObject());
  // A locked cell without a tile still goes into lockPoints, which keeps tiles from sliding into
  // it although no lock mark is shown.
  for (int index : levelData->locked) {
    const Point p = IndexToPoint(index);
    lockPoints.insert(p);
    if (SquareItem* item = Item(p)) item->EnableLock(true);
  }
  SetupBall();
  gameState = GameState::Started;
  return true;
}

// The y term is zero as long as tiles are square, which the base layout makes them.
engine::Vec3 UnrollBallGame::GetBallStartPosition() const {
  engine::Vec3 p = PointPosition(startPoint);
  p.y += itemHeight - itemWidth;
  return p;
}

void UnrollBallGame::SetupBall() {
  if (!ball) {
    ball = engine::GameObject::Create("ball", gameObject());
    ball->SetLayer(gameObject()->layer());
    auto* r = ball->AddComponent<engine::SpriteRenderer>();
    r->spriteName = "builtin/circle:56";
    r->color = engine::Color{0.992f, 0.663f, 0.271f, 1};  // FDA945
    r->sortingOrder = 40;
    engine::GameObject* shine = engine::GameObject::Create("shine", ball);
    shine->SetLayer(ball->layer());
    auto* s = shine->AddComponent<engine::SpriteRenderer>();
    s->spriteName = "builtin/circle:18";
    s->color = engine::Color{1, 1, 1, 0.75f};
    s->sortingOrder = 41;
    shine->transform().SetLocalPosition(engine::Vec3{-0.1f, 0.1f, 0});
  }
  // The ball is built once and reused, so its scale and place are set again each time: the win
  // animation leaves it shrunk on the end tile.
  ball->SetActive(true);
  ball->transform().SetLocalScale(engine::Vec3{itemScale, itemScale, itemScale});
  ball->transform().SetPosition(GetBallStartPosition());
}

// This is more than a query: a found path ends the level and starts the win animation. Returns an
// empty list while start and end are not joined.
std::vector<Point> UnrollBallGame::CheckLevelConnection() {
  auto path = GameUtils::FindConnectedPath(
      cellSize, [this](Point p) { return Value(p); }, startPoint, endPoint);
  if (!path) return {};
  lastPath = *path;
  OnGameSuccess(*path);
  return *path;
}

// Gives the point the ball steers through in a cell. Turn pieces move it off the centre by c along
// both axes, left and up for CircleLeftTop, so the ball rounds the bend instead of running to the
// middle of the tile. The offset grows with itemScale to fit tiles of any size.
engine::Vec3 UnrollBallGame::Waypoint(Point p) const {
  const float c = circlePointOffset * itemScale, d = itemHeight - itemWidth;
  engine::Vec3 w = PointPosition(p);
  float ox = 0, oy = 0;
  switch (GameUtils::GetTypeByValue(Value(p))) {
    case ItemType::CircleLeftTop:
      ox = -c, oy = d + c;
      break;
    case ItemType::CircleLeftBottom:
      ox = -c, oy = d - c;
      break;
    case ItemType::CircleRightTop:
      ox = c, oy = d + c;
      break;
    case ItemType::CircleRightBottom:
      ox = c, oy = d - c;
      break;
    case ItemType::RayLeft:
    case ItemType::RayRight:
    case ItemType::LineHorizontal:
      oy = d;
      break;
    default:
      break;
  }
  w.x += ox;
  w.y += oy;
  if (ox != 0 || oy != 0) w.z = 0;
  return w;
}

// The curve runs from p1 at t = 0 to p2 at t = 1; p0 and p3 only shape its direction at the ends.
// For 0, 1, 2, 3 at t = 0.5 it gives 1.5.
engine::Vec3 CatmullRom(engine::Vec3 p0, engine::Vec3 p1, engine::Vec3 p2, engine::Vec3 p3, float t) {
  const float t2 = t * t, t3 = t2 * t;
  auto f = [&](float a, float b, float c, float d) {
    return 0.5f * (2 * b + (-a + c) * t + (2 * a - 5 * b + 4 * c - d) * t2 + (-a + 3 * b - 3 * c + d) * t3);
  };
  return {f(p0.x, p1.x, p2.x, p3.x), f(p0.y, p1.y, p2.y, p3.y), f(p0.z, p1.z, p2.z, p3.z)};
}

std::vector<engine::Vec3> CatmullRomPath(const std::vector<engine::Vec3>& pts, int samples) {
  std::vector<engine::Vec3> out;
  if (pts.empty()) return out;
  if (pts.size() == 1) return pts;
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    // The first and last points stand in for the neighbours they lack, so the curve begins and
    // ends exactly on them.
    const engine::Vec3 p0 = i == 0 ? pts[0] : pts[i - 1];
    const engine::Vec3 p3 = i + 2 < pts.size() ? pts[i + 2] : pts[i + 1];
    // s stops short of samples because the next segment starts on that point, and the very last
    // one is added after the loop. Four points with 10 samples give 3 * 10 + 1 = 31 points.
    for (int s = 0; s < samples; ++s)
      out.push_back(
          CatmullRom(p0, pts[i], pts[i + 1], p3, static_cast<float>(s) / static_cast<float>(samples)));
  }
  out.push_back(pts.back());
  return out;
}

// pathPoints must not be empty, since place reads the last entry of lengths. Ended is set first so
// that input is already off when the listeners run.
void UnrollBallGame::OnGameSuccess(const std::vector<Point>& pathPoints) {
  gameState = GameState::Ended;
  OnGameSuccess();
  std::vector<engine::Vec3> waypoints;
  for (const Point& p : pathPoints) {
    engine::Vec3 w = Waypoint(p);
    w.z = 0;
    waypoints.push_back(w);
  }
  SetupBall();
  // The curve, measured by length so the ball rolls evenly along it.
  auto curve = std::make_shared<std::vector<engine::Vec3>>(CatmullRomPath(waypoints, 10));
  // lengths[i] is the distance along the curve from its start to point i.
  auto lengths = std::make_shared<std::vector<float>>(curve->size(), 0.f);
  for (size_t i = 1; i < curve->size(); ++i) {
    const engine::Vec3 a = (*curve)[i - 1], b = (*curve)[i];
    (*lengths)[i] = (*lengths)[i - 1] + std::hypot(b.x - a.x, b.y - a.y);
  }
  auto progress = std::make_shared<float>(0.f);
  engine::GameObject* b = ball;
  // Turns progress from 0 to 1 into a place by distance. With lengths 0, 1, 3 and progress 0.5, at
  // = 1.5, i stops at 2 and t = (1.5 - 1) / 2 = 0.25. The data is held by shared pointers because
  // the tween runs on after OnGameSuccess returns.
  auto place = [curve, lengths, progress, b] {
    const float total = lengths->back();
    const float at = *progress * total;
    size_t i = 1;
    while (i < lengths->size() && (*lengths)[i] < at) ++i;
    if (i >= lengths->size()) {
      b->transform().SetPosition(curve->back());
      return;
    }
    const float seg = (*lengths)[i] - (*lengths)[i - 1];
    // Two equal neighbouring points give a zero length, and the test avoids dividing by it.
    const float t = seg > 0 ? (at - (*lengths)[i - 1]) / seg : 0;
    const engine::Vec3 p = (*curve)[i - 1], q = (*curve)[i];
    b->transform().SetPosition(engine::Vec3{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t, 0});
  };
  // Time grows with the number of cells, so long and short paths roll at a similar pace.
  const float duration = static_cast<float>(pathPoints.size()) * ITEM_ANIM_DURATION;
  auto roll = engine::Tween::To([progress] { return *progress; },
                                [progress, place](float v) {
                                  *progress = v;
                                  place();
                                },
                                1.f, duration)
                  ->SetEase(engine::Ease::InOutQuad);
  const float shrink = itemScale * 0.8f;
  runSequence = engine::Sequence::Create();
  // The order carries the sounds: the rolling loop stops and the goal sound plays on arrival, then
  // the ball shrinks to 80% and successAnimEndAction is raised last.
  runSequence->Append(roll)
      ->AppendCallback([this] { OnBallMoveEnd(); })
      ->Append(engine::Tween::Scale(ball, shrink, 0.15f))
      ->AppendCallback([this] { OnGameSuccessAnimEnd(); });
  runSequence->SetTarget(ball);
}

void UnrollBallGame::OnGameSuccess() {
  successAction.Raise();
  AudioManager::PlayOneShot(eAudioId::audio_ball_start);
  loopAudioSource = AudioManager::PlayLoop(eAudioId::audio_ball_move);
}

void UnrollBallGame::OnBallMoveEnd() {
  if (loopAudioSource) AudioManager::Stop(loopAudioSource);
  // Cleared so that a later ResetLevel or OnDestroy does not stop the same source again.
  loopAudioSource = nullptr;
  AudioManager::PlayOneShot(eAudioId::audio_ball_goal);
}

void UnrollBallGame::OnGameSuccessAnimEnd() {
  successAnimEndAction.Raise();
  AudioManager::PlayOneShot(eAudioId::audio_ball_over);
}

// Does nothing while hints are already up. The pieces are made by position and not by cell, so
// they change neither the grid's values nor what a press finds, and ClearHintItems has to destroy
// them.
void UnrollBallGame::ShowLevelHint() {
  if (!hintItems.empty()) return;
  for (int x = 0; x < cellSize && x < static_cast<int>(hintValueArray.size()); ++x)
    for (int y = 0; y < cellSize; ++y) {
      const int v = hintValueArray[static_cast<size_t>(x)][static_cast<size_t>(y)];
      if (v <= 0) continue;
      SquareItem* item = AddItem(PointPosition(x, y));
      item->gameObject()->SetName("hint_" + std::to_string(x) + "_" + std::to_string(y));
      // Over the tiles, under the ball.
      item->SetColor(engine::Color{1, 1, 1, 0});  // only the hint piece shows
      if (item->hintObj) {
        // Tiles made with the default order use 10 to 14 and the ball 40 and 41, so 30 falls
        // between them.
        if (auto* r = item->hintObj->GetComponent<engine::SpriteRenderer>()) r->sortingOrder = 30;
      }
      item->ShowHint(GameUtils::GetTypeByValue(v));
      hintItems.push_back(item);
    }
}

// HintRemoveEvent is called even if no hint was showing, so it also comes with a new level and at
// the start of a slide.
void UnrollBallGame::ClearHintItems() {
  for (SquareItem* item : hintItems)
    if (item) engine::GameObject::Destroy(item->gameObject());
  hintItems.clear();
  HintRemoveEvent();
}

void UnrollBallGame::OnItemMoveStarted() { ClearHintItems(); }

void UnrollBallGame::OnItemMoveEnded() {
  // Must come before the check: a winning slide sets Ended in CheckLevelConnection, and setting
  // Started afterwards would reopen input during the win animation.
  gameState = GameState::Started;
  AudioManager::PlayOneShot(eAudioId::audio_block_move);
  CheckLevelConnection();
}

void UnrollBallGame::OnItemCanNotBeMoved() {
  UnrollBallBaseGame::OnItemCanNotBeMoved();
  AudioManager::PlayOneShot(eAudioId::audio_block_static);
}

}  // namespace UnrollBall
