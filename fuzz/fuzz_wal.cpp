// The write-ahead log reader the store runs over an earlier version's WAL before SQLite
// sees it: any bytes are read without a fault, and the image of the committed frames over
// a main file of any size has the size of the last commit.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/platform/WalFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const engine::WalFile wal = engine::WalFile::Parse(std::vector<uint8_t>(data, data + size));
  if (wal.complete() != wal.problem().empty()) __builtin_trap();
  const std::vector<uint8_t> image = wal.Apply(std::vector<uint8_t>(size % 4096, 0x5a));
  if (!image.empty() && image.size() != size_t{wal.pages()} * wal.pageSize()) __builtin_trap();
  return 0;
}
