// ProtobufHelper: records to and from protocol-buffer bytes (the published wire format with
// the field numbers each message declares).
//
// Contract:
// - SerializeObject(null) gives zero bytes; a message lacking a required field throws
//   std::runtime_error (an encoding fault is the caller's).
// - DeserializeObject<T>(bytes) gives null for null or empty input without logging, and
//   null for bytes that do not decode into a complete T, after writing
//   "protobuf  DeserializeObject <T:{2}>, error message: {0}, stackTrace: {1}" to the
//   engine's error log (regardless of the logging switch). It never throws.
// Any thread; no shared state.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <google/protobuf/message_lite.h>

class ProtobufHelper {
 public:
  static std::vector<uint8_t> SerializeObject(const google::protobuf::MessageLite* obj);
  static std::vector<uint8_t> SerializeObject(const google::protobuf::MessageLite& obj) { return SerializeObject(&obj); }

  template <class T>
  static std::shared_ptr<T> DeserializeObject(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return nullptr;
    auto out = std::make_shared<T>();
    if (!Decode(*out, bytes)) return nullptr;
    return out;
  }
  template <class T>
  static std::shared_ptr<T> DeserializeObject(const std::vector<uint8_t>* bytes) {
    if (bytes == nullptr) return nullptr;
    return DeserializeObject<T>(std::span<const uint8_t>(*bytes));
  }
  template <class T>
  static std::shared_ptr<T> DeserializeObject(const std::vector<uint8_t>& bytes) {
    return DeserializeObject<T>(std::span<const uint8_t>(bytes));
  }

 private:
  // Decodes into msg; false (logged) on any fault.
  static bool Decode(google::protobuf::MessageLite& msg, std::span<const uint8_t> bytes);
};
