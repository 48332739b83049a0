/*
 * Builds the scrolling list of the current game's worlds and leads from it to a level, the level
 * grid or home. initUI stops old routines, makes an inactive item per world and places the list;
 * PlayItemAnimation then reveals the items in turn and PlayFire celebrates a newly completed
 * section. RefreshItem draws an item both at creation and on a later unlock event, and starts
 * DelayUnlock for a locked world whose star price is met. covered_, set by OnPause and cleared on
 * resume, enter and exit, holds back unlocks and fireworks while another view lies on top.
 */
#include "shell/select/SectionSelectView.h"

#include <algorithm>
#include <cmath>

#include "data/config/GameConfig.h"
#include "data/config/VantorConfig.h"
#include "data/flow/LevelManager.h"
#include "data/prefs/OPrefs.h"
#include "data/save/GameData.h"
#include "data/save/GameLockData.h"
#include "engine/anim/Animator.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"
#include "framework/skin/SkinManager.h"
#include "framework/ui/ContextManager.h"
#include "framework/util/ColorUtil.h"
#include "framework/util/GameUtil.h"
#include "shell/dialogs/CommonContexts.h"
#include "shell/ext/UIExtension.h"
#include "shell/game/GameContext.h"
#include "shell/select/SelectLayout.h"
#include "shell/select/SelectNavigation.h"
#include "shell/toast/Toast.h"

using engine::GameObject;
using engine::Ref;

namespace {

// Adding and removing the unlock handler must use the same view address and tag, because the
// removal passes an empty function and can match by key only.
constexpr int kUnlockHandlerTag = 1;

// The current game's worlds, through the view's installed source (none while it is not).
std::vector<const GameConfigWorld*> GameWorlds() {
  return SectionSelectView::Worlds ? SectionSelectView::Worlds() : std::vector<const GameConfigWorld*>{};
}
// Null while no source is installed, so callers test the result before using it.
const GameConfigWorld* GameWorld(int section) { return SectionSelectView::World ? SectionSelectView::World(section) : nullptr; }

// Moves a rect's top-right corner (relative to its anchors) keeping the bottom-left corner.
void SetOffsetMax(engine::Transform& t, engine::Vec2 offsetMax) {
  // The corner is pos + size * (1 - pivot). For a rect with size (0, 0), position (0, 0) and pivot
  // (0.5, 0.5), an offsetMax of (0, -140) gives size (0, -140) and position (0, -70); the
  // bottom-left corner, pos - size * pivot, stays at (0, 0).
  const engine::Vec2 pivot = t.pivot();
  const engine::Vec2 size = t.sizeDelta();
  const engine::Vec2 pos = t.anchoredPosition();
  const engine::Vec2 current{pos.x + size.x * (1 - pivot.x), pos.y + size.y * (1 - pivot.y)};
  const engine::Vec2 delta = offsetMax - current;
  t.SetSizeDelta(size + delta);
  t.SetAnchoredPosition({pos.x + delta.x * pivot.x, pos.y + delta.y * pivot.y});
}

engine::ui::CanvasGroup* GroupOf(GameObject* obj) {
  return obj ? obj->GetComponent<engine::ui::CanvasGroup>() : nullptr;
}

void SetGroupAlpha(GameObject* obj, float alpha) {
  if (auto* g = GroupOf(obj)) g->SetAlpha(alpha);
}

// Fades the canvas group of `obj` to `alpha`; the tween dies with the object.
void FadeGroup(GameObject* obj, float alpha, float seconds) {
  // An object without a canvas group is left as it is; no tween is started for it.
  auto* g = GroupOf(obj);
  if (!g) return;
  Ref<engine::ui::CanvasGroup> ref(g);
  engine::Tween::Fade([ref] { return ref ? ref->GetAlpha() : 0.f; },
                      [ref](float a) {
                        if (ref) ref->SetAlpha(a);
                      },
                      alpha, seconds)
      ->SetTarget(obj);
}

void PlayState(GameObject* item, const std::string& state) {
  if (!item) return;
  if (auto* animator = item->GetComponent<engine::Animator>()) {
    animator->Play(state, -1, 0);
    animator->Update(0);
  }
}

}  // namespace

