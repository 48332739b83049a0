/*
 * Holds helpers for logging, text formatting, clock readings, device facts, geometry, files, zlib
 * data and component fields. A text builder per thread and a table of static fields outlive the
 * calls; RegisterStaticField writes the table and StaticFieldJson reads it. Inflate drives
 * CopyStream between two small stream buffers, which carry the data from the span through zlib
 * into a vector. Field access goes from FindField to the save and load functions of the registered
 * type, with contexts that do not resolve scene objects.
 */
#include "framework/util/GameUtil.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <streambuf>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/native/NativeBridge.h"
#include "engine/net/Http.h"
#include "engine/platform/Platform.h"
#include "engine/world/LineRenderer.h"
#include "engine/world/Renderer2D.h"
#include "framework/ClientVersion.h"
#include "framework/util/TimeMath.h"

namespace {

std::string WithContext(std::string_view msg, const engine::Object* context) {
  std::string line(msg);
  if (!context) return line;
  if (auto* g = dynamic_cast<const engine::GameObject*>(context)) return line + " (" + g->name() + ")";
  if (auto* c = dynamic_cast<const engine::Component*>(context))
    if (c->gameObject()) return line + " (" + c->gameObject()->name() + ")";
  return line;
}

// The shared text builder of the calling thread.
std::string& Builder() {
  // Each thread has its own string, so formatting needs no lock, and its storage is reused from
  // call to call.
  thread_local std::string builder = [] {
    std::string s;
    s.reserve(1024);
    return s;
  }();
  return builder;
}

constexpr const char* kHelperClass = "com.vantor.utils.helper.Helper";

// Reads a byte span as a stream.
class SpanBuf : public std::streambuf {
 public:
  // setg wants a char pointer, hence the const_cast; the bytes are only read. They are not copied,
  // so the data must outlive the buffer.
  explicit SpanBuf(std::span<const uint8_t> data) {
    char* p = const_cast<char*>(reinterpret_cast<const char*>(data.data()));
    setg(p, p, p + data.size());
  }
};

// An output stream buffer that inflates what is written to it.
class InflateBuf : public std::streambuf {
 public:
  InflateBuf() {
    // inflateInit reads the allocator and input fields, so they must be zeroed first. It expects
    // zlib framing, not raw deflate or gzip.
    zs_ = {};
    ok_ = inflateInit(&zs_) == Z_OK;
  }
  ~InflateBuf() override { inflateEnd(&zs_); }
  bool finished() const { return ok_ && ended_ && !trailing_; }
  std::vector<uint8_t>& out() { return out_; }

 protected:
  // Reports n bytes as taken even after an error, so the ostream shows no failure; the outcome can
  // only be read from finished().
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    Feed(reinterpret_cast<const uint8_t*>(s), static_cast<size_t>(n));
    return n;
  }
  int_type overflow(int_type ch) override {
    if (ch == traits_type::eof()) return traits_type::not_eof(ch);
    uint8_t b = static_cast<uint8_t>(ch);
    Feed(&b, 1);
    return ch;
  }

 private:
  void Feed(const uint8_t* data, size_t n) {
    if (!ok_ || n == 0) return;
    if (ended_) {
      trailing_ = true;  // bytes after the end of the stream: not a clean stream
      return;
    }
    zs_.next_in = const_cast<Bytef*>(data);
    zs_.avail_in = static_cast<uInt>(n);
    uint8_t chunk[4096];
    // One piece of input can fill chunk several times: 10000 bytes of output can arrive as 4096,
    // 4096 and 1808.
    while (zs_.avail_in > 0 && !ended_) {
      zs_.next_out = chunk;
      zs_.avail_out = sizeof chunk;
      int rc = inflate(&zs_, Z_NO_FLUSH);
      out_.insert(out_.end(), chunk, chunk + (sizeof chunk - zs_.avail_out));
      if (rc == Z_STREAM_END) {
        ended_ = true;
        if (zs_.avail_in > 0) trailing_ = true;
      } else if (rc != Z_OK && rc != Z_BUF_ERROR) {
        // Corrupt data and a stream that asks for a preset dictionary both end here. Later input
        // is then ignored and finished() stays false.
        ok_ = false;
        return;
      } else if (rc == Z_BUF_ERROR && zs_.avail_out != 0) {
        break;  // needs more input
      }
    }
  }

