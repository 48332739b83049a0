/*
 * Answers which puzzle games, sections and level texts exist, starting from two catalogues handed
 * in at start-up. Per-game queries search the filtered list that GetGames builds on first use, and
 * most then fall back to a module's own record through GetGameInfo. Section texts try the cached
 * file first and the built-in resource second, sharing one map of deciphered texts. This state
 * lives in the singleton, so Initialize has to come before the queries, and the filtered list is
 * not rebuilt if a catalogue is replaced later.
 */
#include "data/config/GameConfig.h"

#include <stdexcept>

#include "data/config/PathHelper.h"
#include "data/prefs/JsonHelper.h"
#include "data/config/SectionCipher.h"
#include "engine/platform/Files.h"
#include "engine/scene/Resources.h"
#include "framework/util/GameUtil.h"

namespace Orvo {

namespace {
// GetSections returns a reference, so an unknown game needs an empty list that outlives the call.
const std::vector<ResponseSectionPtr> kNoSections;
}

// The constructor and destructor are defined here because the header only declares SectionCipher,
// and the unique_ptr member needs the full type to delete it.
GameConfig::GameConfig() = default;
GameConfig::~GameConfig() = default;

void GameConfig::Initialize(ResponseGamesPtr resGames, ResponseGamesPtr cacheGames, const std::string& iv,
                            const std::string& key, bool useLog) {
  LogUtil::Log("Initialize");
  _resGames = std::move(resGames);
  _cacheGames = std::move(cacheGames);
  isInitialized = true;
  UseLog = useLog;
  blowFish = std::make_unique<SectionCipher>(key, iv);
}

const ResponseGamesPtr& GameConfig::ResGames() const {
  if (!isInitialized) throw std::runtime_error("游戏配置没有初始化");
  if (!_resGames) throw std::runtime_error("游戏关卡数据为空!!!");
  return _resGames;
}

bool GameConfig::IsInitialized() {
  auto* self = Instance();
  if (!self->isInitialized) return false;
  if (self->_cacheGames) return true;
  // ResGames() throws on a null catalogue, so once Initialize has run without a cached catalogue
  // the outcome is true or an exception, not false.
  return self->ResGames() != nullptr;
}

const std::vector<ResponseGameInfoPtr>& GameConfig::GetGames() {
  auto* self = Instance();
  if (self->_contextGames) return *self->_contextGames;
  const std::vector<ResponseGameInfoPtr>* source = nullptr;
  if (self->_cacheGames) {
    const auto& res = self->_resGames;
    // The comparison is strict: built-in 7 with cached 8 takes the cached games, while 7 with 7
    // stays with the built-in ones.
    if (res && res->Version < self->_cacheGames->Version) source = &self->_cacheGames->games;
    else if (!res) source = &self->ResGames()->games;  // raises: no built-in catalogue
    else source = &res->games;
  } else {
    source = &self->ResGames()->games;
  }
  // The list shares ownership of its records, so the raw pointers that GetGameInfo returns from it
  // stay valid even if a catalogue is replaced.
  std::vector<ResponseGameInfoPtr> valid;
  for (const auto& g : *source)
    if (g && g->IsValidGameType()) valid.push_back(g);
  self->_contextGames = std::move(valid);
  return *self->_contextGames;
}

// The first record whose name parses to the type wins. The pointer is not owned by the caller and
// is null when neither the list nor a module knows the game.
ResponseGameInfo* GameConfig::GetGameInfo(GameType gameType) {
  for (const auto& g : GetGames()) {
    auto parsed = GameTypeFromName(g->GameType);
    if (parsed && *parsed == gameType) return g.get();
  }
  return Instance()->GetModuleGameInfo(gameType);
}

namespace {
// Member names of the dormant puzzle kinds, as the module catalogue resources are named.
const char* ModuleTypeName(GameType t) {
  switch (t) {
    case GameType::FLOW: return "FLOW";
    case GameType::TANGRAM: return "TANGRAM";
    case GameType::PLUMBER: return "PLUMBER";
    case GameType::ESCAPE: return "ESCAPE";
    case GameType::UNROLLBALL: return "UNROLLBALL";
    case GameType::BLOCKS: return "BLOCKS";
    case GameType::ONESTROKE: return "ONESTROKE";
    case GameType::NUMBERLINK: return "NUMBERLINK";
    case GameType::SUDOKU: return "SUDOKU";
    case GameType::DOTLINE: return "DOTLINE";
    case GameType::KAMI: return "KAMI";
    case GameType::BLENDOKU: return "BLENDOKU";
    // Null means that the type has no module record, and GetModuleGameInfo then stops before it
    // touches its map.
    default: return nullptr;
  }
}
}  // namespace

// Searches the list itself instead of calling GetGameInfo, whose fallback would also report games
// that only a module record describes.
bool GameConfig::HasGame(GameType gameType) {
  for (const auto& g : GetGames()) {
    auto parsed = GameTypeFromName(g->GameType);
    if (parsed && *parsed == gameType) return true;
  }
  return false;
}

ResponseGameInfo* GameConfig::GetModuleGameInfo(GameType gameType) {
  const char* name = ModuleTypeName(gameType);
  if (!name) return nullptr;
  // A stored null counts as found, so a missing or unreadable record is looked up and logged once,
  // not at every query.
  if (auto it = moduleGames.find(gameType); it != moduleGames.end()) return it->second.get();
  // A game the catalogues list stays theirs, switched off or not.
  for (const auto* games : {_resGames.get(), _cacheGames.get()}) {
    // Both catalogues are searched unfiltered, since GetGames has already dropped the switched-off
    // games. Either of them may be null.
    if (!games) continue;
    for (const auto& g : games->games) {
      // A name that doesn't parse gives an empty optional, which equals no game type.
      if (g && GameTypeFromName(g->GameType) == gameType) {
        moduleGames[gameType] = nullptr;
        return nullptr;
      }
    }
  }
  ResponseGameInfoPtr info;
  if (auto text = engine::Resources::LoadText(std::string("modules/") + name)) {
    try {
      info = JsonHelper::DeserializeObject<ResponseGameInfo>(*text);
      // A record under the wrong resource name is refused, as it would otherwise serve another
      // game's sections for this type.
      if (info && GameTypeFromName(info->GameType) != gameType) {
        LogUtil::LogError(std::string("modules/") + name + ": the record names the type " + info->GameType);
        info = nullptr;
      }
    } catch (const std::exception& e) {
      LogUtil::LogError(std::string("modules/") + name + ": " + e.what());
      info = nullptr;
    }
  }
  moduleGames[gameType] = info;
  return info.get();
}

const std::vector<ResponseSectionPtr>& GameConfig::GetSections(GameType gameType) {
  auto* game = GetGameInfo(gameType);
  return game ? game->Sections : kNoSections;
}

std::vector<ResponseSectionPtr> GameConfig::GetNormalSections(GameType gameType) {
  auto* game = GetGameInfo(gameType);
  return game ? game->GetSections(false) : std::vector<ResponseSectionPtr>{};
}

std::vector<ResponseSectionPtr> GameConfig::GetExtendSections(GameType gameType) {
  auto* game = GetGameInfo(gameType);
  return game ? game->GetSections(true) : std::vector<ResponseSectionPtr>{};
}

bool GameConfig::HasExtendSections(GameType gameType) { return !GetExtendSections(gameType).empty(); }

ResponseSection* GameConfig::GetSection(GameType gameType, int sectionId) {
  auto* game = GetGameInfo(gameType);
  return game ? game->GetSectionPtr(sectionId).get() : nullptr;
}

ResponseSection* GameConfig::GetFirstSection(GameType gameType) {
  const auto& sections = GetSections(gameType);
  return sections.empty() ? nullptr : sections.front().get();
}

bool GameConfig::IsLastSection(GameType gameType, int sectionId) {
  const auto& sections = GetSections(gameType);
  // Last means last in list order, not the highest id.
  return !sections.empty() && sections.back() && sections.back()->Id == sectionId;
}

bool GameConfig::IsLastLevelInSection(GameType gameType, int sectionId, int levelId) {
  const auto& sections = GetSections(gameType);
  if (sections.empty()) return false;
  auto* section = GetSection(gameType, sectionId);
  // Level ids count from 0, so in a section with a Count of 20 the last level is 19.
  return section && levelId + 1 == section->Count;
}

int GameConfig::GetNextSectionId(GameType gameType, int sectionId) {
  const auto& sections = GetSections(gameType);
  if (sections.empty()) return -1;
  // With section ids 4, 7 and 9 in this order, 4 gives 7, 9 gives -1, and the unlisted 5 gives 4.
  for (size_t i = 0; i < sections.size(); ++i) {
    if (sections[i]->Id == sectionId) return i + 1 < sections.size() ? sections[i + 1]->Id : -1;
  }
  return sections.front()->Id;
}

int GameConfig::GetSectionsCount(GameType gameType) {
  auto* game = GetGameInfo(gameType);
  return game ? static_cast<int>(game->Sections.size()) : 0;
}

int GameConfig::GetLevelsCount(GameType gameType) {
  int total = 0;
  for (const auto& s : GetSections(gameType))
    if (s) total += s->Count;
  return total;
}

int GameConfig::GetLevelsCount(GameType gameType, int sectionId) {
  auto* section = GetSection(gameType, sectionId);
  return section ? section->Count : 0;
}

bool GameConfig::IsValidSectionId(GameType gameType, int sectionId) {
  auto* game = GetGameInfo(gameType);
  if (!game) return false;
  // Only a missing section is logged; an unknown game has already returned false without a
  // message.
  if (game->GetSection(sectionId)) return true;
  LogUtil::LogError(GameUtil::Format("failed to verify section information:{0}-{1}", ToString(gameType), sectionId));
  return false;
}

std::string GameConfig::GetLocalDisplayName(GameType gameType) {
  auto* game = GetGameInfo(gameType);
  return game ? game->GetName() : std::string("UNKNOWN");
}

std::string GameConfig::GetSectionStr(GameType gameType, int sectionId) {
  auto* self = Instance();
  const std::string typeName = ToString(gameType);
  LogUtil::Log(GameUtil::Format("GetSectionStr：{0}-{1}", typeName, sectionId));
  self->ResGames();  // raises when the catalogue is not initialised
  try {
    std::string text = self->GetSectionFromCache(gameType, sectionId);
    // An empty text from the first step means that no cached file exists or that it deciphered to
    // nothing. A damaged file throws past this line to the handler below, which answers with an
    // empty text.
    if (text.empty()) text = self->GetSectionFromResource(gameType, sectionId);
    if (text.empty()) LogUtil::LogError(GameUtil::Format("get sectionstr failured {0}-{1}", typeName, sectionId));
    return text;
  } catch (const std::exception& e) {
    LogUtil::LogError(GameUtil::Format("GetSectionStr：{0}-{1}-{2}", typeName, sectionId, e.what()));
    return {};
  }
}

std::string GameConfig::GetSectionFromCache(GameType gameType, int sectionId) {
  auto* section = GetSection(gameType, sectionId);
  if (!section) throw std::runtime_error("unknown section");
  const std::string path = PathHelper::GetCacheFullNameFromUrl(section->Url);
  // Texts are keyed by full path here and by bare resource name in GetSectionFromResource, so the
  // two copies of a section don't replace each other.
  if (auto it = cacheSections.find(path); it != cacheSections.end()) return it->second;
  if (!engine::Files::Exists(path)) return {};
  // Declared outside the try block so that the handler can log what was read; it is still empty if
  // the read itself failed.
  std::string read;
  try {
    auto fileText = engine::Files::ReadAllText(path);
    if (!fileText) throw std::runtime_error("cannot read " + path);
    read = *fileText;
    if (!blowFish) throw std::runtime_error("no section cipher");
    std::string text = blowFish->DecodeText(read);
    // Stored only after deciphering succeeds, so a failed file is read again at the next request.
    cacheSections[path] = text;
    if (UseLog) LogUtil::Log("_GetSectionFromCache:" + path + " " + text);
    return text;
  } catch (const std::exception& e) {
    LogUtil::LogError(std::string("ex:") + e.what() + "  " + read);
    throw;
  }
}

std::string GameConfig::GetSectionFromResource(GameType gameType, int sectionId) {
  const ResponseSection* section = nullptr;
  // Searches the built-in catalogue, not the one in force, because a newer cached catalogue may
  // give the section a Url for which no resource was shipped.
  for (const auto& g : ResGames()->games) {
    if (!g) continue;
    auto parsed = GameTypeFromName(g->GameType);
    if (parsed && *parsed == gameType) {
      section = g->GetSection(sectionId);
      // The search ends at the first record of this type even if it lacks the section.
      // GetModuleGameInfo gives null for a listed game, so such a section ends in the exception
      // below.
      break;
    }
  }
  if (!section) {
    if (auto* module = GetModuleGameInfo(gameType)) section = module->GetSection(sectionId);
  }
  if (!section) throw std::runtime_error("unknown built-in section");
  const std::string name = PathHelper::GetFileNameWithoutExtensionFromUrl(section->Url);
  if (auto it = cacheSections.find(name); it != cacheSections.end()) return it->second;
  if (UseLog) LogUtil::Log("_GetSectionFromResource:" + name);
  auto resource = engine::Resources::LoadText(name);
  if (!resource) {
    LogUtil::LogError("[_GetSectionFromResource]获取section数据失败:" + name);
    return {};
  }
  std::string text;
  try {
    if (!blowFish) throw std::runtime_error("no section cipher");
    text = blowFish->DecodeText(*resource);
    cacheSections[name] = text;
  } catch (const std::exception& e) {
    LogUtil::LogError(std::string("ex:") + e.what() + "  " + *resource);
    // This text is not put into cacheSections, so the next request loads the resource and tries to
    // decipher it again.
    return *resource;
  }
  if (UseLog) LogUtil::Log("_GetSectionFromResource:" + name + " " + text);
  return text;
}

void GameConfig::ResetForTests() { Singleton<GameConfig>::Destroy(); }

}  // namespace Orvo