void SectionSelectView::Describe(engine::TypeBuilder<SectionSelectView>& t) {
  Orvo::AnimateView::Describe(t);
  t.Field("group", &SectionSelectView::group)
      .Field("sectionTemplate", &SectionSelectView::sectionTemplate)
      .Field("title", &SectionSelectView::title)
      .Field("startPosition", &SectionSelectView::startPosition)
      .Field("itemHeight", &SectionSelectView::itemHeight)
      .Field("spacingBottom", &SectionSelectView::spacingBottom)
      .Field("itemAnimationIntervalTime", &SectionSelectView::itemAnimationIntervalTime)
      .Field("scrollRect", &SectionSelectView::scrollRect)
      .Field("p1", &SectionSelectView::p1)
      .Field("p2", &SectionSelectView::p2)
      .Field("toggleGroup", &SectionSelectView::toggleGroup)
      .Field("toggleNormal", &SectionSelectView::toggleNormal)
      .Field("toggleExtend", &SectionSelectView::toggleExtend)
      .Field("trans", &SectionSelectView::trans)
      .Field("imgFlagNew", &SectionSelectView::imgFlagNew)
      .Field("sectionItemColors", &SectionSelectView::sectionItemColors)
      .Field("btnBack", &SectionSelectView::btnBack);
}

void SectionSelectView::OnAwake() {
  // Guards against binding twice: a second set of listeners would run each handler twice for one
  // tap.
  if (bound_) return;
  bound_ = true;
  if (btnBack) btnBack->onClick.AddListener([this] { OnBackClicked(); });
  for (auto* toggle : {toggleNormal.get(), toggleExtend.get()})
    if (toggle) toggle->onValueChanged.AddListener([this](bool on) { onToggleValueChanged(on); });
}

bool SectionSelectView::HasLiveItems() const {
  // References whose object is gone do not count, so a list of dead entries is treated as empty
  // and OnEnter builds it again.
  return std::any_of(caches.begin(), caches.end(), [](const Ref<GameObject>& r) { return static_cast<bool>(r); });
}

void SectionSelectView::OnEnter(Orvo::ContextPtr context) {
  covered_ = false;
  // A list that still has items is kept as it stands: context, scroll position and subscription
  // stay untouched. covered_ is cleared before this test, so routines waiting for the list to be
  // uncovered go on in either case.
  if (HasLiveItems()) return;
  mContext = std::dynamic_pointer_cast<SectionSelectContext>(context);
  leaving_ = false;
  SetActive(true);
  if (toggleNormal) {
    // Set quietly: the list is built right below, once.
    toggleNormal->SetIsOnWithoutNotify(true);
    currentSelectToggle = toggleNormal;
  }
  initUI();
  if (!subscribed_) {
    OUIEventManager::Instance()->AddUIEventListener(
        enUIEventID::Data_UnLockSection,
        OUIEventManager::OnUIEventHandler::Keyed(this, kUnlockHandlerTag, [this](OUIEvent& e) { OnUnLockSection(e); }));
    subscribed_ = true;
  }
  Orvo::AnimateView::OnEnter(context);
}

void SectionSelectView::initUI() {
  for (auto* ps : {p1.get(), p2.get()})
    if (ps) {
      ps->Stop(true);
      ps->gameObject()->SetActive(false);
    }
  // Routines of the previous build still hold its items and would go on revealing or unlocking
  // them, so they are stopped before the items are cleared.
  engine::StopAllRoutines(this);
  Clear();
  InitNewFlag();
  if (trans) SetOffsetMax(trans->transform(), {0, -140});
  IsTempGameUnlock = GameData::GetTempGameUnlockData()->IsUnlock(ToString(LevelManager::gameType));
  itemsClickable_ = true;

  const select_layout::ListMetrics metrics{startPosition, itemHeight, spacingBottom};
  const auto worlds = GameWorlds();
  float offset = 0;
  bool currentFound = false;
  for (size_t i = 0; i < worlds.size(); ++i) {
    ItemState state = ItemState::Lock;
    GameObject* item = CreateItem(*worlds[i], static_cast<int>(i), state);
    if (!item) continue;
    caches.emplace_back(item);
    // Only the first world in the Current state sets the opening offset. When there is none, the
    // list opens at offset 0.
    if (!currentFound && state == ItemState::Current) {
      offset = select_layout::OffsetOfItem(metrics, static_cast<int>(i));
      currentFound = true;
    }
  }
  if (group) {
    UIExtension::SetHeight(group->transform(), select_layout::ContentHeight(metrics, static_cast<int>(worlds.size())));
    const engine::Vec3 p = group->transform().localPosition();
    group->transform().SetLocalPosition({p.x, offset, p.z});
  }
  if (scrollRect) scrollRect->StopMovement();
  // The fireworks start from the callback, once the items are revealed and the enter state's
  // length has passed. The Ref covers a view that is gone by then.
  engine::StartRoutine(this, PlayItemAnimation(false, [self = Ref<SectionSelectView>(this)] {
                         if (self) engine::StartRoutine(self.get(), self->PlayFire());
                       }));
}

