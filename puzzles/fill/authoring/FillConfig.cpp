/*
 * Turns level pool files into section records and, on button clicks, into a catalogue file and one
 * level file per section. Start builds the buttons before it reads the pools, so the result of
 * reading can appear in the message line. LoadPools puts the same lines into a queue and a
 * fallback pool, then adds the sections. SavaGame serialises the section records, while SavaConfig
 * takes levels off the shared queue through GetValue, so the order of export decides which levels
 * a section gets.
 */
#include "puzzles/fill/authoring/FillConfig.h"

#include <fmt/format.h>

#include "data/prefs/JsonHelper.h"
#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "framework/LogUtil.h"
#include "puzzles/fill/authoring/FillAuthoring.h"

namespace {

struct SectionRow {
  const char* name;
  int count;
  int unlockCoins;
};

// A row's position gives its section id: the first row becomes id 1 and "fill_1". Inserting or
// moving a row renumbers those after it, and with them their file names. The counts add up to 1370
// lines for one full export; when fewer are queued, GetValue fills the rest with random pool
// lines.
constexpr SectionRow kSections[] = {
    {"新手", 20, 20},      {"常规", 30, 10},     {"困难", 40, 30},      {"高手", 40, 50},
    {"进阶高手", 20, 70},  {"专家", 20, 90},     {"进阶专家", 40, 100}, {"天才", 50, 120},
    {"进阶天才", 60, 140}, {"大师", 60, 150},    {"进阶大师", 50, 180}, {"王者", 40, 200},
    {"进阶王者", 60, 220}, {"主宰", 60, 240},    {"进阶主宰", 80, 300}, {"疯狂1", 100, 400},
    {"疯狂2", 100, 580},   {"疯狂3", 100, 880},  {"地狱1", 100, 1180},  {"地狱2", 100, 1680},
    {"地狱3", 100, 2680},  {"地狱4", 100, 4680},
};

// Empty pieces are dropped, so "a\r\n\r\nb" gives just "a" and "b", and a last line without a line
// end is still kept.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> out;
  std::string cur;
  for (char ch : text) {
    if (ch == '\r' || ch == '\n') {
      if (!cur.empty()) out.push_back(std::move(cur));
      // A moved-from string has unspecified content, so it is cleared before the next line is
      // collected.
      cur.clear();
    } else {
      cur.push_back(ch);
    }
  }
  if (!cur.empty()) out.push_back(std::move(cur));
  return out;
}

// `top` is the distance down from the parent's upper edge, hence the negated y with anchors and
// pivot in the upper left corner.
engine::GameObject* MakeButton(engine::GameObject* parent, const char* name, const char* label, float top) {
  engine::GameObject* go = engine::ui::CreateUiObject(name, parent);
  engine::Transform& t = go->transform();
  t.SetAnchors({0, 1}, {0, 1});
  t.SetPivot({0, 1});
  t.SetSizeDelta({200, 100});
  t.SetAnchoredPosition({0, -top});
  auto* image = go->AddComponent<engine::ui::Image>();
  image->color = *engine::Color::FromHex("474B4FFF");
  go->AddComponent<engine::ui::Button>()->targetGraphic = image;
  engine::GameObject* textObject = engine::ui::CreateUiObject("Text", go);
  textObject->transform().SetAnchors({0, 0}, {1, 1});
  textObject->transform().SetSizeDelta({0, 0});
  auto* text = textObject->AddComponent<engine::ui::Text>();
  text->text = label;
  text->fontSize = 30;
  text->color = engine::Color::White();
  text->alignment = engine::TextAnchor::MiddleCenter;
  // The label covers the whole button, so it must not catch the pointer in place of the image
  // behind it.
  text->raycastTarget = false;
  return go;
}

}  // namespace

std::string FillConfig::Folder() const {
  const std::string dir = FillAuthoring::WorkDir(workDir);
  // Join with an empty folder would return the bare relative path; passing the empty string on
  // lets callers see that there is no work folder.
  return dir.empty() ? std::string() : FillAuthoring::Join(dir, path);
}

// The text is also kept in message_, because Say may run before the message line exists;
// MakeButtons copies it over when it creates that line.
void FillConfig::Say(const std::string& text) {
  message_ = text;
  engine::Log::Info("FillConfig: " + text);
  if (messageText_) messageText_->text = text;
}

bool FillConfig::LoadPools() {
  const std::string folder = Folder();
  if (folder.empty()) {
    Say("No work folder: nothing read");
    return false;
  }
  // Lines are gathered here first, so a missing file, even the last one, leaves list and passList
  // as they were.
  std::vector<std::string> lines;
  for (int i = 0; i < kPoolFiles; ++i) {
    const std::string file = FillAuthoring::Join(folder, fmt::format("data/data{0}.txt", i));
    std::optional<std::string> text = FillAuthoring::ReadAll(file);
    if (!text) {
      LogUtil::LogError("FillConfig: the level pool " + file + " is missing");
      Say("Level pool missing: " + file + " (no sections made)");
      return false;
    }
    for (std::string& line : SplitLines(*text)) lines.push_back(std::move(line));
  }
  for (const std::string& line : lines) {
    list.push_back(line);
    passList.push_back(line);
  }
  // Nothing is cleared beforehand: a second successful call would queue the lines again and add
  // sections with ids from 23 on.
  for (const SectionRow& row : kSections) Add(row.name, row.count, row.unlockCoins);
  Say(fmt::format("Read {0} pool lines, {1} sections", passList.size(), rsList.size()));
  return true;
}

void FillConfig::Start() {
  MakeButtons();
  LoadPools();
}