  z_stream zs_;
  bool ok_ = false;
  bool ended_ = false;
  bool trailing_ = false;
  std::vector<uint8_t> out_;
};

// A reference to a scene object is saved as the object's name, and a missing one as JSON null.
class NoRefSave : public engine::SaveContext {
 public:
  engine::Json RefTo(const engine::GameObject* obj) override {
    return obj ? engine::Json(obj->name()) : engine::Json();
  }
};
// A reference to a scene object is loaded as null whatever the JSON holds, so SetField can clear
// such a field but not point it at an object.
class NoRefLoad : public engine::LoadContext {
 public:
  void DeferRef(const engine::Json&, std::function<void(engine::GameObject*)> assign) override {
    assign(nullptr);
  }
};

// A static inside a function is built on first use, so registering also works from the
// initialisers of other globals. std::less<> allows lookup by string_view without building a
// string. The table has no lock.
std::map<std::string, std::map<std::string, nlohmann::json, std::less<>>, std::less<>>& StaticFields() {
  static std::map<std::string, std::map<std::string, nlohmann::json, std::less<>>, std::less<>> fields;
  return fields;
}

const engine::FieldInfo* FindField(const engine::Component& instance, std::string_view name) {
  const engine::ComponentType* type = engine::ComponentRegistry::FindFor(instance);
  if (!type) return nullptr;
  for (const auto& f : type->fields)
    if (f.name == name) return &f;
  return nullptr;
}

bool IsBlank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

}  // namespace

// ---------------------------------------------------------------- logging

void GameUtil::Log(std::string_view msg) { engine::Log::Info(msg); }
void GameUtil::LogWarning(std::string_view msg) { engine::Log::Warning(msg); }
void GameUtil::LogError(std::string_view msg) { engine::Log::Error(msg); }
void GameUtil::LogException(const std::exception& e) { engine::Log::Exception(e.what()); }
void GameUtil::LogException(std::string_view what) { engine::Log::Exception(what); }
void GameUtil::LogWarningWithContext(const engine::Object* context, std::string_view msg) {
  engine::Log::Warning(WithContext(msg, context));
}

// A build with NDEBUG still counts as a debug build when it runs as a test client.
bool GameUtil::isDebugBuild() {
#ifndef NDEBUG
  return true;
#else
  return ClientVersion::IsTestClient();
#endif
}

// The line is a real scene object, handed to Destroy at once with duration as the delay; a
// negative duration counts as 0. Only x and y of the end points are used.
void GameUtil::DrawLine(engine::Vec3 start, engine::Vec3 end, engine::Color color, float duration) {
  if (!isDebugBuild() || engine::Engine::Current() == nullptr) return;
  auto* obj = engine::GameObject::Create("DebugLine");
  auto* line = obj->AddComponent<engine::LineRenderer>();
  line->SetPositions({start.xy(), end.xy()});
  line->SetWidth(0.02f);
  line->SetColor(color);
  line->sortingOrder = 32767;
  engine::GameObject::Destroy(obj, std::max(0.f, duration));
}

// ---------------------------------------------------------------- formatting

std::string GameUtil::FormatSpan(NullableText format, std::span<const FormatArg> args) {
  // The result is a copy, so a later call cannot change it. Nested Format calls among the
  // arguments are finished before the builder is cleared here, because each FormatArg already
  // holds its own text.
  std::string& b = Builder();
  b.clear();
  if (format.isNull()) return b;
  CompositeFormat(b, format.view(), args);
  return b;
}

std::string GameUtil::Format(NullableText format, const std::vector<FormatArg>* args) {
  // A null list gives an empty text, while an empty list still formats and leaves "{0}" standing.
  if (!args) {
    Builder().clear();
    return {};
  }
  return FormatSpan(format, std::span<const FormatArg>(*args));
}

// ---------------------------------------------------------------- time

int64_t GameUtil::Time::GetTimeStampByUtcNow() {
  return timemath::RoundDivHalfEven(engine::Clock::NowUnixMs(), 1000);
}

std::string GameUtil::Time::GetTimeStampStrByUtcNow() { return std::to_string(GetTimeStampByUtcNow()); }

int64_t GameUtil::Time::GetMillisecondsByUtcNow() { return engine::Clock::NowUnixMs(); }

int64_t GameUtil::Time::GetZeroMillisecondsByUtcNow() {
  engine::LocalDateTime now = engine::Clock::LocalNow();
  return timemath::DaysFromCivil(now.year, now.month, now.day) * 86'400'000LL;
}

