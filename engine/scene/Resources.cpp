/*
 * Finds the contents of a resource path, first among in-memory overrides, then in a per-path
 * cache, then in files below the asset root tried extension by extension, and hands them out as
 * text, bytes or parsed JSON. The synchronous loads run on the calling thread. LoadAsync queues a
 * Pending record that PollPending finishes from a frame hook in a later frame, with a worker
 * thread doing only the file read. Overrides, cache, pending loads and the case check per root
 * share one State, which ResetState empties when the engine goes away. Code that changes an
 * override must also drop the cached values of that path.
 */
#include "engine/scene/Resources.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <unordered_map>

#include "engine/core/Dispatcher.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/EngineBinding.h"

namespace engine {

namespace fs = std::filesystem;

// ResourceRequest names this struct as a friend, so the free functions of the unnamed namespace
// can drive a request through it without each being a friend themselves.
struct ResourcesAccess {
  static void SetBytes(ResourceRequest& r, std::optional<Bytes> b) { r.bytes_ = std::move(b); }
  static void Progress(ResourceRequest& r, float p) { r.SetProgress(p); }
  static void Complete(ResourceRequest& r) { r.Complete(); }
  static void Fail(ResourceRequest& r, std::string e) { r.Fail(std::move(e)); }
};

namespace {

// The three orders hold the same four extensions and differ only in preference. Exists relies on
// this: it probes with one order and answers for every kind. An extension added to one must be
// added to the others.
constexpr std::string_view kTextOrder[] = {".txt", ".json", ".bytes", ""};
constexpr std::string_view kBytesOrder[] = {".bytes", ".txt", ".json", ""};
constexpr std::string_view kJsonOrder[] = {".json", ".txt", ".bytes", ""};

// Each kind of load fills its own field, and the fields may come from different files. With both
// a.txt and a.json present, LoadText("a") caches the first and LoadJson("a") the second. An entry
// can also exist with a field unset, so readers test the field and not just the entry.
struct Entry {
  std::optional<std::string> text;
  std::optional<Bytes> bytes;
  std::shared_ptr<const Json> json;
};

struct Pending {
  // Shared with the caller of LoadAsync, so the request stays alive here even if the caller drops
  // it.
  std::shared_ptr<ResourceRequest> request;
  int64_t frame = 0;                  // frame of the request; done in a later frame
  bool immediate = false;             // the outcome is known already (override, cache, absence)
  std::optional<Bytes> data;          // for immediate outcomes
  std::string error;                  // for immediate failures
  // Valid only when immediate is false; PollPending must not wait on it or get from it otherwise.
  std::future<std::optional<Bytes>> reading;
  // Written by the worker and read by PollPending, hence atomic. It is shared so that it outlives
  // whichever side finishes first.
  std::shared_ptr<std::atomic<float>> readProgress;
  std::string file;
};

struct State {
  std::unordered_map<std::string, Bytes> overrides;
  std::unordered_map<std::string, Entry> cache;
  std::vector<Pending> pending;
  std::map<std::string, bool> caseInsensitiveRoots;  // root -> whether names need checking
};

// Built on first use and kept for the whole process, across engines, which is why ResetState has
// to empty it by hand.
State& St() {
  static State s;
  return s;
}

void PollPending();

// Takes the pending list out first, then waits for each running read and fails the requests that
// are not done. Immediate entries have no future, so valid() is checked before waiting.
void ResetState() {
  auto& s = St();
  // Futures of std::async wait for their reads here, so no worker outlives the engine.
  auto pending = std::move(s.pending);
  s.pending.clear();
  for (auto& p : pending) {
    if (p.reading.valid()) p.reading.wait();
    if (!p.request->isDone()) ResourcesAccess::Fail(*p.request, "the engine shut down");
  }
  s.cache.clear();
  s.overrides.clear();
  s.caseInsensitiveRoots.clear();
}

// The first callback prepares a new engine by clearing the cache and adding the polling hook. It
// leaves overrides alone, so those set before the engine existed stay in force. The second
// callback empties everything.
detail::EngineBinding& Binding() {
  static detail::EngineBinding b(
      [](Engine& e) {
        St().cache.clear();  // values read before this engine may come from another root
        e.AddHook(FramePhase::BeginFrame, [] { PollPending(); }, -900);
      },
      [] { ResetState(); });
  return b;
}

// Uses the root of the current engine, or the default one compiled in when there is none, so
// synchronous loads also work without an engine.
std::string Root() {
  Binding().Get();
  if (Engine* e = Engine::Current()) return e->assetRoot();
  return KIVORA_DEFAULT_ASSET_ROOT;
}

// Returns true when the path must be refused, so callers write it as a guard that leaves at once.
// It logs, so a caller that only wants to probe uses IsValidPath.
bool InvalidPathLogged(std::string_view path) {
  if (Resources::IsValidPath(path)) return false;
  Log::Errorf("Resources: invalid resource path '{}'", path);
  return true;
}

// Whether the file system of root ignores case, so that every name must be checked against
// the directory listing to match exactly.
bool CaseInsensitive(const std::string& root) {
  // The answer is remembered per root because ExactFile asks for every candidate file, and finding
  // it out lists a directory.
  auto& map = St().caseInsensitiveRoots;
  auto it = map.find(root);
  if (it != map.end()) return it->second;
  bool insensitive = false;
  std::error_code ec;
  fs::path dir(root);
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    std::string name = entry.path().filename().string();
    std::string flipped = name;
    for (char& ch : flipped) {
      // The character functions of the C library are undefined for negative values, which a plain
      // char can hold for non-ASCII bytes.
      unsigned char u = static_cast<unsigned char>(ch);
      ch = static_cast<char>(std::islower(u) ? std::toupper(u) : std::tolower(u));
    }
    // A name without letters, such as "123", is the same when flipped and proves nothing, so the
    // next entry is tried. The first name that does change decides: for "View" the test is whether
    // "vIEW" opens the same file.
    if (flipped == name) continue;
    std::error_code ec2;
    // Existence alone is not enough: a file system that respects case may hold both spellings as
    // separate files. Only equivalent() shows that the two names lead to one file.
    insensitive = fs::exists(dir / flipped, ec2) && fs::equivalent(dir / flipped, entry.path(), ec2);
    break;
  }
  // A root that cannot be listed, or has no name with letters, is stored as false and stays so
  // until the state is reset.
  map[root] = insensitive;
  return insensitive;
}

// Checks the plain file test first, which is cheap, and walks the directories only where case is
// ignored. There "view/button.json" opens the file "View/Button.json", but the listing of the root
// has no entry spelled "view", so the result is false.
bool ExactFile(const std::string& root, const std::string& rel) {
  std::error_code ec;
  fs::path full = fs::path(root) / rel;
  if (!fs::is_regular_file(full, ec)) return false;
  if (!CaseInsensitive(root)) return true;
  fs::path dir(root);
  size_t start = 0;
  // Compares one path part per round with the real listing. For "a/b.txt" the first round looks
  // for "a" in the root and moves dir into it; the second looks for "b.txt" there and ends, as no
  // slash follows.
  while (start <= rel.size()) {
    size_t slash = rel.find('/', start);
    std::string part = rel.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    bool found = false;
    for (const auto& entry : fs::directory_iterator(dir, ec))
      if (entry.path().filename().string() == part) {
        found = true;
        break;
      }
    if (!found) return false;
    dir /= part;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return true;
}

template <size_t N>
std::optional<std::string> ResolveFile(std::string_view path, const std::string_view (&order)[N]) {
  std::string root = Root();
  for (std::string_view ext : order) {
    std::string rel = std::string(path) + std::string(ext);
    if (ExactFile(root, rel)) return (fs::path(root) / rel).string();
  }
  return std::nullopt;
}

// Reads in chunks so that progress can be reported between them. It runs on a worker thread for
// LoadAsync, so it must not touch State. An empty file gives an engaged, empty Bytes, which
// differs from the nullopt of a failed read.
std::optional<Bytes> ReadFile(const std::string& file, std::atomic<float>* progress = nullptr) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  in.seekg(0, std::ios::end);
  std::streamoff size = in.tellg();
  in.seekg(0, std::ios::beg);
  if (size < 0) return std::nullopt;
  Bytes out(static_cast<size_t>(size));
  constexpr size_t kChunk = 1 << 16;
  size_t done = 0;
  while (done < out.size()) {
    // The last chunk is cut to what remains. A file of 150000 bytes is read as 65536, 65536 and
    // 18928 bytes, with progress at about 0.44, 0.87 and 1.
    size_t n = std::min(kChunk, out.size() - done);
    in.read(reinterpret_cast<char*>(out.data() + done), static_cast<std::streamsize>(n));
    // A short read, for instance when the file shrank after its size was taken, fails the whole
    // load instead of returning partly filled data.
    if (in.gcount() != static_cast<std::streamsize>(n)) return std::nullopt;
    done += n;
    if (progress) progress->store(static_cast<float>(done) / static_cast<float>(out.size()));
  }
  if (progress) progress->store(1.f);
  return out;
}

// The pointer leads into the override map and is good only until that override is replaced or
// erased; callers copy the bytes at once.
const Bytes* FindOverride(std::string_view path) {
  auto& o = St().overrides;
  auto it = o.find(std::string(path));
  return it == o.end() ? nullptr : &it->second;
}

// Raw contents in the given order: override, else the first existing file. `where` names
// the source for diagnostics.
template <size_t N>
std::optional<Bytes> ReadRaw(std::string_view path, const std::string_view (&order)[N], std::string* where) {
  if (const Bytes* o = FindOverride(path)) {
    if (where) *where = "override";
    return *o;
  }
  auto file = ResolveFile(path, order);
  if (!file) return std::nullopt;
  if (where) *where = *file;
  auto data = ReadFile(*file);
  // Reached only when a file was found but not read. A resource that has no file returns earlier
  // without a log, since callers may just be probing.
  if (!data) Log::Errorf("Resources: could not read '{}' ({})", path, *file);
  return data;
}

// Creates an empty entry when there is none, so it is meant for storing. Lookups use find, which
// leaves the cache unchanged.
Entry& CacheEntry(std::string_view path) { return St().cache[std::string(path)]; }

// Works in two passes: the first sorts the requests into those to keep and those finished, the
// second reports outcomes. Completion thus starts only after s.pending is whole again, and
// callbacks may call LoadAsync.
void PollPending() {
  auto& s = St();
  if (s.pending.empty()) return;
  int64_t frame = Time::frameCount();
  std::vector<Pending> work;
  work.swap(s.pending);
  std::vector<Pending> keep;
  std::vector<Pending> finished;
  for (auto& p : work) {
    // Holds back even outcomes known at once, so callers always see completion in a later frame. A
    // request made in frame 10 is kept while the count is 10 and can finish from 11 on.
    if (frame <= p.frame) {
      keep.push_back(std::move(p));
      continue;
    }
    if (!p.immediate) {
      // With fixed delivery the frame after the request waits for the read, so the frame it
      // lands on does not depend on how busy the machine is; otherwise it is polled.
      if (MainThread::FixedDelivery()) {
        p.reading.wait();
      } else if (p.reading.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        // Reading accounts for the first nine tenths, so a half-read file shows 0.45 and the value
        // 1 is left for completion.
        ResourcesAccess::Progress(*p.request, 0.9f * p.readProgress->load());
        keep.push_back(std::move(p));
        continue;
      }
      p.data = p.reading.get();
      if (p.data) {
        // Keep what was read unless an override or a newer value arrived meanwhile.
        std::string key = p.request->path();
        if (!FindOverride(key)) {
          Entry& e = CacheEntry(key);
          // Stores a copy, because the request still takes p.data for itself in the second pass.
          if (!e.bytes) e.bytes = *p.data;
        }
      } else {
        p.error = fmt::format("could not read '{}' ({})", p.request->path(), p.file);
        Log::Error("Resources: " + p.error);
      }
    }
    finished.push_back(std::move(p));
  }
  // Requests made by completion callbacks land in s.pending and are kept after these.
  s.pending = std::move(keep);
  for (auto& p : finished) {
    if (p.data) {
      ResourcesAccess::SetBytes(*p.request, std::move(p.data));
      ResourcesAccess::Complete(*p.request);
    } else {
      ResourcesAccess::Fail(*p.request, p.error);
    }
  }
}

}  // namespace

