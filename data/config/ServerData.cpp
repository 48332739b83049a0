/*
 * Turns the settings record into JSON text, either for a plain file or packed into one
 * protocol-buffer field for the cache, and reads the packed form back. GetJsonString supplies the
 * text for both routes. Only Save insists on complete sections; SerializeServerData packs whatever
 * the record holds.
 */
#include "data/config/ServerData.h"

#include "data/config/PathHelper.h"
#include "data/config/proto/catalogue.pb.h"
#include "data/prefs/ProtobufHelper.h"
#include "engine/core/Log.h"
#include "framework/LogUtil.h"

bool ServerData::HasNullData() const {
  return !global || !gameExperience || !userLevel || !gameUnclock || !newPlayerReward || !timedReward || !adsettings ||
         !mission || !pushActiveUser || !pushDailyReward || !pushLevelUp || !pushSectionPass || !pushNoCoin ||
         !pushGiveUpGame || !pushMission || !pushNoActive;
}

bool ServerData::Save(const std::string& filePath) const {
  if (HasNullData()) {
    LogUtil::LogError("failed to save server data because of error data.");
    return false;
  }
  return FileHelper::WriteAllText(filePath, GetJsonString());
}

std::string ServerData::GetJsonString() const { return JsonHelper::SerializeObject(*this); }

std::vector<uint8_t> SerializeServerData(const ServerData& data) {
  Orvo::pb::ServerDataCache message;
  message.set_json(data.GetJsonString());
  return ProtobufHelper::SerializeObject(message);
}

std::shared_ptr<ServerData> DeserializeServerData(const std::vector<uint8_t>& bytes) {
  auto message = ProtobufHelper::DeserializeObject<Orvo::pb::ServerDataCache>(bytes);
  // Undecodable bytes and a message without its json field both end in null here, with no log from
  // this function; text that fails to parse ends in null too, but is logged.
  if (!message || !message->has_json()) return nullptr;
  try {
    return JsonHelper::Parse<ServerData>(message->json());
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("server data cache: ") + e.what());
    return nullptr;
  }
}