int64_t GameUtil::Time::GetTotalSecondNow() {
  engine::LocalDateTime now = engine::Clock::LocalNow();
  // The cast comes first so that the sum is computed in 64 bits. 01:02:03.000 gives 3723000 ms and
  // so 3723 seconds since local midnight.
  int64_t ms =
      ((static_cast<int64_t>(now.hour) * 60 + now.minute) * 60 + now.second) * 1000 + now.millisecond;
  return timemath::RoundDivHalfEven(ms, 1000);
}

// The ticks are used without a zone conversion, so the reading has to be in UTC to give a Unix
// stamp.
int64_t GameUtil::Time::GetTimeStampByDateTime(const DateTime& time) {
  return timemath::RoundDivHalfEven(time.Ticks() - timemath::kUnixEpochTicks, TimeSpan::TicksPerSecond);
}

DateTime GameUtil::Time::GetDateTimeByTimeStamp(int64_t timeStamp) {
  DateTime epoch = DateTime(1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc).ToLocalTime();
  return epoch.AddTicks(timeStamp * TimeSpan::TicksPerSecond);
}

// Writes the clock digit by digit to keep leading zeros: 754 gives 1, 2, 3 and 4, so "12:34".
std::string GameUtil::Time::GetTimeStrToMMSS(int64_t time) {
  return GameUtil::Format("{0}{1}:{2}{3}", time / 600, (time % 600) / 60, (time % 60) / 10, time % 10);
}

std::string GameUtil::Time::GetTimeStr(int64_t time) {
  if (time > TOTAL_DAY_SECOND) return GameUtil::Format("{0} 天", time / TOTAL_DAY_SECOND);
  if (time >= TOTAL_HOUR_SECOND) return GameUtil::Format("{0} 小时", time / TOTAL_HOUR_SECOND);
  // Ten minutes or more need both minute digits; below that the last line writes a single one, so
  // 75 gives "1:15".
  if (time / 600 != 0) return GetTimeStrToMMSS(time);
  return GameUtil::Format("{0}:{1}{2}", (time % 600) / 60, (time % 60) / 10, time % 10);
}

// action is taken by value, so the coroutine keeps its own copy while it is suspended. It gets the
// device clock's stamp when the service address is empty or the reply cannot be used.
engine::Routine GameUtil::Time::GetTimeStampByNet(std::function<void(int64_t)> action) {
  struct Reply {
    bool done = false;
    std::string text;
  };
  if (timeServiceUrl.empty()) {
    if (action) action(GetTimeStampByUtcNow());
    co_return;
  }
  auto reply = std::make_shared<Reply>();
  engine::Http::Get(timeServiceUrl + "/cgi-bin/gts/time5a.pr?a=1", {}, 10.0,
                    [reply](const engine::HttpResponse& r) {
                      // done is set for a failed reply too, since the wait ends on nothing else;
                      // the text then stays empty and the device clock is used. The callback holds
                      // its own share of reply, so it can still write if the coroutine is gone.
                      reply->done = true;
                      if (r.ok()) reply->text = r.text();
                    });
  // The wait reads the reply through a plain pointer: the frame's own handle keeps it alive
  // for as long as the wait can run.
  const Reply* pending = reply.get();
  co_await engine::WaitUntil([pending] { return pending->done; });
  int64_t stamp = 0;
  bool parsed = false;
  // The first two characters are skipped and the rest must be one whole number: "0=1500" gives
  // 1500.
  if (!IsBlank(reply->text) && reply->text.size() > 2) {
    std::string_view digits = std::string_view(reply->text).substr(2);
    while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.front())))
      digits.remove_prefix(1);
    while (!digits.empty() && std::isspace(static_cast<unsigned char>(digits.back())))
      digits.remove_suffix(1);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), stamp);
    parsed = ec == std::errc() && p == digits.data() + digits.size() && !digits.empty();
  }
  if (!parsed) stamp = GetTimeStampByUtcNow();
  if (action) action(stamp);
}

// ---------------------------------------------------------------- device and network

