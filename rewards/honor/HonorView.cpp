/*
 * Fills the honours screen: a horizontal strip of tier cells, a line with the share of players
 * passed, and progress rows for the games. OnEnter reads the current tier once and uses it both to
 * mark the cells and to place the strip, then hooks the touch actions that bring the strip back
 * after a pause. The pending return (scrollBack_) and the running one (stripTween_) are held
 * separately, so code that stops the strip for good must end both, as OnExit does. HonorManager
 * supplies the levels, sprite names, colours and stored percentages.
 */
#include "rewards/honor/HonorView.h"

#include <exception>

#include "data/config/GameConfig.h"
#include "data/progress/GameProgressInfo.h"
#include "engine/scene/Template.h"
#include "engine/tween/Ease.h"
#include "engine/ui/ScrollRect.h"
#include "framework/LogUtil.h"
#include "framework/text/MultiText.h"
#include "rewards/honor/HonorManager.h"

namespace {
void SetShown(const engine::Ref<engine::GameObject>& o, bool shown) {
  if (o) o->SetActive(shown);
}
// Toggles the whole object the component sits on, not just the component; null is skipped, so a
// template may leave parts out.
void SetShown(engine::Component* c, bool shown) {
  if (c) c->gameObject()->SetActive(shown);
}
}  // namespace

// ---- HonorItem ----

void HonorItem::setHonorItem(HonorView* view, int index, int current) {
  // index must be 0 to 11, as the array is read unchecked; BuildStrip passes i - 2 for cells 2 to
  // 13. Tier 4 reads 15 and gives "LV.15".
  const std::string level = "LV." + std::to_string(HonorManager::honorLevels[static_cast<size_t>(index)]);
  if (levelDes) levelDes->text = level;
  if (currentLevelText) currentLevelText->text = level;
  SetShown(normalPanel, true);
  SetShown(barLeftPanel, false);
  SetShown(barRightPanel, false);
  const bool isCurrent = index == current;
  // With current 4, tiers 0 to 4 count as reached, tier 4 alone is marked, and tiers 5 to 11 take
  // the grey sprites.
  const bool reached = current >= index;
  if (flagIcon) {
    flagIcon->gameObject()->transform().SetLocalScale(isCurrent ? engine::Vec3{1, 1, 1} : engine::Vec3{0.8f, 0.8f, 1});
    flagIcon->SetSpriteName(view ? view->getHonorFlag(index, reached)
                                 : (reached ? HonorManager::FlagName(index) : HonorManager::FlagGrayName(index)));
    flagIcon->color = HonorManager::TierColor(index, reached);
  }
  if (honorIcon) {
    honorIcon->SetSpriteName(view ? view->getHonorIcon(index, reached)
                                  : (reached ? HonorManager::IconName(index) : HonorManager::GrayIconName(index)));
    honorIcon->color = HonorManager::TierColor(index, reached);
  }
  // Either the plain label or the current-level panel is visible, never both, which is why both
  // texts were filled above.
  SetShown(levelDes.get(), !isCurrent);
  SetShown(currentLevelPanel, isCurrent);
}

// Exactly one of the two bar panels stays visible: BuildStrip passes true for cell 1 and false for
// cell 14.
void HonorItem::setEndBar(bool left) {
  SetShown(normalPanel, false);
  SetShown(currentLevelPanel, false);
  SetShown(barLeftPanel, left);
  SetShown(barRightPanel, !left);
}

// An empty cell still takes up its width in the strip, which gives the first and last tiers room
// to reach the centre.
void HonorItem::setEmput() {
  SetShown(normalPanel, false);
  SetShown(currentLevelPanel, false);
  SetShown(barLeftPanel, false);
  SetShown(barRightPanel, false);
}

// ---- HonorView ----

HonorView::HonorView() {
  for (int tier = 0; tier < HonorManager::kTierCount; ++tier) {
    honorIcons.push_back(HonorManager::IconName(tier));
    honorGrayIcons.push_back(HonorManager::GrayIconName(tier));
  }
  // FlagName takes a tier, so each group asks with its first one: 0, 3, 6 and 9.
  for (int group = 0; group < HonorManager::kFlagCount; ++group) {
    honorFlags.push_back(HonorManager::FlagName(group * 3));
    honorFlagsGray.push_back(HonorManager::FlagGrayName(group * 3));
  }
}

namespace {
// An index outside the list gives an empty name; the lists are public, registered fields, so their
// length is not fixed by the constructor.
std::string Pick(const std::vector<std::string>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[static_cast<size_t>(index)] : std::string();
}
}  // namespace

