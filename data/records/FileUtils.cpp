/*
 * Packs a record into a self-checking byte block, stores it in the data directory and takes it
 * apart again on loading. Saving goes from FilePath through Encode to one atomic write; loading
 * goes through ReadRecord and Decode, and CheckType then compares the stored type with the wanted
 * one. Bytes that fail to decode pass through Damaged, which copies them aside before the error is
 * thrown, while a file over the size limit is moved aside unread. Encode and Decode must change
 * together, since both rely on the same field offsets.
 */
#include "data/records/FileUtils.h"

#include <zlib.h>

#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"

namespace fs = std::filesystem;

namespace {

// Offsets in a file: magic at 0, version at 4, kind at 6, name length at 7, name at 9. kFixedHead
// is therefore 9, the place where the name begins.
constexpr uint8_t kMagic[4] = {'K', 'V', 'R', 'F'};
// Magic, version, kind, name length.
constexpr size_t kFixedHead = 4 + 2 + 1 + 2;

// Bytes are written one by one with shifts, so the file is the same whatever the byte order of the
// machine: 0x0102 becomes 02 01.
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
}
// Does no bounds check; Decode must have compared the size with the end of the field before
// calling this or GetU16.
uint32_t GetU32(std::span<const uint8_t> b, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(b[at + static_cast<size_t>(i)]) << (8 * i);
  return v;
}
uint16_t GetU16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | (static_cast<uint16_t>(b[at + 1]) << 8));
}
// Starts from zlib's initial value and feeds the running sum back in, so the result for several
// chunks equals that of one pass. Empty input gives the initial value.
uint32_t Crc(std::span<const uint8_t> b) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes at most uInt bytes per call.
  size_t done = 0;
  while (done < b.size()) {
    const size_t n = std::min<size_t>(b.size() - done, 1u << 30);
    crc = crc32(crc, b.data() + done, static_cast<uInt>(n));
    done += n;
  }
  return static_cast<uint32_t>(crc);
}

RecordFileError Error(RecordFileError::Kind kind, const std::string& where, const std::string& what) {
  return RecordFileError(kind, "record file " + where + ": " + what);
}

}  // namespace

// Checks the name part by part, so "a/../b" is refused but "a..b" is accepted. The root-name test
// also catches Windows names such as "C:x", which count as relative there.
std::string FileUtils::FilePath(const std::string& fileName) {
  const fs::path name(fileName);
  bool ok = !fileName.empty() && name.is_relative() && !name.has_root_name();
  for (const auto& part : name)
    if (part == "..") ok = false;
  if (!ok) throw std::invalid_argument("record file name not allowed: \"" + fileName + "\"");
  return engine::Platform::persistentDataPath() + "/" + fileName;
}

