// Fill level records as the section files and the level editor hand them over: read, built
// into a board graph, validated, and a stored answer checked, on any text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "puzzles/fill/rules/FillGraphBuilder.h"
#include "puzzles/fill/rules/FillRecordCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  FillGraph graph = FillGraphBuilder::Build(text, &error);
  (void)graph;
  if (auto record = FillGraphBuilder::FromText(text, &error)) {
    if (ValidateFillRecord(*record).empty()) {
      (void)CheckFillPath(*record, record->answer);
      FillGraph built = record->Build();
      (void)FillGraphBuilder::toString(built);
    }
    (void)record->ToText();
  }
  return 0;
}