std::string HonorView::getHonorIcon(int tier, bool reached) const { return Pick(reached ? honorIcons : honorGrayIcons, tier); }

// Integer division maps a tier to its group: tiers 6, 7 and 8 all use entry 2.
std::string HonorView::getHonorFlag(int tier, bool reached) const {
  return Pick(reached ? honorFlags : honorFlagsGray, tier / 3);
}

void HonorView::Describe(engine::TypeBuilder<HonorView>& t) {
  ClosableView::Describe(t);
  t.Field("honorDes", &HonorView::honorDes)
      .Field("riseUpIcon", &HonorView::riseUpIcon)
      .Field("riseUp", &HonorView::riseUp)
      .Field("riseDown", &HonorView::riseDown)
      .Field("honorItemsContent", &HonorView::honorItemsContent)
      .Field("honorItemPrefb", &HonorView::honorItemPrefb)
      .Field("gamesProgressInfoContent", &HonorView::gamesProgressInfoContent)
      .Field("gameProgressInfoPrefb", &HonorView::gameProgressInfoPrefb)
      .Field("content", &HonorView::content)
      .Field("viewPort", &HonorView::viewPort)
      .Field("honorScrollerView", &HonorView::honorScrollerView)
      .Field("honorIcons", &HonorView::honorIcons)
      .Field("honorGrayIcons", &HonorView::honorGrayIcons)
      .Field("honorFlags", &HonorView::honorFlags)
      .Field("honorFlagsGray", &HonorView::honorFlagsGray);
}

void HonorView::OnEnter(Orvo::ContextPtr context) {
  ClosableView::OnEnter(context);
  const int current = HonorManager::getCurrentHonor();
  // Shows the stored percentage at once; a failed query below leaves this text standing.
  setHonorDes(HonorManager::getPassedPlayers());
  BuildStrip(current);
  BuildRows();
  // The callbacks below can run after the view is gone, so they hold a Ref and test it before use.
  engine::Ref<HonorView> self(this);
  HonorManager::getUserExceed([self](bool ok) {
    if (ok && self) self->setHonorDes(HonorManager::getPassedPlayers());
  });
  moveToIndex(current, false);
  if (honorScrollerView) {
    // A touch takes the strip from a running return as well as from a pending one.
    honorScrollerView->pointerDownAction = [self] {
      if (!self) return;
      self->scrollBack_.Cancel();
      if (self->stripTween_) self->stripTween_->Kill();
      self->stripTween_.reset();
    };
    honorScrollerView->pointerUpAction = [self] {
      if (!self) return;
      // Letting go again restarts the full wait. The tier is read when the timer fires, so one
      // gained meanwhile is used.
      self->scrollBack_.Cancel();
      self->scrollBack_ = engine::Timers::After(
          kScrollBackSeconds,
          [self] {
            if (self) self->moveToIndex(HonorManager::getCurrentHonor(), true);
          },
          engine::TimeKind::Game, self.get());
    };
  }
}

// Destroys the old cells first, so a repeated entry does not double the strip. With the default
// sizes cell i is centred at 120 + 240 * i, and tier t sits in cell t + 2. CentredX uses the same
// layout, so change both together.
void HonorView::BuildStrip(int current) {
  for (auto& c : cells)
    if (c) engine::GameObject::Destroy(c.get());
  cells.clear();
  if (!honorItemPrefb || !honorItemsContent) return;
  honorItemPrefb->SetActive(false);
  for (int i = 0; i < kCellCount; ++i) {
    engine::GameObject* cell = engine::Template::Clone(honorItemPrefb.get(), honorItemsContent.get(), false);
    if (!cell) continue;
    cell->SetName("cell" + std::to_string(i));
    cell->transform().SetLocalScale({1, 1, 1});
    cell->transform().SetAnchoredPosition({itemWidth * 0.5f + static_cast<float>(i) * (itemWidth + speceing), 0});
    cell->SetActive(true);
    if (auto* item = cell->GetComponent<HonorItem>()) {
      if (i == 0 || i == kCellCount - 1) item->setEmput();
      else if (i == 1) item->setEndBar(true);
      else if (i == kCellCount - 2) item->setEndBar(false);
      else item->setHonorItem(this, i - 2, current);
    }
    cells.emplace_back(cell);
  }
}