bool Resources::IsValidPath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.back() == '/') return false;
  if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
  size_t start = 0;
  while (true) {
    // Checks the path part by part, so "a//b" is refused for its empty part and "a/../b" for "..",
    // while a name such as "a..b" passes.
    size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (path.size() >= 2 && path[1] == ':') return false;  // a drive letter
  return true;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
  if (InvalidPathLogged(path)) return std::nullopt;
  Binding().Get();
  auto& cache = St().cache;
  // Only the text field counts as a hit; bytes or JSON cached for the same path do not stop the
  // file from being read for text.
  if (auto it = cache.find(std::string(path)); it != cache.end() && it->second.text) return it->second.text;
  auto raw = ReadRaw(path, kTextOrder, nullptr);
  if (!raw) return std::nullopt;
  std::string text(raw->begin(), raw->end());
  CacheEntry(path).text = text;
  return text;
}

std::optional<Bytes> Resources::LoadBytes(std::string_view path) {
  if (InvalidPathLogged(path)) return std::nullopt;
  Binding().Get();
  auto& cache = St().cache;
  if (auto it = cache.find(std::string(path)); it != cache.end() && it->second.bytes) return it->second.bytes;
  auto raw = ReadRaw(path, kBytesOrder, nullptr);
  if (!raw) return std::nullopt;
  CacheEntry(path).bytes = *raw;
  return raw;
}

