/*
 * Drives level authoring: buttons either fill LevelInfo with a generated or an empty graph, or
 * toggle the board's write and modify modes, which are finished only after validate() succeeds.
 * LevelInfo is owned here and the board gets a raw pointer, so a new graph must be followed by
 * loadLevel(). The size panel serves both entry and generation, and isWrite tells which one its OK
 * button starts. colorPairCount has to match the level on show, because the board asks for that
 * many hints.
 */
#include "puzzles/flow_onestroke/flow/editor/Generator.h"

#include <charconv>
#include <chrono>
#include <filesystem>
#include <random>

#include "engine/core/Time.h"
#include "engine/scene/SceneManager.h"
#include "framework/LogUtil.h"
#include "puzzles/flow_onestroke/flow/editor/UIContoller.h"
#include "puzzles/flow_onestroke/flow/rules/FlowGenerator.h"
#include "framework/util/PlayRandom.h"

namespace flow {

namespace {

std::mt19937& Rng() {
  static std::mt19937 rng{PlayRandom::NextSeed()};
  return rng;
}

// The whole text must be a number: "7" passes, while "", " 7" and "7x" fail. For "7x" out has
// already become 7, so callers must look at the return value first.
bool ParseWhole(const std::string& s, int& out) {
  const char* b = s.data();
  const char* e = b + s.size();
  auto [p, ec] = std::from_chars(b, e, out);
  return !s.empty() && ec == std::errc() && p == e;
}

// Forward steps one generation attempt may take (one attempt per frame).
constexpr uint64_t kStepsPerAttempt = 200000;

}  // namespace

void Generator::Awake() {
  // The handlers hold this and fn by value because they outlive this call. validate() and save()
  // return bool and do not fit the pointer type, hence their own lambdas.
  auto bind = [this](engine::Ref<engine::ui::Button>& b, void (Generator::*fn)()) {
    if (b) b->onClick.AddListener([this, fn] { (this->*fn)(); });
  };
  bind(generateBtn, &Generator::GenLevel);
  bind(writeBtn, &Generator::write);
  bind(editBtn, &Generator::modify);
  if (validateBtn) validateBtn->onClick.AddListener([this] {
      if (!validate()) showMessage(kNoSolution);
    });
  if (saveBtn) saveBtn->onClick.AddListener([this] { save(); });
  bind(okBtn, &Generator::onPanelOk);
  bind(cancelBtn, &Generator::onPanelCancel);
  bind(resetBtn, &Generator::onReset);
  bind(stopBtn, &Generator::onStopGen);
  if (writePanel) writePanel->SetActive(false);
  if (genLoading) genLoading->SetActive(false);
}

void Generator::showMessage(const std::string& text) {
  if (!messageTxt) return;
  messageTxt->text = text;
  // Without the cancel, a message shown at 0 s would wipe one shown at 2 s after only 1 s; with it
  // the second stays until 5 s.
  messageTimer_.Cancel();
  messageTimer_ = engine::Invoke(this, 3.0, [this] {
    if (messageTxt) messageTxt->text.clear();
  });
}

void Generator::setLabel(engine::ui::Button* b, const char* text) {
  if (!b) return;
  if (engine::GameObject* t = b->gameObject()->Find("Text"))
    if (auto* label = t->GetComponent<engine::ui::Text>()) label->text = text;
}

// except is the button that ends the current mode; it must stay usable or the mode could not be
// finished.
void Generator::setButtons(bool usable, engine::ui::Button* except) {
  for (auto* b : {saveBtn.get(), writeBtn.get(), editBtn.get(), generateBtn.get(), validateBtn.get()})
    if (b && b != except) b->interactable = usable;
}

void Generator::GenLevel() {
  isWrite = false;
  openPanel();
}

void Generator::openPanel() {
  if (columCountTxt) columCountTxt->SetText(std::to_string(rectLength));
  if (pairCountTxt) pairCountTxt->SetText(std::to_string(colorPairCount));
  if (writePanel) writePanel->SetActive(true);
}

void Generator::write() {
  UIContoller* ui = uiController.get();
  if (!ui) return;
  if (ui->write && !validate()) {
    showMessage(kNoSolution);
    return;
  }
  ui->colorIndex = 0;
  ui->write = !ui->write;
  setButtons(!ui->write, writeBtn.get());
  setLabel(writeBtn.get(), ui->write ? "完成" : "录入");
  if (ui->write) {
    isWrite = true;
    openPanel();
  }
}

void Generator::modify() {
  UIContoller* ui = uiController.get();
  if (!ui) return;
  if (ui->modify && !validate()) {
    showMessage(kNoSolution);
    return;
  }
  ui->modify = !ui->modify;
  setButtons(!ui->modify, editBtn.get());
  setLabel(editBtn.get(), ui->modify ? "完成" : "编辑");
}

void Generator::onPanelOk() {
  int columns = 0, pairs = 0;
  // All checks come before any member changes. The last one matches getRandomPointPair(), which
  // draws at most one cell fewer than the grid has: 2 columns give 4 cells, 3 draws and so 1 pair,
  // while 3 columns allow 4 pairs.
  if (!columCountTxt || !pairCountTxt || !ParseWhole(columCountTxt->text(), columns) ||
      !ParseWhole(pairCountTxt->text(), pairs) || columns < 2 || columns > 12 || pairs < 1 ||
      2 * pairs > columns * columns - 1) {
    showMessage(kNotNumber);
    return;
  }
  rectLength = columns;
  colorPairCount = pairs;
  if (writePanel) writePanel->SetActive(false);
  if (isWrite)
    beginWrite();
  else
    beginGen();
  isWrite = false;
}

void Generator::onPanelCancel() {
  if (writePanel) writePanel->SetActive(false);
  isWrite = false;
  if (UIContoller* ui = uiController.get()) {
    ui->write = false;
    ui->modify = false;
  }
  setButtons(true, nullptr);
  setLabel(writeBtn.get(), "录入");
}

void Generator::beginWrite() {
  // The assignment destroys the previous graph, to which the board may still point, so loadLevel()
  // must follow at once.
  LevelInfo = std::make_unique<Graph>(Graph::buildRect(rectLength));
  if (UIContoller* ui = uiController.get()) ui->loadLevel(LevelInfo.get());
}

void Generator::beginGen() {
  if (isGen) return;
  if (genLoading) genLoading->SetActive(true);
  isGen = true;
  // Cleared here so that a stop pressed while idle does not end the new run before its first
  // attempt.
  stopGen = false;
  engine::StartRoutine(this, generation());
}

// Works on a graph of its own, so a stopped run leaves LevelInfo as it was. Control returns to the
// engine between failed attempts, and a stop press is noticed at the loop head, not in the middle
// of a search.
engine::Routine Generator::generation() {
  const float started = engine::Time::time();
  auto graph = std::make_unique<Graph>(Graph::buildRect(rectLength));
  bool success = false;
  while (!stopGen) {
    graph->reset();
    const std::vector<std::string> pairs = FlowGenerator::getRandomPointPair(*graph, colorPairCount, Rng());
    auto result = graph->getAnswer(pairs, kStepsPerAttempt);
    if (!result) {
      LogUtil::LogError("failed try again!");
      co_await engine::NextFrame{};
      *graph = Graph::buildRect(rectLength);
      continue;
    }
    success = true;
    // The result refers to vertices by pointer, so it is printed before the graph is reset and
    // handed over.
    for (const std::string& l : FlowGenerator::printColor(pairs)) LogUtil::LogError(l);
    for (const std::string& l : FlowGenerator::printResult(*result)) LogUtil::LogError(l);
    break;
  }
  LogUtil::LogError("time span:" + std::to_string(engine::Time::time() - started));
  if (genLoading) genLoading->SetActive(false);
  stopGen = false;
  isGen = false;
  if (success) {
    graph->reset();
    LevelInfo = std::move(graph);
    if (UIContoller* ui = uiController.get()) ui->loadLevel(LevelInfo.get());
  }
}

// Solves the current level in one call with 200000 * 20 = 4000000 steps; if that yields no answer,
// the level is treated as having none. The pair count is taken from the graph because endpoints
// may have been placed by hand. Only on success is the board reloaded.
bool Generator::validate() {
  if (!LevelInfo) return false;
  const std::vector<std::string> pairs = LevelInfo->pairNames();
  colorPairCount = static_cast<int>(pairs.size() / 2);
  LevelInfo->reset();
  auto result = LevelInfo->getAnswer(pairs, kStepsPerAttempt * 20);
  if (!result) return false;
  for (const std::string& l : FlowGenerator::printColor(pairs)) LogUtil::LogError(l);
  for (const std::string& l : FlowGenerator::printResult(*result)) LogUtil::LogError(l);
  LevelInfo->reset();
  if (UIContoller* ui = uiController.get()) ui->loadLevel(LevelInfo.get());
  return true;
}

std::string Generator::dataFile() { return (std::filesystem::current_path() / "data.txt").string(); }

bool Generator::save() {
  if (!LevelInfo || LevelInfo->answer.empty()) {
    showMessage(kNoAnswer);
    return false;
  }
  const std::string file = dataFile();
  if (!LevelInfo->save(file)) {
    showMessage("写入失败: " + file);
    return false;
  }
  LogUtil::LogError(file);
  showMessage(kSaved);
  return true;
}

void Generator::onReset() { engine::SceneManager::LoadScene("flow"); }

void Generator::Describe(engine::TypeBuilder<Generator>& t) {
  t.Field("uiController", &Generator::uiController)
      .Field("rectLength", &Generator::rectLength)
      .Field("colorPairCount", &Generator::colorPairCount)
      .Field("saveBtn", &Generator::saveBtn)
      .Field("writeBtn", &Generator::writeBtn)
      .Field("editBtn", &Generator::editBtn)
      .Field("generateBtn", &Generator::generateBtn)
      .Field("validateBtn", &Generator::validateBtn)
      .Field("writePanel", &Generator::writePanel)
      .Field("columCountTxt", &Generator::columCountTxt)
      .Field("pairCountTxt", &Generator::pairCountTxt)
      .Field("genLoading", &Generator::genLoading)
      .Field("messageTxt", &Generator::messageTxt)
      .Field("okBtn", &Generator::okBtn)
      .Field("cancelBtn", &Generator::cancelBtn)
      .Field("resetBtn", &Generator::resetBtn)
      .Field("stopBtn", &Generator::stopBtn);
}

}  // namespace flow
