/*
 * Reads reward strings and configuration texts, and converts numbers, times and colours for
 * display. Each reward caption or icon lookup first splits the text with SplitReward and then
 * branches on the kind. The icon lookups go on to the registered settings, so SetRewardSettings
 * has to run before them. SplitReward hands its digits to ToInt32, and GetTimeSpanStr builds its
 * parts with VampZero. The settings pointer is the only state that changes.
 */
#include "framework/util/CoreExtension.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

#include "framework/LogUtil.h"
#include "framework/text/MultiUtils.h"
#include "framework/util/TimeMath.h"

namespace {

// Null until SetRewardSettings runs, and read without a lock. The object behind it must stay alive
// for as long as lookups can run, since only the pointer is kept.
const IRewardSettings* gRewardSettings = nullptr;

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The result is a view into s and lives no longer than the text behind it. With IsAsciiDigit,
// "coin50" gives b = 4 and e = 6 and so "50"; without a match both end at s.size() and the view is
// empty.
std::string_view FirstRun(std::string_view s, bool (*pred)(char)) {
  size_t b = 0;
  while (b < s.size() && !pred(s[b])) ++b;
  size_t e = b;
  while (e < s.size() && pred(s[e])) ++e;
  return s.substr(b, e - b);
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The local calendar date of a date-time: UTC readings are converted, local and unspecified
// readings are taken as they are.
int64_t LocalDayNumber(const DateTime& d) {
  DateTime local = d.Kind() == DateTimeKind::Utc ? d.ToLocalTime() : d;
  return timemath::DaysFromCivil(local.Year(), static_cast<unsigned>(local.Month()),
                                 static_cast<unsigned>(local.Day()));
}

struct NamedColor {
  const char* name;
  engine::Color color;
};
// Names stay in lower case, because parseColorStr lowers its input before comparing. The array
// size has to match the entries: a larger one would leave a null name that the comparison would
// then read.
constexpr std::array<NamedColor, 22> kColorNames = {{
    {"red", {1, 0, 0, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"blue", {0, 0, 1, 1}},
    {"darkblue", {0, 0, 160.f / 255, 1}},
    {"lightblue", {173.f / 255, 216.f / 255, 230.f / 255, 1}},
    {"purple", {128.f / 255, 0, 128.f / 255, 1}},
    {"yellow", {1, 1, 0, 1}},
    {"lime", {0, 1, 0, 1}},
    {"fuchsia", {1, 0, 1, 1}},
    {"white", {1, 1, 1, 1}},
    {"silver", {192.f / 255, 192.f / 255, 192.f / 255, 1}},
    {"grey", {128.f / 255, 128.f / 255, 128.f / 255, 1}},
    {"black", {0, 0, 0, 1}},
    {"orange", {1, 165.f / 255, 0, 1}},
    {"brown", {165.f / 255, 42.f / 255, 42.f / 255, 1}},
    {"maroon", {128.f / 255, 0, 0, 1}},
    {"green", {0, 128.f / 255, 0, 1}},
    {"olive", {128.f / 255, 128.f / 255, 0, 1}},
    {"navy", {0, 0, 128.f / 255, 1}},
    {"teal", {0, 128.f / 255, 128.f / 255, 1}},
    {"aqua", {0, 1, 1, 1}},
    {"magenta", {1, 0, 1, 1}},
}};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// ---------------------------------------------------------------- reward strings

void CoreExtension::SetRewardSettings(const IRewardSettings* settings) { gRewardSettings = settings; }

// rewardStr must not view the string passed as strType, which is overwritten before the text is
// read. Letters and digits are searched independently, so "50coin" splits like "coin50".
bool CoreExtension::SplitReward(std::string_view rewardStr, std::string& strType, int32_t& value) {
  strType = "unKnown";
  value = -1;
  std::string_view kind = FirstRun(rewardStr, IsAsciiLetter);
  if (kind.empty()) {
    LogUtil::LogError("UnKnown rewards:" + std::string(rewardStr));
    return false;
  }
  std::string_view digits = FirstRun(rewardStr, IsAsciiDigit);
  if (!digits.empty()) value = ToInt32(digits);
  strType = std::string(kind);
  return true;
}

// Tests the very start of the text, while SplitReward finds the letters anywhere: "50coin" has the
// kind "coin" but fails here.
bool CoreExtension::HasCoin(std::string_view rewardStr) {
  return StartsWith(rewardStr, "coin") || StartsWith(rewardStr, "oneMore");
}
bool CoreExtension::IsOneMoreReward(std::string_view rewardStr) { return StartsWith(rewardStr, "oneMore"); }
bool CoreExtension::IsXp(std::string_view rewardStr) { return StartsWith(rewardStr, "xp"); }

std::string CoreExtension::GetRewardIco(std::string_view rewardStr, bool newPlayer) {
  std::string kind;
  int32_t amount = -1;
  if (!SplitReward(rewardStr, kind, amount)) return "";
  std::string key;
  if (kind == "coin") {
    // This check must come before the index lookups below, which already use the settings; the
    // later one covers the other kinds.
    if (!gRewardSettings) {
      LogUtil::LogError("GetRewardIco: the reward settings are not registered");
      return "";
    }
    if (newPlayer) {
      key = gRewardSettings->NewPlayerIsLastCoin(amount) ? "coin3" : "coin0";
    } else {
      int i = gRewardSettings->TimedRewardCoinIndex(amount);
      if (i < 0) return "";
      // Position 0 gives coin0, 1 and 2 give coin1, and 3 or higher gives coin2; coin3 is reached
      // only by the new-player branch.
      key = "coin" + std::to_string(i == 0 ? 0 : (i <= 2 ? 1 : 2));
    }
  } else if (kind == "xp" || kind == "halfOff" || kind == "oneMore") {
    key = kind;
  } else {
    LogUtil::LogError("UnKnown reward type:" + kind);
    return "";
  }
  if (!gRewardSettings) {
    LogUtil::LogError("GetRewardIco: the reward settings are not registered");
    return "";
  }
  return gRewardSettings->RewardIcon(key).value_or("");
}

std::string CoreExtension::GetRewardBigIco(std::string_view rewardStr, bool) {
  std::string kind;
  int32_t amount = -1;
  if (!SplitReward(rewardStr, kind, amount)) return "";
  // Coins have no branch here: "coin50" is logged as an unknown type and gives an empty text.
  if (kind == "xp" || kind == "halfOff" || kind == "oneMore") {
    if (!gRewardSettings) {
      LogUtil::LogError("GetRewardBigIco: the reward settings are not registered");
      return "";
    }
    return gRewardSettings->RewardBigIcon(kind).value_or("");
  }
  LogUtil::LogError("UnKnown reward type:" + kind);
  return "";
}

std::string CoreExtension::GetRewardDesc(std::string_view rewardStr) {
  std::string kind;
  int32_t amount = -1;
  if (!SplitReward(rewardStr, kind, amount)) return "";
  if (kind == "coin") return GameUtil::Format("{0} {1}", amount, MultiUtils::GetString("str_coins"));
  if (kind == "xp") return GameUtil::Format("{0} xp", amount);
  if (kind == "halfOff") return MultiUtils::GetString("str_hint50off");
  if (kind == "oneMore") return GameUtil::Format("OneMore & {0} coins", amount);
  LogUtil::LogError("UnKnown reward type:" + kind);
  return "";
}

// Differs from GetRewardDesc in two kinds: "coin50" shows the bare amount "50", and halfOff takes
// another text key.
std::string CoreExtension::GetRewardDescForNewPlayer(std::string_view rewardStr) {
  std::string kind;
  int32_t amount = -1;
  if (!SplitReward(rewardStr, kind, amount)) return "";
  if (kind == "coin") return GameUtil::Format("{0}", amount);
  if (kind == "xp") return GameUtil::Format("{0} xp", amount);
  if (kind == "halfOff") return MultiUtils::GetString("str_50off");
  if (kind == "oneMore") return GameUtil::Format("OneMore & {0} coins", amount);
  LogUtil::LogError("UnKnown reward type:" + kind);
  return "";
}

// ---------------------------------------------------------------- configuration texts

std::vector<std::string> CoreExtension::ConfigSplit(NullableText str) {
  static constexpr std::string_view kFullWidthComma = "\xEF\xBC\x8C";  // "，"
  std::vector<std::string> out;
  if (str.isNull()) return out;
  std::string_view s = str.view();
  size_t start = 0, i = 0;
  // Walking byte by byte works for UTF-8, because the first byte of either separator cannot occur
  // inside another character. A piece is stored only when it has content, so "a,,b" gives "a" and
  // "b".
  while (i < s.size()) {
    size_t sep = 0;
    if (s[i] == ',')
      sep = 1;
    else if (s.substr(i, 3) == kFullWidthComma)
      sep = 3;
    if (sep == 0) {
      ++i;
      continue;
    }
    if (i > start) out.emplace_back(s.substr(start, i - start));
    i += sep;
    start = i;
  }
  if (start < s.size()) out.emplace_back(s.substr(start));
  return out;
}

int32_t CoreExtension::ToInt32(std::string_view str) {
  std::string_view s = str;
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  // std::from_chars takes a minus sign but neither a plus sign nor leading spaces, so those are
  // removed first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int32_t v = 0;
  if (!s.empty()) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The number must use up the whole text: "12a" stops at the "a", is logged and gives 0, the
    // same result as a real "0".
    if (ec == std::errc() && p == s.data() + s.size()) return v;
  }
  LogUtil::LogError("toInt32 error:" + std::string(str));
  return 0;
}

GameType CoreExtension::ToGameType(std::string_view gameType) {
  if (auto t = UtilExtension::TryToEnum<GameType>(gameType)) return *t;
  LogUtil::LogError("UnKnown game type:" + std::string(gameType) + "   " + "Requested value '" +
                    std::string(gameType) + "' was not found.");
  return GameType::UNKNOW;
}

// ---------------------------------------------------------------- numbers, times, colours

std::string CoreExtension::VampZero(int64_t value) {
  // 7 gives "07" and 12 stays "12". Negative values collapse to "00", so no minus sign reaches a
  // clock text.
  if (value < 0) return "00";
  if (value > 9) return std::to_string(value);
  return "0" + std::to_string(value);
}

std::string CoreExtension::GetTimeSpanStr(const TimeSpan& timeSpan) {
  constexpr int64_t kTicksPerMinute = TimeSpan::TicksPerSecond * 60;
  constexpr int64_t kTicksPerHour = kTicksPerMinute * 60;
  // Whole days fall away through the % 24, so a span of 26 hours shows 02.
  int64_t hours = (timeSpan.ticks / kTicksPerHour) % 24;
  int64_t minutes = (timeSpan.ticks / kTicksPerMinute) % 60;
  int64_t seconds = (timeSpan.ticks / TimeSpan::TicksPerSecond) % 60;
  return GameUtil::Format("{0}:{1}:{2}", VampZero(hours), VampZero(minutes), VampZero(seconds));
}

// Converts to UTC before subtracting, whereas GameUtil::Time::GetTimeStampByDateTime takes the
// ticks as they stand.
int64_t CoreExtension::ToUnixTime(const DateTime& date) {
  int64_t d = date.ToUniversalTime().Ticks() - timemath::kUnixEpochTicks;
  return d / TimeSpan::TicksPerSecond;  // truncated toward zero
}

DateTime CoreExtension::ToDateTime(int64_t unixSeconds) {
  DateTime epoch = DateTime(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc).ToLocalTime();
  return epoch.AddTicks(unixSeconds * TimeSpan::TicksPerSecond);
}

// Compares dates and not elapsed time: from 23:59 on one day to 00:01 on the next counts as 1.
double CoreExtension::GetToTatalDays(const DateTime& d2, const DateTime& d1) {
  return static_cast<double>(LocalDayNumber(d2) - LocalDayNumber(d1));
}

engine::Color CoreExtension::parseColorStr(std::string_view hexColor) {
  const engine::Color none{0, 0, 0, 0};
  if (hexColor.empty()) return none;
  if (hexColor[0] == '#') {
    std::string_view h = hexColor.substr(1);
    if (h.size() != 3 && h.size() != 4 && h.size() != 6 && h.size() != 8) return none;
    // The digits are all checked before any is converted, because the loops below use HexValue
    // without looking for -1.
    for (char c : h)
      if (HexValue(c) < 0) return none;
    // Alpha starts at 1, so the forms without alpha digits come out opaque.
    float ch[4] = {0, 0, 0, 1};
    if (h.size() <= 4) {
      // Times 17 repeats the digit: F is 15 * 17 = 255 and 8 is 8 * 17 = 136, which is 0x88.
      for (size_t i = 0; i < h.size(); ++i) ch[i] = static_cast<float>(HexValue(h[i]) * 17) / 255.f;
    } else {
      for (size_t i = 0; i < h.size() / 2; ++i)
        ch[i] = static_cast<float>(HexValue(h[2 * i]) * 16 + HexValue(h[2 * i + 1])) / 255.f;
    }
    return {ch[0], ch[1], ch[2], ch[3]};
  }
  std::string lower(hexColor);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const auto& n : kColorNames)
    if (lower == n.name) return n.color;
  return none;
}
