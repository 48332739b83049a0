/*
 * Loads the built-in server settings and reports the outcome through a callback. Initialize stores
 * the callback before it starts the load, because the load ends in CallFinished. A missing or
 * unparsable text is logged and leaves serverData null, and the callback still runs, with null.
 * The two GetData methods read other sources and leave serverData alone.
 */
#include "data/config/ServerConfig.h"

#include "data/config/PathHelper.h"
#include "engine/core/Dispatcher.h"
#include "engine/scene/Resources.h"
#include "framework/LogUtil.h"

void ServerConfig::Initialize(bool test, FinishCallback finished, bool useLog) {
  isTest = test;
  onFinished = std::move(finished);
  UseLog = useLog;
  InitServerConfig();
}

void ServerConfig::InitServerConfig() {
  std::shared_ptr<::ServerData> result;
  if (auto text = engine::Resources::LoadText("json_data")) {
    try {
      result = JsonHelper::DeserializeObject<::ServerData>(*text);
    } catch (const std::exception& e) {
      LogUtil::LogError(std::string("json_data:") + e.what());
    }
  } else {
    LogUtil::LogError("json_data: the built-in server settings are missing");
  }
  serverData = result;
  CallFinished(result);
}

std::shared_ptr<::ServerData> ServerConfig::GetDataFromResource() const {
  return FileHelper::GetJsonDataFromResource<::ServerData>(PathHelper::RES_SERVERDATA_FILEPATH());
}

std::shared_ptr<::ServerData> ServerConfig::GetDataFromCaches() const {
  return FileHelper::GetJsonDataFromCaches<::ServerData>(PathHelper::CACHE_DATA_FILEPATH());
}

void ServerConfig::CallFinished(std::shared_ptr<::ServerData> data) {
  if (!onFinished) return;
  // The posted task holds its own copies of the callback and the data, so a later Initialize
  // cannot change what it calls.
  auto callback = onFinished;
  engine::MainThread::Post([callback, data] { callback(data); });
}