void FillConfig::MakeButtons() {
  engine::GameObject* root = engine::ui::CreateUiObject("FillConfigButtons", gameObject());
  auto* canvas = root->AddComponent<engine::ui::Canvas>();
  canvas->sortingOrder = 1000;
  root->AddComponent<engine::ui::GraphicRaycaster>();
  engine::GameObject* saveGame = MakeButton(root, "btnSavaGame", "Sava Game", 200);
  engine::GameObject* saveConfig = MakeButton(root, "btnSavaConfig", "Sava Config", 400);
  saveGame->GetComponent<engine::ui::Button>()->onClick.AddListener([this] { SavaGame(); });
  // Sections draw from the front of one queue in turn: id 1 takes the first 20 lines, id 2 the
  // next 30, and so on.
  saveConfig->GetComponent<engine::ui::Button>()->onClick.AddListener([this] {
    for (const auto& section : rsList)
      if (section) SavaConfig(section->Id, section->Count);
  });
  engine::GameObject* line = engine::ui::CreateUiObject("txtMessage", root);
  line->transform().SetAnchors({0, 1}, {0, 1});
  line->transform().SetPivot({0, 1});
  line->transform().SetSizeDelta({1000, 80});
  line->transform().SetAnchoredPosition({0, -520});
  messageText_ = engine::Ref<engine::ui::Text>(line->AddComponent<engine::ui::Text>());
  messageText_->fontSize = 30;
  messageText_->color = *engine::Color::FromHex("474B4FFF");
  messageText_->raycastTarget = false;
  messageText_->text = message_;
  saveGameButton_ = saveGame;
  saveConfigButton_ = saveConfig;
  // During Start the pools are not read yet, so the button begins hidden and Update shows it once
  // lines are queued.
  saveConfig->SetActive(!list.empty());
}

void FillConfig::Update() {
  // This component sits on the parent object, so it goes on updating while the button is inactive
  // and can bring it back.
  if (saveConfigButton_) saveConfigButton_->SetActive(!list.empty());
}

// `unCount` is the price in coins. The index is raised before use, so ids start at 1 and match the
// number in Url.
void FillConfig::Add(const std::string& name, int count, int unCount) {
  index += 1;
  auto section = std::make_shared<Orvo::ResponseSection>();
  for (const char* lang : {"de", "en", "es", "fr", "id", "pt", "ru", "tr", "zf"}) section->Names[lang] = "";
  section->Names["zh"] = name;
  section->needUnlock = 1;
  section->UnlockCoins = unCount;
  section->Count = count;
  section->Version = 1;
  section->Id = index;
  section->Url = "fill_" + std::to_string(index);
  section->difficulty = "";
  rsList.push_back(std::move(section));
}

bool FillConfig::SavaGame() {
  const std::string folder = Folder();
  if (rsList.empty()) {
    Say("Refused: no sections (no level pools were read), game.json not written");
    return false;
  }
  if (folder.empty()) {
    Say("Refused: no work folder");
    return false;
  }
  // Sections that came with the scene's game record are replaced, not merged; rsList is the source
  // for what is written.
  game.Sections = rsList;
  const std::string file = FillAuthoring::Join(folder, "game.json");
  if (!FillAuthoring::WriteAll(file, JsonHelper::SerializeObject(game))) {
    Say("Write failed: " + file);
    return false;
  }
  Say(fmt::format("Wrote {0} with {1} sections", file, rsList.size()));
  return true;
}

bool FillConfig::SavaConfig(int sectionIndex, int count) {
  const std::string folder = Folder();
  if (folder.empty()) return false;
  const std::string file = FillAuthoring::Join(folder, fmt::format("fill_{0}.txt", sectionIndex));
  engine::Log::Info(file);
  bool ok = true;
  for (int i = 0; i < count; ++i) {
    const std::string value = GetValue();
    // The append stands before `&& ok` so that it still runs after an earlier failure; one failed
    // line makes the result false but does not stop the rest. A line whose write fails has already
    // left the queue. Existing file content stays, so a repeated export makes the file longer.
    if (!value.empty()) ok = FillAuthoring::AppendLine(file, value) && ok;
  }
  return ok;
}

// Queued lines are used up, while pool lines stay in place, so random picks can repeat a level
// already handed out.
std::string FillConfig::GetValue() {
  if (!list.empty()) {
    std::string front = std::move(list.front());
    list.pop_front();
    return front;
  }
  if (passList.empty()) return {};
  // With 1000 pool lines the range is 400 to 979. With 421 it holds index 400 alone, and with 420
  // it is empty, so the whole pool, 0 to 419, is used.
  int lo = 400, hi = static_cast<int>(passList.size()) - 20;
  if (hi <= lo) {
    lo = 0;
    hi = static_cast<int>(passList.size());
  }
  // The distribution includes both ends, hence hi - 1.
  std::uniform_int_distribution<int> pick(lo, hi - 1);
  return passList[static_cast<size_t>(pick(rng_))];
}

void FillConfig::Describe(engine::TypeBuilder<FillConfig>& t) {
  t.Field("path", &FillConfig::path).Field("workDir", &FillConfig::workDir);
  t.Custom(
      "game",
      [](FillConfig& c, const engine::Json& j, engine::LoadContext&) {
        try {
          // The record passes through JSON text because JsonHelper works on strings. An exception
          // is logged, and a parse without a result leaves the default record in place.
          if (auto parsed = JsonHelper::Parse<Orvo::ResponseGameInfo>(j.dump())) c.game = *parsed;
        } catch (const std::exception& e) {
          engine::Log::Error(std::string("FillConfig: the game record does not read: ") + e.what());
        }
      },
      [](const FillConfig& c, engine::SaveContext&) {
        return engine::Json::parse(JsonHelper::SerializeObject(c.game));
      });
}
