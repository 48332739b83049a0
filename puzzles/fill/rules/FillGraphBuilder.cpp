/*
 * Converts a level between three forms: JSON text, a flat record of cell numbers, and a graph of
 * linked vertices. Text is parsed into a record and the record is built into a graph; the way back
 * reads a record off the graph and prints it. Parsing checks only JSON types and number ranges,
 * while building drops or skips entries that do not fit the board. Building runs in a fixed order:
 * cell kinds, then vertices, then edges and portal links, because each stage relies on the one
 * before.
 */
#include "puzzles/fill/rules/FillGraphBuilder.h"

#include <limits>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::json;

bool ReadInt(const Json& value, int32_t& out) {
  // Unsigned values are tested first because the library also reports them as integers. Read as
  // int64_t, 18446744073709551615 would wrap to -1 and pass the range test below.
  if (value.is_number_unsigned()) {
    auto v = value.get<uint64_t>();
    if (v > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
    out = static_cast<int32_t>(v);
    return true;
  }
  if (value.is_number_integer()) {
    auto v = value.get<int64_t>();
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    out = static_cast<int32_t>(v);
    return true;
  }
  // Floating-point numbers end here even when whole, so 3.0 is refused, as are strings, booleans
  // and null.
  return false;
}

bool ReadList(const Json& value, std::vector<int32_t>& out) {
  if (!value.is_array()) return false;
  // Collected in a local list so that a bad element leaves the caller's list untouched: [1,"x"]
  // fails without storing the 1.
  std::vector<int32_t> list;
  list.reserve(value.size());
  for (const Json& element : value) {
    int32_t n = 0;
    if (!ReadInt(element, n)) return false;
    list.push_back(n);
  }
  out = std::move(list);
  return true;
}

// The name is written without escaping, so it must hold no quote or backslash. Commas between
// members are left to the caller.
void AppendList(std::string& text, const char* name, const std::vector<int32_t>& list) {
  text += '"';
  text += name;
  text += "\":[";
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) text += ',';
    text += std::to_string(list[i]);
  }
  text += ']';
}

bool InBoard(int32_t cell, int32_t cells) { return cell >= 0 && cell < cells; }

}  // namespace

std::optional<FillGraphBuilder> FillGraphBuilder::FromText(std::string_view text, std::string* error) {
  auto fail = [&](std::string reason) -> std::optional<FillGraphBuilder> {
    if (error != nullptr) *error = std::move(reason);
    return std::nullopt;
  };
  Json doc = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return fail("level text is not JSON");
  if (!doc.is_object()) return fail("level text is not a JSON object");
  FillGraphBuilder record;
  struct NumberMember {
    const char* name;
    int32_t* field;
  };
  // The pointers lead into the record, so values land there directly. A member that is present but
  // null is refused, unlike an absent one.
  for (NumberMember m : {NumberMember{"length", &record.length}, NumberMember{"start", &record.start}}) {
    auto it = doc.find(m.name);
    if (it != doc.end() && !ReadInt(*it, *m.field)) return fail(std::string(m.name) + " is not a 32-bit integer");
  }
  struct ListMember {
    const char* name;
    std::vector<int32_t>* field;
  };
  for (ListMember m : {ListMember{"unfill", &record.unfill}, ListMember{"cross", &record.cross},
                       ListMember{"hole", &record.hole}, ListMember{"answer", &record.answer}}) {
    auto it = doc.find(m.name);
    if (it != doc.end() && !ReadList(*it, *m.field)) {
      return fail(std::string(m.name) + " is not a list of 32-bit integers");
    }
  }
  // Clears a reason left in a reused string by an earlier failure.
  if (error != nullptr) error->clear();
  return record;
}

std::string FillGraphBuilder::ToText() const {
  std::string text = "{\"length\":" + std::to_string(length) + ",\"start\":" + std::to_string(start) + ',';
  AppendList(text, "unfill", unfill);
  text += ',';
  AppendList(text, "cross", cross);
  text += ',';
  AppendList(text, "hole", hole);
  text += ',';
  AppendList(text, "answer", answer);
  text += '}';
  return text;
}

FillGraph FillGraphBuilder::Build(std::string_view text, std::string* error) {
  std::optional<FillGraphBuilder> record = FromText(text, error);
  if (!record) return FillGraph{};
  // Tested here as well as in the member Build(), which returns an empty graph without giving a
  // reason.
  if (record->length < 1 || record->length > kMaxLength) {
    if (error != nullptr) *error = "length " + std::to_string(record->length) + " is outside 1.." + std::to_string(kMaxLength);
    return FillGraph{};
  }
  return record->Build();
}

