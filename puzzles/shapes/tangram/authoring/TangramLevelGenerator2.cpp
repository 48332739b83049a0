/*
 * Runs the level drawing panel: pointer releases and buttons change the drawing held in model, and
 * the world picture is rebuilt from it. Update turns a release into a world point, releaseAt turns
 * that into a grid node or an obstacle click, and redraw shows the result. A reset or a new cell
 * count goes through scheduleGrid, which hides the grid lines and brings them back later. The
 * model's cell count and the one in TangramAreaUtils are set together. Saving asks the model for a
 * finished level before anything is handed on or written.
 */
#include "puzzles/shapes/tangram/authoring/TangramLevelGenerator2.h"

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/time/Timers.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Selectable.h"
#include "engine/world/MeshRenderer2D.h"
#include "framework/LogUtil.h"
#include "puzzles/shapes/tangram/TangramAreaUtils.h"
#include "puzzles/shapes/tangram/TangramLevelManager.h"
#include "puzzles/shapes/tangram/rules/TangramChcekCollisionUtils.h"
#include "puzzles/shapes/tangram/rules/TangramLayoutMath.h"

namespace {

constexpr const char* kTitle = "当前修改序号: ";

// Draws a segment as a quad by shifting both ends half the width along the normal. From (0,0) to
// (2,0) with width 0.2 the normal offset is (0,0.1), so the corners are (0,0.1), (2,0.1), (2,-0.1)
// and (0,-0.1).
void Bar(engine::GameObject* parent, engine::Vec2 a, engine::Vec2 b, float width, engine::Color c, int order) {
  const float dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
  // Two equal points have no direction, and the normal below would divide by zero.
  if (len <= 0) return;
  const float nx = -dy / len * width / 2, ny = dx / len * width / 2;
  engine::GameObject* go = engine::GameObject::Create("line", parent);
  go->SetLayer(parent->layer());
  auto* m = go->AddComponent<engine::MeshRenderer2D>();
  m->points = {{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}};
  m->color = c;
  m->sortingOrder = order;
}

// Approximates a disc by a polygon of 12 corners, one every 30 degrees.
void Dot(engine::GameObject* parent, engine::Vec2 p, float r, engine::Color c, int order) {
  engine::GameObject* go = engine::GameObject::Create("node", parent);
  go->SetLayer(parent->layer());
  auto* m = go->AddComponent<engine::MeshRenderer2D>();
  for (int i = 0; i < 12; ++i) {
    const float a = static_cast<float>(i) * 3.14159265f / 6;
    m->points.push_back({p.x + r * std::cos(a), p.y + r * std::sin(a)});
  }
  m->color = c;
  m->sortingOrder = order;
}

}  // namespace

void TangramLevelGenerator2::Describe(engine::TypeBuilder<TangramLevelGenerator2>& t) {
  t.Field("level", &TangramLevelGenerator2::level)
      .Field("toast", &TangramLevelGenerator2::toast)
      .Field("cellCountView", &TangramLevelGenerator2::cellCountView)
      .Field("drawing", &TangramLevelGenerator2::drawing)
      .Field("camera", &TangramLevelGenerator2::camera)
      .Field("gridCentre", &TangramLevelGenerator2::gridCentre)
      .Field("gridSide", &TangramLevelGenerator2::gridSide)
      .Field("chapterIndex", &TangramLevelGenerator2::chapterIndex);
}

// Connects a click on the named child to a method of this panel. A child that is absent or has no
// Button is passed over, so a scene may leave buttons out. The listener holds a Ref and tests it,
// because the button can outlive the panel.
void TangramLevelGenerator2::bind(const char* name, void (TangramLevelGenerator2::*op)()) {
  engine::GameObject* g = gameObject()->FindDeep(name);
  if (auto* b = g ? g->GetComponent<engine::ui::Button>() : nullptr) {
    engine::Ref<TangramLevelGenerator2> self(this);
    b->onClick.AddListener([self, op] {
      if (self) (self.get()->*op)();
    });
  }
}

void TangramLevelGenerator2::Awake() {
  instance = this;
  bind("btnSave", &TangramLevelGenerator2::save);
  bind("btnBack", &TangramLevelGenerator2::back);
  bind("btnClear", &TangramLevelGenerator2::clear);
  bind("btnUndo", &TangramLevelGenerator2::undo);
  bind("btnSetCount", &TangramLevelGenerator2::setCellCount);
  bind("btnObstacle", &TangramLevelGenerator2::toggleObstacle);
}

void TangramLevelGenerator2::Start() {
  LogUtil::Log("=====modify start");
  init();
}

void TangramLevelGenerator2::OnDestroy() {
  // Another panel may have taken over instance in its Awake; only the current holder clears it.
  if (instance.get() == this) instance.reset();
}

