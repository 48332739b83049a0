// The packed game configuration "Data/GameConfig" (a zlib stream of a protocol-buffer
// message): the input is the message's bytes, packed here so the fuzzer reaches the
// decoder; every lookup the game makes over it then runs on the result. Damaged input
// and packed bytes are also handed over unpacked.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "data/config/VantorConfig.h"
#include "engine/core/Log.h"
#include "engine/testing/Harness.h"

namespace {
engine::testing::TestApp* app = nullptr;

void Lookups() {
  for (int mode = GameConfigDailyMatch::MODE_MIN; mode <= GameConfigDailyMatch::MODE_MAX; ++mode)
    (void)vantor::VantorConfig::GetDailyMatch(static_cast<GameConfigDailyMatch::MODE>(mode));
  auto* config = vantor::VantorConfig::getConfig();
  if (!config) return;
  for (const auto& world : config->worlds()) {
    (void)vantor::VantorConfig::GetWorldConfig(world.uid());
    for (const auto* level : vantor::VantorConfig::GetLevels(world)) (void)level;
    (void)vantor::VantorConfig::GetConfigs(world);
    (void)vantor::VantorConfig::GetName(world);
  }
  for (const auto& level : config->levels()) {
    (void)vantor::VantorConfig::GetLevelConfig(level.uid());
    (void)vantor::VantorConfig::GetWorldConfigByLevelId(level.uid());
  }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  engine::testing::TestAppOptions options;
  options.render = false;
  app = new engine::testing::TestApp(options);
  engine::Log::SetStderrLevel(engine::LogLevel::Exception);
  engine::Log::SetCapture(false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uLongf packedSize = compressBound(static_cast<uLong>(size));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, data, static_cast<uLong>(size), Z_BEST_SPEED) != Z_OK) return 0;
  packed.resize(packedSize);
  auto* config = vantor::VantorConfig::GetSingleton();
  config->LoadData(packed);
  Lookups();
  config->LoadData(std::span<const uint8_t>(data, size));
  Lookups();
  vantor::VantorConfig::ResetForTests();
  return 0;
}
