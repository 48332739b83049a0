// The daily challenge's record file as the end-to-end tests read it back.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

namespace e2e {

// The record file "DailyManager" of a data folder: the record format's header, then the
// record's JSON text. Null when the file is missing or not a record.
inline nlohmann::json ReadDailyRecord(const std::filesystem::path& dataDir) {
  std::ifstream in(dataDir / "DailyManager", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 13 || bytes.compare(0, 4, "KVRF") != 0) return nlohmann::json();
  size_t at = 7;
  const size_t nameLen = static_cast<uint8_t>(bytes[at]) | (static_cast<uint8_t>(bytes[at + 1]) << 8);
  at += 2 + nameLen;
  uint32_t len = 0;
  for (int i = 3; i >= 0; --i) len = (len << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  at += 4;
  return nlohmann::json::parse(bytes.substr(at, len), nullptr, false);
}

}  // namespace e2e
