// Pipe level records and their JSON form.
//
// Contract:
// - Cells are numbered row * MaxCell + column. A section text is one Section:
//   {"Id","Levels":[{"Id","Pipes":[{"PipeNumber","TargetFront","CurrentFront","eColor","Value"}],
//   "Sources","Destinations","MaxRow","MaxCell"}]}, members in that order, colours as numbers.
// - ParseSection throws std::runtime_error on text that is not such a record (a missing
//   "Levels" reads as an empty list; missing numbers read as their constructor values).
// - IsValid: at least one piece, source and destination, MaxCell >= 5 and MaxRow > 4.
//   ValidateLevel adds what a board needs before it reads a record: a square board of at
//   most kMaxSide, kinds 1..5, fronts 1..4, colours 0..6, every cell number (pieces, sources,
//   destinations) inside the board; it answers the first fault found, or "" for a sound record.
#pragma once

#include <string>
#include <vector>

#include "puzzles/pipes/rules/PipeBase.h"

namespace Plumber {

struct Ls_Point {
  int PipeNumber = 0;
  int TargetFront = 0;
  int CurrentFront = 0;
  EColor eColor = EColor::Blue;
  int Value = 0;
  Ls_Point() = default;
  Ls_Point(const BasePipe& pipe, EColor color, int value)
      : PipeNumber(pipe.m_PipeNumber), TargetFront(pipe.m_TargetFront), CurrentFront(pipe.m_CurrentFront),
        eColor(color), Value(value) {}
  bool operator==(const Ls_Point&) const = default;
};

struct Ls_Pipe {
  static constexpr int kMaxSide = 20;
  int Id = 0;
  std::vector<Ls_Point> Pipes;
  std::vector<int> Sources;
  std::vector<int> Destinations;
  int MaxRow = -1;
  int MaxCell = -1;

  Ls_Pipe() = default;
  Ls_Pipe(int maxRow, int maxCell) : MaxRow(maxRow), MaxCell(maxCell) {}
  bool IsValid() const;
  bool IsEmpty() const;
  void Clear();
  bool IsSource(int v) const;
  bool IsDestination(int v) const;
  bool IsSourceOrDestination(int v) const { return IsSource(v) || IsDestination(v); }
  EPipeType GetPipeType(int v) const;
  bool operator==(const Ls_Pipe&) const = default;
};

struct Section {
  int Id = 0;
  std::vector<Ls_Pipe> Levels;
  // The first level whose Id is `id`, or null.
  const Ls_Pipe* Find(int id) const;
  Ls_Pipe* Find(int id);
};

enum class ELevelStatu : int { Node = 0, Success = 1, NoConnected = 2, NoConnectedAll = 3, ColorError = 4, LoadLevelFailure = 5 };
const char* ToString(ELevelStatu s);

struct LoadLevelObj {
  ELevelStatu eElevelStatu = ELevelStatu::Node;
  std::string param;
};

std::string ToJson(const Ls_Point& p);
std::string ToJson(const Ls_Pipe& level);
std::string ToJson(const Section& section);
Section ParseSection(const std::string& text);
Ls_Pipe ParseLevel(const std::string& text);
std::string ValidateLevel(const Ls_Pipe& level);

}  // namespace Plumber