namespace {
// A world's name in the device language: the catalogue's name of its section (as the game
// header and the level grid show it), else the language list's text of its key.
std::string WorldName(const GameConfigWorld& world) {
  for (const SaveSectionInfo& section : LevelManager::getSectionList())
    if (section.Id == world.uid() && !section.Name.empty()) return section.Name;
  return vantor::VantorConfig::GetName(world);
}
}  // namespace

GameObject* SectionSelectView::CreateItem(const GameConfigWorld& world, int position, ItemState& state) {
  if (!sectionTemplate || !group) {
    LogUtil::LogError("SectionSelectView: the template has no item or no list content", this);
    return nullptr;
  }
  // A world keeps one colour: colours 1 .. n-1 in turn by the world's place in the list (as
  // its boards take them), the same on every rebuild.
  const int colours = static_cast<int>(sectionItemColors.size());
  // With 5 colours, positions 0 to 4 get 1, 2, 3, 4 and 1 again. With a single colour or none the
  // index is 0, which also avoids a remainder by zero.
  itemIndex = colours > 1 ? 1 + position % (colours - 1) : 0;
  GameObject* item = Instantiate(sectionTemplate.get(), group.get());
  if (!item) return nullptr;
  // Stored before RefreshItem, which reads the colour back through ColorIndexOf and would
  // otherwise get the fallback 0.
  colorIndexOf_[item] = itemIndex;
  state = RefreshItem(world, item, position);
  // Items start hidden and are shown one after another by PlayItemAnimation.
  item->SetActive(false);
  if (auto* button = item->GetComponent<engine::ui::Button>()) {
    // The listener keeps the id, not the world's address, and looks the world up at the click; a
    // world no longer found makes the click do nothing.
    const int uId = world.uid();
    button->onClick.AddListener([this, uId] {
      if (const GameConfigWorld* w = GameWorld(uId)) onItemClick(*w);
    });
  }
  return item;
}

// Draws one item completely from current data, so it can be run again on an existing item. The
// position must be the world's index in the list, since it decides the item's height on the
// content.
SectionSelectView::ItemState SectionSelectView::RefreshItem(const GameConfigWorld& world, GameObject* item,
                                                            int position) {
  const int uId = world.uid();
  // The id doubles as the object's name, and ItemOf finds items by it; renaming an item elsewhere
  // would cut it off from refreshUI.
  item->SetName(std::to_string(uId));
  if (item->parent() != group.get()) item->SetParent(group.get(), false);
  item->transform().SetLocalScale({1, 1, 1});
  item->transform().SetLocalPosition({0, 0, 0});

  const int colorIndex = ColorIndexOf(item);
  if (GameObject* bg = item->Find("bg/" + std::to_string(colorIndex))) bg->SetActive(true);

  const int progress = LevelManager::getProgress(uId);
  const int stars = GameData::GetPlayerData()->GetAllStar();
  engine::ui::Text* unlockStarText = nullptr;
  engine::ui::Text* starText = nullptr;
  const bool hasColor = colorIndex >= 0 && colorIndex < static_cast<int>(sectionItemColors.size());
  // The world's colour as its name's ink: deepened by day, lightened by night until it reads
  // on the card.
  engine::Color ink;
  if (hasColor) {
    const SkinColorTable& cards = SkinManager::isNightMode() ? SkinImageColor::nightColors() : SkinImageColor::normalColors();
    const auto card = cards.find("SELECTAREA_BG");
    ink = sectionItemColors[static_cast<size_t>(colorIndex)];
    if (card != cards.end()) ink = ColorUtil::ReadableOn(ink, card->second);
  }
  for (engine::ui::Text* text : item->GetComponentsInChildren<engine::ui::Text>(true)) {
    const std::string& name = text->gameObject()->name();
    if (name == "name") text->text = WorldName(world);
    if (name == "txt_unlock_star") unlockStarText = text;
    // The progress text keeps the template's own colour, while the item's other texts take the
    // world's ink.
    if (name == "text_star")
      starText = text;
    else if (hasColor)
      text->color = ink;
  }

  const ItemState state = GetState(world, uId == 1);
  GameObject* complete = item->Find("complete");
  GameObject* current = item->Find("current");
  GameObject* lock = item->Find("lock");
  // One mark at a time: a redraw after a state change must not leave the old mark shown.
  if (complete) complete->SetActive(state == ItemState::UnLock);
  if (current) {
    current->SetActive(state == ItemState::Current);
    // DelayUnlock fades these marks through their canvas groups, so a redraw has to bring the
    // alpha back to 1.
    SetGroupAlpha(current, 1);
  }
  if (lock) {
    lock->SetActive(state == ItemState::Lock);
    SetGroupAlpha(lock, 1);
  }
  if (state == ItemState::Lock) {
    if (unlockStarText) unlockStarText->text = std::to_string(world.unlockstar());
    // Enough stars do not open the world here: the item is first drawn locked, and the routine
    // records the unlock and plays the change. The routine belongs to the view, not to the item,
    // which may still be inactive.
    if (stars >= world.unlockstar()) engine::StartRoutine(this, DelayUnlock(&world, Ref<GameObject>(item)));
  }
  // Completed levels over all levels of the world, for example "7/20".
  if (starText) starText->text = std::to_string(progress) + "/" + std::to_string(vantor::VantorConfig::GetConfigCount(world));

  const select_layout::ListMetrics metrics{startPosition, itemHeight, spacingBottom};
  UIExtension::SetAnchoredPosition3D_Y(item->transform(), select_layout::ItemY(metrics, position));
  return state;
}

