// Automation scripts (--script): any text parses or fails with a message, never worse.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/automation/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<engine::ScriptCommand> commands;
  auto result = engine::Script::Parse(std::string(reinterpret_cast<const char*>(data), size), commands);
  if (!result.ok && result.error.empty()) __builtin_trap();
  return 0;
}
