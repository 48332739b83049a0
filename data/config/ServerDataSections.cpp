/*
 * Turns the list texts of the settings sections into lookup tables and answers queries on them. An
 * Init splits its section's texts and, where several lists belong together, pairs their entries by
 * position, so the order inside the texts matters. The table lookups read only what Init built,
 * while the on/off settings are compared with "on" at the time of the call. An Init that throws
 * halfway leaves the entries added before the failure in place.
 */
#include "data/config/ServerDataSections.h"

#include <cctype>
#include <charconv>
#include <stdexcept>

#include "data/config/GameConfig.h"
#include "engine/core/Log.h"
#include "framework/LogUtil.h"
#include "framework/util/CoreExtension.h"

namespace {

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// After a cut the search resumes at the same position, where the rest of the text has moved up.
// The text to remove must not be empty: it would be found again at once and the loop would not
// end.
std::string RemoveAll(std::string s, std::string_view what) {
  for (size_t p = s.find(what); p != std::string::npos; p = s.find(what, p)) s.erase(p, what.size());
  return s;
}

// Compares byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which the bytes of non-ASCII text can be where char is signed.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// The catalogue knows the game: initialised and the name parses as a game it holds.
bool IsInitialisedSafely() {
  // An exception from the catalogue counts as "not initialised", so reading the settings goes on
  // without it.
  try {
    return Orvo::GameConfig::IsInitialized();
  } catch (...) {
    return false;
  }
}

// Keeps "cannot tell yet" apart from "no such game": the Init methods log only the second.
enum class CatalogueAnswer { NotInitialised, Unknown, Known };
CatalogueAnswer AskCatalogue(const std::string& name) {
  if (!IsInitialisedSafely()) return CatalogueAnswer::NotInitialised;
  auto type = GameTypeFromName(name);
  return type && Orvo::GameConfig::HasGame(*type) ? CatalogueAnswer::Known : CatalogueAnswer::Unknown;
}

}  // namespace

namespace server_data {

int32_t ParseInt(const std::string& text) {
  std::string_view s = text;
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  // std::from_chars accepts a minus but no leading plus, so the plus is dropped first: " +12 "
  // gives 12.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int32_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text has to be consumed: "12a" stops at the "a" and throws, as do an empty text and
  // a number outside the int32 range.
  if (s.empty() || ec != std::errc() || p != s.data() + s.size())
    throw std::invalid_argument("Input string was not in a correct format: \"" + text + "\"");
  return v;
}

std::vector<std::string> SplitTime(std::string_view text) {
  static constexpr std::string_view kFullWidthColon = "\xEF\xBC\x9A";  // "："
  std::vector<std::string> out;
  std::string current;
  for (size_t i = 0; i < text.size();) {
    // The full-width colon takes three bytes in UTF-8, so it is matched as a unit and skipped by
    // 3. "08：30:00" gives "08", "30", "00".
    size_t sep = text[i] == ':' ? 1 : (text.substr(i, 3) == kFullWidthColon ? 3 : 0);
    if (sep) {
      if (!current.empty()) out.push_back(current);
      current.clear();
      i += sep;
    } else {
      current += text[i++];
    }
  }
  if (!current.empty()) out.push_back(current);
  return out;
}

}  // namespace server_data

// ---- gameExperience ----

void gameExperience::Init() {
  // Set before the length check, so it tells that Init ran, not that the tables hold anything.
  isInit = true;
  auto names = CoreExtension::ConfigSplit(sectionName);
  auto exps = CoreExtension::ConfigSplit(experience);
  if (!CoreExtension::CheckLength(names, exps)) return;
  for (size_t i = 0; i < names.size(); ++i) {
    // A repeated name keeps its first experience here but is listed again in gameDiffculties;
    // GetDifficultyIndex still returns its first position.
    gameExps.try_emplace(names[i], server_data::ParseInt(exps[i]));
    gameDiffculties.push_back(names[i]);
  }
}

int gameExperience::GetExp(const std::string& difficulty) const { return CoreExtension::TryGet(gameExps, difficulty); }

int gameExperience::GetDifficultyIndex(const std::string& difficulty) const {
  for (size_t i = 0; i < gameDiffculties.size(); ++i)
    if (gameDiffculties[i] == difficulty) return static_cast<int>(i);
  return -1;
}

// ---- userLevel ----

void userLevel::Init() {
  auto levels = CoreExtension::ConfigSplit(level);
  auto exps = CoreExtension::ConfigSplit(experience);
  auto coins = CoreExtension::ConfigSplit(coin);
  // Lists of different length leave both tables empty and maxLevel at its default of 200.
  if (!CoreExtension::CheckLength(levels, exps) || !CoreExtension::CheckLength(levels, coins)) return;
  for (size_t i = 0; i < levels.size(); ++i) {
    const int lv = server_data::ParseInt(levels[i]);
    level2exp.try_emplace(lv, server_data::ParseInt(exps[i]));
    level2coin.try_emplace(lv, server_data::ParseInt(coins[i]));
  }
  // Takes the last level in the text, not the largest one: "1,2,3" gives 3, "3,1,2" gives 2.
  maxLevel = server_data::ParseInt(levels.back());
}