std::shared_ptr<const Json> Resources::LoadJsonShared(std::string_view path) {
  if (InvalidPathLogged(path)) return nullptr;
  Binding().Get();
  auto& cache = St().cache;
  if (auto it = cache.find(std::string(path)); it != cache.end() && it->second.json) return it->second.json;
  std::string where;
  auto raw = ReadRaw(path, kJsonOrder, &where);
  if (!raw) return nullptr;
  // Measured on the raw text, before a tree is built. Like malformed text, refused text is not
  // cached, so the next call reads and logs again.
  if (JsonNestsDeeperThan(std::string_view(reinterpret_cast<const char*>(raw->data()), raw->size()), kMaxJsonDepth)) {
    Log::Errorf("Resources: JSON in '{}' ({}) nests deeper than {} levels; refused", path, where, kMaxJsonDepth);
    return nullptr;
  }
  Json parsed;
  try {
    // The last two arguments let the parser throw, which the handler below turns into a log entry,
    // and make it skip comments in the JSON text.
    parsed = Json::parse(raw->begin(), raw->end(), nullptr, true, true);
  } catch (const Json::exception& e) {
    Log::Errorf("Resources: malformed JSON in '{}' ({}): {}", path, where, e.what());
    return nullptr;
  }
  // The cache and the callers share one constant tree. Unload drops only the cache's hold, so a
  // caller may go on using the pointer it has.
  auto shared = std::make_shared<const Json>(std::move(parsed));
  CacheEntry(path).json = shared;
  return shared;
}

