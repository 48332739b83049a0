/*
 * Builds and runs the level grid of the section held in LevelManager. OnEnter rebuilds the grid
 * through initUI, which copies the section into CurSection, makes a button per level and scrolls
 * to the current one; a click reaches onItemClick, by way of a network dialog if there is no
 * connection. Leaving by a level or by back sets leaving_ and starts PlayItemAnimation, whose
 * callback pops this view and pushes the next. An unlock event received while subscribed redraws
 * the existing buttons through refreshUI without rebuilding them.
 */
#include "shell/select/LevelSelectView.h"

#include <algorithm>

#include "data/flow/LevelManager.h"
#include "data/save/GameData.h"
#include "engine/anim/Animator.h"
#include "framework/LogUtil.h"
#include "framework/audio/AudioManager.h"
#include "framework/ui/ContextManager.h"
#include "framework/util/GameUtil.h"
#include "shell/ViewOpener.h"
#include "shell/dialogs/CommonContexts.h"
#include "shell/game/GameContext.h"
#include "shell/game/ShellSettings.h"
#include "shell/select/SelectLayout.h"

using engine::GameObject;
using engine::Ref;

namespace {

// Together with the view's address this tag identifies the event handler, so OnExit can remove it
// by passing the same key with an empty function.
constexpr int kUnlockHandlerTag = 1;

void SetChildActive(GameObject* root, const char* path, bool active) {
  if (GameObject* child = root ? root->Find(path) : nullptr) child->SetActive(active);
}

}  // namespace

void LevelSelectView::Describe(engine::TypeBuilder<LevelSelectView>& t) {
  Orvo::AnimateView::Describe(t);
  t.Field("group", &LevelSelectView::group)
      .Field("levelTemplate", &LevelSelectView::levelTemplate)
      .Field("title", &LevelSelectView::title)
      .Field("scrollRect", &LevelSelectView::scrollRect)
      .Field("goImgAch", &LevelSelectView::goImgAch)
      .Field("btnBack", &LevelSelectView::btnBack);
}

void LevelSelectView::OnAwake() {
  // A repeated awake must not add a second back listener to the same button.
  if (bound_) return;
  bound_ = true;
  if (btnBack) btnBack->onClick.AddListener([this] { OnBackClicked(); });
}

void LevelSelectView::OnEnter(Orvo::ContextPtr context) {
  SetActive(true);
  Orvo::AnimateView::OnEnter(context);
  initUI();
  if (!subscribed_) {
    OUIEventManager::Instance()->AddUIEventListener(
        enUIEventID::Data_UnLockSection,
        OUIEventManager::OnUIEventHandler::Keyed(this, kUnlockHandlerTag, [this](OUIEvent& e) { OnUnLockSection(e); }));
    subscribed_ = true;
  }
}

void LevelSelectView::ClearButtons() {
  // Taken out of the grid at once, so a rebuild in the same frame lays out only new buttons.
  for (auto& c : mCaches)
    if (c) c->SetActive(false);
  ClearCaches();
}

void LevelSelectView::initUI() {
  ClearButtons();
  // A view that is entered again must take taps once more; this is the only place that clears the
  // flag set by onItemClick and OnBackClicked.
  leaving_ = false;
  if (const SaveSectionInfo* section = LevelManager::getCurrentSection()) {
    CurSection = *section;
  } else {
    LogUtil::LogError("LevelSelectView: section " + std::to_string(LevelManager::currentSection) + " of " +
                          ToString(LevelManager::gameType) + " is not in the catalogue; the grid stays empty",
                      this);
    CurSection = SaveSectionInfo{};
    CurSection.Id = LevelManager::currentSection;
  }
  if (title) title->text = CurSection.Name;
  // A negative count is taken as 0, so the loop below makes no buttons.
  const int n = std::max(CurSection.Count, 0);
  const int progress = LevelManager::getProgress(LevelManager::currentSection);
  isTempGameUnlock = GameData::GetTempGameUnlockData()->IsUnlock(ToString(LevelManager::gameType));

  // The colours a refresh gives back to playable buttons: the template button's own.
  if (levelTemplate)
    if (auto* templateButton = levelTemplate->GetComponent<engine::ui::Button>()) _origincb = templateButton->colors;

  // Stays 0 when every level is complete, because no i then equals progress; the scroll position
  // is then worked out for the first button.
  int current = 0;
  if (levelTemplate && group) {
    const bool openAll = OpenAll();
    for (int i = 0; i < n; ++i) {
      GameObject* item = Instantiate(levelTemplate.get(), group->gameObject());
      if (!item) continue;
      item->SetName(std::to_string(i + 1));
      item->transform().SetLocalScale({1, 1, 1});
      if (GameObject* label = item->Find("img_bg/Text"))
        if (auto* text = label->GetComponent<engine::ui::Text>()) text->text = std::to_string(i + 1);
      // With progress 3, levels 0 to 2 are playable and have a star, level 3 is playable without
      // one, and levels from 4 on are locked unless openAll is on.
      const bool playable = i <= progress;
      if (i == progress) current = i;
      SetChildActive(item, "img_bg/img_star", i < progress);
      const bool shown = playable || openAll;
      if (auto* button = item->GetComponent<engine::ui::Button>()) {
        button->SetInteractable(shown);
        // The click and the dialog's callback may run after the view is gone, so both hold a Ref
        // and test it instead of capturing this.
        Ref<LevelSelectView> self(this);
        button->onClick.AddListener([self, i, progress] {
          if (!self) return;
          if (GameUtil::IsNetworkReachability()) {
            self->onItemClick(i, progress);
            return;
          }
          Orvo::ContextManager::Instance()->Push(std::make_shared<NetworkErrorContext>(
              [self, i, progress] {
                if (self) self->onItemClick(i, progress);
              },
              nullptr));
        });
      }
      SetChildActive(item, "img_bg", shown);
      SetChildActive(item, "img_unlock", !shown);
      item->SetActive(true);
    }
  } else {
    LogUtil::LogError("LevelSelectView: the template has no grid or no level button", this);
  }

  if (scrollRect) {
    // The new buttons have to be laid out before scrolling, since a normalised position is
    // relative to the content's height.
    if (GameObject* content = scrollRect->content.get()) engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(content);
    const int columns = group ? group->constraintCount : 0;
    openedScrollPosition_ = select_layout::GridScrollPosition(current, n, columns);
    scrollRect->StopMovement();
    scrollRect->SetVerticalNormalizedPosition(openedScrollPosition_);
  }
  AudioManager::PlayOneShot(eAudioId::audio_Slide);
}