int userLevel::GetLevelExp(int lv) const { return CoreExtension::TryGet(level2exp, lv); }

int userLevel::GetLevelUpCoin(int lv) const {
  auto it = level2coin.find(lv);
  if (it == level2coin.end()) return 0;
  // The cast cuts towards zero: 25 coins with a multiple of 1.5 are 37.5 and give 37.
  return static_cast<int>(static_cast<float>(it->second) * coinMultiple);
}

// ---- gameUnclock ----

void gameUnclock::Init() {
  auto names = CoreExtension::ConfigSplit(gameName);
  auto levels = CoreExtension::ConfigSplit(unlockLevel);
  auto coins = CoreExtension::ConfigSplit(unlockCoin);
  for (size_t i = 0; i < names.size(); ++i) {
    // The game names set the row count. A name without a level or a price throws, with the earlier
    // rows kept; surplus levels or prices are ignored.
    if (i >= levels.size() || i >= coins.size())
      throw std::out_of_range("gameUnclock: unlockLevel or unlockCoin is shorter than gameName");
    const int lv = CoreExtension::ToInt32(levels[i]);
    const int price = CoreExtension::ToInt32(coins[i]);
    switch (AskCatalogue(names[i])) {
      case CatalogueAnswer::Known:
        unlockGameLevel.TryAdd(names[i], lv);
        unlockGameCoin.TryAdd(names[i], price);
        break;
      case CatalogueAnswer::Unknown:
        LogUtil::Log("gameUnclock init:" + names[i] + "'s game config is not found.");
        break;
      // Skipped without a log, since an uninitialised catalogue says nothing about the name.
      case CatalogueAnswer::NotInitialised:
        break;
    }
  }
}

std::vector<std::string> gameUnclock::GetLessEqualLevelGames(int lv) const {
  std::vector<std::string> out;
  for (const auto& [name, unlockAt] : unlockGameLevel)
    if (unlockAt <= lv) out.push_back(name);
  return out;
}

// ---- unlock ----

void unlock::Init() {
  // Entries from the JSON object go in first and therefore win over the list texts: with 50 in the
  // object and 30 in the lists for the same game, the reward stays 50. Values that are not
  // integers are skipped, and these names are not checked against the catalogue.
  if (unlockGameCoinJson_.is_object()) {
    for (auto it = unlockGameCoinJson_.begin(); it != unlockGameCoinJson_.end(); ++it)
      if (it.value().is_number_integer()) unlockGameCoin.TryAdd(it.key(), it.value().get<int>());
  }
  auto names = CoreExtension::ConfigSplit(GameName);
  auto rewards = CoreExtension::ConfigSplit(Reward);
  if (CoreExtension::CheckLength(names, rewards)) {
    for (size_t i = 0; i < names.size(); ++i) {
      const int reward = CoreExtension::ToInt32(rewards[i]);
      if (!IsInitialisedSafely()) continue;
      if (AskCatalogue(names[i]) == CatalogueAnswer::Known) unlockGameCoin.TryAdd(names[i], reward);
      else LogUtil::Log("TaskDataUnlockGame init:" + names[i] + "'s game config is not found.");
    }
  }
  // Rebuilt from the merged table, so that writing the section out carries the rewards from both
  // sources.
  unlockGameCoinJson_ = OJson::object();
  for (const auto& [name, reward] : unlockGameCoin) unlockGameCoinJson_[name] = reward;
}

// ---- playerLevel / puzzleCompleted ----

void targetRewardData::Init() {
  auto ts = CoreExtension::ConfigSplit(Target);
  auto rs = CoreExtension::ConfigSplit(Reward);
  if (!CoreExtension::CheckLength(ts, rs)) return;
  for (size_t i = 0; i < ts.size(); ++i) {
    const int target = CoreExtension::ToInt32(ts[i]);
    levelRewards.TryAdd(target, CoreExtension::ToInt32(rs[i]));
    // Keeps text order and repeats, whereas levelRewards holds one reward per target.
    targets.push_back(target);
  }
}

// ---- newPlayerReward ----

void newPlayerReward::Init() {
  auto values = CoreExtension::ConfigSplit(value);
  playerRewards.clear();
  for (size_t i = 0; i < values.size(); ++i) {
    // Days count from 0. "coin50,hint1,coin100" fills days 0 to 2, while coinRewards becomes 50,
    // 100, so a position in coinRewards is not a day.
    playerRewards.try_emplace(static_cast<int>(i), values[i]);
    if (StartsWith(values[i], "coin")) coinRewards.push_back(CoreExtension::ToInt32(RemoveAll(values[i], "coin")));
  }
}