bool Resources::JsonNestsDeeperThan(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // Skips the character after a backslash, so an escaped quote does not end the string.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // The limit itself is allowed: with limit 1, "[1]" passes, while "[[1]]" reaches depth 2 at
      // its second bracket and returns true without scanning the rest.
      if (++depth > limit) return true;
    } else if (c == ']' || c == '}') {
      // Stray closing brackets do not take the depth below zero, where they would hide later
      // nesting.
      if (depth > 0) --depth;
    }
  }
  return false;
}

std::optional<Json> Resources::LoadJson(std::string_view path) {
  auto j = LoadJsonShared(path);
  if (!j) return std::nullopt;
  return *j;
}

bool Resources::Exists(std::string_view path) {
  if (InvalidPathLogged(path)) return false;
  Binding().Get();
  if (FindOverride(path)) return true;
  auto& cache = St().cache;
  if (auto it = cache.find(std::string(path)); it != cache.end()) {
    const Entry& e = it->second;
    // An entry whose fields are all unset says nothing about the resource, so the files are still
    // checked.
    if (e.text || e.bytes || e.json) return true;
  }
  return ResolveFile(path, kTextOrder).has_value();
}

std::optional<std::string> Resources::RequireText(std::string_view path) {
  auto v = LoadText(path);
  // LoadText has already logged an invalid path or a failed read. The two extra checks keep this
  // message for a resource that is really absent, so a problem is not reported twice.
  if (!v && IsValidPath(path) && !Exists(path)) Log::Errorf("Resources: resource not found: '{}'", path);
  return v;
}

