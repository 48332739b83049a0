/*
 * Reads and writes whole files through POSIX descriptors and wraps std::filesystem calls so that
 * failures come back as results, not exceptions. The reading functions share ReadWhole, and both
 * ways of writing share WriteAndClose, differing in whether they go through a temporary file and
 * fsync. WriteAllAtomic puts its process number into the temporary name, and TemporaryWriter reads
 * it back so that RemoveStaleTemporaries can tell abandoned files from those in use. The two name
 * formats must therefore change together.
 */
#include "engine/platform/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Reads to the end rather than trusting the size from fstat, which is 0 for pipes and many
// devices. tooLarge is set only when the bound was the reason, so a caller can tell that from an
// unreadable file.
template <class Container>
std::optional<Container> ReadWhole(const fs::path& path, size_t maxBytes = SIZE_MAX, bool* tooLarge = nullptr) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  // Opening a folder for reading succeeds on Linux, so it has to be turned away here.
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  // Refuses a file known to be too long before anything is read or reserved.
  if (st.st_size > 0 && static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    if (tooLarge) *tooLarge = true;
    return std::nullopt;
  }
  Container out;
  if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    // out.size() never passes maxBytes, so the subtraction below cannot wrap. With a bound of
    // 100000 and 65536 bytes read, 34464 are left, and a read of 34465 is refused.
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    // A file that grows while it is read (or a device) stops at the bound as well.
    if (static_cast<size_t>(n) > maxBytes - out.size()) {
      ::close(fd);
      if (tooLarge) *tooLarge = true;
      return std::nullopt;
    }
    out.insert(out.end(), buf, buf + n);
  }
  ::close(fd);
  return out;
}