// The order of the tests decides. A false needunlock gives Lock whatever the progress; a finished
// world is UnLock even if the lock data still holds it; only then does the lock data choose
// between Lock and Current. With 20 levels, progress 20 gives UnLock and progress 7 in an open
// world gives Current. The test for 0 keeps a world without levels from counting as finished.
SectionSelectView::ItemState SectionSelectView::GetState(const GameConfigWorld& item, bool isUnlock) {
  const bool locked = GameLockData::Instance()->IsLock(LevelManager::gameType, item.uid(), isUnlock);
  const int progress = LevelManager::getProgress(item.uid());
  if (!item.needunlock()) return ItemState::Lock;
  if (progress != 0 && progress == vantor::VantorConfig::GetConfigCount(item)) return ItemState::UnLock;
  return locked ? ItemState::Lock : ItemState::Current;
}

// Records the unlock after 0.8 s uncovered, then plays it in three steps of 0.3 s: the mash scales
// to 1, the lock fades while the mash scales from 0.8 to 1.2, and the current mark fades in. The
// item can be destroyed during a wait, so the reference is tested after each one.
engine::Routine SectionSelectView::DelayUnlock(const GameConfigWorld* item, Ref<GameObject> section) {
  const int uId = item ? item->uid() : 0;
  co_await engine::WaitSeconds(0.8);
  // Under another view the unlock would play unseen: it waits for the list to be uncovered.
  while (covered_) {
    co_await engine::WaitWhile([this] { return covered_; });
    co_await engine::WaitSeconds(0.8);
  }
  if (!section || !item) co_return;
  // Saved before the animation, so leaving the list halfway through does not lose the unlock. If
  // the item was already gone above, nothing is saved and the next build starts the routine again.
  GameLockData::Instance()->UnlockSection(LevelManager::gameType, uId);
  GameData::GetTempSectionUnlockData()->RemoveUnlockGame(std::to_string(uId));

  Ref<GameObject> mash(section->Find("lock/mash"));
  Ref<GameObject> current(section->Find("current"));
  Ref<GameObject> lock(section->Find("lock"));
  if (mash) engine::Tween::Scale(mash.get(), 1.f, 0.3f);
  co_await engine::WaitSeconds(0.3);
  if (!section) co_return;
  if (current) {
    // Made transparent before it is activated, so the mark does not flash up ahead of its fade,
    // which starts only when the lock is gone.
    SetGroupAlpha(current.get(), 0);
    current->SetActive(true);
  }
  if (lock) FadeGroup(lock.get(), 0, 0.3f);
  if (mash) {
    mash->transform().SetLocalScale({0.8f, 0.8f, 1});
    engine::Tween::Scale(mash.get(), 1.2f, 0.3f);
  }
  co_await engine::WaitSeconds(0.3);
  if (!section) co_return;
  // Switched off only now, when the 0.3 s fade of the lock has had time to finish.
  if (lock) lock->SetActive(false);
  if (current) FadeGroup(current.get(), 1, 0.3f);
}