FillGraph FillGraphBuilder::Build() const {
  FillGraph graph;
  if (length < 1 || length > kMaxLength) return graph;
  // The bound on length keeps this product at 64 * 64 = 4096 or less, so it cannot overflow.
  const int32_t cells = length * length;
  // Kinds by list, the first list that holds a cell winning: blocked, crossing, portal.
  std::vector<FillVertexKind> kinds(static_cast<size_t>(cells), FillVertexKind::Plain);
  // The lists are applied from weakest to strongest, each overwriting the last: a cell in both
  // hole and unfill ends up blocked. Reordering these loops changes which kind wins.
  for (int32_t n : hole) {
    if (InBoard(n, cells)) kinds[static_cast<size_t>(n)] = FillVertexKind::Hole;
  }
  for (int32_t n : cross) {
    if (InBoard(n, cells)) kinds[static_cast<size_t>(n)] = FillVertexKind::Cross;
  }
  for (int32_t n : unfill) {
    if (InBoard(n, cells)) kinds[static_cast<size_t>(n)] = FillVertexKind::Block;
  }
  graph.length = length;
  graph.vertices_.reserve(static_cast<size_t>(cells));
  for (int32_t r = 0; r < length; ++r) {
    for (int32_t c = 0; c < length; ++c) {
      int32_t n = r * length + c;
      engine::Vec2 at{static_cast<float>(r), static_cast<float>(c)};
      // Each vertex has its own heap allocation, so the raw pointers kept in start, Edges and
      // targetHole stay valid when the vector or the whole graph is moved.
      std::unique_ptr<FillVertex> v;
      switch (kinds[static_cast<size_t>(n)]) {
        case FillVertexKind::Block: v = std::make_unique<FillVertexBlock>(at); break;
        case FillVertexKind::Cross: v = std::make_unique<FillVertexCross>(at); break;
        case FillVertexKind::Hole: v = std::make_unique<FillVertexHole>(at); break;
        case FillVertexKind::Plain: v = std::make_unique<FillVertex>(at); break;
      }
      // A start off the board, such as -1, matches no cell and leaves graph.start null.
      if (n == start) {
        v->isStart = true;
        graph.start = v.get();
      }
      graph.vertices_.push_back(std::move(v));
    }
  }
  // Edges need a second pass, since the neighbours to the right and below do not exist while a
  // vertex is being created. A blocked cell gets no edges but still appears in its neighbours'
  // lists. The order up, right, down, left is also the order in which the search considers steps,
  // so changing it can change the path found.
  for (int32_t r = 0; r < length; ++r) {
    for (int32_t c = 0; c < length; ++c) {
      FillVertex* v = graph.allVertex(r, c);
      if (v->kind() == FillVertexKind::Block) continue;
      for (FillVertex* e : {graph.allVertex(r - 1, c), graph.allVertex(r, c + 1), graph.allVertex(r + 1, c),
                            graph.allVertex(r, c - 1)}) {
        if (e != nullptr) v->Edges.push_back(e);
      }
    }
  }
  for (size_t k = 0; k + 1 < hole.size(); k += 2) {
    FillVertex* a = graph.vertexOfCell(hole[k]);
    FillVertex* b = graph.vertexOfCell(hole[k + 1]);
    if (a == nullptr || b == nullptr || a == b) continue;
    // A listed cell may have become a crossing or a blocked cell above; the casts below are valid
    // only for real portal vertices.
    if (a->kind() != FillVertexKind::Hole || b->kind() != FillVertexKind::Hole) continue;
    auto* pa = static_cast<FillVertexHole*>(a);
    auto* pb = static_cast<FillVertexHole*>(b);
    // The first pair wins: with hole 0,4,4,8 cells 0 and 4 are joined, the second pair is skipped
    // and 8 stays unpaired.
    if (pa->targetHole != nullptr || pb->targetHole != nullptr) continue;
    pa->targetHole = pb;
    pb->targetHole = pa;
  }
  for (int32_t n : answer) {
    if (FillVertex* v = graph.vertexOfCell(n)) graph.answer.push_back(v);
  }
  return graph;
}

FillGraphBuilder FillGraphBuilder::FromGraph(const FillGraph& graph) {
  FillGraphBuilder record;
  record.length = graph.length;
  record.start = -1;
  // Marks portals already dealt with, so that a pair is written when its first cell is met and not
  // again at its partner.
  std::vector<bool> written(graph.vertices().size(), false);
  std::vector<int32_t> unpaired;
  for (const auto& v : graph.vertices()) {
    int32_t n = graph.cellOf(v.get());
    switch (v->kind()) {
      case FillVertexKind::Block: record.unfill.push_back(n); break;
      case FillVertexKind::Cross: record.cross.push_back(n); break;
      case FillVertexKind::Hole: {
        if (written[static_cast<size_t>(n)]) break;
        written[static_cast<size_t>(n)] = true;
        const FillVertexHole* partner = static_cast<const FillVertexHole*>(v.get())->targetHole;
        if (partner == nullptr) {
          unpaired.push_back(n);
          break;
        }
        int32_t m = graph.cellOf(partner);
        record.hole.push_back(n);
        record.hole.push_back(m);
        written[static_cast<size_t>(m)] = true;
        break;
      }
      case FillVertexKind::Plain: break;
    }
    if (v->isStart) record.start = n;
  }
  // Lone portals go last so that they do not shift the pairs. With pair 2-5 and a lone 1 the list
  // is 2,5,1; written as 1,2,5 it would read back as pair 1-2.
  record.hole.insert(record.hole.end(), unpaired.begin(), unpaired.end());
  for (const FillVertex* v : graph.answer) record.answer.push_back(graph.cellOf(v));
  return record;
}

std::string FillGraphBuilder::toString(const FillGraph& graph) { return FromGraph(graph).ToText(); }

// A length of -1 makes Build() return an empty graph. A default record has length and start 0, so
// an emptied record does not compare equal to a new one.
void FillGraphBuilder::Dispose() {
  length = -1;
  start = -1;
  unfill.clear();
  cross.clear();
  hole.clear();
  answer.clear();
}
