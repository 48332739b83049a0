// The game catalogue's records: the whole catalogue (ResponseGames, the root of the
// resource "json_game"), one game (ResponseGameInfo) with its sections (ResponseSection),
// and the service's answer to a catalogue query (ResponseData).
//
// Two forms: JSON through JsonHelper (names: "games", "version"; "type", "name", "names",
// "sections"; "id", "name" (a map), "count", "version", "url", "needUnlock", "unlockCoins",
// "difficulty", "extend"; "code", "msg", "data") and protocol buffers (Orvo::pb messages of
// data/config/proto/catalogue.proto, field numbers in declaration order). Members missing
// from a JSON text keep the constructor's defaults; derived values are in neither form.
//
// Records are shared (std::shared_ptr): positions of sections compare record identity, and
// Clone() is a shallow copy that shares the games and sections.
// Display names follow the effective language of the language tables
// (LanguagesManager::GetLanguageType(), its enLanguage member name as the map key).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/GameType.h"

namespace Orvo {

namespace pb {
class ResponseSection;
class ResponseGameInfo;
class ResponseGames;
class ResponseData;
}  // namespace pb

// The language code of the effective language ("en", "zh", ...).
std::string CurrentLanguageCode();

struct ResponseSection {
  int Id = 0;
  std::map<std::string, std::string> Names;  // JSON "name"
  int Count = 0;
  int Version = 0;
  std::string Url;
  int needUnlock = 0;
  int UnlockCoins = 0;
  std::string difficulty;
  int extend = 0;

  // The name in the current language, else the "en" entry ("" without one).
  std::string Name() const;
  // The "en" entry, else "UNKNOWN".
  std::string GetEnName() const;
  bool NeedUnlock() const { return needUnlock != 0; }
  bool IsExtend() const { return extend == 1; }

  template <class V>
  void JsonFields(V& v) {
    v.Field("id", Id);
    v.Field("name", Names);
    v.Field("count", Count);
    v.Field("version", Version);
    v.Field("url", Url);
    v.Field("needUnlock", needUnlock);
    v.Field("unlockCoins", UnlockCoins);
    v.Field("difficulty", difficulty);
    v.Field("extend", extend);
  }
};

using ResponseSectionPtr = std::shared_ptr<ResponseSection>;

struct ResponseGameInfo {
  std::string GameType;  // the ::GameType member name, e.g. "FILL"
  std::string Name;
  std::map<std::string, std::string> Names;
  std::vector<ResponseSectionPtr> Sections;

  // GameType parsed by member name (case-sensitive); throws std::invalid_argument for an
  // unknown name.
  ::GameType EGameType() const;
  // Parses and is accepted by the global game controller; logs "the gameType [{0}] is not
  // client config" for a parsed type that is switched off; false for the rest.
  bool IsValidGameType() const;
  // Names[current language], else Name.
  std::string GetName() const;
  const ResponseSection* GetSection(int sectionId) const;
  ResponseSectionPtr GetSectionPtr(int sectionId) const;
  bool IsGuideLevel(const ResponseSection* section, int levelId) const;
  bool IsFirstSection(const ResponseSection* section) const;
  int IndexOfSection(const ResponseSection* section) const;
  std::vector<ResponseSectionPtr> GetSections(bool isExtend) const;
  std::string ToString() const;

  template <class V>
  void JsonFields(V& v) {
    v.Field("type", GameType);
    v.Field("name", Name);
    v.Field("names", Names);
    v.Field("sections", Sections);
  }
};

using ResponseGameInfoPtr = std::shared_ptr<ResponseGameInfo>;

struct ResponseGames {
  std::vector<ResponseGameInfoPtr> games;
  int Version = 0;

  std::string GetJsonString() const;
  std::shared_ptr<ResponseGames> Clone() const { return std::make_shared<ResponseGames>(*this); }

  template <class V>
  void JsonFields(V& v) {
    v.Field("games", games);
    v.Field("version", Version);
  }
};

using ResponseGamesPtr = std::shared_ptr<ResponseGames>;

struct ResponseData {
  int Code = -1;
  std::string Msg;
  ResponseGamesPtr Games = std::make_shared<ResponseGames>();

  std::shared_ptr<ResponseData> Clone() const { return std::make_shared<ResponseData>(*this); }

  template <class V>
  void JsonFields(V& v) {
    v.Field("code", Code);
    v.Field("msg", Msg);
    v.Field("data", Games);
  }
};

// Protocol-buffer forms.
void ToProto(const ResponseSection& in, pb::ResponseSection& out);
void ToProto(const ResponseGameInfo& in, pb::ResponseGameInfo& out);
void ToProto(const ResponseGames& in, pb::ResponseGames& out);
void ToProto(const ResponseData& in, pb::ResponseData& out);
ResponseSectionPtr FromProto(const pb::ResponseSection& in);
ResponseGameInfoPtr FromProto(const pb::ResponseGameInfo& in);
ResponseGamesPtr FromProto(const pb::ResponseGames& in);
std::shared_ptr<ResponseData> FromProto(const pb::ResponseData& in);

// The catalogue's protocol-buffer bytes, and back (null for bytes that do not decode).
std::vector<uint8_t> SerializeGames(const ResponseGames& games);
ResponseGamesPtr DeserializeGames(const std::vector<uint8_t>& bytes);

}  // namespace Orvo
