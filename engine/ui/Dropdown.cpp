/*
 * Builds a dropdown's open list out of ordinary UI objects and takes it down again. Show puts a
 * blocker under the root canvas and a list under the dropdown, and keeps both in references. A
 * click on an item goes through Pick to Set and then Hide; a click on the blocker goes straight to
 * Hide. list_ doubles as the open flag, so a second Show does nothing while a list is open.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

namespace {

// An item of an open list: a click picks its option.
class DropdownItem : public Component, public IPointerClickHandler {
 public:
  Ref<Dropdown> owner;
  int index = 0;
  void OnPointerClick(PointerEventData& e) override {
    if (e.button != 0) return;
    if (Dropdown* d = owner.get()) d->Pick(index);
  }
};

// The full-canvas catcher under an open list: a click outside the list closes it.
class DropdownBlocker : public Component, public IPointerClickHandler {
 public:
  // The blocker hangs under the root canvas, not under the dropdown, so its lifetime is not tied
  // to its owner's; hence the null check on a click.
  Ref<Dropdown> owner;
  void OnPointerClick(PointerEventData&) override {
    if (Dropdown* d = owner.get()) d->Hide();
  }
};

// With the anchors on opposite corners the size delta adds to the parent's size, so an inset of 10
// turns a parent 300 wide into a rect 280 wide, centred.
void Stretch(Transform& t, Vec2 inset = {}) {
  t.SetAnchors({0, 0}, {1, 1});
  t.SetPivot({0.5f, 0.5f});
  t.SetSizeDelta({-2 * inset.x, -2 * inset.y});
  t.SetAnchoredPosition({0, 0});
}

// Deactivates first, so the object is out of the UI whenever the destruction takes effect.
// Resetting the reference makes a second call do nothing.
void Discard(Ref<GameObject>& r) {
  if (GameObject* g = r.get()) {
    g->SetActive(false);
    GameObject::Destroy(g);
  }
  r.reset();
}

}  // namespace

void Dropdown::Set(int v, bool notify) {
  const int n = static_cast<int>(options.size());
  // With three options, 7 becomes 2 and -1 becomes 0.
  v = n > 0 ? std::clamp(v, 0, n - 1) : 0;
  if (v == value_) {
    // The caption is refreshed even for an unchanged value, because the option's text may have
    // been edited. Listeners are not told.
    RefreshShownValue();
    return;
  }
  value_ = v;
  RefreshShownValue();
  // Value and caption are written before this, so listeners see the new state.
  if (notify) onValueChanged.Invoke(value_);
}

void Dropdown::RefreshShownValue() {
  Text* caption = captionText.get();
  if (!caption) return;
  const int n = static_cast<int>(options.size());
  // options is public and can shrink without value_ being clamped again, so the index is checked
  // here too.
  caption->text = value_ >= 0 && value_ < n ? options[value_] : std::string();
}

void Dropdown::Show() {
  if (isExpanded() || !IsInteractable() || options.empty()) return;
  Canvas* root = RootCanvasOf(gameObject());
  if (!root) return;

  GameObject* blocker = CreateUiObject("Blocker", root->gameObject());
  Stretch(blocker->transform());
  auto* bc = blocker->AddComponent<Canvas>();
  bc->overrideSorting = true;
  bc->sortingLayerName = root->sortingLayerName;
  // One below the list, so the list's items win over the blocker where they overlap.
  bc->sortingOrder = kListSortingOrder - 1;
  blocker->AddComponent<GraphicRaycaster>();
  // Draws nothing visible, but gives the raycaster a graphic to hit.
  blocker->AddComponent<Image>()->color = Color::Clear();
  blocker->AddComponent<DropdownBlocker>()->owner = this;
  blocker_ = blocker;

  const int n = static_cast<int>(options.size());
  GameObject* list = CreateUiObject("Dropdown List", gameObject());
  Transform& lt = list->transform();
  lt.SetAnchors({0, 0}, {1, 0});
  // Anchored to the dropdown's bottom edge with the pivot at its own top, the list hangs downwards
  // at the dropdown's width. Four options of height 80 make it 320 tall.
  lt.SetPivot({0.5f, 1});
  lt.SetAnchoredPosition({0, 0});
  lt.SetSizeDelta({0, itemHeight * static_cast<float>(n)});
  auto* lc = list->AddComponent<Canvas>();
  lc->overrideSorting = true;
  lc->sortingLayerName = root->sortingLayerName;
  lc->sortingOrder = kListSortingOrder;
  list->AddComponent<GraphicRaycaster>();
  auto* bg = list->AddComponent<Image>();
  bg->color = listColor;
  if (!listSprite.empty()) {
    bg->SetSpriteName(listSprite);
    if (auto sp = bg->sprite(); sp && sp->hasBorder()) bg->type = ImageType::Sliced;
  }
  for (int i = 0; i < n; ++i) {
    GameObject* item = CreateUiObject("Item " + std::to_string(i), list);
    Transform& it = item->transform();
    it.SetAnchors({0, 1}, {1, 1});
    it.SetPivot({0.5f, 1});
    // Offsets run down from the list's top edge: at height 80, item 2 starts at -160.
    it.SetAnchoredPosition({0, -itemHeight * static_cast<float>(i)});
    it.SetSizeDelta({0, itemHeight});
    auto* img = item->AddComponent<Image>();
    img->color = listColor;
    item->AddComponent<Selectable>()->targetGraphic = img;
    auto* pick = item->AddComponent<DropdownItem>();
    pick->owner = this;
    pick->index = i;
    GameObject* label = CreateUiObject("Item Label", item);
    Stretch(label->transform(), {10, 0});
    auto* txt = label->AddComponent<Text>();
    // The text is copied when the list opens, so later edits to options appear at the next
    // opening.
    txt->text = options[i];
    txt->font = itemFont;
    txt->fontSize = itemFontSize;
    txt->color = itemTextColor;
    txt->alignment = TextAnchor::MiddleLeft;
    // Leaves the item's own image as the pointer's target.
    txt->raycastTarget = false;
  }
  list_ = list;
}

void Dropdown::Hide() {
  Discard(list_);
  Discard(blocker_);
}

// An index out of range leaves the value alone but still closes the list.
void Dropdown::Pick(int index) {
  if (index >= 0 && index < static_cast<int>(options.size())) SetValue(index);
  Hide();
}

void Dropdown::OnPointerClick(PointerEventData& e) {
  if (e.button != 0 || !isActiveAndEnabled() || !IsInteractable()) return;
  Show();
}

void Dropdown::OnEnable() {
  Selectable::OnEnable();
  RefreshShownValue();
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  // At shutdown the list and blocker are left to the general teardown instead of being deactivated
  // and destroyed from here.
  if (!detail::ShuttingDown()) Hide();
}

void Dropdown::Describe(TypeBuilder<Dropdown>& t) {
  DescribeSelectable(t);
  t.Field("options", &Dropdown::options)
      .Field("captionText", &Dropdown::captionText)
      .Field("itemHeight", &Dropdown::itemHeight)
      .Field("itemFont", &Dropdown::itemFont)
      .Field("itemFontSize", &Dropdown::itemFontSize)
      .Field("itemTextColor", &Dropdown::itemTextColor)
      .Field("listColor", &Dropdown::listColor)
      .Field("listSprite", &Dropdown::listSprite);
  t.Custom(
      "value",
      [](Dropdown& d, const Json& j, LoadContext&) {
        if (j.is_number_integer()) d.value_ = j.get<int>();
      },
      [](const Dropdown& d, SaveContext&) { return Json(d.value_); });
  // Clamping waits for the end of the load, when options has been filled. The value is written
  // directly, so loading notifies no listener.
  t.OnLoaded([](Dropdown& d) {
    const int n = static_cast<int>(d.options.size());
    d.value_ = n > 0 ? std::clamp(d.value_, 0, n - 1) : 0;
  });
}

}  // namespace engine::ui