std::vector<GameObject*> LevelSelectView::Buttons() const {
  std::vector<GameObject*> out;
  for (const auto& c : mCaches)
    if (c && !c->IsDestroyPending()) out.push_back(c.get());
  return out;
}

void LevelSelectView::onItemClick(int level, int progress) {
  if (leaving_) return;
  const int limit = ShellSettings::TrialSectionLevel();
  // With progress 5 and limit 3, level 4 can be replayed but level 5 is beyond the trial. With
  // limit 10, level 5 is still playable, since both conditions must hold.
  const bool beyondTrial = level >= progress && level >= limit;
  if (isTempGameUnlock && beyondTrial) {
    ViewOpener::Open(Orvo::UIType::UnLockGameView, {"", 0, true});
    return;
  }
  if (GameData::GetTempSectionUnlockData()->IsUnlock(std::to_string(CurSection.Id)) && beyondTrial) {
    ViewOpener::Open(Orvo::UIType::UnLockSectionView, {"", CurSection.Id, true});
    return;
  }
  // Set only past the trial checks, so a tap that opened an unlock dialog leaves the grid usable.
  leaving_ = true;
  LevelManager::currentLevel = level;
  PlayAnimation(engine::ViewAnimations::kExit, -1, 0);
  // Copied for the callback, which pops this view and therefore captures nothing that belongs to
  // it.
  const std::string sectionName = CurSection.Name;
  engine::StartRoutine(this, PlayItemAnimation(false, [sectionName] {
                         LevelManager::playGame(LevelManager::gameType, LevelManager::currentSection,
                                                LevelManager::currentLevel);
                         Orvo::ContextManager::Instance()->Pop(Orvo::UIType::LevelSelectView, true);
                         Orvo::ContextManager::Instance()->Push(
                             std::make_shared<GameContext>(sectionName, LevelManager::currentLevel + 1));
                       }));
}

// Starts the exit state on the live buttons together, then waits for the length of the view's own
// state before it runs the callback. A length of 0 runs the callback straight away.
engine::Routine LevelSelectView::PlayItemAnimation(bool isBack, std::function<void()> callback) {
  for (GameObject* button : Buttons()) {
    button->SetActive(true);
    if (auto* animator = button->GetComponent<engine::Animator>()) {
      animator->Play(engine::ViewAnimations::kExit, -1, 0);
      animator->Update(0);
    }
  }
  const float wait = GetAnimationStateLenght(isBack ? kBackState : engine::ViewAnimations::kExit);
  if (wait > 0) co_await engine::WaitSeconds(wait);
  if (callback) callback();
}

void LevelSelectView::OnBackClicked() {
  if (leaving_) return;
  leaving_ = true;
  PlayAnimation(kBackState, -1, 0);
  engine::StartRoutine(this, PlayItemAnimation(true, [] {
                         Orvo::ContextManager::Instance()->Pop(Orvo::UIType::LevelSelectView, true);
                         Orvo::ContextManager::Instance()->Push(std::make_shared<SectionSelectContext>(-1, false));
                       }));
}

void LevelSelectView::OnUnLockSection(OUIEvent&) {
  isTempGameUnlock = false;
  refreshUI();
}

void LevelSelectView::refreshUI() {
  const int progress = LevelManager::getProgress(LevelManager::currentSection);
  const auto buttons = Buttons();
  // Limits the loop to buttons that exist, as one that was not made or is being destroyed is
  // missing from the list. A negative count gives no pass.
  const int count = std::min(CurSection.Count, static_cast<int>(buttons.size()));
  const bool openAll = OpenAll();
  for (int i = 0; i < count; ++i) {
    GameObject* item = buttons[static_cast<size_t>(i)];
    auto* button = item->GetComponent<engine::ui::Button>();
    if (i > progress) {
      if (button) button->SetInteractable(false);
      SetChildActive(item, "img_bg", openAll);
      SetChildActive(item, "img_unlock", !openAll);
      continue;
    }
    SetChildActive(item, "img_unlock", false);
    SetChildActive(item, "img_bg", true);
    SetChildActive(item, "img_bg/img_star", i < progress);
    if (button) {
      button->SetInteractable(true);
      button->colors = _origincb;
    }
  }
}

void LevelSelectView::OnExit(Orvo::ContextPtr context) {
  if (subscribed_) {
    OUIEventManager::Instance()->RemoveUIEventListener(
        enUIEventID::Data_UnLockSection,
        OUIEventManager::OnUIEventHandler::Keyed(this, kUnlockHandlerTag, [](OUIEvent&) {}));
    subscribed_ = false;
  }
  Orvo::AnimateView::OnExit(context);
}

// The buttons are kept through OnExit and cleared only here, so they are still there while the
// view's exit animation plays.
void LevelSelectView::OnExitAnimateEnd(Orvo::ContextPtr) {
  SetActive(false);
  ClearButtons();
}