std::string GameUtil::GetDeviceIdfa() {
  if (engine::NativeBridge::HasClass(kHelperClass)) {
    auto r =
        engine::NativeBridge::CallStatic(kHelperClass, "GetDeviceId", {nlohmann::json("currentActivity")});
    // A reply that is missing, not a string or empty falls through to the platform id, and that is
    // empty until the platform is initialised.
    if (r && r->is_string() && !r->get<std::string>().empty()) return r->get<std::string>();
  }
  // Without the native helper the platform's own stable id serves.
  return engine::Platform::initialized() ? engine::Platform::deviceId() : std::string();
}

bool GameUtil::IsNetworkReachability() { return engine::Platform::IsNetworkReachable(); }

engine::Rect GameUtil::GetSafeArea() {
  return {0, 0, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
}

// Scales each axis on its own against 1280 by 720, so proportions can change: on a screen of 2560
// by 1080, (100, 100) becomes (200, 150).
engine::Vec2 GameUtil::ConvertSize(engine::Vec2 size) {
  return {size.x * static_cast<float>(engine::Screen::width()) / 1280.f,
          size.y * static_cast<float>(engine::Screen::height()) / 720.f};
}

int32_t GameUtil::ReviseValuesY(float value) {
  return static_cast<int32_t>(value / 1280.f * static_cast<float>(engine::Screen::height()));
}

// ---------------------------------------------------------------- scene objects and geometry

void GameUtil::SetLayer(engine::GameObject* obj, int layer, const std::string& sortingLayer) {
  if (!obj) return;
  obj->SetLayer(layer);
  for (auto* r : obj->GetComponents<engine::Renderer2D>()) r->sortingLayerName = sortingLayer;
  for (engine::GameObject* child : obj->children()) SetLayer(child, layer, sortingLayer);
}

// Turns about the z axis through the coordinate origin, in degrees and counter-clockwise with y
// up: (1, 0) by 90 becomes (0, 1). z is kept.
engine::Vec3 GameUtil::V3RotateAround(engine::Vec3 origin, float angle) {
  double rad = static_cast<double>(angle) * 3.14159265358979323846 / 180.0;
  double c = std::cos(rad), s = std::sin(rad);
  return {static_cast<float>(origin.x * c - origin.y * s), static_cast<float>(origin.x * s + origin.y * c),
          origin.z};
}

engine::Vec3 GameUtil::V3RotateAround(engine::Vec3 origin, float angle, engine::Vec3 point,
                                      engine::Vec3 axis) {
  double len = std::sqrt(static_cast<double>(axis.x) * axis.x + static_cast<double>(axis.y) * axis.y +
                         static_cast<double>(axis.z) * axis.z);
  // An axis without length gives no direction to turn about, and the divisions below would yield
  // NaN.
  if (len == 0) return origin;
  double kx = axis.x / len, ky = axis.y / len, kz = axis.z / len;
  // The turn is done relative to point, which is added back at the end: (2, 0, 0) by 90 about z
  // through (1, 0, 0) gives v = (1, 0, 0), r = (0, 1, 0) and so (1, 1, 0).
  double vx = origin.x - point.x, vy = origin.y - point.y, vz = origin.z - point.z;
  double rad = static_cast<double>(angle) * 3.14159265358979323846 / 180.0;
  double c = std::cos(rad), s = std::sin(rad);
  double dot = kx * vx + ky * vy + kz * vz;
  // Rodrigues: v cos + (k x v) sin + k (k . v)(1 - cos)
  double rx = vx * c + (ky * vz - kz * vy) * s + kx * dot * (1 - c);
  double ry = vy * c + (kz * vx - kx * vz) * s + ky * dot * (1 - c);
  double rz = vz * c + (kx * vy - ky * vx) * s + kz * dot * (1 - c);
  return {static_cast<float>(point.x + rx), static_cast<float>(point.y + ry),
          static_cast<float>(point.z + rz)};
}

// ---------------------------------------------------------------- streams and files

void GameUtil::CopyStream(std::istream& input, std::ostream& output, int64_t totalLength) {
  constexpr int64_t kChunk = 2000;
  char buffer[kChunk];
  // A positive total is never overshot, so bytes behind it stay in input: 4500 is read as 2000,
  // 2000 and 500. A negative total copies to the end of input, and 0 stops after the first chunk.
  int64_t ask = (totalLength >= 1 && totalLength <= kChunk) ? totalLength : kChunk;
  int64_t remaining = totalLength;
  while (true) {
    input.read(buffer, static_cast<std::streamsize>(ask));
    // The count decides, not the stream state, because the last short read sets the fail bit
    // although its bytes are valid.
    std::streamsize got = input.gcount();
    if (got <= 0) break;
    output.write(buffer, got);
    if (totalLength > 0) {
      remaining -= got;
      if (remaining <= 0) break;
      ask = std::min(remaining, kChunk);
    } else {
      if (totalLength == 0) break;
      ask = kChunk;
    }
  }
  output.flush();
}

std::optional<std::vector<uint8_t>> GameUtil::Inflate(std::span<const uint8_t> compressed) {
  SpanBuf inBuf(compressed);
  std::istream in(&inBuf);
  InflateBuf outBuf;
  std::ostream out(&outBuf);
  CopyStream(in, out, -1);
  // Truncated or corrupt data, bytes after the end and empty input all give nullopt; a valid
  // stream without content gives an empty vector.
  if (!outBuf.finished()) return std::nullopt;
  // out() returns a reference, so without the move the whole buffer would be copied.
  return std::move(outBuf.out());
}

void GameUtil::GetDirs(const std::string& dirPath, std::vector<std::string>& dirs, bool searchSubFolder) {
  namespace fs = std::filesystem;
  std::error_code ec;
  std::vector<fs::path> entries;
  for (fs::directory_iterator it(dirPath, ec), end; !ec && it != end; it.increment(ec))
    entries.push_back(it->path());
  // Directory iteration has no defined order; sorting makes the order of the results repeatable.
  // Results are appended, so what dirs already holds stays.
  std::sort(entries.begin(), entries.end());
  for (const fs::path& p : entries) {
    if (fs::is_directory(p, ec)) {
      if (searchSubFolder) GetDirs(p.string(), dirs, true);
      continue;
    }
    if (p.extension() != ".json") continue;
    std::string generic = p.generic_string();
    size_t at = std::string::npos;
    // Cuts the path down to its first folder called assets, in upper or lower case:
    // "/x/Game/Assets/a.json" becomes "Assets/a.json". The test for a slash in front keeps
    // "myassets/" from matching. Adding 7 on the left avoids an unsigned wrap for short paths.
    for (size_t i = 0; i + 7 <= generic.size(); ++i) {
      std::string part = generic.substr(i, 7);
      std::transform(part.begin(), part.end(), part.begin(), [](unsigned char c) { return std::tolower(c); });
      if (part == "assets/" && (i == 0 || generic[i - 1] == '/')) {
        at = i;
        break;
      }
    }
    dirs.push_back(at == std::string::npos ? generic : generic.substr(at));
  }
}

// ---------------------------------------------------------------- field access

std::optional<nlohmann::json> GameUtil::FieldJson(const engine::Component& instance,
                                                  std::string_view fieldname) {
  const engine::FieldInfo* f = FindField(instance, fieldname);
  if (!f) return std::nullopt;
  NoRefSave ctx;
  return f->save(instance, ctx);
}

void GameUtil::SetField(engine::Component& instance, std::string_view fieldname,
                        const nlohmann::json& value) {
  // An unknown field and a value that load rejects by throwing are both passed over silently;
  // FieldJson can be used to read back what the field holds.
  const engine::FieldInfo* f = FindField(instance, fieldname);
  if (!f) return;
  try {
    NoRefLoad ctx;
    f->load(instance, value, ctx);
  } catch (...) {
  }
}

void GameUtil::RegisterStaticField(const std::string& typeName, const std::string& fieldName,
                                   nlohmann::json value) {
  StaticFields()[typeName][fieldName] = std::move(value);
}

std::optional<nlohmann::json> GameUtil::StaticFieldJson(std::string_view typeName,
                                                        std::string_view fieldName) {
  auto& all = StaticFields();
  auto t = all.find(typeName);
  if (t == all.end()) return std::nullopt;
  auto f = t->second.find(fieldName);
  if (f == t->second.end()) return std::nullopt;
  // The caller gets a copy, so changing it does not alter the table. A field registered as JSON
  // null still yields a value, unlike an unknown name.
  return f->second;
}

const engine::ComponentType* GameUtil::GetTypeByName(std::string_view typeName, std::string_view) {
  return engine::ComponentRegistry::Find(typeName);
}

// ---------------------------------------------------------------- guarded calls

void GameUtil::TryCatchAction(const std::function<void()>& callback) {
  if (!callback) return;
  try {
    // Whatever is thrown ends here without a log line, and what callback did before the throw
    // stays done.
    callback();
  } catch (...) {
  }
}
