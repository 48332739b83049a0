// File helpers for the engine and the game's data layer.
//
// Reads return an empty optional when the file cannot be read. WriteAllAtomic replaces a
// file so that a reader (or a later run after a crash or power loss) sees either the old
// content or the new one, never a mix: it writes a temporary file in the same folder,
// fsyncs it, renames it over the target and fsyncs the folder. On failure the target is
// untouched, no temporary file is left behind and the error is logged.
// A temporary file is named "{target}.tmp-{pid}-{n}"; RemoveStaleTemporaries removes those
// of processes no longer running (a kill between the temporary file's flush and its rename
// leaves one behind).
// IsSafeFileName accepts names made of [A-Za-z0-9._-] only (1..255 bytes), except "." and
// "..", so a name taken from outside (a download, a save slot) cannot reach another folder.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Files {
 public:
  static std::optional<std::string> ReadAllText(const std::filesystem::path& path);
  static std::optional<std::vector<uint8_t>> ReadAllBytes(const std::filesystem::path& path);
  // At most maxBytes: empty, with tooLarge set, for a longer file (the rest is not read).
  static std::optional<std::vector<uint8_t>> ReadAllBytes(const std::filesystem::path& path, size_t maxBytes,
                                                          bool& tooLarge);

  static bool WriteAllAtomic(const std::filesystem::path& path, std::span<const uint8_t> bytes);
  static bool WriteAllAtomic(const std::filesystem::path& path, std::string_view text);
  // Removes the temporary files WriteAllAtomic left beside path (and beside files whose names
  // start with path's) when the process that wrote them is gone: a kill in the middle of a
  // write leaves "<name>.tmp-<pid>-<n>". Returns how many were removed.
  static int RemoveStaleTemps(const std::filesystem::path& path);
  // Writes a file in place (for outputs such as screenshots, which may name a device or a
  // pipe); false, logged, when any write or the close fails.
  static bool WriteAll(const std::filesystem::path& path, std::span<const uint8_t> bytes);
  static bool WriteAll(const std::filesystem::path& path, std::string_view text);

  static bool Exists(const std::filesystem::path& path);
  // Removes a file (or an empty folder). True when nothing is left at the path afterwards.
  static bool Delete(const std::filesystem::path& path);
  // Removes a folder and everything in it. True when nothing is left at the path afterwards.
  static bool DeleteTree(const std::filesystem::path& path);
  // Creates the folder and its missing parents. True when the folder exists afterwards.
  static bool CreateDirectories(const std::filesystem::path& path);

  // Removes the temporary files WriteAllAtomic left directly in `dir` (not in its subfolders)
  // whose writing process is gone, each logged; a live process's are left. With a prefix,
  // only files whose names start with it. The count removed.
  static int RemoveStaleTemporaries(const std::filesystem::path& dir, std::string_view prefix = {});
  // The process that writes a temporary file of that name ("daily.tmp-41-0": 41), or 0 for
  // a name that is not one.
  static long TemporaryWriter(std::string_view fileName);

  static bool IsSafeFileName(std::string_view name);
};

}  // namespace engine
