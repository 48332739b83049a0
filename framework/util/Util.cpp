/*
 * Derives local-time counters from the engine clock, shortens numbers for display and turns
 * configured times of day into dates. The counters share LocalNowMs and differ only in unit and
 * type. Both text readers go through ParseInt32, whose empty result becomes an empty string in
 * formatValue and an exception in ConfigStringToDateTime.
 */
#include "framework/util/Util.h"

#include <stdexcept>

#include "engine/core/Time.h"
#include "framework/util/GameUtil.h"

namespace {

int64_t LocalNowMs() {
  // The offset is widened before multiplying, so the product is 64-bit; +120 minutes adds
  // 7,200,000 ms.
  return engine::Clock::NowUnixMs() + static_cast<int64_t>(engine::Clock::UtcOffsetMinutes()) * 60'000;
}

// A decimal 32-bit integer with optional sign and surrounding white space.
std::optional<int32_t> ParseInt32(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  int32_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole text must be consumed, so "12a" fails just as an out-of-range number does.
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

}  // namespace

int64_t Util::GetCurrentTime() { return LocalNowMs() / 1000; }
// The division comes before the narrowing, because the millisecond count does not fit in 32 bits.
int32_t Util::GetCurrentTimeInDays() { return static_cast<int32_t>(LocalNowMs() / 86'400'000); }
int64_t Util::GetCurrentTimeInMills() { return LocalNowMs(); }
double Util::GetCurrentTimeInDouble() { return static_cast<double>(LocalNowMs()) / 1000.0; }

std::string Util::formatValue(int64_t value) {
  // Negative values also end here and print in full, however large.
  if (value < 10'000) return std::to_string(value);
  // 12,345 gives 12 and 345 / 100 = 3, so "12.3K"; truncation keeps 999,999 at "999.9K".
  if (value < 1'000'000) return GameUtil::Format("{0}.{1}K", value / 1000, (value % 1000) / 100);
  return GameUtil::Format("{0}.{1}M", value / 1'000'000, (value % 1'000'000) / 100'000);
}

std::string Util::formatValue(std::string_view text) {
  auto v = ParseInt32(text);
  return v ? formatValue(static_cast<int64_t>(*v)) : std::string();
}

DateTime UtilExtension::ConfigStringToDateTime(std::string_view timeStr) {
  static constexpr std::string_view kFullWidthColon = "\xEF\xBC\x9A";  // "："
  std::vector<std::string_view> pieces;
  size_t start = 0;
  size_t i = 0;
  // The bound includes the end of the text, which acts as a last separator and closes the final
  // piece.
  while (i <= timeStr.size()) {
    size_t sepLen = 0;
    if (i == timeStr.size())
      sepLen = 0;
    else if (timeStr[i] == ':')
      sepLen = 1;
    else if (timeStr.substr(i, 3) == kFullWidthColon)
      sepLen = 3;
    else {
      ++i;
      continue;
    }
    if (i > start) pieces.push_back(timeStr.substr(start, i - start));
    if (i == timeStr.size()) break;
    i += sepLen;
    start = i;
  }
  if (pieces.size() < 3)
    throw std::invalid_argument("time of day needs hours, minutes and seconds: " + std::string(timeStr));
  std::optional<int32_t> h = ParseInt32(pieces[0]), m = ParseInt32(pieces[1]), s = ParseInt32(pieces[2]);
  if (!h || !m || !s) throw std::invalid_argument("time of day is not a number: " + std::string(timeStr));
  if (*h < 0 || *h > 23 || *m < 0 || *m > 59 || *s < 0 || *s > 59)
    throw std::invalid_argument("time of day out of range: " + std::string(timeStr));
  DateTime today = DateTime::Today();
  return DateTime(today.Year(), today.Month(), today.Day(), *h, *m, *s, 0, DateTimeKind::Local);
}