std::vector<uint8_t> FileUtils::Encode(PayloadKind kind, std::string_view typeName, std::span<const uint8_t> payload) {
  // The length fields are 16 and 32 bits wide; a larger size would be cut by the casts below and
  // give a file that cannot be decoded.
  if (typeName.size() > 0xFFFF) throw std::invalid_argument("record type name too long");
  if (payload.size() > 0xFFFFFFFFu) throw std::invalid_argument("record too large");
  std::vector<uint8_t> out(kMagic, kMagic + 4);
  PutU16(out, kFormatVersion);
  out.push_back(static_cast<uint8_t>(kind));
  PutU16(out, static_cast<uint16_t>(typeName.size()));
  out.insert(out.end(), typeName.begin(), typeName.end());
  PutU32(out, static_cast<uint32_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  // The sum is computed before PutU32 appends anything, so it covers all bytes up to the payload's
  // end and not itself. A null record without a name takes 9 + 4 + 4 = 17 bytes.
  PutU32(out, Crc(out));
  return out;
}

FileUtils::Decoded FileUtils::Decode(std::span<const uint8_t> b, const std::string& where) {
  using K = RecordFileError::Kind;
  // Magic is tested before the head length, so a short foreign file is reported as not a record
  // rather than as truncated.
  if (b.size() < 4 || !std::equal(kMagic, kMagic + 4, b.begin())) throw Error(K::NotARecordFile, where, "not a record file");
  if (b.size() < kFixedHead) throw Error(K::Truncated, where, "the file is cut short");
  // The version is judged before any later field is read, because another version may lay those
  // out differently. Version 0 is refused with the same error kind.
  const uint16_t version = GetU16(b, 4);
  if (version == 0 || version > kFormatVersion)
    throw Error(K::NewerVersion, where,
                "format version " + std::to_string(version) + " is not supported (this build reads up to " +
                    std::to_string(kFormatVersion) + ")");
  const uint8_t kind = b[6];
  const size_t nameLength = GetU16(b, 7);
  // Example: a 3-byte name puts the payload length at 12 and the payload at 16; with 5 payload
  // bytes the total is 16 + 5 + 4 = 25.
  const size_t payloadAt = kFixedHead + nameLength + 4;
  if (b.size() < payloadAt) throw Error(K::Truncated, where, "the file is cut short");
  const size_t payloadLength = GetU32(b, kFixedHead + nameLength);
  const size_t total = payloadAt + payloadLength + 4;
  if (b.size() < total) throw Error(K::Truncated, where, "the file is cut short");
  if (b.size() > total) throw Error(K::ChecksumMismatch, where, "unexpected bytes after the record");
  if (Crc(b.first(total - 4)) != GetU32(b, total - 4))
    throw Error(K::ChecksumMismatch, where, "the checksum does not match (the file is damaged)");
  // Tested after the checksum, so an unknown kind here was written that way and is not the result
  // of a damaged byte.
  if (kind > static_cast<uint8_t>(PayloadKind::Json))
    throw Error(K::BadPayload, where, "unknown payload kind " + std::to_string(kind));
  Decoded d;
  d.kind = static_cast<PayloadKind>(kind);
  d.typeName.assign(reinterpret_cast<const char*>(b.data() + kFixedHead), nameLength);
  d.payload.assign(b.begin() + static_cast<std::ptrdiff_t>(payloadAt),
                   b.begin() + static_cast<std::ptrdiff_t>(payloadAt + payloadLength));
  return d;
}

void FileUtils::WriteRecord(const std::string& fileName, PayloadKind kind, std::string_view typeName,
                            std::span<const uint8_t> payload) {
  const std::string path = FilePath(fileName);
  // Encoding comes before any disk access, so a record that is too large throws while folder and
  // file are untouched.
  const std::vector<uint8_t> bytes = Encode(kind, typeName, payload);
  std::error_code ec;
  fs::create_directories(fs::path(path).parent_path(), ec);
  if (!engine::Files::WriteAllAtomic(path, std::span<const uint8_t>(bytes)))
    throw Error(RecordFileError::Kind::WriteFailed, path, "cannot be written (the previous file is kept)");
}

std::unique_ptr<FileUtils::Decoded> FileUtils::ReadRecord(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return nullptr;
  bool tooLarge = false;
  auto bytes = engine::Files::ReadAllBytes(path, kMaxFileBytes, tooLarge);
  // Looked at before the empty result, so an oversized file gets its own error kind instead of
  // ReadFailed.
  if (tooLarge) throw TooLarge(path);
  if (!bytes) throw Error(RecordFileError::Kind::ReadFailed, path, "cannot be read");
  try {
    return std::make_unique<Decoded>(Decode(*bytes, path));
  } catch (const RecordFileError& e) {
    // Hands over the bytes already read, so the copy kept aside is exactly what failed to decode.
    throw Damaged(path, e.kind(), e.what(), &*bytes);
  }
}

// Kind and name must both match: a JSON record does not pass for a message of the same name. Null
// records do not get here, as LoadProtoFile returns before the check.
void FileUtils::CheckType(const std::string& path, const Decoded& d, PayloadKind kind, std::string_view typeName) {
  if (d.kind != kind || d.typeName != typeName)
    throw Error(RecordFileError::Kind::WrongType, path,
                "holds a record of type \"" + d.typeName + "\", not \"" + std::string(typeName) + "\"");
}

RecordFileError FileUtils::Damaged(const std::string& path, RecordFileError::Kind kind, const std::string& message,
                                   const std::vector<uint8_t>* bytes) {
  // Keep the damaged bytes aside before anything can replace them.
  const std::string aside = path + ".bad";
  bool kept = false;
  if (bytes) {
    kept = engine::Files::WriteAllAtomic(aside, std::span<const uint8_t>(*bytes));
  } else {
    // LoadProtoFile comes this way when the payload does not parse: it holds just the decoded
    // parts, so the whole file is read again for the copy.
    bool tooLarge = false;
    if (auto read = engine::Files::ReadAllBytes(path, kMaxFileBytes, tooLarge))
      kept = engine::Files::WriteAllAtomic(aside, std::span<const uint8_t>(*read));
  }
  const std::string full = message + (kept ? " (a copy is kept as " + aside + ")" : " (no copy could be kept)");
  engine::Log::Error(full);
  return RecordFileError(kind, full);
}

RecordFileError FileUtils::TooLarge(const std::string& path) {
  std::error_code ec;
  // The size has to be taken before the rename, after which nothing is left at this path. The
  // error code is used up in the message before the rename sets it anew.
  const uintmax_t size = fs::file_size(path, ec);
  const std::string limit = std::to_string(kMaxFileBytes) + " bytes";
  const std::string what = "record file " + path + ": the file is " +
                           (ec ? "longer than " + limit : std::to_string(size) + " bytes long") +
                           ", too long for a record (at most " + limit + "): it is damaged and not read";
  const std::string aside = path + ".bad";
  // A rename needs no memory for the contents. Once it succeeds, the next load finds no file and
  // returns null.
  fs::rename(path, aside, ec);
  const std::string full = what + (ec ? "; it could not be moved aside: " + ec.message() : "; it is kept aside as " + aside);
  engine::Log::Error(full);
  return RecordFileError(RecordFileError::Kind::TooLarge, full);
}

bool FileUtils::IsExist(const std::string& fileName) {
  std::error_code ec;
  return fs::is_regular_file(fileName, ec);
}

void FileUtils::DeleteFilesInPath(const std::string& strPath) {
  std::error_code ec;
  // Looks at the path itself without following it, so a symbolic link to a folder is left alone,
  // as is a missing path.
  if (!fs::is_directory(fs::symlink_status(strPath, ec))) return;
  // Entries are collected first and removed afterwards, so the folder does not change while it is
  // being iterated.
  std::vector<fs::path> folders, files;
  for (const auto& entry : fs::directory_iterator(strPath, ec)) {
    std::error_code e2;
    // is_directory follows links, hence the second test: a link to a folder goes into the file
    // list, where remove deletes the link and not its target.
    if (entry.is_directory(e2) && !entry.is_symlink(e2)) folders.push_back(entry.path());
    else files.push_back(entry.path());
  }
  for (const auto& d : folders) fs::remove_all(d, ec);
  for (const auto& f : files) fs::remove(f, ec);
}
