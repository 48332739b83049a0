// Saved and downloaded JSON records and the record-file format: the player's save records
// as the preferences store holds them, the server settings and game list as a download
// hands them over, and record files as they lie on disk. The first byte picks the reader.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <string_view>

#include "data/config/ResponseGames.h"
#include "data/config/ServerData.h"
#include "data/prefs/JsonHelper.h"
#include "data/records/FileUtils.h"
#include "data/save/GameLevelData.h"
#include "data/save/GameLockData.h"
#include "data/save/GameUnlockData.h"
#include "data/save/PlayerActiveData.h"
#include "data/save/PlayerData.h"

namespace {
template <class T>
void ReadAndWrite(std::string_view text) {
  if (auto value = JsonHelper::Parse<T>(text)) (void)JsonHelper::SerializeObject(*value);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  try {
    switch (data[0] % 10) {
      case 0: ReadAndWrite<PlayerData>(text); break;
      case 1: ReadAndWrite<GameLevelData>(text); break;
      case 2: ReadAndWrite<GameLock>(text); break;
      case 3: ReadAndWrite<GameUnlockData>(text); break;
      case 4: ReadAndWrite<PlayerActiveData>(text); break;
      case 5: ReadAndWrite<GameSectionData>(text); break;
      case 6: ReadAndWrite<ServerData>(text); break;
      case 7: ReadAndWrite<Orvo::ResponseGameInfo>(text); break;
      case 8: ReadAndWrite<GameSectionsData>(text); break;
      case 9: (void)FileUtils::Decode(std::span<const uint8_t>(data + 1, size - 1), "fuzz"); break;
    }
  } catch (const std::exception&) {
    // Damaged text is refused with an exception naming the fault; the callers keep it aside.
  }
  return 0;
}
