/*
 * Registers a builder under the name "Boot" that puts together a title card: a background, a white
 * card, two lines of text and a button with its own label. Panel and Label each create one object
 * under a given parent and fill in its size, position and graphic.
 */
#include "app/BootScene.h"

#include "engine/scene/SceneManager.h"
#include "engine/ui/Ui.h"

namespace app {

namespace {
using namespace engine;

// A null sprite leaves the image with its color alone and its default type; a named one is drawn
// sliced.
GameObject* Panel(GameObject* parent, const char* name, Vec2 size, Vec2 pos, Color color, const char* sprite) {
  auto* g = GameObject::Create(name, parent, true);
  g->transform().SetSizeDelta(size);
  g->transform().SetAnchoredPosition(pos);
  auto* img = g->AddComponent<ui::Image>();
  img->color = color;
  if (sprite) {
    img->SetSpriteName(sprite);
    img->type = ui::ImageType::Sliced;
  }
  return g;
}

ui::Text* Label(GameObject* parent, const char* name, const char* text, int size, Color color, Vec2 box, Vec2 pos) {
  auto* g = GameObject::Create(name, parent, true);
  g->transform().SetSizeDelta(box);
  g->transform().SetAnchoredPosition(pos);
  auto* t = g->AddComponent<ui::Text>();
  t->text = text;
  t->fontSize = size;
  t->color = color;
  t->alignment = TextAnchor::MiddleCenter;
  return t;
}
}  // namespace

void RegisterBootScene() {
  SceneManager::RegisterBuilder("Boot", [](Scene& scene) {
    auto root = ui::CreateUiRoot(&scene);
    auto* canvas = root.canvasObject;
    auto* bg = Panel(canvas, "Background", {0, 0}, {0, 0}, *Color::FromHex("F6F6F6"), nullptr);
    // Background has a zero size delta, so its size comes from these anchors, which span the whole
    // parent.
    bg->transform().SetAnchors({0, 0}, {1, 1});
    Panel(canvas, "Card", {900, 560}, {0, 120}, Color::White(), "builtin/rounded32");
    Label(canvas, "txtTitle", "Kivora", 96, *Color::FromHex("F165A0"), {860, 160}, {0, 260});
    Label(canvas, "txtSubtitle", "一笔画满 · Fill every cell", 44, *Color::FromHex("474B4F"), {860, 100}, {0, 80});
    auto* btn = Panel(canvas, "btnStart", {600, 140}, {0, -60}, *Color::FromHex("F165A0"), "builtin/rounded:28");
    btn->AddComponent<ui::Button>();
    // The parent here is btn, not canvas, so the position is relative to the button and the text
    // moves with it.
    Label(btn, "txtStart", "Start", 44, Color::White(), {560, 120}, {0, 0});
  });
}

}  // namespace app
