/*
 * Gives the save code one static access point to the server settings and the game catalogue, both
 * supplied from outside through the two setters. Until they are set, the queries fall back to a
 * default settings table and to empty results, so callers need no null checks of their own. Every
 * section query first resolves the game through FindGame and then searches its sections in
 * catalogue order.
 */
#include "data/save/SaveConfig.h"

#include "framework/LogUtil.h"

namespace {
// Neither object is owned: whoever sets one must keep it alive until it is replaced or set back to
// null.
const ISaveServerSettings* gSettings = nullptr;
const ISaveCatalogue* gCatalogue = nullptr;

template <class Map, class K>
int Lookup(const Map& m, const K& key) {
  // Uses find because the map is const and an unknown key must not be inserted; it yields 0.
  auto it = m.find(key);
  return it == m.end() ? 0 : it->second;
}
}  // namespace

int SaveServerSettingsTable::LevelExp(int level) const { return Lookup(levelExp, level); }
int SaveServerSettingsTable::LevelUpCoin(int level) const { return Lookup(levelUpCoin, level); }
int SaveServerSettingsTable::SectionExp(const std::string& difficulty) const { return Lookup(sectionExp, difficulty); }

std::vector<std::string> SaveServerSettingsTable::LessEqualLevelGames(int level) const {
  std::vector<std::string> out;
  for (const auto& [name, unlockLevel] : unlockGameLevel)
    if (unlockLevel <= level) out.push_back(name);
  return out;
}

void SaveConfig::SetServerSettings(const ISaveServerSettings* settings) { gSettings = settings; }
void SaveConfig::SetCatalogue(const ISaveCatalogue* catalogue) { gCatalogue = catalogue; }

const ISaveServerSettings& SaveConfig::Server() {
  // Static, so the returned reference stays valid when no settings were supplied.
  static const SaveServerSettingsTable defaults;
  return gSettings ? *gSettings : defaults;
}

namespace {
const std::vector<SaveGameInfo>& CurrentGames() {
  static const std::vector<SaveGameInfo> none;
  return gCatalogue ? gCatalogue->Games() : none;
}

// The game's entry: the catalogue's, else a module's own record; empty when neither has it.
std::optional<SaveGameInfo> FindGame(GameType gameType) {
  // A catalogue name that is no GameType member parses to an empty optional, which equals no game
  // type, so such entries are passed over. The first match wins and is returned as a copy.
  for (const auto& g : CurrentGames())
    if (GameTypeFromName(g.type) == gameType) return g;
  return gCatalogue ? gCatalogue->ModuleGame(gameType) : std::nullopt;
}

// The result points into the game passed in, so a caller that reads the section must hold that
// game in a local variable for as long as it uses the pointer.
const SaveSectionInfo* FindSection(const std::optional<SaveGameInfo>& game, int sectionId) {
  if (!game) return nullptr;
  for (const auto& s : game->sections)
    if (s.Id == sectionId) return &s;
  return nullptr;
}

int FindIndex(const std::optional<SaveGameInfo>& game, int sectionId) {
  if (!game) return -1;
  for (size_t i = 0; i < game->sections.size(); ++i)
    if (game->sections[i].Id == sectionId) return static_cast<int>(i);
  return -1;
}
}  // namespace

std::vector<SaveGameInfo> SaveConfig::Games() { return CurrentGames(); }

std::optional<SaveGameInfo> SaveConfig::GetGameInfo(GameType gameType) { return FindGame(gameType); }

std::vector<SaveSectionInfo> SaveConfig::GetSections(GameType gameType) {
  const auto g = FindGame(gameType);
  return g ? g->sections : std::vector<SaveSectionInfo>{};
}

std::optional<SaveSectionInfo> SaveConfig::GetSection(GameType gameType, int sectionId) {
  const auto g = FindGame(gameType);
  const SaveSectionInfo* s = FindSection(g, sectionId);
  if (s == nullptr) return std::nullopt;
  return *s;
}

bool SaveConfig::HasSection(GameType gameType, int sectionId) {
  // The temporary game lives until the end of this expression, which is enough because the pointer
  // is only compared with null.
  return FindSection(FindGame(gameType), sectionId) != nullptr;
}

int SaveConfig::GetLevelsCount(GameType gameType, int sectionId) {
  const auto g = FindGame(gameType);
  const SaveSectionInfo* s = FindSection(g, sectionId);
  // An unknown game and an unknown section both give 0, the same as a section without levels.
  return s ? s->Count : 0;
}

bool SaveConfig::IsValidSectionId(GameType gameType, int sectionId) {
  const auto g = FindGame(gameType);
  // An unknown game is refused silently; only a section missing from a known game is logged.
  if (!g) return false;
  if (FindSection(g, sectionId) != nullptr) return true;
  LogUtil::LogError("failed to verify section information:" + ToString(gameType) + "-" + std::to_string(sectionId));
  return false;
}

int SaveConfig::IndexOfSection(GameType gameType, int sectionId) {
  return FindIndex(FindGame(gameType), sectionId);
}

bool SaveConfig::IsLastSection(GameType gameType, int sectionId) {
  const auto g = FindGame(gameType);
  // Only the position in the list counts, not the size of the id.
  return g && !g->sections.empty() && g->sections.back().Id == sectionId;
}

int SaveConfig::GetNextSectionId(GameType gameType, int sectionId) {
  const auto g = FindGame(gameType);
  if (!g || g->sections.empty()) return -1;
  const int i = FindIndex(g, sectionId);
  // A section that is not listed leads to the first one. With sections 4, 7, 9 the id 4 gives 7,
  // the id 5 gives 4, and 9 gives -1 because nothing follows it.
  if (i < 0) return g->sections.front().Id;
  return i + 1 < static_cast<int>(g->sections.size()) ? g->sections[static_cast<size_t>(i) + 1].Id : -1;
}

std::optional<SaveSectionInfo> SaveConfig::GetFirstSection(GameType gameType) {
  const auto g = FindGame(gameType);
  if (!g || g->sections.empty()) return std::nullopt;
  return g->sections.front();
}

std::optional<SaveWorldInfo> SaveConfig::FillWorld(int uId) {
  // Without a catalogue the answer is empty, the same as for an absent world, so callers test the
  // optional before reading it.
  return gCatalogue ? gCatalogue->FillWorld(uId) : std::nullopt;
}