// write may take fewer bytes than asked, so the rest is offered again from where it stopped. On
// failure errno is left for the caller to read.
bool WriteFully(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Makes a completed rename durable: the folder entry itself must reach the disk.
void SyncFolder(const fs::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Together with the process number it gives each write its own temporary name, even when two
// threads write the same target.
std::atomic<uint64_t> gTempCounter{0};

}  // namespace

std::optional<std::string> Files::ReadAllText(const fs::path& path) { return ReadWhole<std::string>(path); }

std::optional<std::vector<uint8_t>> Files::ReadAllBytes(const fs::path& path) {
  return ReadWhole<std::vector<uint8_t>>(path);
}

std::optional<std::vector<uint8_t>> Files::ReadAllBytes(const fs::path& path, size_t maxBytes, bool& tooLarge) {
  // Cleared first, because ReadWhole only ever sets it to true.
  tooLarge = false;
  return ReadWhole<std::vector<uint8_t>>(path, maxBytes, &tooLarge);
}

bool Files::WriteAllAtomic(const fs::path& path, std::string_view text) {
  return WriteAllAtomic(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

namespace {
// Writes every byte to fd (then fsyncs it when asked) and closes it; the step that failed
// ("write", "fsync", "close") with its errno, or null.
const char* WriteAndClose(int fd, std::span<const uint8_t> bytes, bool sync, int& err) {
  // Names the first step that failed. errno is copied straight away, since the close that follows
  // may overwrite it.
  const char* failed = nullptr;
  if (!WriteFully(fd, bytes.data(), bytes.size())) {
    failed = "write";
    err = errno;
  } else if (sync && ::fsync(fd) != 0) {
    failed = "fsync";
    err = errno;
  }
  // Runs after a failed write too, so the descriptor is not leaked, but it does not replace an
  // earlier error.
  if (::close(fd) != 0 && !failed) {
    failed = "close";
    err = errno;
  }
  return failed;
}
}  // namespace

bool Files::WriteAllAtomic(const fs::path& path, std::span<const uint8_t> bytes) {
  // A path such as "saves/" has no file name and would yield a temporary file with nothing to
  // rename it to.
  if (path.filename().empty()) {
    Log::Errorf("files: cannot write '{}': not a file path", path.string());
    return false;
  }
  fs::path dir = path.parent_path();
  // Appending to the full path keeps the temporary file in the target's folder; rename cannot
  // cross file systems.
  fs::path temp = path;
  temp += fmt::format(".tmp-{}-{}", static_cast<long>(::getpid()), gTempCounter.fetch_add(1));

  // O_EXCL makes the open fail if the name is taken, rather than write into a file someone else
  // holds.
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    Log::Errorf("files: cannot create '{}': {}", temp.string(), std::strerror(errno));
    return false;
  }
  int err = 0;
  // The data is synced before the rename. Otherwise a power loss could leave the new name pointing
  // at content that never reached the disk.
  const char* failed = WriteAndClose(fd, bytes, true, err);
  if (!failed && ::rename(temp.c_str(), path.c_str()) != 0) {
    failed = "rename";
    err = errno;
  }
  if (failed) {
    ::unlink(temp.c_str());
    Log::Errorf("files: writing '{}' failed ({}: {}); the old content is kept", path.string(), failed,
                std::strerror(err));
    return false;
  }
  SyncFolder(dir);
  return true;
}

int Files::RemoveStaleTemps(const fs::path& path) {
  const std::string prefix = path.filename().string();
  // An empty prefix would match the temporary files of every target in the folder.
  if (prefix.empty()) return 0;
  const fs::path dir = path.parent_path();
  return RemoveStaleTemporaries(dir.empty() ? fs::path(".") : dir, prefix);
}

bool Files::WriteAll(const fs::path& path, std::string_view text) {
  return WriteAll(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// O_TRUNC empties the target at once, so a failure here can leave it short. There is no fsync,
// which would fail on a pipe.
bool Files::WriteAll(const fs::path& path, std::span<const uint8_t> bytes) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    Log::Errorf("files: cannot write '{}': {}", path.string(), std::strerror(errno));
    return false;
  }
  int err = 0;
  if (const char* failed = WriteAndClose(fd, bytes, false, err)) {
    Log::Errorf("files: writing '{}' failed ({}: {})", path.string(), failed, std::strerror(err));
    return false;
  }
  return true;
}

bool Files::Exists(const fs::path& path) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a link whose target is missing still counts as
  // existing.
  return fs::exists(fs::symlink_status(path, ec));
}

bool Files::Delete(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
  if (ec) Log::Warningf("files: cannot delete '{}': {}", path.string(), ec.message());
  // A path that was already absent is no error for remove, so the result is true in that case as
  // well.
  return !Exists(path);
}

bool Files::DeleteTree(const fs::path& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  if (ec) Log::Warningf("files: cannot delete '{}': {}", path.string(), ec.message());
  return !Exists(path);
}

bool Files::CreateDirectories(const fs::path& path) {
  std::error_code ec;
  fs::create_directories(path, ec);
  // The folder's presence decides, not the error code, so one that already existed counts as
  // success.
  bool ok = fs::is_directory(path, ec);
  if (!ok) Log::Errorf("files: cannot create folder '{}'", path.string());
  return ok;
}

// For "daily.tmp-41-0" the mark is found at 5, the tail is "41-0", the dash at 2 splits it into
// "41" and "0", and 41 is returned. "daily.tmp-41-0.bak" gives 0, because "0.bak" is not all
// digits.
long Files::TemporaryWriter(std::string_view name) {
  // The last mark counts, since the target's own name may contain ".tmp-" too.
  const size_t mark = name.rfind(".tmp-");
  if (mark == std::string_view::npos || mark == 0) return 0;
  const std::string_view tail = name.substr(mark + 5);
  const size_t dash = tail.find('-');
  if (dash == std::string_view::npos) return 0;
  const std::string_view pid = tail.substr(0, dash), counter = tail.substr(dash + 1);
  auto digits = [](std::string_view s) {
    return !s.empty() && s.size() <= 19 && s.find_first_not_of("0123456789") == std::string_view::npos;
  };
  // Nine digits fit a 32-bit pid_t, and stol cannot overflow. Refusing a leading zero also rules
  // out 0, which kill would take as the caller's whole process group.
  if (!digits(pid) || !digits(counter) || pid.size() > 9 || pid[0] == '0') return 0;
  return std::stol(std::string(pid));
}

int Files::RemoveStaleTemporaries(const fs::path& dir, std::string_view prefix) {
  std::error_code ec;
  int removed = 0;
  // The error_code forms end the loop on a failure instead of throwing.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(prefix)) continue;
    const long pid = TemporaryWriter(name);
    if (pid <= 0) continue;
    std::error_code kindError;
    // Checked without following links, so a symbolic link with a matching name is left alone.
    if (!fs::is_regular_file(it->symlink_status(kindError))) continue;
    // Our own files, and those of a process that runs (or that we may not signal), are in use.
    const bool running = pid == static_cast<long>(::getpid()) || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
    // Signal 0 only asks whether the process exists. If the number has since gone to another
    // process, the file stays until a later call.
    if (running) continue;
    std::error_code removeError;
    // remove returns false without an error when the file vanished in the meantime; that is
    // neither counted nor logged.
    if (fs::remove(it->path(), removeError)) {
      ++removed;
      Log::Warningf("files: removed '{}', left by an interrupted write of process {}", it->path().string(), pid);
    } else if (removeError) {
      Log::Warningf("files: cannot remove the stale temporary file '{}': {}", it->path().string(), removeError.message());
    }
  }
  return removed;
}

bool Files::IsSafeFileName(std::string_view name) {
  if (name.empty() || name.size() > 255 || name == "." || name == "..") return false;
  // Explicit ranges keep the result independent of the locale; bytes of non-ASCII letters fall
  // outside them.
  for (char c : name) {
    bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' ||
              c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace engine
