// FileUtils: records kept as files of the private data directory (the daily challenge's
// record), in a binary record format of the app's own.
//
// Contract:
// - The path of a file is "{data directory}/{fileName}". fileName must be relative and must
//   not step out of the folder ("..", an absolute path, an empty name): std::invalid_argument.
// - SaveProtoFile writes the record whether or not a network is up. The file is replaced
//   atomically (temporary file, flush, rename), so a failed or interrupted write leaves the
//   previous file as it was. A write failure throws RecordFileError (WriteFailed); a record
//   that cannot be encoded throws before anything is written.
// - LoadProtoFile<T>: null when there is no file, or when the file holds a null record.
//   A damaged or foreign file (bad magic, a newer format version, truncated, checksum
//   mismatch, trailing bytes, an undecodable payload) and a record of another type than T
//   throw RecordFileError naming the path and the fault; the damaged file itself stays in
//   place, and a copy is first kept aside as "{fileName}.bad" so that a later save cannot
//   lose it. A file larger than kMaxFileBytes (a record is well under 1 KB) is not read at
//   all: it throws TooLarge after the file is renamed to "{fileName}.bad", so a file of any
//   size costs neither memory nor a copy. Nothing is cached.
// - Records: protocol-buffer messages (stored as their wire bytes under the message's full
//   type name), or JsonHelper records that declare `static constexpr const char*
//   kRecordTypeName` (stored as their JSON text under that name).
// - Byte format, little endian: "KVRF", u16 format version (1), u8 payload kind (0 null,
//   1 protocol buffer, 2 JSON), u16 type-name length and the name, u32 payload length and
//   the payload, u32 CRC-32 of every byte before it.
// - IsExist(path): whether a file exists at exactly that path (not placed in the data
//   directory). DeleteFilesInPath(dir): removes every subfolder with its contents and every
//   file directly in dir (symbolic links are removed, never followed); dir itself stays.
// Main thread only.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <google/protobuf/message_lite.h>

#include "data/prefs/JsonHelper.h"

class RecordFileError : public std::runtime_error {
 public:
  enum class Kind {
    ReadFailed,
    WriteFailed,
    NotARecordFile,
    NewerVersion,
    Truncated,
    ChecksumMismatch,
    BadPayload,
    WrongType,
    TooLarge
  };
  RecordFileError(Kind kind, const std::string& message) : std::runtime_error(message), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

class FileUtils {
 public:
  static constexpr uint16_t kFormatVersion = 1;
  // The largest record file read.
  static constexpr size_t kMaxFileBytes = 64u << 10;
  enum class PayloadKind : uint8_t { Null = 0, Protobuf = 1, Json = 2 };

  // One decoded file.
  struct Decoded {
    PayloadKind kind = PayloadKind::Null;
    std::string typeName;
    std::vector<uint8_t> payload;
  };

  template <class T>
  static void SaveProtoFile(const std::string& fileName, const T* protoData) {
    if (!protoData) {
      WriteRecord(fileName, PayloadKind::Null, {}, {});
      return;
    }
    if constexpr (std::derived_from<T, google::protobuf::MessageLite>) {
      std::string bytes;
      if (!protoData->IsInitialized() || !protoData->SerializeToString(&bytes))
        throw RecordFileError(RecordFileError::Kind::WriteFailed, "record file " + fileName + ": the record " +
                                                                      protoData->GetTypeName() + " cannot be encoded (" +
                                                                      protoData->InitializationErrorString() + ")");
      WriteRecord(fileName, PayloadKind::Protobuf, protoData->GetTypeName(), AsBytes(bytes));
    } else {
      static_assert(json_io::Record<T>, "a record file holds protocol-buffer messages or JsonHelper records");
      const std::string text = JsonHelper::SerializeObject(*protoData);
      WriteRecord(fileName, PayloadKind::Json, T::kRecordTypeName, AsBytes(text));
    }
  }
  template <class T>
  static void SaveProtoFile(const std::string& fileName, const T& protoData) {
    SaveProtoFile<T>(fileName, &protoData);
  }
  template <class T>
  static void SaveProtoFile(const std::string& fileName, const std::shared_ptr<T>& protoData) {
    SaveProtoFile<T>(fileName, protoData.get());
  }

  template <class T>
  static std::shared_ptr<T> LoadProtoFile(const std::string& fileName) {
    const std::string path = FilePath(fileName);
    auto decoded = ReadRecord(path);
    if (!decoded || decoded->kind == PayloadKind::Null) return nullptr;
    if constexpr (std::derived_from<T, google::protobuf::MessageLite>) {
      auto out = std::make_shared<T>();
      CheckType(path, *decoded, PayloadKind::Protobuf, out->GetTypeName());
      if (!out->ParseFromArray(decoded->payload.data(), static_cast<int>(decoded->payload.size())))
        throw Damaged(path, RecordFileError::Kind::BadPayload, "record file " + path + ": the record's bytes do not decode");
      return out;
    } else {
      static_assert(json_io::Record<T>, "a record file holds protocol-buffer messages or JsonHelper records");
      CheckType(path, *decoded, PayloadKind::Json, T::kRecordTypeName);
      try {
        auto out = JsonHelper::Parse<T>(std::string_view(reinterpret_cast<const char*>(decoded->payload.data()),
                                                         decoded->payload.size()));
        if (!out) throw std::runtime_error("null");
        return out;
      } catch (const std::exception& e) {
        throw Damaged(path, RecordFileError::Kind::BadPayload, "record file " + path + ": the record's text does not read: " + e.what());
      }
    }
  }

  static bool IsExist(const std::string& fileName);
  static void DeleteFilesInPath(const std::string& strPath);

  // "{data directory}/{fileName}" (checked as above).
  static std::string FilePath(const std::string& fileName);

  // The format itself, for tools and tests.
  static std::vector<uint8_t> Encode(PayloadKind kind, std::string_view typeName, std::span<const uint8_t> payload);
  // Throws RecordFileError (naming `where`) for bytes that are not one whole record file.
  static Decoded Decode(std::span<const uint8_t> bytes, const std::string& where);

 private:
  static std::span<const uint8_t> AsBytes(std::string_view s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
  }
  static void WriteRecord(const std::string& fileName, PayloadKind kind, std::string_view typeName,
                          std::span<const uint8_t> payload);
  // Empty when no file exists; throws for a damaged file after keeping a copy aside.
  static std::unique_ptr<Decoded> ReadRecord(const std::string& path);
  static void CheckType(const std::string& path, const Decoded& d, PayloadKind kind, std::string_view typeName);
  // Keeps a copy of the damaged file aside (of `bytes` when given, the file as read), logs,
  // and gives the error to throw.
  static RecordFileError Damaged(const std::string& path, RecordFileError::Kind kind, const std::string& message,
                                 const std::vector<uint8_t>* bytes = nullptr);
  // Renames a file too large to read aside, logs, and gives the error to throw.
  static RecordFileError TooLarge(const std::string& path);
};
