// Resources: files below the asset root (Engine::assetRoot()) addressed by resource path.
//
// A resource path is a '/'-separated path below the asset root without extension, matched
// exactly (case counts, also on file systems that ignore case), e.g. "View/Common/Button".
// Paths that are empty, absolute, contain '\', "." or ".." parts or empty parts are
// rejected with a Log::Error (they could reach files outside the asset root).
//
// Extension order per kind (the first existing file wins):
//   LoadText   .txt, .json, .bytes, then the path itself
//   LoadBytes  .bytes, .txt, .json, then the path itself
//   LoadJson   .json, .txt, .bytes, then the path itself
// An override (Override) replaces every file of its path for every kind.
//
// Absence: Load*, Exists and LoadJsonShared return empty without logging (callers probe);
// the Require* variants log "resource not found" with the path. A JSON text that does not
// parse is always a Log::Error naming the path and the file, and reads as empty; so is one
// that nests arrays and objects deeper than kMaxJsonDepth (the template and scene loaders
// walk the tree recursively).
//
// Loaded values are cached per path until Unload/UnloadAll, an Override of that path, or
// the end of the engine: all of this state (cache, overrides, pending async loads) is reset
// when the Engine is destroyed (pending requests then fail). Overrides set while no engine
// exists stay until the next engine ends. Main-thread only.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/time/AsyncOperation.h"

namespace engine {

using Json = nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

// An asynchronous load of a resource's bytes (LoadBytes order). Done no earlier than the
// frame after the request; progress rises from 0 while the file is read; 1 when done. With
// fixed delivery (MainThread::FixedDelivery) it is done in the frame after the request,
// which waits for the read.
// A missing resource completes with failed() set and error() naming the path.
class ResourceRequest : public AsyncOperation {
 public:
  const std::string& path() const { return path_; }
  // The loaded bytes once done (empty when failed).
  const std::optional<Bytes>& bytes() const { return bytes_; }
  // The loaded bytes as text (empty when failed or not done).
  std::string text() const { return bytes_ ? std::string(bytes_->begin(), bytes_->end()) : std::string(); }

 private:
  friend class Resources;
  friend struct ResourcesAccess;
  std::string path_;
  std::optional<Bytes> bytes_;
};

class Resources {
 public:
  static std::optional<std::string> LoadText(std::string_view path);
  static std::optional<Bytes> LoadBytes(std::string_view path);
  static std::optional<Json> LoadJson(std::string_view path);
  // The cached parsed JSON without a copy (null when absent or malformed).
  static std::shared_ptr<const Json> LoadJsonShared(std::string_view path);
  // The deepest nesting of arrays and objects a JSON resource may have.
  static constexpr int kMaxJsonDepth = 128;
  // Whether JSON text nests arrays and objects deeper than `limit` (brackets inside strings
  // do not count). Linear, no recursion: safe on any input.
  static bool JsonNestsDeeperThan(std::string_view text, int limit);

  // True when any kind of Load would find the resource (file or override).
  static bool Exists(std::string_view path);

  // As Load*, plus a Log::Error naming the path when the resource does not exist.
  static std::optional<std::string> RequireText(std::string_view path);
  static std::optional<Bytes> RequireBytes(std::string_view path);
  static std::optional<Json> RequireJson(std::string_view path);

  // The absolute file for path with the first of these extensions that exists (e.g.
  // {".png"}; "" means the path itself). Overrides are not files: they are not found here.
  static std::optional<std::string> FindFile(std::string_view path, std::initializer_list<std::string_view> extensions);

  // In-memory contents that replace the files of a path (for tests and tools).
  static void Override(std::string_view path, std::string_view contents);
  static void Override(std::string_view path, Bytes contents);
  static void ClearOverride(std::string_view path);
  static void ClearOverrides();

  // Drops cached values of a path (the next load reads again).
  static void Unload(std::string_view path);
  static void UnloadAll();
  static bool IsCached(std::string_view path);

  // Loads the bytes of path without blocking the frame that asks; see ResourceRequest. The
  // file is read on a worker thread; completion is reported by a frame hook on the main
  // thread.
  static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path);

  // Whether a string is a valid resource path (see the header comment); no logging.
  static bool IsValidPath(std::string_view path);
};

}  // namespace engine