engine::Routine SectionSelectView::PlayItemAnimation(bool isExit, std::function<void()> callback) {
  const std::string state = isExit ? engine::ViewAnimations::kExit : engine::ViewAnimations::kEnter;
  float total = 0;
  // Only an entry scrolls to the completed section; on exit the list must stay where the player
  // left it. An id that is not in the section list is passed on as index -1.
  if (!isExit && mContext && mContext->newAchSectionId != -1) {
    const auto& sections = LevelManager::getSectionList();
    int index = -1;
    for (size_t i = 0; i < sections.size(); ++i)
      if (sections[i].Id == mContext->newAchSectionId) index = static_cast<int>(i);
    if (auto position = select_layout::ScrollToSection(index, static_cast<int>(sections.size()));
        position && scrollRect)
      scrollRect->SetVerticalNormalizedPosition(*position);
  }
  // Read after the scroll above, so the window follows the position at which the list is shown.
  const float contentY = group ? group->transform().anchoredPosition().y : 0;
  const float minY = contentY - itemHeight;
  // Only items in this window are staggered; the others are shown without a wait. With contentY 0
  // and itemHeight 200 the window runs from -200 to 1400, both ends excluded.
  const float maxY = minY + 8 * itemHeight;
  // A copy, because Clear can empty caches while this routine is waiting, which would break a loop
  // over the member itself.
  const std::vector<Ref<GameObject>> items = caches;
  for (size_t i = 0; i < items.size(); ++i) {
    // The wait grows with the index and the waits add up: an interval of 0.05 starts the first
    // three items at 0, 0.05 and 0.15 s.
    const float wait = itemAnimationIntervalTime * static_cast<float>(i);
    if (!items[i]) continue;
    const float y = std::fabs(items[i]->transform().anchoredPosition().y);
    if (minY < y && y < maxY && wait > 0) {
      total += wait;
      co_await engine::WaitSeconds(wait);
    }
    // Tested again, as the item may have been destroyed during the wait.
    if (!items[i]) continue;
    items[i]->SetActive(true);
    PlayState(items[i].get(), state);
  }
  if (callback) {
    // The callback comes no earlier than the state's length after the start. With a length of 0.5
    // s and 0.15 s already spent, 0.35 s remain; if the waits took longer than the state, it runs
    // at once.
    const float rest = GetAnimationStateLenght(state) - total;
    if (rest > 0) co_await engine::WaitRealSeconds(rest);
    callback();
  }
}

engine::Routine SectionSelectView::PlayFire() {
  if (!mContext || mContext->newAchSectionId == -1) co_return;
  // Fireworks under the completion badge would be hidden: they wait for it to close.
  if (covered_) co_await engine::WaitWhile([this] { return covered_; });
  // The wait can be long, and the context may have been replaced or its id used up in the
  // meantime.
  if (!mContext || mContext->newAchSectionId == -1) co_return;
  PlayParticles(p1.get());
  AudioManager::PlayOneShot(eAudioId::firework);
  co_await engine::WaitSeconds(0.3);
  PlayParticles(p2.get());
  AudioManager::PlayOneShot(eAudioId::firework);
  // Spent only after both bursts, so later rebuilds, such as a change of tab, neither scroll to
  // the section nor repeat the fireworks. A routine stopped before this point leaves the id in
  // place.
  if (mContext) mContext->newAchSectionId = -1;
}

void SectionSelectView::PlayParticles(engine::ParticleSystem2D* ps) {
  if (!ps) return;
  // The template gives sizes, speeds and gravity in canvas units; particles live in world
  // units, so they are scaled by the canvas's world scale each time they play.
  auto [it, fresh] = particleBase_.try_emplace(ps);
  // The template values are kept from the first play, because the fields are overwritten below.
  // With size 10 and scale 0.01 each play gives 0.1; scaling the field itself would give 0.001 the
  // second time.
  if (fresh) it->second = {ps->startSize, ps->startSpeedMin, ps->startSpeedMax, ps->gravity};
  ps->gameObject()->SetActive(true);
  const float scale = std::fabs(ps->transform().lossyScale().x);
  ps->startSize = it->second.size * scale;
  ps->startSpeedMin = it->second.speedMin * scale;
  ps->startSpeedMax = it->second.speedMax * scale;
  ps->gravity = it->second.gravity * scale;
  ps->Play();
}

