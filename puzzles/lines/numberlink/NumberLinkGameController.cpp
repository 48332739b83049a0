/*
 * Runs a number-link scene from loading to completion. Start binds the board's events, makes sure
 * the level flow is running and sets a short timer whose callback loads the level; a guide level
 * then also gets a helper and a hand. Board messages become text keys, and the success event sets
 * a second timer that completes the level. OnDestroy cancels both timers and unbinds the events.
 */
#include "puzzles/lines/numberlink/NumberLinkGameController.h"

#include "data/flow/LevelManager.h"
#include "engine/input/Input.h"
#include "engine/scene/Template.h"
#include "framework/LogUtil.h"
#include "framework/events/UIEvent.h"
#include "framework/text/MultiText.h"
#include "puzzles/lines/numberlink/NumberLinkLevelManager.h"

namespace NumberLink {

void NumberLinkGameController::Describe(engine::TypeBuilder<NumberLinkGameController>& t) {
  t.Field("numberLinkGame", &NumberLinkGameController::numberLinkGame)
      .Field("handPrefab", &NumberLinkGameController::handPrefab)
      .Field("handParent", &NumberLinkGameController::handParent)
      .Field("textMessage", &NumberLinkGameController::textMessage);
}

// Null when the running controller belongs to another game or there is none.
NumberLinkGameController* NumberLinkGameController::Current() {
  return dynamic_cast<NumberLinkGameController*>(BaseGameController::instance.get());
}

void NumberLinkGameController::EnsureLevelFlow() {
  // The game type is tested first, so the number-link level manager is not asked for a level while
  // another game is active.
  const bool flowed = LevelManager::gameType == GameType::NUMBERLINK &&
                      LevelManager::HasCachedManager(GameType::NUMBERLINK) &&
                      (NumberLinkLevelManager::GetLevelData() || NumberLinkLevelManager::IsGuideLevel());
  if (flowed) return;
  LevelManager::gameType = GameType::NUMBERLINK;
  if (!LevelManager::HasCachedManager(GameType::NUMBERLINK))
    LevelManager::UseModuleManager(GameType::NUMBERLINK, std::make_shared<NumberLinkLevelManager>());
  int section = LevelManager::currentSection;
  const auto sections = NumberLinkLevelManager::Sections();
  bool known = false;
  for (const auto& s : sections) known = known || s.first == section;
  // With sections 3 and 4 in the catalogue and a current section of 7, section 3 is played; the
  // level number is kept.
  if (!known) {
    if (sections.empty()) {
      LogUtil::LogError("NumberLinkGameController: the catalogue has no number-link section");
      return;
    }
    section = sections.front().first;
  }
  LevelManager::playGame(GameType::NUMBERLINK, section, LevelManager::currentLevel);
}

void NumberLinkGameController::Start() {
  if (numberLinkGame) {
    numberLinkGame->game.successEvent = [this] { OnGameSuccess(); };
    numberLinkGame->game.gameMesssageEvent = [this](GameMessage m) { OnGameMessage(m); };
  }
  EnsureLevelFlow();
  start_ = engine::Invoke(this, kStartDelay, [this] {
    // InitLevel calls made before this flag is set return at once, so the board is first filled
    // here, with the level that is current by then.
    levelStarted_ = true;
    InitLevel();
  });
}

void NumberLinkGameController::OnDestroy() {
  start_.Cancel();
  complete_.Cancel();
  if (numberLinkGame) {
    numberLinkGame->game.successEvent = nullptr;
    numberLinkGame->game.gameMesssageEvent = nullptr;
  }
  // The helper was given raw pointers to the board and the hand, so it goes before the base
  // teardown.
  levelGuideHelper.reset();
  BaseGameController::OnDestroy();
}

void NumberLinkGameController::Update() {
  // Letting go brings the guide back after a delay; a frame that also carries a new press is left
  // out.
  if (isGuideLevel && engine::Input::pointerUp() && !engine::Input::pointerDown()) ShowLevelGuide(1);
}

void NumberLinkGameController::InitLevel() {
  // The board loads 0.1 s after start (its layout is ready by then).
  if (!levelStarted_ || !numberLinkGame) return;
  // A level loaded within 0.5 s of a win must not be completed by the old timer.
  complete_.Cancel();
  if (guideHand) guideHand->StopGuideAnim();
  levelGuideHelper.reset();
  std::shared_ptr<NumberLinkLevel> level;
  if (LevelManager::isGuideLevel()) {
    isGuideLevel = true;
    level = NumberLinkLevelManager::GetGuideLevelData();
  } else {
    isGuideLevel = false;
    level = NumberLinkLevelManager::GetLevelData();
  }
  if (!level)
    LogUtil::LogError("NumberLinkGameController: no level record for section " +
                      std::to_string(LevelManager::currentSection) + " level " +
                      std::to_string(LevelManager::currentLevel) + "; the board stays empty");
  // A missing record is passed on as null too, so the previous level does not stay on the board.
  numberLinkGame->SetLevelData(level);
  if (isGuideLevel && level) InitLevelGuide();
}

void NumberLinkGameController::InitLevelGuide() {
  // The hand is made once and reused by later guide levels. It starts hidden, and an empty
  // handPrefab means that none is created.
  if (!handObj && !handPrefab.empty()) {
    engine::GameObject* parent =
        handParent ? handParent.get() : (numberLinkGame ? numberLinkGame->gameObject() : gameObject());
    if (engine::GameObject* go = engine::Template::Instantiate(handPrefab, parent)) {
      handObj = engine::Ref<engine::GameObject>(go);
      guideHand = engine::Ref<GuideHand>(go->GetComponent<GuideHand>());
      if (guideHand) guideHand->HideHand();
    }
    if (!guideHand)
      LogUtil::LogError("NumberLinkGameController: the hand template \"" + handPrefab +
                        "\" gives no GuideHand");
  }
  // Index 0 teaches sliding to link and index 1 tapping a line; another index gets an empty
  // helper, so the calls below still have an object.
  const int index = NumberLinkLevelManager::GetGuideLevelIndex();
  NumberLinkGame* game = numberLinkGame.get();
  if (index == 1) {
    levelGuideHelper = std::make_unique<LevelGuideHelper2>(game, guideHand.get());
    SetTextWithKey("str_Tapoveraline");
  } else if (index == 0) {
    levelGuideHelper = std::make_unique<LevelGuideHelper1>(game, guideHand.get());
    SetTextWithKey("str_Slidetolink2");
  } else {
    levelGuideHelper = std::make_unique<EmptyLevelGuideHelper>(game, guideHand.get());
    LogUtil::LogError("Unexcepted guide level for number link");
  }
  levelGuideHelper->InitLevelGuide();
  ShowLevelGuide(0.5f);
}

void NumberLinkGameController::ShowLevelGuide(float delay) {
  if (levelGuideHelper) levelGuideHelper->ShowLevelGuide(delay);
}

void NumberLinkGameController::ResetLevel(OUIEvent&) {
  if (!numberLinkGame) return;
  // Hints have to be saved before the reset and restored after it, and the guide's line is added
  // last, onto the board that has been reset.
  numberLinkGame->SaveHint();
  numberLinkGame->ResetLevel();
  numberLinkGame->RestoreHint();
  if (LevelManager::isGuideLevel() && levelGuideHelper) levelGuideHelper->AddGuideLine();
}

void NumberLinkGameController::LevelHint(OUIEvent&) {
  if (numberLinkGame) numberLinkGame->ShowHint();
}

void NumberLinkGameController::SkipGuide(OUIEvent&) {
  // Cleared before OnGameMessage, which then blanks the message line rather than showing the guide
  // text again; Update also stops replaying the guide.
  isGuideLevel = false;
  if (guideHand) guideHand->StopGuideAnim();
  if (numberLinkGame) numberLinkGame->game.ClearLockPoints();
  OnGameMessage(GameMessage::None);
}

// Undo requests are ignored here; a bridge is taken back by tapping it.
void NumberLinkGameController::Undo(OUIEvent&) {}

void NumberLinkGameController::OnGameMessage(GameMessage gameMessage) {
  switch (gameMessage) {
    case GameMessage::None:
      if (isGuideLevel)
        ShowGuidetext();
      else
        SetTextWithKey("");
      break;
    case GameMessage::LineCrossed:
      SetTextWithKey("str_Linecannotbe");
      break;
    case GameMessage::NumberNotAllLinked:
      SetTextWithKey("str_Allnumbersmu");
      break;
    case GameMessage::LineLimitExceeded:
      SetTextWithKey(isGuideLevel ? "str_Tapoveraline" : "str_Tapoveraline1");
      break;
  }
}

void NumberLinkGameController::ShowGuidetext() {
  // The second guide level (index 1) shows its tap text at load, and a None message clears it;
  // LineLimitExceeded brings it back.
  SetTextWithKey(NumberLinkLevelManager::GetGuideLevelIndex() == 0 ? "str_Slidetolink2" : "");
}

void NumberLinkGameController::SetTextWithKey(const std::string& key) {
  if (!textMessage) return;
  auto* multi = textMessage->gameObject()->GetOrAddComponent<MultiText>();
  // Key and text are both cleared, so no old key stays behind in the MultiText.
  if (key.empty()) {
    multi->MultiKey.clear();
    textMessage->text.clear();
    return;
  }
  multi->SetKey(key);
}

void NumberLinkGameController::OnGameSuccess() {
  NumberLinkLevelManager::SetForceGuideLevelDone();
  if (guideHand) guideHand->StopGuideAnim();
  OUIEventHelper::DisableGameViewButtons();
  // The buttons are off during this wait, and the handle is kept so that InitLevel or OnDestroy
  // can still call the completion off.
  complete_ = engine::Invoke(this, kCompleteDelay, [] { LevelManager::levelComplete(); });
}

}  // namespace NumberLink
