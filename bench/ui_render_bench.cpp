// One offscreen frame (Engine::Step with the offscreen RenderSystem installed) of a 1080x1920
// canvas holding 300 images (9-slice sprites) and 100 texts: unchanged between frames, and
// with changes (30 images moved and 5 texts rewritten every frame). Variants show where the
// time goes: the same scene with untinted (white) tiles, and the UI's own share (canvas walk
// and draw list, without rasterising); and the layout pass over 300 grid cells and 100 rows.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Ui.h"

using namespace engine;

namespace {

constexpr int kImages = 300;
constexpr int kTexts = 100;
constexpr double kFrame = 1.0 / 60;

struct Scene {
  std::vector<GameObject*> images;
  std::vector<ui::Text*> texts;
};

Scene Build(bool tinted) {
  Scene s;
  ui::UiRoot root = ui::CreateUiRoot();
  // A 15 x 20 grid of 60x60 rounded tiles with 100 labels over them.
  for (int i = 0; i < kImages; ++i) {
    GameObject* g = ui::CreateUiObject("tile", root.canvasObject);
    Transform& t = g->transform();
    t.SetAnchors({0, 0}, {0, 0});
    t.SetPivot({0, 0});
    t.SetAnchoredPosition({20.f + (i % 15) * 70.f, 200.f + (i / 15) * 80.f});
    t.SetSizeDelta({60, 60});
    auto* img = g->AddComponent<ui::Image>();
    img->SetSpriteName("builtin/rounded:12");
    img->type = ui::ImageType::Sliced;
    if (tinted) img->color = Color(0.2f + 0.002f * i, 0.5f, 0.8f, 1);
    s.images.push_back(g);
  }
  for (int i = 0; i < kTexts; ++i) {
    GameObject* g = ui::CreateUiObject("label", root.canvasObject);
    Transform& t = g->transform();
    t.SetAnchors({0, 0}, {0, 0});
    t.SetPivot({0, 0});
    t.SetAnchoredPosition({20.f + (i % 5) * 210.f, 200.f + (i / 5) * 80.f});
    t.SetSizeDelta({200, 50});
    auto* text = g->AddComponent<ui::Text>();
    text->text = "Level " + std::to_string(i + 1);
    text->fontSize = 36;
    text->color = Color::White();
    text->alignment = TextAnchor::MiddleCenter;
    text->raycastTarget = false;
    s.texts.push_back(text);
  }
  return s;
}

void Change(Scene& s, int frame) {
  for (int k = 0; k < 30; ++k) {
    Transform& t = s.images[(frame * 7 + k * 10) % kImages]->transform();
    Vec2 p = t.anchoredPosition();
    t.SetAnchoredPosition({p.x + ((frame + k) % 2 ? 3.f : -3.f), p.y});
  }
  for (int k = 0; k < 5; ++k)
    s.texts[(frame * 3 + k * 20) % kTexts]->text = "Score " + std::to_string(frame * 5 + k);
}

void Frames(benchmark::State& state, bool changes, bool tinted) {
  Engine eng;
  Screen::SetSize(1080, 1920);
  ui::RegisterComponents();
  RenderSystem::Install(CreateOffscreenBackend(1080, 1920));
  Scene s = Build(tinted);
  for (int i = 0; i < 3; ++i) eng.Step(kFrame);  // warm the sprite, text and texture caches
  int frame = 0;
  for (auto _ : state) {
    if (changes) Change(s, frame++);
    eng.Step(kFrame);
  }
  state.counters["drawCmds"] = static_cast<double>(RenderSystem::Get()->lastList().commands().size());
  RenderSystem::Uninstall();
}

void BM_UiFrame(benchmark::State& state) { Frames(state, state.range(0) != 0, true); }
void BM_UiFrameWhiteTiles(benchmark::State& state) { Frames(state, state.range(0) != 0, false); }

void BM_UiCollectOnly(benchmark::State& state) {
  Engine eng;
  Screen::SetSize(1080, 1920);
  ui::RegisterComponents();
  Scene s = Build(true);
  eng.Step(kFrame);
  ui::detail::Frame f;
  DrawList list;
  int frame = 0;
  for (auto _ : state) {
    if (state.range(0)) Change(s, frame++);
    list.Clear();
    ui::detail::BuildFrame(f, ui::detail::Pass::Overlay);
    ui::detail::DrawFrame(f, RenderContext{1080, 1920}, list);
    benchmark::DoNotOptimize(list.commands().data());
  }
}

// The per-frame layout pass over a 300-cell grid and a 100-row list that fits its content.
void BM_UiLayout(benchmark::State& state) {
  Engine eng;
  Screen::SetSize(1080, 1920);
  ui::RegisterComponents();
  ui::UiRoot root = ui::CreateUiRoot();
  GameObject* grid = ui::CreateUiObject("grid", root.canvasObject);
  grid->transform().SetAnchors({0, 0}, {1, 1});
  grid->transform().SetSizeDelta({0, 0});
  auto* g = grid->AddComponent<ui::GridLayoutGroup>();
  g->cellSize = {60, 60};
  g->spacing = {10, 10};
  for (int i = 0; i < kImages; ++i) ui::CreateUiObject("cell", grid)->AddComponent<ui::Image>();
  GameObject* list = ui::CreateUiObject("list", root.canvasObject);
  list->AddComponent<ui::VerticalLayoutGroup>()->childForceExpandHeight = false;
  list->AddComponent<ui::ContentSizeFitter>()->verticalFit = ui::FitMode::PreferredSize;
  for (int i = 0; i < kTexts; ++i) {
    auto* t = ui::CreateUiObject("row", list)->AddComponent<ui::Text>();
    t->text = "Row " + std::to_string(i);
  }
  eng.Step(kFrame);
  for (auto _ : state) ui::LayoutRebuilder::RebuildAll();
}

}  // namespace

// Argument: 0 unchanged frames, 1 with changes between frames.
BENCHMARK(BM_UiFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiFrameWhiteTiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiCollectOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UiLayout)->Unit(benchmark::kMicrosecond);
