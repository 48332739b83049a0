/*
 * Loads the compressed game configuration in a coroutine, checks it and serves lookups of levels,
 * worlds and daily entries from it. LoadData replaces the current configuration only when every
 * check has passed, so a failed load keeps the earlier one. The lookups return pointers into the
 * loaded message and give null while there is none. The level index and the lists per world are
 * built on first use and kept for later calls.
 */
#include "data/config/VantorConfig.h"

#include <stdexcept>

#include "data/DataHooks.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"
#include "framework/LogUtil.h"
#include "framework/text/LangProxy.h"
#include "framework/util/GameUtil.h"

namespace vantor {

void VantorConfig::Init(std::function<void()> complete) {
  engine::StartRoutine(this, LoadRoutine(std::move(complete)));
}

// The callback is taken by value because the coroutine outlives the call that started it. It runs
// even when the resource is missing or refused, so it signals the end of loading, not success;
// getConfig tells whether there is a configuration.
engine::Routine VantorConfig::LoadRoutine(std::function<void()> complete) {
  auto request = engine::Resources::LoadAsync(kResourcePath);
  while (request && request->progress() < 0.9f && !request->isDone()) co_await engine::NextFrame{};
  // The loop above polls once a frame up to 90 percent; the remainder is awaited on the request
  // itself.
  if (request && !request->isDone()) co_await request;
  if (request && request->bytes()) {
    LoadData(*request->bytes());
  } else {
    engine::Log::Error(std::string("VantorConfig: the game configuration resource is missing: ") + kResourcePath);
  }
  InitOthers();
  if (complete) complete();
}

void VantorConfig::LoadData(std::span<const uint8_t> asset) {
  auto inflated = GameUtil::Inflate(asset);
  if (!inflated) {
    engine::Log::Error("VantorConfig: the game configuration is not a zlib stream");
    return;
  }
  auto message = std::make_shared<GameConfigAll>();
  bool ok = false;
  try {
    ok = message->ParseFromArray(inflated->data(), static_cast<int>(inflated->size()));
  } catch (...) {
    ok = false;
  }
  if (!ok) {
    engine::Log::Error("VantorConfig: the game configuration does not decode");
    return;
  }
  // The lookups key levels, worlds and daily entries by uId: a configuration that repeats
  // one is refused here, so no lookup meets it later.
  try {
    ConvertList2Dict(message->levels());
    ConvertList2Dict(message->worlds());
    ConvertList2Dict(message->dailymatchs());
  } catch (const std::runtime_error& e) {
    engine::Log::Error(std::string("VantorConfig: the game configuration is refused: ") + e.what());
    return;
  }
  ConfigAll = std::move(message);
  // The lists are keyed by the addresses of worlds in the replaced message and hold pointers to
  // its levels. They have to go with it, or a new world at a reused address would get old levels.
  ClearDerived();
}

// The result is dropped: the call only makes sure the language proxy has been requested before the
// completion callback runs.
void VantorConfig::InitOthers() { LangProxy::GetSingleton(); }

GameConfigAll* VantorConfig::getConfig() {
  GetSingleton();
  return ConfigAll.get();
}

const GameConfigDailyMatch* VantorConfig::GetDailyMatch(GameConfigDailyMatch::MODE mode) {
  auto* config = getConfig();
  if (!config) return nullptr;
  for (const auto& m : config->dailymatchs())
    if (m.mode() == mode) return &m;
  return nullptr;
}

const GameConfigLevel* VantorConfig::GetLevelConfig(int levelId) {
  if (!levelDicBuilt_) {
    auto* config = getConfig();
    // Returns before the built flag is set, so a call made too early does not block building the
    // index later.
    if (!config) return nullptr;
    _levelDic = ConvertList2Dict(config->levels());
    // The index holds raw pointers into the message; this shared pointer keeps that message alive
    // for them.
    levelDicSource_ = ConfigAll;
    levelDicBuilt_ = true;
  }
  auto it = _levelDic.find(levelId);
  return it == _levelDic.end() ? nullptr : it->second;
}

const GameConfigWorld* VantorConfig::GetWorldConfig(int worldId) {
  auto* config = getConfig();
  if (!config) return nullptr;
  for (const auto& w : config->worlds())
    if (w.uid() == worldId) return &w;
  return nullptr;
}

const GameConfigWorld* VantorConfig::GetWorldConfigByLevelId(int levelId) {
  const GameConfigLevel* level = GetLevelConfig(levelId);
  if (!level) return nullptr;
  auto* config = getConfig();
  if (!config) return nullptr;
  // Level and world are linked by type, not by id; the first world of the level's type is
  // returned.
  for (const auto& w : config->worlds())
    if (w.type() == level->type()) return &w;
  return nullptr;
}

const GameConfigWorld* VantorConfig::GetCurrentWorldConfig() { return GetWorldConfig(DataHooks::CurrentPlayedSectionId()); }

const std::vector<const GameConfigLevel*>& VantorConfig::GetLevels(const GameConfigWorld& world) {
  // The address of the world is the key, so pass the object from the configuration, not a copy.
  // The returned list must not be held across ClearDerived.
  auto it = derived_.find(&world);
  if (it == derived_.end()) {
    WorldDerived d;
    if (auto* config = getConfig()) {
      for (const auto& level : config->levels()) {
        if (level.type() == world.type()) {
          d.levels.push_back(&level);
          d.configs.push_back(level.config());
        }
      }
    }
    it = derived_.emplace(&world, std::move(d)).first;
  }
  return it->second.levels;
}

const std::vector<std::string>& VantorConfig::GetConfigs(const GameConfigWorld& world) {
  // Makes sure the entry exists, so at() cannot throw. Both lists are filled in one pass, so index
  // i means the same level in each.
  GetLevels(world);
  return derived_.at(&world).configs;
}

std::string VantorConfig::GetName(const GameConfigWorld& world) {
  auto* proxy = LangProxy::GetSingleton();
  // Without a language proxy the raw key serves as the name.
  return proxy ? proxy->getText(world.langkey()) : world.langkey();
}

void VantorConfig::ClearDerived() { derived_.clear(); }

void VantorConfig::ResetForTests() {
  ConfigAll.reset();
  levelDicSource_.reset();
  _levelDic.clear();
  levelDicBuilt_ = false;
  derived_.clear();
}

}  // namespace vantor
