/*
 * Exercises the static Resources calls against a live Engine: which file a path resolves to, which
 * paths are refused, what gets logged, and how overrides, the cache and async loads behave. Most
 * tests share a fixture whose engine is rooted at the fixtures directory; the cache and large-read
 * tests build a temporary root so that they can write files. The calls take no engine argument, so
 * the order in which engines are created and destroyed is part of what is tested. An async request
 * succeeds only when a later engine step delivers it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/Resources.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// KIVORA_SOURCE_DIR has to expand to a string literal, because the path is formed by joining
// adjacent literals.
const char* kFixtures = KIVORA_SOURCE_DIR "/tests/engine/fixtures";

std::string Str(const std::optional<Bytes>& b) { return b ? std::string(b->begin(), b->end()) : std::string("<none>"); }
std::string Str(const std::optional<std::string>& s) { return s ? *s : std::string("<none>"); }
std::string Str(const std::optional<Json>& j) { return j ? j->dump() : std::string("<none>"); }

bool LoggedError(std::string_view needle) {
  // A substring match is enough, so the needle can be just the path. Entries below Error are
  // skipped.
  for (const auto& line : Log::Captured())
    if (line.level >= LogLevel::Error && line.text.find(needle) != std::string::npos) return true;
  return false;
}

// gtest builds a new fixture, and so a new engine, for each test, which keeps cached data and
// overrides from leaking between tests. The engine is constructed before SetUp runs, so clearing
// the log there also drops anything logged at start-up.
class ResourcesTest : public ::testing::Test {
 protected:
  ResourcesTest() : eng(EngineOptions{kFixtures}) {}
  void SetUp() override {
    Log::SetCapture(true);
    Log::ClearCaptured();
  }
  void TearDown() override {
    Log::SetCapture(false);
    Log::ClearCaptured();
  }
  Engine eng;
};

// Several files can share one path and differ in extension, and each loader has its own order of
// preference. For order/bare, LoadText and LoadBytes both give "only-plain"; LoadJson finds that
// text too but cannot parse it, so it returns nothing and logs, while Exists stays true.
TEST_F(ResourcesTest, ExtensionOrderPerKind) {
  struct Case {
    const char* path;
    std::string text, bytes, json;
  } cases[] = {
      {"order/all", "text-txt", "bytes-bytes", R"({"from":"json"})"},
      {"order/nojson", R"({"from":"json"})", "bytes-only", R"({"from":"json"})"},
      {"order/bare", "only-plain", "only-plain", "<none>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Str(Resources::LoadText(c.path)), c.text) << c.path;
    EXPECT_EQ(Str(Resources::LoadBytes(c.path)), c.bytes) << c.path;
    EXPECT_EQ(Str(Resources::LoadJson(c.path)), c.json) << c.path;
    EXPECT_TRUE(Resources::Exists(c.path)) << c.path;
  }
  EXPECT_TRUE(LoggedError("order/bare")) << "text that is not JSON is reported by LoadJson";
}

// Case must match even on a file system that ignores it, where simply opening "case/item" would
// succeed. A prefix of a file name or a bare directory does not count as a resource either.
TEST_F(ResourcesTest, PathsMatchExactly) {
  struct Case {
    const char* path;
    bool found;
  } cases[] = {
      {"case/Item", true},  {"case/item", false}, {"Case/Item", false},  {"case/ITEM", false},
      {"case/Item.txt", true},  // the path itself is the last candidate
      {"case/Ite", false},  {"case", false},      {"order/all.TXT", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Resources::Exists(c.path), c.found) << c.path;
    EXPECT_EQ(Resources::LoadText(c.path).has_value(), c.found) << c.path;
  }
  EXPECT_TRUE(Log::Captured().empty()) << "probing for absent resources does not log";
}

// The check is on the form of the path, not on where it ends up: "case/../case/Item" would still
// land inside the root, yet it is refused like "../fixtures/case/Item".
TEST_F(ResourcesTest, PathsThatLeaveTheAssetRootAreRejected) {
  for (const char* path : {"", "/etc/passwd", "../fixtures/case/Item", "case/../case/Item", "case//Item", "case\\Item",
                           "./case/Item", "case/Item/", "C:/x"}) {
    // Cleared for each path, so an error logged for an earlier one cannot satisfy the last check.
    Log::ClearCaptured();
    EXPECT_FALSE(Resources::IsValidPath(path)) << path;
    EXPECT_FALSE(Resources::LoadText(path).has_value()) << path;
    EXPECT_FALSE(Resources::Exists(path)) << path;
    EXPECT_TRUE(LoggedError("invalid resource path")) << path;
  }
}

TEST_F(ResourcesTest, RequireLogsAbsenceAndMalformedJsonIsAlwaysAnError) {
  // The quiet load has to come before RequireText, whose error would otherwise already be in the
  // log when its absence is checked.
  EXPECT_FALSE(Resources::LoadText("nothing/here"));
  EXPECT_FALSE(LoggedError("nothing/here"));
  EXPECT_FALSE(Resources::RequireText("nothing/here"));
  EXPECT_TRUE(LoggedError("not found: 'nothing/here'"));
  EXPECT_FALSE(Resources::RequireBytes("nothing/b"));
  EXPECT_TRUE(LoggedError("nothing/b"));
  EXPECT_TRUE(Resources::RequireJson("order/all"));

  // The file is found here but does not parse, so even the Load variant reports an error. Only the
  // JSON call is affected.
  EXPECT_FALSE(Resources::LoadJson("order/malformed"));
  EXPECT_TRUE(LoggedError("order/malformed"));
  EXPECT_EQ(Str(Resources::LoadText("order/malformed")), R"({"broken": )") << "the text itself still loads";
}

TEST_F(ResourcesTest, OverridesReplaceFilesForEveryKind) {
  Resources::Override("order/all", R"({"over": 1})");
  EXPECT_EQ(Str(Resources::LoadText("order/all")), R"({"over": 1})");
  EXPECT_EQ(Str(Resources::LoadBytes("order/all")), R"({"over": 1})");
  EXPECT_EQ((*Resources::LoadJson("order/all"))["over"], 1);
  // There is no file behind this path, so Exists can only be answered from the override.
  Resources::Override("made/up", Bytes{1, 2, 3});
  EXPECT_TRUE(Resources::Exists("made/up"));
  EXPECT_EQ(Resources::LoadBytes("made/up"), (Bytes{1, 2, 3}));
  EXPECT_FALSE(Resources::FindFile("made/up", {""})) << "an override is not a file";

  // LoadText already returned the override for this path, so getting "text-txt" now shows that the
  // override's text was not left behind in the cache.
  Resources::ClearOverride("order/all");
  EXPECT_EQ(Str(Resources::LoadText("order/all")), "text-txt");
  Resources::ClearOverrides();
  EXPECT_FALSE(Resources::Exists("made/up"));
}

TEST_F(ResourcesTest, FindFileUsesTheGivenExtensions) {
  // Extensions are tried in the given order: .png has no file and is skipped, then .json matches.
  // With .png alone there is no fallback to the extensions that the loaders use.
  EXPECT_EQ(Resources::FindFile("order/all", {".png", ".json"}), (fs::path(kFixtures) / "order/all.json").string());
  EXPECT_FALSE(Resources::FindFile("order/all", {".png"}));
}

TEST(ResourcesCacheTest, CacheHoldsUntilUnload) {
  // The process id keeps test processes that run at the same time out of each other's directories.
  fs::path root = fs::temp_directory_path() / ("resources_cache_" + std::to_string(::getpid()));
  fs::create_directories(root / "d");
  // The temporary stream truncates the file and closes at the end of the statement, so the new
  // text is written out before the next load.
  auto write = [&](const char* text) { std::ofstream(root / "d/file.txt") << text; };
  write("one");
  {
    Engine e(EngineOptions{root.string()});
    EXPECT_EQ(Str(Resources::LoadText("d/file")), "one");
    EXPECT_TRUE(Resources::IsCached("d/file"));
    write("two");
    EXPECT_EQ(Str(Resources::LoadText("d/file")), "one") << "served from the cache";
    Resources::Unload("d/file");
    EXPECT_FALSE(Resources::IsCached("d/file"));
    EXPECT_EQ(Str(Resources::LoadText("d/file")), "two");
    write("three");
    Resources::UnloadAll();
    EXPECT_EQ(Str(Resources::LoadText("d/file")), "three");
    // Left set when this engine ends. If it leaked, the next engine would read "over" instead of
    // "three".
    Resources::Override("d/file", "over");
  }
  {
    Engine e(EngineOptions{root.string()});
    EXPECT_FALSE(Resources::IsCached("d/file")) << "the cache ends with its engine";
    EXPECT_EQ(Str(Resources::LoadText("d/file")), "three") << "overrides end with their engine";
  }
  fs::remove_all(root);
}

TEST_F(ResourcesTest, AsyncLoadCompletesInTheNextFrame) {
  Resources::Override("mem/thing", "in memory");
  // LoadAsync follows the byte lookup order, so text() on order/all gives "bytes-bytes" and not
  // "text-txt". The override goes through the same path, and a failed request has empty text.
  struct Case {
    const char* path;
    bool ok;
    std::string text;
  } cases[] = {{"order/all", true, "bytes-bytes"}, {"mem/thing", true, "in memory"}, {"nothing/here", false, ""}};
  for (const auto& c : cases) {
    auto req = Resources::LoadAsync(c.path);
    int completions = 0;
    req->OnCompleted([&] { ++completions; });
    EXPECT_FALSE(req->isDone()) << c.path;
    EXPECT_EQ(completions, 0);
    // The read may finish at any time; completion waits for a frame.
    for (int i = 0; i < 200 && !req->isDone(); ++i) {
      // At most 200 steps with 5 ms sleeps allow a slow read about one second, and the loop still
      // ends if the request never completes.
      eng.Step(0.016);
      if (!req->isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(req->isDone()) << c.path;
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(req->failed(), !c.ok) << c.path;
    // Progress reaches 1 for the failed request as well, so it means finished, not succeeded.
    EXPECT_FLOAT_EQ(req->progress(), 1);
    EXPECT_EQ(req->text(), c.text) << c.path;
    if (!c.ok) {
      EXPECT_NE(req->error().find(c.path), std::string::npos);
    }
  }
  EXPECT_TRUE(Resources::IsCached("order/all")) << "an async load fills the cache";
}

// Makes one request during its first Update and records the frames involved.
class Requester : public Component {
 public:
  std::shared_ptr<ResourceRequest> req;
  // -1 means that the event has not happened yet.
  int64_t requestFrame = -1, doneFrame = -1;
  bool doneInRequestFrame = false;

 protected:
  void Update() override {
    if (req) return;
    Resources::LoadBytes("order/all");  // cached: the request needs no read, only a frame
    req = Resources::LoadAsync("order/all");
    requestFrame = Time::frameCount();
    // The callback captures this, so the component has to stay alive until the request completes.
    req->OnCompleted([this] { doneFrame = Time::frameCount(); });
  }
  // Runs after Update in the same frame, so it would notice a request that completed in the frame
  // that made it.
  void LateUpdate() override {
    if (req && req->isDone() && doneFrame == requestFrame) doneInRequestFrame = true;
  }
};

TEST_F(ResourcesTest, AsyncRequestMadeInAFrameCompletesInTheNextFrame) {
  auto* g = GameObject::Create("r");
  auto* r = g->AddComponent<Requester>();
  eng.Step(0.016);  // Start and the first Update make the request
  ASSERT_TRUE(r->req);
  EXPECT_FALSE(r->req->isDone());
  EXPECT_FALSE(r->doneInRequestFrame);
  // No sleep or retry here: the data is already cached, so one more step must be enough.
  eng.Step(0.016);
  EXPECT_TRUE(r->req->isDone());
  EXPECT_EQ(r->doneFrame, r->requestFrame + 1);
  EXPECT_EQ(r->req->text(), "bytes-bytes");
}

TEST(ResourcesAsyncStateTest, WithFixedDeliveryAReadLandsInTheFrameAfterItsRequestWhateverItsSize) {
  // Large enough that its read is still going on when the next frame starts.
  fs::path root = fs::temp_directory_path() / ("resources_fixed_" + std::to_string(::getpid()));
  fs::create_directories(root);
  // 64u << 20 is 67,108,864 bytes.
  const std::string big(64u << 20, 'k');
  std::ofstream(root / "big.bytes", std::ios::binary) << big;
  {
    Engine e(EngineOptions{root.string()});
    ASSERT_TRUE(e.options().fixedDelivery) << "headless engines deliver at fixed frames by default";
    e.Step(0.016);
    auto req = Resources::LoadAsync("big");
    const int64_t asked = Time::frameCount();
    int64_t landed = -1;
    req->OnCompleted([&] { landed = Time::frameCount(); });
    // One Step has to deliver the whole file, so under fixed delivery the step waits for the read
    // instead of letting it slip to a later frame.
    e.Step(0.016);
    ASSERT_TRUE(req->isDone());
    EXPECT_EQ(landed, asked + 1);
    ASSERT_TRUE(req->bytes());
    EXPECT_EQ(req->bytes()->size(), big.size());
  }
  fs::remove_all(root);
}

TEST(ResourcesAsyncStateTest, PendingRequestsFailWhenTheEngineEnds) {
  // Declared outside the engine's scope so that the request can be inspected after the engine is
  // gone. No frame is stepped, so ending the engine is what settles it.
  std::shared_ptr<ResourceRequest> req;
  {
    Engine e(EngineOptions{kFixtures});
    req = Resources::LoadAsync("order/all");
  }
  EXPECT_TRUE(req->isDone());
  EXPECT_TRUE(req->failed());
  auto orphan = Resources::LoadAsync("order/all");
  EXPECT_TRUE(orphan->failed()) << "without an engine no frame would complete it";
}

}  // namespace