void SectionSelectView::onItemClick(const GameConfigWorld& section) {
  if (!itemsClickable_) return;
  if (GetState(section, false) == ItemState::Lock) {
    Toast::showToast(kLockedToast);
    return;
  }
  const int uId = section.uid();
  const int progress = LevelManager::getProgress(uId);
  // A connection is asked for only when there are levels left to play. A finished world leads to
  // the level grid and opens offline too.
  if (GameUtil::IsNetworkReachability() || progress >= vantor::VantorConfig::GetConfigCount(section)) {
    SelectSection(uId, section);
    return;
  }
  // The dialog can outlive both the view and the world's reference, so the callback tests the view
  // and looks the world up again by id.
  Ref<SectionSelectView> self(this);
  Orvo::ContextManager::Instance()->Push(std::make_shared<NetworkErrorContext>(
      [self, uId] {
        const GameConfigWorld* w = GameWorld(uId);
        if (self && w) self->SelectSection(uId, *w);
      },
      nullptr));
}

// Sets the current section before the exit animation, because the callback reads it back from
// LevelManager. Items are locked first, by dropping their listeners and by the flag that
// onItemClick tests; initUI sets the flag again.
void SectionSelectView::SelectSection(int sectionID, const GameConfigWorld& section) {
  // No second tap: every item stops answering before the world opens.
  for (auto& item : caches)
    if (item)
      if (auto* button = item->GetComponent<engine::ui::Button>()) button->onClick.RemoveAllListeners();
  itemsClickable_ = false;
  LevelManager::currentSection = sectionID;
  const int levelCount = vantor::VantorConfig::GetConfigCount(section);
  // Taken by value for the callback, which runs after the animation and pops this view, so it uses
  // neither the view nor the world's reference.
  const std::string worldName = vantor::VantorConfig::GetName(section);
  engine::StartRoutine(this, PlayItemAnimation(true, [levelCount, worldName] {
                         Orvo::ContextManager::Instance()->Pop(Orvo::UIType::SectionSelectView, true);
                         const int levelIndex = LevelManager::getProgress(LevelManager::currentSection);
                         // Progress is the index of the next level: 7 of 20 starts level index 7,
                         // while 20 of 20 has nothing left and opens the level grid.
                         if (levelIndex < levelCount) {
                           LevelManager::playGame(LevelManager::gameType, LevelManager::currentSection, levelIndex);
                           const SaveSectionInfo* info = LevelManager::getCurrentSection();
                           Orvo::ContextManager::Instance()->Push(std::make_shared<GameContext>(
                               info ? info->Name : worldName, LevelManager::currentLevel + 1));
                         } else {
                           Orvo::ContextManager::Instance()->Push(std::make_shared<LevelSelectContext>());
                         }
                       }));
}

// Both tabs share this handler, so a switch can bring one call for the tab going off and one for
// the tab going on. The off call just hides the fireworks; the on call rebuilds the list.
void SectionSelectView::onToggleValueChanged(bool v) {
  if (v) {
    engine::ui::Toggle* active = nullptr;
    if (toggleGroup) {
      auto on = toggleGroup->ActiveToggles();
      if (!on.empty()) active = on.front();
    }
    if (!active) active = toggleNormal.get();
    // Choosing the tab that is already selected must not rebuild the list and replay its entry.
    if (active != currentSelectToggle.get()) {
      currentSelectToggle = Ref<engine::ui::Toggle>(active);
      initUI();
    }
  } else {
    for (auto* ps : {p1.get(), p2.get()})
      if (ps) ps->gameObject()->SetActive(false);
  }
}

void SectionSelectView::OnBackClicked() {
  if (leaving_) return;  // one way out: a second tap would pop and push home twice
  leaving_ = true;
  PlayAnimation(engine::ViewAnimations::kExit, -1, 0);
  // No callback here: leaving is timed by the view's own exit state below, not by how long the
  // staggered items take.
  engine::StartRoutine(this, PlayItemAnimation(true, nullptr));
  engine::Timers::After(
      GetAnimationStateLenght(engine::ViewAnimations::kExit),
      [] {
        Orvo::ContextManager::Instance()->Pop(Orvo::UIType::SectionSelectView, true);
        select_nav::PushHome();
      },
      engine::TimeKind::Game, this);
}