// Puts the editor back to an empty drawing on the default grid. Start, clear() and back() without
// a callback all come through here, so the shared cell count, the input field, the title and the
// model restart together.
void TangramLevelGenerator2::init() {
  TangramAreaUtils::setCellCount(TangramLayoutMath::OLD_CELL_COUNT);
  if (cellCountView) cellCountView->SetTextWithoutNotify("");
  if (level) level->text = kTitle + std::to_string(modifyIndex + 1);
  model.reset(TangramLayoutMath::OLD_CELL_COUNT);
  scheduleGrid();
}

void TangramLevelGenerator2::scheduleGrid() {
  gridShown_ = false;
  redraw();
  // The grid lines follow 0.2 s later, once per reset.
  const int reset = ++resets_;
  engine::Ref<TangramLevelGenerator2> self(this);
  // The number captured here must still be the newest when the timer fires. With two resets inside
  // 0.2 s, the first timer carries 1 while resets_ is already 2, so it does nothing and only the
  // second one shows the grid.
  engine::Invoke(this, 0.2f, [self, reset] {
    if (self && self->resets_ == reset) self->initData();
  });
}

void TangramLevelGenerator2::initData() {
  LogUtil::Log("=====initData start");
  gridShown_ = true;
  redraw();
}

void TangramLevelGenerator2::clear() { init(); }

void TangramLevelGenerator2::undo() {
  // Counted before the undo, because the model only reports that something was taken back;
  // comparing sizes afterwards tells whether a piece start or a closed piece went with it.
  const size_t starts = model.pieceIndex().size(), pieces = model.pieceDatas().size();
  if (!model.undo()) return;
  if (model.pieceIndex().size() < starts)
    LogUtil::Log("清掉下一个节点的开始信息" + std::to_string(model.pieceIndex().size()));
  if (model.pieceDatas().size() < pieces) LogUtil::Log("去掉图形数据" + std::to_string(model.pieceDatas().size()));
  redraw();
}

void TangramLevelGenerator2::toggleObstacle() {
  model.obstacleMode = !model.obstacleMode;
  if (engine::GameObject* g = gameObject()->FindDeep("btnObstacle"))
    if (auto* t = g->GetComponentInChildren<engine::ui::Text>()) t->text = model.obstacleMode ? "障碍: 开" : "障碍: 关";
}

void TangramLevelGenerator2::setCellCount() {
  const std::string text = cellCountView ? cellCountView->text() : std::string();
  // A refused text leaves the grid, the title and the shared cell count as they were; only the
  // model's message is shown.
  if (!model.setCellCount(text)) {
    showToast(model.message());
    return;
  }
  // Read back from the model rather than parsed again, so both sides use the count the model
  // accepted.
  TangramAreaUtils::setCellCount(model.cellCount());
  if (level) level->text = kTitle + std::to_string(modifyIndex + 1);
  scheduleGrid();
}

void TangramLevelGenerator2::save() {
  // An empty result means the drawing gives no level, and neither the callback nor the chapter
  // file is touched.
  auto made = model.save();
  if (!made) {
    showToast(TangramDrawing::kSaveFailed);
    return;
  }
  if (onSaved) {
    onSaved(*made);
    showToast(TangramDrawing::kSaveOk);
    return;
  }
  auto chapter = TangramLevelManager::LoadChapterDataFromGenerator(chapterIndex);
  // A chapter that cannot be loaded is replaced by an empty one, so the first save creates its
  // content.
  TangramChapterData c = chapter ? *chapter : TangramChapterData{};
  c.chapterIndex = chapterIndex;
  // An index outside the list appends instead of leaving a gap: modifyIndex 5 in a chapter of 3
  // levels is stored at position 3.
  if (modifyIndex >= 0 && modifyIndex < static_cast<int>(c.levels.size())) {
    c.levels[static_cast<size_t>(modifyIndex)] = *made;
  } else {
    c.levels.push_back(*made);
  }
  showToast(TangramLevelManager::saveChapterDataToGenerator(c) ? TangramDrawing::kSaveOk : TangramDrawing::kSaveFailed);
}

void TangramLevelGenerator2::back() {
  if (onBack) {
    onBack();
  } else {
    init();
  }
}

void TangramLevelGenerator2::showToast(const std::string& msg) {
  if (toast) toast->text = msg;
  engine::Ref<TangramLevelGenerator2> self(this);
  engine::Invoke(this, 3, [self] {
    if (self) self->cancelToast();
  });
}

void TangramLevelGenerator2::cancelToast() {
  if (toast) toast->text.clear();
}

