// Dropdown: a selectable that shows its options as a list of items and picks one.
//
// Contract: value indexes `options` (clamped into range; 0 while there are none); SetValue
// notifies onValueChanged when it changes and shows the option in captionText. A click on the
// dropdown opens the list: a child "Dropdown List" under the dropdown, below its rect, with
// one "Item <i>" child per option (itemHeight tall, the option text in an "Item Label"
// child), drawn above the other canvases (override sorting, order kListSortingOrder) and not
// clipped by masks; a transparent "Blocker" over the whole root canvas sits just below it.
// Clicking an item sets the value and closes the list; clicking the blocker closes it. The
// list closes when the dropdown is disabled. Open, close and picking are also callable.
#pragma once

#include <string>
#include <vector>

#include "engine/ui/Event.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine::ui {

class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  static constexpr int kListSortingOrder = 30000;

  std::vector<std::string> options;
  Ref<Text> captionText;
  Event<int> onValueChanged;
  float itemHeight = 80;
  std::string itemFont = "Arial";
  int itemFontSize = 40;
  Color itemTextColor{0.196f, 0.196f, 0.196f, 1};
  Color listColor{1, 1, 1, 1};
  std::string listSprite;  // sprite name for the list background (flat colour when empty)

  int value() const { return value_; }
  void SetValue(int v) { Set(v, true); }
  void SetValueWithoutNotify(int v) { Set(v, false); }
  // Shows the current option in captionText.
  void RefreshShownValue();

  void Show();
  void Hide();
  bool isExpanded() const { return static_cast<bool>(list_); }
  GameObject* list() const { return list_.get(); }
  // As a click on item i of the open list.
  void Pick(int index);

  void OnPointerClick(PointerEventData& e) override;
  static void Describe(TypeBuilder<Dropdown>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Set(int v, bool notify);
  int value_ = 0;
  Ref<GameObject> list_;
  Ref<GameObject> blocker_;
};

}  // namespace engine::ui
