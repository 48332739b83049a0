/*
 * Turns the settings text into a list of game entries, answers lookups on that list by game type,
 * and holds the constant tables for card looks, colours and reward pictures. LoadResource wraps
 * FromJson and turns its exceptions into a log line and null. The controller forwards queries to
 * whatever settings its shared pointer holds at that moment. The constant tables are
 * function-local statics, built on first use and handed out by const reference.
 */
#include "data/config/GlobalGameConfig.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "framework/util/ColorUtil.h"

// Looks past entries that are off: with FILL listed twice, first off and then on, the answer is
// true. getGameTypeConfig stops at the first of the two, so the icon may come from a different
// entry than the one that made the type valid.
bool GlobalGameConfig::IsValid(GameType gameType) const {
  for (const auto& c : gameTypeConfigs)
    if (c.gameType == gameType && c.isOn) return true;
  return false;
}

// The pointer aims into the gameTypeConfigs vector, so it must not be kept across a change to that
// vector. isOn plays no part here: an entry that is off is still found.
const GameTypeConfig* GlobalGameConfig::getGameTypeConfig(GameType gameType) const {
  for (const auto& c : gameTypeConfigs)
    if (c.gameType == gameType) return &c;
  return nullptr;
}

// Nullopt means the type has no entry. An entry whose file left out "icon" gives an empty string
// instead, so callers may need to test for both.
std::optional<std::string> GlobalGameConfig::GetGameIcon(GameType gameType) const {
  if (const auto* c = getGameTypeConfig(gameType)) return c->icon;
  return std::nullopt;
}

std::optional<std::string> GlobalGameConfig::GetGameKtIcon(GameType gameType) const {
  if (const auto* c = getGameTypeConfig(gameType)) return c->ktIcon;
  return std::nullopt;
}

std::shared_ptr<GlobalGameConfig> GlobalGameConfig::FromJson(std::string_view text) {
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(text.begin(), text.end());
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("GlobalGameConfig: not JSON: ") + e.what());
  }
  if (!j.is_object()) throw std::runtime_error("GlobalGameConfig: the settings are not an object");
  auto out = std::make_shared<GlobalGameConfig>();
  auto list = j.find("gameTypeConfigs");
  // A missing list is accepted and gives settings without entries, for which IsValid is false for
  // every type. A list that is present but null is refused by the next check.
  if (list == j.end()) return out;
  if (!list->is_array()) throw std::runtime_error("GlobalGameConfig: gameTypeConfigs is not a list");
  for (const auto& e : *list) {
    if (!e.is_object()) throw std::runtime_error("GlobalGameConfig: an entry is not an object");
    GameTypeConfig c;
    // value() returns a temporary, which the const reference keeps alive to the end of the loop
    // body. A missing member becomes a JSON null and so ends in the last branch, which throws.
    const auto& t = e.value("gameType", nlohmann::json());
    if (t.is_string()) {
      auto parsed = GameTypeFromName(t.get<std::string>());
      if (!parsed) throw std::runtime_error("GlobalGameConfig: unknown game type " + t.get<std::string>());
      c.gameType = *parsed;
    } else if (t.is_number_integer()) {
      c.gameType = static_cast<GameType>(t.get<int>());
    } else {
      throw std::runtime_error("GlobalGameConfig: an entry has no game type");
    }
    // Absent members take the defaults given here, so an entry without "isOn" is off. A member of
    // another type makes value() throw, for example "isOn": 1 or "icon": null; the catch adds the
    // prefix that tells which file format failed.
    try {
      c.icon = e.value("icon", std::string());
      c.ktIcon = e.value("ktIcon", std::string());
      c.isOn = e.value("isOn", false);
    } catch (const std::exception& ex) {
      throw std::runtime_error(std::string("GlobalGameConfig: ") + ex.what());
    }
    // Reached only by a complete entry. One faulty entry throws out of the whole parse, so a
    // caller never gets a partly filled list.
    out->gameTypeConfigs.push_back(std::move(c));
  }
  return out;
}

std::shared_ptr<GlobalGameConfig> GlobalGameConfig::LoadResource(std::string_view path) {
  auto text = engine::Resources::LoadText(path);
  if (!text) {
    engine::Log::Error("GlobalGameConfig: settings resource not found: " + std::string(path));
    return nullptr;
  }
  // Null is the single failure signal to the caller; the path is added to the log line because
  // FromJson sees only the text.
  try {
    return FromJson(*text);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string(e.what()) + " (" + std::string(path) + ")");
    return nullptr;
  }
}

// Static, so it fetches the instance itself, unlike the icon getters below, which answer nullopt
// instead of throwing when no settings are held.
bool GlobalGameController::IsValid(GameType gameType) {
  auto* self = Instance();
  if (!self->mGlobalGameConfig) throw std::runtime_error("GlobalGameController: no game settings");
  return self->mGlobalGameConfig->IsValid(gameType);
}

