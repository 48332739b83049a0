/*
 * Converts protobuf messages to byte vectors and back, treating faults differently in each
 * direction: encoding faults throw to the caller, while decoding faults are logged and returned as
 * false, which DeserializeObject turns into null.
 */
#include "data/prefs/ProtobufHelper.h"

#include <fmt/format.h>

#include <climits>
#include <exception>
#include <stdexcept>

#include "engine/core/Log.h"

namespace {
void LogDecodeError(const std::string& typeName, const std::string& message) {
  // No stack trace is available for a decoding fault here; the field stays empty.
  engine::Log::Error(fmt::format("protobuf  DeserializeObject <T:{2}>, error message: {0}, stackTrace: {1}", message,
                                 "", typeName));
}
}  // namespace

std::vector<uint8_t> ProtobufHelper::SerializeObject(const google::protobuf::MessageLite* obj) {
  if (obj == nullptr) return {};
  // Checked first because the partial serializer below does not test required fields; here the
  // exception can still name the missing ones.
  if (!obj->IsInitialized())
    throw std::runtime_error("protobuf SerializeObject <T:" + obj->GetTypeName() +
                             ">: missing required fields: " + obj->InitializationErrorString());
  std::string out;
  if (!obj->SerializePartialToString(&out))
    throw std::runtime_error("protobuf SerializeObject <T:" + obj->GetTypeName() + ">: encoding failed");
  return std::vector<uint8_t>(out.begin(), out.end());
}

bool ProtobufHelper::Decode(google::protobuf::MessageLite& msg, std::span<const uint8_t> bytes) {
  const std::string typeName = msg.GetTypeName();
  try {
    // The parser takes its length as an int, so a size above INT_MAX would not survive the cast
    // below.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
      LogDecodeError(typeName, "input too large");
      return false;
    }
    // The partial parse accepts absent required fields, which leaves them to the next check, where
    // they are logged by name.
    if (!msg.ParsePartialFromArray(bytes.data(), static_cast<int>(bytes.size()))) {
      LogDecodeError(typeName, "the bytes are not a valid encoding of " + typeName);
      return false;
    }
    if (!msg.IsInitialized()) {
      LogDecodeError(typeName, "missing required fields: " + msg.InitializationErrorString());
      return false;
    }
    return true;
  } catch (const std::exception& e) {
    LogDecodeError(typeName, e.what());
    return false;
  }
}
