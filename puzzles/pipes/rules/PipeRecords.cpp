/*
 * Converts levels and sections between structs and JSON text, and judges whether a level can be
 * used. Reading goes from text to a JSON tree and then field by field into the structs, throwing
 * on a wrong type but filling in defaults for what is missing. It does not check that the values
 * make sense on a board; ValidateLevel does that as a separate step, which callers have to make
 * after parsing. Writing follows the same structure in reverse.
 */
#include "puzzles/pipes/rules/PipeRecords.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace Plumber {

using Json = nlohmann::ordered_json;

bool Ls_Pipe::IsValid() const {
  return !Pipes.empty() && !Sources.empty() && !Destinations.empty() && MaxCell >= 5 && MaxRow > 4;
}

// Not the opposite of IsValid: a 3 by 3 level with all three lists filled is neither empty nor
// valid.
bool Ls_Pipe::IsEmpty() const {
  return Pipes.empty() || Sources.empty() || Destinations.empty() || MaxCell == -1 || MaxRow == -1;
}

// Id, MaxRow and MaxCell keep their values.
void Ls_Pipe::Clear() {
  Pipes.clear();
  Destinations.clear();
  Sources.clear();
}

bool Ls_Pipe::IsSource(int v) const { return std::find(Sources.begin(), Sources.end(), v) != Sources.end(); }
bool Ls_Pipe::IsDestination(int v) const {
  return std::find(Destinations.begin(), Destinations.end(), v) != Destinations.end();
}
// Sources are asked first, so a cell found in both lists counts as a source.
EPipeType Ls_Pipe::GetPipeType(int v) const {
  if (IsSource(v)) return EPipeType::First;
  if (IsDestination(v)) return EPipeType::Last;
  return EPipeType::Normal;
}

// The pointer leads into Levels itself, so adding or removing levels can invalidate it.
const Ls_Pipe* Section::Find(int id) const {
  for (const Ls_Pipe& l : Levels)
    if (l.Id == id) return &l;
  return nullptr;
}
Ls_Pipe* Section::Find(int id) {
  for (Ls_Pipe& l : Levels)
    if (l.Id == id) return &l;
  return nullptr;
}

const char* ToString(ELevelStatu s) {
  switch (s) {
    case ELevelStatu::Node: return "Node";
    case ELevelStatu::Success: return "Success";
    case ELevelStatu::NoConnected: return "NoConnected";
    case ELevelStatu::NoConnectedAll: return "NoConnectedAll";
    case ELevelStatu::ColorError: return "ColorError";
    case ELevelStatu::LoadLevelFailure: return "LoadLevelFailure";
  }
  return "?";
}

namespace {

// ordered_json writes members in the order they were first assigned, so the order of these lines
// is the order in the text.
Json PointJson(const Ls_Point& p) {
  Json j;
  j["PipeNumber"] = p.PipeNumber;
  j["TargetFront"] = p.TargetFront;
  j["CurrentFront"] = p.CurrentFront;
  j["eColor"] = static_cast<int>(p.eColor);
  j["Value"] = p.Value;
  return j;
}

Json LevelJson(const Ls_Pipe& l) {
  Json j;
  j["Id"] = l.Id;
  j["Pipes"] = Json::array();
  for (const Ls_Point& p : l.Pipes) j["Pipes"].push_back(PointJson(p));
  j["Sources"] = l.Sources;
  j["Destinations"] = l.Destinations;
  j["MaxRow"] = l.MaxRow;
  j["MaxCell"] = l.MaxCell;
  return j;
}

// A missing key and an explicit null both give the fallback. A number written as 2.0 is refused,
// because JSON parsing stores it as floating point.
int Int(const Json& j, const char* key, int fallback) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return fallback;
  if (!it->is_number_integer()) throw std::runtime_error(std::string("\"") + key + "\" is not a whole number");
  // Read in the wider type first, so that a value such as 3000000000 is reported instead of being
  // cut down to int.
  const long long v = it->get<long long>();
  if (v < INT32_MIN || v > INT32_MAX) throw std::runtime_error(std::string("\"") + key + "\" is out of range");
  return static_cast<int>(v);
}

std::vector<int> Ints(const Json& j, const char* key) {
  std::vector<int> out;
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return out;
  if (!it->is_array()) throw std::runtime_error(std::string("\"") + key + "\" is not a list");
  for (const Json& e : *it) {
    if (!e.is_number_integer()) throw std::runtime_error(std::string("\"") + key + "\" holds a non-number");
    const long long v = e.get<long long>();
    if (v < INT32_MIN || v > INT32_MAX) throw std::runtime_error(std::string("\"") + key + "\" is out of range");
    out.push_back(static_cast<int>(v));
  }
  return out;
}