// Rows run up the y axis and columns along the x axis from the lower left corner of the square.
// With side 9, centre (0,1.5) and 9 cells, a cell is 1 wide, node (0,0) lies at (-4.5,-3) and node
// (2,3) at (-1.5,-1).
engine::Vec3 TangramLevelGenerator2::nodePosition(int row, int column) const {
  // The lower bound of 1 keeps the division valid for a cell count of 0.
  const float cell = gridSide / static_cast<float>(std::max(model.cellCount(), 1));
  return {gridCentre.x - gridSide / 2 + cell * static_cast<float>(column),
          gridCentre.y - gridSide / 2 + cell * static_cast<float>(row), 0};
}

void TangramLevelGenerator2::releaseAt(engine::Vec3 world) {
  const int n = model.cellCount();
  const float cell = gridSide / static_cast<float>(std::max(n, 1));
  // The inverse of nodePosition, in cell units: whole numbers are nodes, fractions lie between
  // them.
  const float fx = (world.x - (gridCentre.x - gridSide / 2)) / cell, fy = (world.y - (gridCentre.y - gridSide / 2)) / cell;
  // Obstacle mode needs the point inside a piece, so it takes the unrounded coordinates and skips
  // the node test.
  if (model.obstacleMode) {
    obstacleAt(engine::Input::pointerPosition(), world, fx, fy);
    return;
  }
  const int column = static_cast<int>(std::lround(fx)), row = static_cast<int>(std::lround(fy));
  // Both axes must be close to the nearest node. An fx of 3.2 picks column 3, being 0.2 away; 3.4
  // is 0.4 away and the release is ignored.
  if (std::abs(fx - static_cast<float>(column)) > 0.34f || std::abs(fy - static_cast<float>(row)) > 0.34f) return;
  const TangramDrawing::Click r = model.click(row, column);
  if (r == TangramDrawing::Click::Closed) {
    // The winding of every point drawn so far, as the closing click saw it.
    LogUtil::Log(std::string("===========逆时针，") +
                 (TangramDrawing::PointsAreCounterClockwise(model.selectPoints()) ? "True" : "False"));
  }
  if (r == TangramDrawing::Click::Refused) showToast(model.message());
  if (r != TangramDrawing::Click::Ignored) redraw();
}

void TangramLevelGenerator2::obstacleAt(engine::Vec2 screen, engine::Vec3 world, float fx, float fy) {
  auto text = [](float x, float y, float z) {
    return TangramChcekCollisionUtils::PointText({x, y, z});
  };
  LogUtil::LogError("================xxxxxxx");
  LogUtil::LogError("================mousePosition: " + text(screen.x, screen.y, 0));
  LogUtil::LogError("================worldMousPosition: " + text(world.x, world.y, world.z));
  const engine::Vec3 c0 = nodePosition(0, 0), c1 = nodePosition(model.cellCount(), 0),
                     c2 = nodePosition(model.cellCount(), model.cellCount()), c3 = nodePosition(0, model.cellCount());
  LogUtil::LogError("================corners: " + text(c0.x, c0.y, 0) + " " + text(c1.x, c1.y, 0) + " " +
                    text(c2.x, c2.y, 0) + " " + text(c3.x, c3.y, 0));
  // The obstacle flags are copied before the click, since the click returns only a number; the
  // loop below finds the newly marked pieces by comparing old and new flags.
  std::vector<bool> before;
  for (const auto& p : model.pieceDatas()) before.push_back(p.isObstacle);
  if (model.obstacleClick({fx, fy, 0}) <= 0) return;
  const auto& starts = model.pieceIndex();
  for (size_t i = 0; i < model.pieceDatas().size(); ++i) {
    if (before[i] || !model.pieceDatas()[i].isObstacle) continue;
    LogUtil::Log("============" + std::to_string(i));
    // Segment k joins points k - 1 and k, so a piece's segments begin one after its start. Starts
    // 0 and 4 give segments 1 to 3 for the first piece; the last piece runs to the end of the
    // points.
    const int from = i < starts.size() ? starts[i] : 0;
    const int to = i + 1 < starts.size() ? starts[i + 1] : static_cast<int>(model.selectPoints().size());
    for (int k = from + 1; k < to; ++k) LogUtil::Log("???????????" + std::to_string(k));
  }
  redraw();
}

void TangramLevelGenerator2::Update() {
  if (!gameObject()->activeInHierarchy()) return;
  // Tested before the UI check, so the undo works over buttons too. The return means a primary
  // release in the same frame is not also taken as a click.
  if (engine::Input::secondaryUp() && !model.obstacleMode) {
    LogUtil::LogError("================OnPointerDown");
    undo();
    return;
  }
  if (!engine::Input::pointerUp()) return;
  const engine::Vec2 p = engine::Input::pointerPosition();
  // Without this, pressing a panel button would also place a node behind it.
  if (!engine::ui::EventSystem::RaycastAll(p).empty()) return;
  engine::Camera* cam = camera ? camera.get() : engine::Camera::main();
  if (!cam) return;
  releaseAt(cam->ScreenToWorldPoint({p.x, p.y, 10}));
}

