// Command-line flags: the input is split at NUL bytes into arguments; every argument list
// is accepted or refused with a message.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Flags.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current.push_back(static_cast<char>(data[i]));
    }
  }
  args.push_back(current);
  AppFlags flags;
  std::string error;
  if (!ParseFlags(args, flags, error) && error.empty()) __builtin_trap();
  return 0;
}