// The level's Id falls back to 0, but the board sizes fall back to -1, so a level without them
// still parses and then fails IsValid.
Ls_Pipe LevelFrom(const Json& j) {
  if (!j.is_object()) throw std::runtime_error("a level is not an object");
  Ls_Pipe l;
  l.Id = Int(j, "Id", 0);
  if (auto it = j.find("Pipes"); it != j.end() && !it->is_null()) {
    if (!it->is_array()) throw std::runtime_error("\"Pipes\" is not a list");
    for (const Json& pj : *it) {
      if (!pj.is_object()) throw std::runtime_error("a piece is not an object");
      Ls_Point p;
      p.PipeNumber = Int(pj, "PipeNumber", 0);
      p.TargetFront = Int(pj, "TargetFront", 0);
      p.CurrentFront = Int(pj, "CurrentFront", 0);
      // The number is cast unchecked here; ValidateLevel is what limits it to 0..6.
      p.eColor = static_cast<EColor>(Int(pj, "eColor", 0));
      p.Value = Int(pj, "Value", 0);
      l.Pipes.push_back(p);
    }
  }
  l.Sources = Ints(j, "Sources");
  l.Destinations = Ints(j, "Destinations");
  l.MaxRow = Int(j, "MaxRow", -1);
  l.MaxCell = Int(j, "MaxCell", -1);
  return l;
}

// The library's own errors derive from std::exception but not from std::runtime_error. Rethrowing
// them lets callers catch one type for both bad syntax and bad structure.
Json Parse(const std::string& text) {
  try {
    return Json::parse(text);
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("the text is not JSON: ") + e.what());
  }
}

}  // namespace

std::string ToJson(const Ls_Point& p) { return PointJson(p).dump(); }
std::string ToJson(const Ls_Pipe& level) { return LevelJson(level).dump(); }
std::string ToJson(const Section& section) {
  Json j;
  j["Id"] = section.Id;
  j["Levels"] = Json::array();
  for (const Ls_Pipe& l : section.Levels) j["Levels"].push_back(LevelJson(l));
  return j.dump();
}

// One malformed level makes the whole section fail, since its exception is not caught here and no
// partial section is returned.
Section ParseSection(const std::string& text) {
  const Json j = Parse(text);
  if (!j.is_object()) throw std::runtime_error("a section is not an object");
  Section s;
  s.Id = Int(j, "Id", 0);
  if (auto it = j.find("Levels"); it != j.end() && !it->is_null()) {
    if (!it->is_array()) throw std::runtime_error("\"Levels\" is not a list");
    for (const Json& lj : *it) s.Levels.push_back(LevelFrom(lj));
  }
  return s;
}

Ls_Pipe ParseLevel(const std::string& text) { return LevelFrom(Parse(text)); }

// The checks build on each other: IsValid rules out sizes below 5, and the square and kMaxSide
// tests then cap both sides at 20. The cell count is therefore between 25 and 400 and cannot
// overflow.
std::string ValidateLevel(const Ls_Pipe& l) {
  if (!l.IsValid()) return "the level lacks pieces, sources or destinations, or is smaller than 5 by 5";
  if (l.MaxRow != l.MaxCell) return "the board is not square";
  if (l.MaxCell > Ls_Pipe::kMaxSide) return "the board is larger than " + std::to_string(Ls_Pipe::kMaxSide);
  const int cells = l.MaxRow * l.MaxCell;
  // Several pieces may share a cell, as on a crossing, so a repeated Value is not reported.
  for (const Ls_Point& p : l.Pipes) {
    // A piece parsed without its kind or a front holds 0 there and is turned away by these tests,
    // while a missing colour reads as 0 and passes.
    if (p.PipeNumber < 1 || p.PipeNumber > 5) return "a piece has the kind " + std::to_string(p.PipeNumber);
    if (p.CurrentFront < 1 || p.CurrentFront > 4 || p.TargetFront < 1 || p.TargetFront > 4)
      return "a piece in cell " + std::to_string(p.Value) + " has a front outside 1..4";
    const int c = static_cast<int>(p.eColor);
    if (c < 0 || c > 6) return "a piece has the colour " + std::to_string(c);
    if (p.Value < 0 || p.Value >= cells) return "a piece lies in cell " + std::to_string(p.Value) + ", off the board";
  }
  for (int v : l.Sources)
    if (v < 0 || v >= cells) return "a source lies in cell " + std::to_string(v) + ", off the board";
  for (int v : l.Destinations)
    if (v < 0 || v >= cells) return "a destination lies in cell " + std::to_string(v) + ", off the board";
  return "";
}

}  // namespace Plumber
