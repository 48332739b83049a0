// BaseLevelList<L>: a puzzle module's level list as it is stored, {"list":[record, ...]},
// each record in the module's own JSON form (L declares JsonFields for JsonHelper).
#pragma once

#include <vector>

template <class L>
struct BaseLevelList {
  std::vector<L> list;

  template <class V>
  void JsonFields(V& v) {
    v.Field("list", list);
  }
};