// Rebuilds the whole picture under a fresh root and destroys the previous one, so nothing has to
// be matched to the model piece by piece. Every change of the model that should be seen must be
// followed by this call. Sorting orders rise from grid lines (-50) through nodes (-45), fills
// (-40) and segments (-30) to the highlights (-20).
void TangramLevelGenerator2::redraw() {
  engine::GameObject* parent = drawing ? drawing.get() : gameObject();
  if (drawn_) engine::GameObject::Destroy(drawn_.get());
  engine::GameObject* root = engine::GameObject::Create("drawn", parent);
  // Each made object copies its parent's layer, so the drawing stays on the layer of the object it
  // hangs under.
  root->SetLayer(parent->layer());
  drawn_ = root;
  const int n = model.cellCount();
  const float cell = gridSide / static_cast<float>(std::max(n, 1));
  auto at = [&](const TangramVec3& v) {
    // Drawing points hold the column in x and the row in y, while nodePosition takes the row
    // first.
    const engine::Vec3 p = nodePosition(static_cast<int>(v.y), static_cast<int>(v.x));
    return engine::Vec2{p.x, p.y};
  };
  const engine::Color gridColor{0.78f, 0.79f, 0.8f, 1}, ink{0.28f, 0.29f, 0.31f, 1}, blue{0, 0, 1, 1};
  // The flag sits in the loop condition, so before the delay has passed no line is made while the
  // nodes below still appear. Counting to n inclusive draws both borders: 4 cells give 5 lines
  // each way.
  for (int i = 0; i <= n && gridShown_; ++i) {
    const engine::Vec3 a = nodePosition(i, 0), b = nodePosition(i, n), c = nodePosition(0, i), d = nodePosition(n, i);
    Bar(root, {a.x, a.y}, {b.x, b.y}, cell * 0.03f, gridColor, -50);
    Bar(root, {c.x, c.y}, {d.x, d.y}, cell * 0.03f, gridColor, -50);
  }
  const engine::Color fills[] = {{0.93f, 0.28f, 0.28f, 0.55f}, {0.14f, 0.62f, 0.93f, 0.55f}, {0.98f, 0.76f, 0.0f, 0.55f},
                                 {0.12f, 0.76f, 0.39f, 0.55f}, {0.77f, 0.27f, 1.0f, 0.55f}};
  const auto& pieces = model.pieceDatas();
  for (size_t i = 0; i < pieces.size(); ++i) {
    engine::GameObject* go = engine::GameObject::Create("piece" + std::to_string(i), root);
    go->SetLayer(root->layer());
    auto* m = go->AddComponent<engine::MeshRenderer2D>();
    for (const auto& v : pieces[i].vertexs) m->points.push_back(at(v));
    // The five fills repeat, so the sixth piece has the colour of the first.
    m->color = pieces[i].isObstacle ? engine::Color{0.55f, 0.57f, 0.6f, 0.6f} : fills[i % 5];
    m->sortingOrder = -40;
  }
  const auto& pts = model.selectPoints();
  const auto& starts = model.pieceIndex();
  for (size_t i = 1; i < pts.size(); ++i) {
    // A point that starts a piece gets no segment leading to it; otherwise a line would join the
    // end of one piece to the start of the next.
    if (std::find(starts.begin(), starts.end(), static_cast<int>(i)) != starts.end()) continue;
    bool obstacle = false;
    // The segment belongs to the piece that starts at or before it.
    for (size_t k = 0; k + 1 < starts.size() && k < pieces.size(); ++k)
      if (static_cast<int>(i) > starts[k] && static_cast<int>(i) < starts[k + 1]) obstacle = pieces[k].isObstacle;
    Bar(root, at(pts[i - 1]), at(pts[i]), cell * 0.08f, obstacle ? blue : ink, -30);
  }
  for (int r = 0; r <= n; ++r)
    for (int c = 0; c <= n; ++c) Dot(root, {nodePosition(r, c).x, nodePosition(r, c).y}, cell * 0.08f, gridColor, -45);
  // The open piece's first and newest points are highlighted.
  const int open = starts.empty() ? 0 : starts.back();
  // When the newest start equals the number of points, the open piece has no point yet and nothing
  // is highlighted. With a single point both dots fall on the same node.
  if (static_cast<int>(pts.size()) > open) {
    Dot(root, at(pts[static_cast<size_t>(open)]), cell * 0.16f, {0.95f, 0.4f, 0.63f, 1}, -20);
    Dot(root, at(pts.back()), cell * 0.16f, {0.95f, 0.4f, 0.63f, 1}, -20);
  }
}