std::optional<std::string> newPlayerReward::GetRewardStr(int day) const {
  auto it = playerRewards.find(day);
  if (it == playerRewards.end()) return std::nullopt;
  return it->second;
}

// Despite the name, the argument is a coin amount, compared with the amount of the last coin
// reward.
bool newPlayerReward::IsLastCoinIndex(int itemValue) const { return !coinRewards.empty() && coinRewards.back() == itemValue; }

bool newPlayerReward::GetCircleSwitch() const { return !circleSwitch.empty() && EqualsIgnoreCase(circleSwitch, "on"); }

// ---- timedReward ----

void timedReward::Init() {
  auto weights = CoreExtension::ConfigSplit(probability);
  auto values = CoreExtension::ConfigSplit(value);
  if (!CoreExtension::CheckLength(weights, values)) throw std::runtime_error(" server data timedReward error");
  // The slot machine draws from this list: an empty list, a negative weight or a total weight
  // of 0 leaves nothing to draw, so the section is refused whole (no rewards).
  int total = 0;
  // The weights are all checked before the second loop adds anything, so a refused section has no
  // partial list of rewards.
  for (const std::string& w : weights) {
    const int weight = CoreExtension::ToInt32(w);
    if (weight < 0) throw std::runtime_error(" server data timedReward error: negative weight");
    total += weight;
  }
  if (weights.empty() || total < 1) throw std::runtime_error(" server data timedReward error: no rewards");
  int sum = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    const int weight = CoreExtension::ToInt32(weights[i]);
    TimeRewardItem item;
    // Each item covers the numbers above beginValue up to and including endValue. Weights 10, 30,
    // 60 give 0-10, 10-40 and 40-100; a weight of 0 gives an empty range that is never drawn.
    item.beginValue = sum;
    sum += weight;
    item.endValue = sum;
    item.rewardStr = values[i];
    rewards.push_back(item);
    if (StartsWith(values[i], "coin")) coinRewards.push_back(CoreExtension::ToInt32(RemoveAll(values[i], "coin")));
  }
}

std::mt19937& timedReward::Random() {
  static std::mt19937 rng(std::random_device{}());
  return rng;
}

const TimeRewardItem* timedReward::GetLuckReward(int& idx) const {
  idx = -1;
  if (rewards.empty() || rewards.back().endValue < 1) return nullptr;
  // The last endValue is the total weight. With a total of 100 the draw is 1 to 100, so with
  // weights 10, 30, 60 a 10 picks the first item and an 11 the second.
  std::uniform_int_distribution<int> draw(1, rewards.back().endValue);
  const int r = draw(Random());
  for (size_t i = 0; i < rewards.size(); ++i) {
    if (rewards[i].beginValue < r && r <= rewards[i].endValue) {
      idx = static_cast<int>(i);
      return &rewards[i];
    }
  }
  return nullptr;
}

// The position counts coin rewards only, so it is not an index into rewards; -1 means no coin
// reward has this amount.
int timedReward::GetCoinIndex(int v) const {
  for (size_t i = 0; i < coinRewards.size(); ++i)
    if (coinRewards[i] == v) return static_cast<int>(i);
  return -1;
}

bool timedReward::IsLastCoinIndex(int itemValue) const { return !coinRewards.empty() && coinRewards.back() == itemValue; }

// ---- adsettings ----

void adsettings::Init() { m_insertDisplayScenes = CoreExtension::ConfigSplit(insertDisplayScene); }

bool adsettings::ContainScene(const std::string& name) const {
  for (const auto& s : m_insertDisplayScenes)
    if (s == name) return true;
  return false;
}

bool adsettings::IsInnerAdsSwitchOn() const { return !innerAdsSwitch.empty() && EqualsIgnoreCase(innerAdsSwitch, "on"); }

// ---- pushActiveUser / pushDailyReward ----

void pushTimedData::Init() {
  auto parts = server_data::SplitTime(pushTime);
  // Empty parts were dropped by SplitTime, so "8::30" counts as two parts and is refused. Parts
  // after the third are ignored.
  if (parts.size() < 3) throw std::invalid_argument("pushTime needs hours, minutes and seconds: \"" + pushTime + "\"");
  const int h = server_data::ParseInt(parts[0]);
  const int m = server_data::ParseInt(parts[1]);
  const int s = server_data::ParseInt(parts[2]);
  // Built from the date part, not added to the current value. It is assigned only after all three
  // numbers have parsed, so a bad text leaves PushTime unchanged.
  PushTime = PushTime.Date().AddHours(h).AddMinutes(m).AddSeconds(s);
}

bool pushTimedData::IsEnable() const { return EqualsIgnoreCase(pushSwitch, "on"); }

std::optional<std::string> pushTimedData::GetPushText(enLanguage language) const {
  auto it = multi_pushText.find(ToString(language));
  // A language without an entry gives nothing; pushText is not used as a substitute here.
  if (it == multi_pushText.end()) return std::nullopt;
  return it->second;
}
