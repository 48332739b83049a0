// ServerConfig: holder of the server settings for the run (a scene component singleton).
//
// Initialize(isTest, onFinished, useLog) loads the built-in resource "json_data" at once,
// keeps the record (null when the resource is missing or does not parse, logged) and posts
// onFinished(record) to the main-thread dispatcher, so the continuation runs on a later
// frame, never inside Initialize; without a callback nothing is posted.
// Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "data/config/ServerData.h"
#include "framework/Singleton.h"

class ServerConfig : public BaseMonoSingleton<ServerConfig> {
 public:
  using FinishCallback = std::function<void(std::shared_ptr<::ServerData>)>;

  bool isTest = false;
  bool UseLog = false;
  bool needWorkCallback = false;

  void Initialize(bool test, FinishCallback onFinished, bool useLog);
  void InitServerConfig();

  const std::shared_ptr<::ServerData>& ServerData() const { return serverData; }
  void ServerData(std::shared_ptr<::ServerData> data) { serverData = std::move(data); }
  const std::shared_ptr<::ServerData>& GetServerData() const { return serverData; }

  // The settings of the built-in resource "data" and of the cached JSON file (not used by
  // the start-up).
  std::shared_ptr<::ServerData> GetDataFromResource() const;
  std::shared_ptr<::ServerData> GetDataFromCaches() const;
  void CallFinished(std::shared_ptr<::ServerData> data);

 private:
  std::shared_ptr<::ServerData> serverData;
  FinishCallback onFinished;
};