// Drops earlier rows before the early return, so without a catalogue the list is empty rather than
// stale.
void HonorView::BuildRows() {
  ClearCaches();
  if (!gamesProgressInfoContent || !gameProgressInfoPrefb || !Orvo::GameConfig::IsInitialized()) return;
  gameProgressInfoPrefb->SetActive(false);
  for (const auto& info : Orvo::GameConfig::GetGames()) {
    if (!info) continue;
    GameType type = GameType::UNKNOW;
    try {
      type = info->EGameType();
    } catch (const std::exception&) {
      continue;  // a catalogue name that is no game type has no progress to show
    }
    engine::GameObject* row = Instantiate(gameProgressInfoPrefb.get(), gamesProgressInfoContent.get());
    if (!row) continue;
    row->SetName(info->GameType);
    row->transform().SetLocalScale({1, 1, 1});
    // Set before the row is activated, so code that runs on activation already finds the type.
    if (auto* progress = row->GetComponent<GameProgressInfo>()) progress->gameType = type;
    row->SetActive(true);
  }
}

// Takes the cell's centre less half the viewport, limits it to the strip's ends and negates it, as
// the content moves left. With 240-wide cells and no spacing, tier 5 at w 1080 gives 120 + 7 * 240
// - 540 = 1260, so x is -1260. At w 1440, tier 0 would need -120 and stays at 0, and tier 11 would
// need 2520 but stops at 3840 - 1440 = 2400.
float HonorView::CentredX(int tier, float w) {
  const int k = tier + 2;
  float target = itemWidth * 0.5f + static_cast<float>(k) * (itemWidth + speceing) - w * 0.5f;
  const float total = itemWidth * kCellCount + speceing * (kCellCount - 1);
  if (target > total - w) target = total - w;
  return target <= 0 ? 0.f : -target;
}

// onFinish runs at once when there is no content or no animation, otherwise when the tween
// completes. An earlier tween is killed first, so two never pull on the same x.
void HonorView::moveToIndex(int tier, bool animated, std::function<void()> onFinish) {
  if (!content) {
    if (onFinish) onFinish();
    return;
  }
  const float w = viewPort ? viewPort->transform().sizeDelta().x : 0.f;
  const float x = CentredX(tier, w);
  LogUtil::Log("HonorView moveToIndex " + std::to_string(tier) + " x " + std::to_string(x));
  if (stripTween_) stripTween_->Kill();
  stripTween_.reset();
  // The strip's own drag motion (inertia, spring) stops where the view moves it.
  if (auto* scroller = honorScrollerView ? honorScrollerView->GetComponent<engine::ui::ScrollRect>() : nullptr)
    scroller->StopMovement();
  if (!animated) {
    content->transform().SetAnchoredPosition({x, content->transform().anchoredPosition().y});
    if (onFinish) onFinish();
    return;
  }
  stripTween_ = engine::Tween::MoveAnchoredX(content.get(), x, 1.f);
  stripTween_->SetEase(engine::Ease::InOutQuart)->SetTarget(this)->OnComplete([onFinish] {
    if (onFinish) onFinish();
  });
}

void HonorView::setHonorDes(int percent) {
  if (honorDes) {
    // Added on the first call when the template has none; later calls find and reuse it.
    auto* multi = honorDes->gameObject()->GetComponent<MultiText>();
    if (!multi) multi = honorDes->gameObject()->AddComponent<MultiText>();
    multi->SetFormatText("str_Exceeded90of", std::vector<FormatArg>{FormatArg(
                                                 "<color=\"#FFEA00FF\"><size=42>" + std::to_string(percent) + "%</size></color>")});
  }
  // The old value must be read before it is overwritten below. An equal value counts as rising:
  // after 60, another 60 shows riseUp and 59 shows riseDown.
  const int last = HonorManager::getLastPassedPlayers();
  risingShown = !(percent < last);
  if (riseUpIcon) riseUpIcon->SetSpriteName(risingShown ? riseUp : riseDown);
  shownPercent = percent;
  HonorManager::setLastPassedPlayers(percent);
}

void HonorView::OnExit(Orvo::ContextPtr context) {
  Orvo::AnimateView::OnExit(context);
  // Timer and tween stop before the cells are destroyed, so neither moves the strip while the view
  // closes.
  scrollBack_.Cancel();
  if (stripTween_) stripTween_->Kill();
  stripTween_.reset();
  ClearCaches();
  for (auto& c : cells)
    if (c) engine::GameObject::Destroy(c.get());
  cells.clear();
}

void HonorView::OnExitAnimateEnd(Orvo::ContextPtr) { DestroySelf(); }
