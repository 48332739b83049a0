// Template instantiation and live-tree cloning of a 501-object tree with three registered
// components per object and references between objects.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"

using namespace engine;

namespace {

// Each field passed to Field gets the JSON key that the objects built by Components use, so a key
// renamed here must be renamed there too.
class BData : public Component {
 public:
  int hp = 0;
  float speed = 1;
  Vec2 offset;
  std::string label;
  static void Describe(TypeBuilder<BData>& t) {
    t.Field("hp", &BData::hp).Field("speed", &BData::speed).Field("offset", &BData::offset).Field("label", &BData::label);
  }
};

// Holds references instead of plain values: one to a whole object and one to a component on an
// object. In the tree both are written as paths of object names.
class BLink : public Component {
 public:
  Ref<GameObject> target;
  Ref<BData> data;
  static void Describe(TypeBuilder<BLink>& t) { t.Field("target", &BLink::target).Field("data", &BLink::data); }
};

class BTag : public Component {
 public:
  std::string text;
  Color color;
  bool visible = true;
  static void Describe(TypeBuilder<BTag>& t) {
    t.Field("text", &BTag::text).Field("color", &BTag::color).Field("visible", &BTag::visible);
  }
};

constexpr int kGroups = 20;
constexpr int kPerGroup = 24;
// The root plus 20 groups, each counted with its 24 items: 1 + 20 * 25 = 501. The benchmarks
// multiply by this to report objects per second, so it must follow the shape MakeTree builds.
constexpr int kObjects = 1 + kGroups * (1 + kPerGroup);

// target and data are name paths for the two BLink references. Visibility alternates with hp: 4
// gives true, 5 gives false.
Json Components(int hp, const std::string& target, const std::string& data) {
  Json c = Json::array();
  c.push_back({{"type", "BData"}, {"hp", hp}, {"speed", 2.5}, {"offset", {1, 2}}, {"label", fmt::format("item {}", hp)}});
  c.push_back({{"type", "BLink"}, {"target", {{"ref", target}}}, {"data", {{"ref", data}}}});
  c.push_back({{"type", "BTag"}, {"text", "tag"}, {"color", "FF8800FF"}, {"visible", hp % 2 == 0}});
  return c;
}

Json MakeTree() {
  Json root = {{"name", "Root"}, {"components", Components(0, "", "")}, {"children", Json::array()}};
  for (int g = 0; g < kGroups; ++g) {
    std::string gname = fmt::format("G{}", g);
    Json group = {{"name", gname}, {"position", {g, 0, 0}}, {"components", Components(g, "", gname)}, {"children", Json::array()}};
    for (int i = 0; i < kPerGroup; ++i) {
      // Every item points at its group and at the sibling before it, and the first item falls back
      // to the group. In G3, I5 gets target "G3" and data "G3/I4", while I0 gets "G3" for both.
      // The group prefix is needed because item names repeat in every group.
      std::string prev = i == 0 ? gname : fmt::format("{}/I{}", gname, i - 1);
      group["children"].push_back({{"name", fmt::format("I{}", i)},
                                   {"position", {i, g, 0}},
                                   {"rotation", i * 3},
                                   {"components", Components(i, gname, prev)}});
    }
    // The group is moved only once its children are complete, which saves a deep copy of 24
    // subtrees.
    root["children"].push_back(std::move(group));
  }
  return root;
}

// The names must equal the "type" strings in Components. Each benchmark calls this before it
// instantiates anything, so it can run alone under a filter.
void Register() {
  ComponentRegistry::Register<BData>("BData");
  ComponentRegistry::Register<BLink>("BLink");
  ComponentRegistry::Register<BTag>("BTag");
}

void BM_InstantiateAndDestroy(benchmark::State& state) {
  Register();
  Engine eng;
  // Built before the loop, so the timing leaves out making the JSON.
  Json tree = MakeTree();
  for (auto _ : state) {
    GameObject* root = Template::Instantiate(tree);
    benchmark::DoNotOptimize(root);
    GameObject::DestroyImmediate(root);
    // A zero time step keeps game time still while the frame's cleanup runs. Without it, destroyed
    // trees would pile up across iterations.
    eng.Step(0);  // frees the destroyed objects
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_InstantiateAndDestroy)->Unit(benchmark::kMicrosecond);

void BM_InstantiateFromResourceAndDestroy(benchmark::State& state) {
  Register();
  Engine eng;
  // Stores the tree as text under a resource name, so the loop goes through the lookup by name
  // instead of a ready Json value.
  Resources::Override("Bench/Tree", MakeTree().dump());
  for (auto _ : state) {
    GameObject* root = Template::Instantiate("Bench/Tree");
    benchmark::DoNotOptimize(root);
    GameObject::DestroyImmediate(root);
    eng.Step(0);
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_InstantiateFromResourceAndDestroy)->Unit(benchmark::kMicrosecond);

void BM_CloneAndDestroy(benchmark::State& state) {
  Register();
  Engine eng;
  // This source tree outlives the loop. Only the copies are destroyed, so each iteration clones
  // the same 501 objects.
  GameObject* live = Template::Instantiate(MakeTree());
  for (auto _ : state) {
    GameObject* copy = Template::Clone(live);
    benchmark::DoNotOptimize(copy);
    GameObject::DestroyImmediate(copy);
    eng.Step(0);
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_CloneAndDestroy)->Unit(benchmark::kMicrosecond);

void BM_Save(benchmark::State& state) {
  Register();
  Engine eng;
  GameObject* live = Template::Instantiate(MakeTree());
  for (auto _ : state) {
    // Saving creates no scene objects, so no destroy or Step is needed. The Json is freed at the
    // end of each iteration, and that cost is part of the measured time.
    Json j = Template::Save(live);
    benchmark::DoNotOptimize(j);
  }
  state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_Save)->Unit(benchmark::kMicrosecond);

}  // namespace
