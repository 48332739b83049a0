/*
 * Drives the two authoring scenes. GeneratorController turns dropdown and button events into calls
 * on LevelGenerator, whose GeneratorBoard holds the numbers and bridges, and passes a finished
 * level to the level helper for writing. NumberLinkPreviewController fetches levels by index from
 * its own helper reference and hands copies to the game. Callbacks and timers here capture this,
 * so each component detaches or cancels them in OnDestroy.
 */
#include "puzzles/lines/numberlink/tools/NumberLinkTools.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/ui/UiSystem.h"
#include "framework/scene/OrvoSceneManager.h"
#include "puzzles/lines/common/LevelPreviewLink.h"

namespace NumberLink {

// ---- LevelGenerator

bool LevelGenerator::GeneratePoint() {
  // Cancelled even if the new generation is then refused, so a link still pending from an earlier
  // call cannot run on the board afterwards.
  link_.Cancel();
  if (!gen.GeneratePoint()) return false;
  link_ = engine::Invoke(this, kLinkDelay, [this] { gen.LinkNumbers(); });
  return true;
}

void LevelGenerator::OnDestroy() {
  link_.Cancel();
  BaseGameLevel::OnDestroy();
}

void LevelGenerator::Update() {
  // Number switching replaces the base Update for the frame, so the same press is not handled as
  // drawing as well.
  if (itemMode) {
    if (!laidOut() || !engine::Input::pointerDown() || PointerOverUi()) return;
    engine::Vec2 local;
    if (!engine::ui::ScreenPointToLocalPointInRectangle(gameObject(), engine::Input::pointerPosition(),
                                                        &local))
      return;
    // Dividing by kUnit turns the local point into board units; a press that hits no cell yields
    // an empty optional and changes nothing.
    if (auto cell = gen.TouchPointInRect({local.x / kUnit, local.y / kUnit})) gen.AddOrRemoveItem(*cell);
    return;
  }
  BaseGameLevel::Update();
}

// ---- GeneratorController

void GeneratorController::Describe(engine::TypeBuilder<GeneratorController>& t) {
  // The strings are the field names given to the engine, separate from the C++ names. levelData,
  // the toast timer and the last toast are left out, being state of the running scene.
  t.Field("levelGenerator", &GeneratorController::levelGenerator)
      .Field("cellDropdown", &GeneratorController::cellDropdown)
      .Field("pointDropdown", &GeneratorController::pointDropdown)
      .Field("toastText", &GeneratorController::toastText)
      .Field("levelDataHelper", &GeneratorController::levelDataHelper)
      .Field("btnGenerate", &GeneratorController::btnGenerate)
      .Field("btnLink", &GeneratorController::btnLink)
      .Field("btnSave", &GeneratorController::btnSave)
      .Field("btnPreview", &GeneratorController::btnPreview)
      .Field("btnItemMode", &GeneratorController::btnItemMode)
      .Field("itemModeLabel", &GeneratorController::itemModeLabel);
}

void GeneratorController::Start() {
  if (!levelDataHelper)
    levelDataHelper = engine::Ref<NumberLinkLevelHelper>(gameObject()->GetComponent<NumberLinkLevelHelper>());
  // The generator reports through this callback, for example why GetLevelData gave no level. It
  // holds a raw this, which is why OnDestroy resets it.
  if (levelGenerator) levelGenerator->gen.toastAction = [this](const std::string& text) { ShowToast(text); };
  InitDropdown();
  auto bind = [](engine::Ref<engine::ui::Button>& b, std::function<void()> fn) {
    if (b) b->onClick.AddListener(std::move(fn));
  };
  bind(btnGenerate, [this] { GeneratePoint(); });
  bind(btnLink, [this] { LinkNumber(); });
  bind(btnSave, [this] { SaveLevel(); });
  bind(btnPreview, [this] { PreviewLevel(); });
  bind(btnItemMode, [this] { ToggleItemMode(); });
  HideToast();
}

void GeneratorController::OnDestroy() {
  toastTimer_.Cancel();
  if (levelGenerator) levelGenerator->gen.toastAction = nullptr;
}

void GeneratorController::InitDropdown() {
  if (cellDropdown) {
    cellDropdown->options.clear();
    for (int n = 3; n <= 10; ++n)
      cellDropdown->options.push_back(std::to_string(n) + "x" + std::to_string(n));
    const int size = levelGenerator ? levelGenerator->gen.cellSize : 5;
    // Option i stands for size i + 3, so size 5 selects index 2, "5x5". The value is set without
    // notifying, and the listener added afterwards, so filling the list does not resize the board.
    cellDropdown->SetValueWithoutNotify(std::max(0, size - 3));
    cellDropdown->RefreshShownValue();
    cellDropdown->onValueChanged.AddListener([this](int v) { OnCellSizeChaned(v); });
  }
  if (pointDropdown) {
    pointDropdown->options = {"不限"};
    for (int n = 2; n <= 20; ++n) pointDropdown->options.push_back(std::to_string(n));
    const int count = levelGenerator ? levelGenerator->gen.pointCount : 0;
    // Index 0 means no fixed count; from there index i stands for i + 1 numbers, so a count of 2
    // selects index 1 and 20 selects index 19. OnStartPointChaned does the reverse.
    pointDropdown->SetValueWithoutNotify(count > 0 ? count - 1 : 0);
    pointDropdown->RefreshShownValue();
    pointDropdown->onValueChanged.AddListener([this](int v) { OnStartPointChaned(v); });
  }
}

void GeneratorController::OnCellSizeChaned(int value) {
  if (levelGenerator) levelGenerator->SetCellSize(value + 3);
}

void GeneratorController::OnStartPointChaned(int value) {
  // SetPointCount also generates at once, so choosing an option replaces the numbers on the board.
  if (levelGenerator) levelGenerator->SetPointCount(value == 0 ? 0 : value + 1);
}

void GeneratorController::GeneratePoint() {
  if (levelGenerator) levelGenerator->GeneratePoint();
}

void GeneratorController::LinkNumber() {
  if (levelGenerator) levelGenerator->LinkNumbers();
}

void GeneratorController::ToggleItemMode() {
  if (!levelGenerator) return;
  levelGenerator->itemMode = !levelGenerator->itemMode;
  levelGenerator->gen.DisableTouchLine();
  if (itemModeLabel) itemModeLabel->text = levelGenerator->itemMode ? "增删数字中" : "增删数字";
}

void GeneratorController::SaveLevel() {
  if (!levelGenerator) return;
  std::optional<NumberLinkLevel> level = levelGenerator->GetLevelData();
  if (!level) return;  // the generator has said why
  // Compares with the level this controller saved last, not with the whole list, so a level equal
  // to an older entry is still appended.
  if (levelData && IsSameLevel(&*level, &*levelData)) {
    ShowToast("关卡数据相同");
    return;
  }
  if (!levelDataHelper) {
    ShowToast("没有关卡文件");
    return;
  }
  // Pushed as a copy because level is moved into levelData further down. That move waits for a
  // successful write, so a failed save can be retried without being taken for a duplicate.
  levelDataHelper->levelList.list.push_back(*level);
  if (!levelDataHelper->SaveLevelData()) {
    // The file keeps its earlier content; the level stays out of the list as well.
    levelDataHelper->levelList.list.pop_back();
    ShowToast("关卡保存失败");
    return;
  }
  levelData = std::move(level);
  ShowToast("关卡保存成功");
}

void GeneratorController::PreviewLevel() {
  OrvoSceneManager::LoadSceneAsync(NumberLinkPreviewController::kSceneName, true, nullptr);
}

void GeneratorController::ShowToast(const std::string& text) {
  lastToast_ = text;
  if (toastText) {
    toastText->text = text;
    toastText->gameObject()->SetActive(true);
  }
  // Without this, a toast shown 1.5 s after another would be hidden by the older timer after 0.5 s
  // instead of its full 2 s.
  toastTimer_.Cancel();
  toastTimer_ = engine::Invoke(this, kToastSeconds, [this] { HideToast(); });
}

void GeneratorController::HideToast() {
  if (toastText) toastText->gameObject()->SetActive(false);
}

// ---- NumberLinkPreviewController

void NumberLinkPreviewController::Describe(engine::TypeBuilder<NumberLinkPreviewController>& t) {
  t.Field("baseLevelPreview", &NumberLinkPreviewController::baseLevelPreview)
      .Field("linkGame", &NumberLinkPreviewController::linkGame)
      .Field("levelDataHelper", &NumberLinkPreviewController::levelDataHelper);
}

void NumberLinkPreviewController::Awake() {
  LineCommon::LinkLevelPreview(
      baseLevelPreview,
      {[this] { Back(); }, [this](int index) { ChangeLevelData(index); }, [this] { ShowLevelHint(); }, nullptr},
      levelDataHelper.get());
}

void NumberLinkPreviewController::Start() {
  if (linkGame) linkGame->game.successEvent = [this] { OnGameSuccess(); };
}

void NumberLinkPreviewController::OnDestroy() {
  LineCommon::UnlinkLevelPreview(baseLevelPreview);
  if (linkGame) linkGame->game.successEvent = nullptr;
}

void NumberLinkPreviewController::ChangeLevelData(int index) {
  if (!linkGame) return;
  const NumberLinkLevel* level = levelDataHelper ? levelDataHelper->GetLevelData(index) : nullptr;
  // The game gets its own copy, so later edits to the helper's list cannot alter the level in
  // play. If no level is found, a null pointer is passed on.
  linkGame->SetLevelData(level ? std::make_shared<NumberLinkLevel>(*level) : nullptr);
}

void NumberLinkPreviewController::ShowLevelHint() {
  if (linkGame) linkGame->ShowHint();
}

void NumberLinkPreviewController::Back() {
  OrvoSceneManager::LoadSceneAsync(GeneratorController::kSceneName, true, nullptr);
}

void NumberLinkPreviewController::OnGameSuccess() {
  if (baseLevelPreview) baseLevelPreview->ShowToast("Success");
}

// The strings are the registration keys. LevelGenerator and GeneratorController carry a NumberLink
// prefix there that their class names lack.
void RegisterNumberLinkToolComponents() {
  engine::ComponentRegistry::Register<NumberLinkLevelHelper>("NumberLinkLevelHelper");
  engine::ComponentRegistry::Register<LevelGenerator>("NumberLinkLevelGenerator");
  engine::ComponentRegistry::Register<GeneratorController>("NumberLinkGeneratorController");
  engine::ComponentRegistry::Register<NumberLinkPreviewController>("NumberLinkPreviewController");
}

}  // namespace NumberLink
