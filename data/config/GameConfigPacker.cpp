/*
 * Merges a JSON level list and a JSON world table into one protobuf message, which can then be
 * packed with zlib. The listed worlds are indexed by uId; each world of the table claims its
 * entry, copies the levels and removes it, so whatever is left over is missing from the table.
 * Daily entries come last because their ranges are checked against the level ids gathered on the
 * way. A failed check throws std::runtime_error with a text that names the spot, so Build hands
 * back no half-filled configuration.
 */
#include "data/config/GameConfigPacker.h"

#include <zlib.h>

#include <map>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

[[noreturn]] void Fault(const std::string& what) { throw std::runtime_error(what); }

json ParseRoot(std::string_view text, const char* what) {
  json j;
  try {
    j = json::parse(text.begin(), text.end());
  } catch (const std::exception& e) {
    // Parser exceptions are turned into the same exception type as the other checks, with the
    // input's name in front.
    Fault(std::string(what) + ": not JSON: " + e.what());
  }
  if (!j.is_object()) Fault(std::string(what) + ": the top level is not an object");
  return j;
}

// The reference points into o, so it must not outlive the document that o belongs to.
const json& Member(const json& o, const char* name, const std::string& where) {
  auto it = o.find(name);
  if (it == o.end()) Fault(where + ": missing \"" + name + "\"");
  return *it;
}

int Int(const json& o, const char* name, const std::string& where) {
  const json& v = Member(o, name, where);
  // The JSON library treats 3.0 as a floating-point number, so it is refused although its value is
  // whole.
  if (!v.is_number_integer()) Fault(where + ": \"" + name + "\" is not an integer");
  // Read as 64 bits first so that the range can be tested: 3000000000 is refused here, where a
  // direct read into an int would change its value.
  const auto n = v.get<int64_t>();
  if (n < INT32_MIN || n > INT32_MAX) Fault(where + ": \"" + name + "\" is out of range");
  return static_cast<int>(n);
}

std::string Text(const json& o, const char* name, const std::string& where) {
  const json& v = Member(o, name, where);
  if (!v.is_string()) Fault(where + ": \"" + name + "\" is not a text");
  return v.get<std::string>();
}

bool Flag(const json& o, const char* name, const std::string& where) {
  const json& v = Member(o, name, where);
  if (!v.is_boolean()) Fault(where + ": \"" + name + "\" is not true or false");
  return v.get<bool>();
}

const json& List(const json& o, const char* name, const std::string& where) {
  const json& v = Member(o, name, where);
  if (!v.is_array()) Fault(where + ": \"" + name + "\" is not a list");
  return v;
}

GameConfigDailyMatch::MODE Mode(const std::string& name, const std::string& where) {
  GameConfigDailyMatch::MODE mode;
  if (!GameConfigDailyMatch::MODE_Parse(name, &mode)) Fault(where + ": unknown mode \"" + name + "\"");
  return mode;
}

}  // namespace