std::optional<Bytes> Resources::RequireBytes(std::string_view path) {
  auto v = LoadBytes(path);
  if (!v && IsValidPath(path) && !Exists(path)) Log::Errorf("Resources: resource not found: '{}'", path);
  return v;
}

std::optional<Json> Resources::RequireJson(std::string_view path) {
  auto v = LoadJson(path);
  // Malformed or too deeply nested JSON also gives no value, but its resource exists and the
  // loader has logged the reason, so nothing is added here.
  if (!v && IsValidPath(path) && !Exists(path)) Log::Errorf("Resources: resource not found: '{}'", path);
  return v;
}

std::optional<std::string> Resources::FindFile(std::string_view path, std::initializer_list<std::string_view> extensions) {
  if (InvalidPathLogged(path)) return std::nullopt;
  std::string root = Root();
  for (std::string_view ext : extensions) {
    std::string rel = std::string(path) + std::string(ext);
    if (ExactFile(root, rel)) return (fs::path(root) / rel).string();
  }
  return std::nullopt;
}

void Resources::Override(std::string_view path, std::string_view contents) {
  Override(path, Bytes(contents.begin(), contents.end()));
}

void Resources::Override(std::string_view path, Bytes contents) {
  if (InvalidPathLogged(path)) return;
  Binding().Get();
  St().overrides[std::string(path)] = std::move(contents);
  // Values cached from the files, or from an earlier override, would otherwise still be returned,
  // since the loads look in the cache before the overrides.
  Unload(path);
}

void Resources::ClearOverride(std::string_view path) {
  Binding().Get();
  St().overrides.erase(std::string(path));
  Unload(path);
}

void Resources::ClearOverrides() {
  Binding().Get();
  auto& s = St();
  // Drops only the cached values of overridden paths; the rest came from files and stay. This must
  // precede the clear below, which loses the list of paths.
  for (auto& [path, bytes] : s.overrides) s.cache.erase(path);
  s.overrides.clear();
}

void Resources::Unload(std::string_view path) {
  Binding().Get();
  St().cache.erase(std::string(path));
}

void Resources::UnloadAll() {
  Binding().Get();
  St().cache.clear();
}

bool Resources::IsCached(std::string_view path) {
  auto& cache = St().cache;
  auto it = cache.find(std::string(path));
  return it != cache.end() && (it->second.text || it->second.bytes || it->second.json);
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(std::string_view path) {
  auto req = std::make_shared<ResourceRequest>();
  // Set before any check, so that a request that fails at once still names its path.
  req->path_ = std::string(path);
  if (InvalidPathLogged(path)) {
    req->Fail(fmt::format("invalid resource path '{}'", path));
    return req;
  }
  if (!Binding().Get()) {
    // Without a running engine no frame would ever complete the request.
    req->Fail("no running engine");
    return req;
  }
  auto& s = St();
  Pending p;
  p.request = req;
  p.frame = Time::frameCount();
  if (const Bytes* o = FindOverride(path)) {
    p.immediate = true;
    // The bytes are copied at request time, so a later change of the override does not alter what
    // this request delivers.
    p.data = *o;
  } else if (auto it = s.cache.find(req->path_); it != s.cache.end() && it->second.bytes) {
    p.immediate = true;
    p.data = it->second.bytes;
  } else if (auto file = ResolveFile(path, kBytesOrder)) {
    p.file = *file;
    p.readProgress = std::make_shared<std::atomic<float>>(0.f);
    auto progress = p.readProgress;
    // The launch policy matters: a deferred task never reports ready to the zero-length wait in
    // PollPending, so the request would be kept forever. The lambda holds its own copies of the
    // file name and the progress pointer, as the Pending record is moved around while the read
    // runs.
    p.reading = std::async(std::launch::async, [file = *file, progress] { return ReadFile(file, progress.get()); });
  } else {
    // Absence is delivered through the queue in a later frame, unlike an invalid path or a missing
    // engine, which return a request that has already failed.
    p.immediate = true;
    p.error = fmt::format("resource not found: '{}'", path);
  }
  s.pending.push_back(std::move(p));
  return req;
}

}  // namespace engine