std::optional<std::string> GlobalGameController::GetGameIcon(GameType gameType) const {
  if (!mGlobalGameConfig) return std::nullopt;
  return mGlobalGameConfig->GetGameIcon(gameType);
}

std::optional<std::string> GlobalGameController::GetGameKtIcon(GameType gameType) const {
  if (!mGlobalGameConfig) return std::nullopt;
  return mGlobalGameConfig->GetGameKtIcon(gameType);
}

const std::map<GameType, GameTypeVewData>& LocalGlobalSetting::UIGameInfo() {
  // The lambda runs once, on the first call. emplace keeps the first row for a type, so a second
  // row with the same type would be ignored.
  static const std::map<GameType, GameTypeVewData> table = [] {
    struct Row {
      GameType type;
      const char* ico;
      const char* colour;
      const char* kt;
    };
    const Row rows[] = {
        {GameType::FLOW, "connect", "55c052ff", "katong-connect"},
        {GameType::TANGRAM, "tangram", "e6477fff", "katong-tangram"},
        {GameType::PLUMBER, "plumber", "ec8349ff", "katong-plumber"},
        {GameType::ESCAPE, "escape", "1eb4d4ff", "katong-escape"},
        {GameType::UNROLLBALL, "rolling-ball", "dd58ccff", "katong-rolling-ball"},
        {GameType::BLOCKS, "blocks", "f2b512ff", "katong-blocks"},
        {GameType::ONESTROKE, "onestroke", "a24ed2ff", "katong-onestroke"},
        {GameType::FILL, "fill", "f165a0ff", "katong-fill"},
        {GameType::NUMBERLINK, "number-link", "646fdfff", "katong-number-link"},
        {GameType::BLENDOKU, "huedoku", "99c835ff", "katong-huedoku"},
        {GameType::DOTLINE, "waveline", "27b491ff", "katong-waveline"},
        {GameType::SUDOKU, "sudoku", "725dcbff", "katong-sudoku"},
        {GameType::KAMI, "kami", "4194dbff", "katong-kami"},
    };
    std::map<GameType, GameTypeVewData> m;
    for (const auto& r : rows) m.emplace(r.type, GameTypeVewData(r.ico, ColorUtil::HexToColor(r.colour), r.kt));
    return m;
  }();
  return table;
}

// Returns a copy that the caller may change without touching the shared table.
GameTypeVewData LocalGlobalSetting::GetUIGameInfo(GameType gameType) {
  const auto& t = UIGameInfo();
  auto it = t.find(gameType);
  return it == t.end() ? GameTypeVewData() : it->second;
}

// These are the same 13 colours that UIGameInfo gives the cards, in another order. Nothing in the
// code ties the two lists together, so a changed colour has to be edited in both.
const std::vector<std::string>& LocalGlobalSetting::GameItemColorHex() {
  static const std::vector<std::string> hex = {"e6477fff", "ec8349ff", "f2b512ff", "99c835ff", "55c052ff",
                                               "f165a0ff", "dd58ccff", "a24ed2ff", "725dcbff", "646fdfff",
                                               "4194dbff", "1eb4d4ff", "27b491ff"};
  return hex;
}

// Converted in order from GameItemColorHex, so an index means the same colour in both lists.
const std::vector<engine::Color>& LocalGlobalSetting::GameItemColor() {
  static const std::vector<engine::Color> colours = [] {
    std::vector<engine::Color> out;
    for (const auto& h : GameItemColorHex()) out.push_back(ColorUtil::HexToColor(h));
    return out;
  }();
  return colours;
}

// Index 12 gives the last colour, "27b491ff"; 13 and -1 both give entry 0, "e6477fff". The
// fallback relies on the list not being empty.
engine::Color LocalGlobalSetting::GetGameItemColor(int index) {
  const auto& c = GameItemColor();
  if (index < 0 || index >= static_cast<int>(c.size())) return c[0];
  return c[static_cast<size_t>(index)];
}

const std::map<std::string, std::string>& LocalGlobalSetting::UIRewardsIco() {
  static const std::map<std::string, std::string> m = {
      {"coin0", "gift-coins-1"}, {"coin1", "gift-coins-2"},  {"coin2", "gift-coins-3"},
      {"coin3", "commodity3"},   {"halfOff", "gift-free50"}, {"oneMore", "gift-palyagain-coins"},
      {"xp", "gift-xp"}};
  return m;
}

// Has no "coin3" entry, unlike UIRewardsIco, so a lookup by reward kind must cope with a missing
// key.
const std::map<std::string, std::string>& LocalGlobalSetting::UIRewardsBigIco() {
  static const std::map<std::string, std::string> m = {{"coin0", "gift-big-coins-1"},
                                                        {"coin1", "gift-big-coins-2"},
                                                        {"coin2", "gift-big-coins-3"},
                                                        {"halfOff", "gift-big-free50"},
                                                        {"oneMore", "gift-big-palyagain-coins"},
                                                        {"xp", "gift-big-xp"}};
  return m;
}