GameConfigAll GameConfigPacker::Build(std::string_view levelsJson, std::string_view worldsJson, const LevelCheck& check) {
  // Both documents must live until Build ends, because the index below keeps pointers into the
  // level list.
  const json levelsRoot = ParseRoot(levelsJson, "level list");
  const json tableRoot = ParseRoot(worldsJson, "world table");

  // The level list, by world uId.
  struct ListedWorld {
    std::string type;  // empty when the list does not say
    const json* levels;
  };
  std::map<int, ListedWorld> listed;
  for (const json& w : List(levelsRoot, "worlds", "level list")) {
    if (!w.is_object()) Fault("level list: a world is not an object");
    const int uId = Int(w, "uId", "level list world");
    const std::string where = "level list world " + std::to_string(uId);
    ListedWorld lw{w.contains("type") ? Text(w, "type", where) : std::string(), &List(w, "levels", where)};
    // A world may leave out levelCount, but if it is given it must match the length of its own
    // list.
    if (w.contains("levelCount") && Int(w, "levelCount", where) != static_cast<int>(lw.levels->size()))
      Fault(where + ": levelCount " + std::to_string(Int(w, "levelCount", where)) + " but " +
            std::to_string(lw.levels->size()) + " levels listed");
    // emplace keeps the first entry and reports false for a repeated key, which is how duplicates
    // are found.
    if (!listed.emplace(uId, lw).second) Fault("level list: world uId " + std::to_string(uId) + " appears twice");
  }

  GameConfigAll config;
  std::set<int> worldIds;
  // Types must be unique because levels refer to their world by type: with a shared type,
  // SectionText would mix the levels of two worlds.
  std::set<std::string> worldTypes;
  // One set serves all worlds, since daily entries name levels by id alone and an id must mean a
  // single level.
  std::set<int> levelIds;
  for (const json& w : List(tableRoot, "worlds", "world table")) {
    if (!w.is_object()) Fault("world table: a world is not an object");
    const int uId = Int(w, "uId", "world table world");
    const std::string where = "world table world " + std::to_string(uId);
    GameConfigWorld* world = config.add_worlds();
    world->set_uid(uId);
    world->set_type(Text(w, "type", where));
    world->set_needunlock(Flag(w, "needUnlock", where));
    world->set_version(Int(w, "version", where));
    world->set_unlockstar(Int(w, "unlockStar", where));
    world->set_difficulty(Text(w, "difficulty", where));
    world->set_langkey(Text(w, "langKey", where));
    world->set_levelcount(Int(w, "levelCount", where));
    world->set_blockcolor(Text(w, "blockColor", where));
    if (!worldIds.insert(uId).second) Fault("world table: world uId " + std::to_string(uId) + " appears twice");
    if (!worldTypes.insert(world->type()).second) Fault("world table: world type \"" + world->type() + "\" appears twice");

    auto it = listed.find(uId);
    if (it == listed.end()) Fault(where + ": the level list has no world with this uId");
    // The type is compared only when the level list gives one.
    if (!it->second.type.empty() && it->second.type != world->type())
      Fault(where + ": type \"" + world->type() + "\" but the level list says \"" + it->second.type + "\"");
    const json& levels = *it->second.levels;
    // The table's own count is held against the list too, so a level added to only one of the two
    // inputs stops the build.
    if (static_cast<int>(levels.size()) != world->levelcount())
      Fault(where + ": levelCount " + std::to_string(world->levelcount()) + " but the level list holds " +
            std::to_string(levels.size()) + " levels");
    for (const json& l : levels) {
      if (!l.is_object()) Fault(where + ": a level is not an object");
      const int levelId = Int(l, "uId", where + " level");
      const std::string levelWhere = where + " level " + std::to_string(levelId);
      GameConfigLevel* level = config.add_levels();
      level->set_uid(levelId);
      // The level takes its type from the table, which is also right when the level list gives
      // none.
      level->set_type(world->type());
      level->set_config(Text(l, "config", levelWhere));
      if (!levelIds.insert(levelId).second) Fault("level uId " + std::to_string(levelId) + " appears twice");
      std::string error;
      // The check is optional; without one, any text is accepted as a level.
      if (check && !check(level->config(), &error)) Fault(levelWhere + ": rejected level: " + error);
    }
    // Erased only now because the lines above still use the entry through its iterator.
    listed.erase(it);
  }
  // The map is sorted, so the message names the lowest uId that is left; others may remain.
  if (!listed.empty()) Fault("level list world " + std::to_string(listed.begin()->first) + " is not in the world table");

  if (tableRoot.contains("dailyMatchs")) {
    std::set<int> dailyIds;
    for (const json& d : List(tableRoot, "dailyMatchs", "world table")) {
      if (!d.is_object()) Fault("world table: a daily entry is not an object");
      const int uId = Int(d, "uId", "daily entry");
      const std::string where = "daily entry " + std::to_string(uId);
      GameConfigDailyMatch* m = config.add_dailymatchs();
      m->set_uid(uId);
      m->set_mode(Mode(Text(d, "mode", where), where));
      m->set_unlockstar(Int(d, "unlockStar", where));
      m->set_minlevel(Int(d, "minLevel", where));
      m->set_maxlevel(Int(d, "maxLevel", where));
      if (!dailyIds.insert(uId).second) Fault("daily entry uId " + std::to_string(uId) + " appears twice");
      // Tested before the loop, which would run zero times for a reversed range and so accept it.
      // Equal bounds are fine and mean one level.
      if (m->minlevel() > m->maxlevel()) Fault(where + ": minLevel is above maxLevel");
      // Each id in the range must exist: 5 to 8 needs levels 5, 6, 7 and 8, and a gap at 7 stops
      // the build. The levels may belong to different worlds.
      for (int id = m->minlevel(); id <= m->maxlevel(); ++id)
        if (!levelIds.count(id)) Fault(where + ": level " + std::to_string(id) + " of its range does not exist");
    }
  }
  return config;
}

std::vector<uint8_t> GameConfigPacker::Compress(const GameConfigAll& config) {
  std::string raw;
  if (!config.SerializeToString(&raw)) Fault("the game configuration does not serialise (a required field is unset)");
  // compressBound gives the largest size the result can have, so the buffer can't be too small.
  // compress2 reads size as the capacity and overwrites it with the length it used.
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> out(size);
  if (compress2(out.data(), &size, reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
                Z_BEST_COMPRESSION) != Z_OK)
    Fault("zlib could not compress the game configuration");
  // Cuts off the unused tail. The result is the bare zlib stream without the unpacked length in
  // front, so a reader must find that length by other means.
  out.resize(size);
  return out;
}

// Levels keep their order in the configuration and each ends with a line break: "a" and "b" become
// "a", break, "b", break. A world without levels gives an empty text.
std::string GameConfigPacker::SectionText(const GameConfigAll& config, const GameConfigWorld& world) {
  std::string text;
  for (const auto& level : config.levels())
    if (level.type() == world.type()) text += level.config() + "\n";
  return text;
}