void SectionSelectView::OnUnLockSection(OUIEvent&) {
  IsTempGameUnlock = false;
  // Redraws the items in place, so the scroll position and the running routines are kept, unlike
  // with initUI.
  refreshUI();
}

void SectionSelectView::refreshUI() {
  const auto worlds = GameWorlds();
  // Items are matched by id, so a world without an item is skipped and the rest still get their
  // own index as position.
  for (size_t i = 0; i < worlds.size(); ++i)
    if (GameObject* item = ItemOf(worlds[i]->uid())) RefreshItem(*worlds[i], item, static_cast<int>(i));
}

GameObject* SectionSelectView::ItemOf(int uId) const {
  const std::string name = std::to_string(uId);
  for (const auto& item : caches)
    if (item && item->name() == name) return item.get();
  return nullptr;
}

int SectionSelectView::ColorIndexOf(const GameObject* item) const {
  auto it = colorIndexOf_.find(item);
  // An item that was never registered gets colour 0, the same index CreateItem uses when there is
  // no choice of colours.
  return it == colorIndexOf_.end() ? 0 : it->second;
}

void SectionSelectView::OnPause(Orvo::ContextPtr) {
  // The list stays as it is under the view stacked over it (a dialog shows it; a full-screen
  // view hides it by its layer), so its entry animation runs to its end.
  covered_ = true;
}

void SectionSelectView::OnResume(Orvo::ContextPtr context) {
  // Takes the context handed over on return; clearing covered_ next lets DelayUnlock and PlayFire
  // continue.
  SetContext(context);
  covered_ = false;
}

void SectionSelectView::OnExit(Orvo::ContextPtr context) {
  covered_ = false;
  if (subscribed_) {
    OUIEventManager::Instance()->RemoveUIEventListener(
        enUIEventID::Data_UnLockSection,
        OUIEventManager::OnUIEventHandler::Keyed(this, kUnlockHandlerTag, [](OUIEvent&) {}));
    subscribed_ = false;
  }
  ResetTimer();
  // The items have already played their exit before the pop in this view's own ways out, so the
  // list is removed and hidden at once and the end step is called directly. The second Clear there
  // finds no items left.
  Clear();
  PlayFlyOutAudioDelay(0.1f);
  SetActive(false);
  OnExitAnimateEnd(context);
}

void SectionSelectView::OnExitAnimateEnd(Orvo::ContextPtr) {
  Clear();
  SetActive(false);
}

void SectionSelectView::Clear() {
  // Hidden at once (destruction waits for the end of the frame), so a rebuild in the same
  // frame never finds or shows an old item.
  for (auto& item : caches)
    if (item) item->SetActive(false);
  ClearCaches();
  // Emptied together with the objects, since HasLiveItems and ItemOf read this list and OnEnter
  // rebuilds only when it holds nothing live.
  caches.clear();
  // The keys are plain addresses, and a later item could be created at an old one and be given the
  // wrong colour.
  colorIndexOf_.clear();
}

namespace {
// Extended sections exist only in a loaded catalogue; before that there are none.
bool HasExtendSections() {
  return Orvo::GameConfig::IsInitialized() && Orvo::GameConfig::HasExtendSections(LevelManager::gameType);
}
}  // namespace

void SectionSelectView::InitNewFlag() {
  if (imgFlagNew) imgFlagNew->SetActive(getExtSectionFlag());
  // The extended tab only makes sense for a game that has extended sections.
  if (toggleExtend) toggleExtend->gameObject()->SetActive(HasExtendSections());
}

// The key contains the game's name, so each game remembers its own mark.
std::string SectionSelectView::extSectionFlagKey() const { return "ExtSectionFlag-" + ToString(LevelManager::gameType); }

void SectionSelectView::setExtSectionFlag(bool value) { OPrefs::SetValue<bool>(extSectionFlagKey(), value); }

// The stored value has the opposite sense: nothing stored, or false, shows the mark, and
// setExtSectionFlag(true) turns it off. Without extended sections it stays off whatever is stored.
bool SectionSelectView::getExtSectionFlag() const {
  return HasExtendSections() && !OPrefs::GetValue<bool>(extSectionFlagKey(), false);
}
