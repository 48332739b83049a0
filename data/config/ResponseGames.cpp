/*
 * Answers the lookups on the catalogue records (display names, game types, section positions) and
 * turns the records into protocol-buffer messages and back. SerializeGames fills a fresh message
 * through the ToProto overloads, from the catalogue down to its sections; DeserializeGames
 * rebuilds the tree through FromProto, giving each record a new shared object. The name getters
 * ask for the current language at each call, so a language switch shows at the next call. Section
 * lookups scan the game's list in its stored order.
 */
#include "data/config/ResponseGames.h"

#include <stdexcept>

#include "data/config/GlobalGameConfig.h"
#include "data/config/proto/catalogue.pb.h"
#include "data/prefs/JsonHelper.h"
#include "data/prefs/ProtobufHelper.h"
#include "framework/LogUtil.h"
#include "framework/text/LanguagesManager.h"
#include "framework/text/enLanguage.h"
#include "framework/util/GameUtil.h"

namespace Orvo {

// Without a language manager the code is empty; the name getters then normally find no entry for
// it and go on to their fallback.
std::string CurrentLanguageCode() {
  if (auto* manager = LanguagesManager::Instance()) return ToString(manager->GetLanguageType());
  return {};
}

std::string ResponseSection::Name() const {
  auto it = Names.find(CurrentLanguageCode());
  if (it != Names.end()) return it->second;
  auto en = Names.find("en");
  return en != Names.end() ? en->second : std::string();
}

std::string ResponseSection::GetEnName() const {
  auto en = Names.find("en");
  return en != Names.end() ? en->second : std::string("UNKNOWN");
}

::GameType ResponseGameInfo::EGameType() const {
  auto parsed = GameTypeFromName(GameType);
  if (!parsed) throw std::invalid_argument("unknown game type: " + GameType);
  return *parsed;
}

bool ResponseGameInfo::IsValidGameType() const {
  // Anything thrown by the parsing, the controller or the logging counts as "not valid", so
  // callers can filter games without handling exceptions.
  try {
    auto parsed = GameTypeFromName(GameType);
    if (!parsed) return false;
    if (GlobalGameController::IsValid(*parsed)) return true;
    LogUtil::LogError(GameUtil::Format("the gameType [{0}] is not client config", GameType));
    return false;
  } catch (...) {
    return false;
  }
}

std::string ResponseGameInfo::GetName() const {
  auto it = Names.find(CurrentLanguageCode());
  // Unlike ResponseSection::Name there is no "en" step: with only an "en" entry and "zh" current,
  // the result is Name.
  return it != Names.end() ? it->second : Name;
}

// The raw pointer is borrowed: it is good only while some shared pointer still holds the section.
const ResponseSection* ResponseGameInfo::GetSection(int sectionId) const { return GetSectionPtr(sectionId).get(); }

ResponseSectionPtr ResponseGameInfo::GetSectionPtr(int sectionId) const {
  // Null entries are skipped, and with a duplicate Id the first section in the list wins.
  for (const auto& s : Sections)
    if (s && s->Id == sectionId) return s;
  return nullptr;
}

bool ResponseGameInfo::IsGuideLevel(const ResponseSection* section, int levelId) const {
  // The position in the list counts, not the Id: with section Ids 7, 3 the guide level is level 0
  // of section 7.
  return levelId == 0 && IsFirstSection(section);
}

// The null test is needed because IndexOfSection(nullptr) would match a null entry at position 0.
bool ResponseGameInfo::IsFirstSection(const ResponseSection* section) const { return section && IndexOfSection(section) == 0; }

// Compares addresses, not Ids. A section reached through Clone() is still found, since the clone
// shares it, but one rebuilt by DeserializeGames gives -1 here.
int ResponseGameInfo::IndexOfSection(const ResponseSection* section) const {
  for (size_t i = 0; i < Sections.size(); ++i)
    if (Sections[i].get() == section) return static_cast<int>(i);
  return -1;
}

std::vector<ResponseSectionPtr> ResponseGameInfo::GetSections(bool isExtend) const {
  std::vector<ResponseSectionPtr> out;
  // IsExtend() is true only for the value 1, so a section with extend 2 lands in the list for
  // false.
  for (const auto& s : Sections)
    if (s && s->IsExtend() == isExtend) out.push_back(s);
  return out;
}

std::string ResponseGameInfo::ToString() const { return GameUtil::Format("Type={0},Name={1}", GameType, Name); }

std::string ResponseGames::GetJsonString() const { return JsonHelper::SerializeObject(*this); }

// ---- protocol buffers ----

void ToProto(const ResponseSection& in, pb::ResponseSection& out) {
  out.set_id(in.Id);
  for (const auto& [k, v] : in.Names) (*out.mutable_names())[k] = v;
  out.set_count(in.Count);
  out.set_version(in.Version);
  out.set_url(in.Url);
  out.set_needunlock(in.needUnlock);
  out.set_unlockcoins(in.UnlockCoins);
  out.set_difficulty(in.difficulty);
  out.set_extend(in.extend);
}

void ToProto(const ResponseGameInfo& in, pb::ResponseGameInfo& out) {
  out.set_gametype(in.GameType);
  out.set_name(in.Name);
  for (const auto& [k, v] : in.Names) (*out.mutable_names())[k] = v;
  // Null sections are left out, so later ones move up: A, null, B is read back as A, B, with B at
  // position 1 instead of 2.
  for (const auto& s : in.Sections)
    if (s) ToProto(*s, *out.add_sections());
}

// Games are appended to what the message already holds, so the caller must pass an empty one, as
// SerializeGames does.
void ToProto(const ResponseGames& in, pb::ResponseGames& out) {
  for (const auto& g : in.games)
    if (g) ToProto(*g, *out.add_games());
  out.set_version(in.Version);
}

void ToProto(const ResponseData& in, pb::ResponseData& out) {
  out.set_code(in.Code);
  out.set_msg(in.Msg);
  // mutable_games() creates the sub-message even for an empty catalogue, so its presence tells an
  // empty catalogue from a null one.
  if (in.Games) ToProto(*in.Games, *out.mutable_games());
}

ResponseSectionPtr FromProto(const pb::ResponseSection& in) {
  auto out = std::make_shared<ResponseSection>();
  out->Id = in.id();
  for (const auto& [k, v] : in.names()) out->Names[k] = v;
  out->Count = in.count();
  out->Version = in.version();
  out->Url = in.url();
  out->needUnlock = in.needunlock();
  out->UnlockCoins = in.unlockcoins();
  out->difficulty = in.difficulty();
  out->extend = in.extend();
  return out;
}

ResponseGameInfoPtr FromProto(const pb::ResponseGameInfo& in) {
  auto out = std::make_shared<ResponseGameInfo>();
  out->GameType = in.gametype();
  out->Name = in.name();
  for (const auto& [k, v] : in.names()) out->Names[k] = v;
  for (const auto& s : in.sections()) out->Sections.push_back(FromProto(s));
  return out;
}

ResponseGamesPtr FromProto(const pb::ResponseGames& in) {
  auto out = std::make_shared<ResponseGames>();
  for (const auto& g : in.games()) out->games.push_back(FromProto(g));
  out->Version = in.version();
  return out;
}

std::shared_ptr<ResponseData> FromProto(const pb::ResponseData& in) {
  auto out = std::make_shared<ResponseData>();
  // An answer without a code keeps the record's -1; an unchecked read would put the message's own
  // default there.
  if (in.has_code()) out->Code = in.code();
  out->Msg = in.msg();
  // Without the sub-message Games stays the empty catalogue made by the constructor, so a null
  // catalogue comes back empty, not null.
  if (in.has_games()) out->Games = FromProto(in.games());
  return out;
}

std::vector<uint8_t> SerializeGames(const ResponseGames& games) {
  pb::ResponseGames message;
  ToProto(games, message);
  return ProtobufHelper::SerializeObject(message);
}

ResponseGamesPtr DeserializeGames(const std::vector<uint8_t>& bytes) {
  auto message = ProtobufHelper::DeserializeObject<pb::ResponseGames>(bytes);
  return message ? FromProto(*message) : nullptr;
}

}  // namespace Orvo
