/*
 * Checks how object trees are built from JSON templates, copied with Clone and written back with
 * Save, and how component types are registered. Small components record what they see when they
 * are loaded and woken, partly in their own fields and partly in a shared log. That lets the tests
 * prove the order of work: the whole tree is built, fields are filled and references are resolved
 * before any Awake runs. Templates come from inline JSON, from fixture files or from text placed
 * in Resources. Problems in a template are checked through the captured engine log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/scene/Registry.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Template.h"

using namespace engine;

namespace {

// Null except while a TemplateTest runs; Rec then drops its text. The registry test at the end
// adds a TLabel with no log behind it and relies on this.
std::vector<std::string>* gLog = nullptr;
void Rec(const std::string& s) {
  if (gLog) gLog->push_back(s);
}

class TLabel : public Component {
 public:
  std::string text;
  static void Describe(TypeBuilder<TLabel>& t) { t.Field("text", &TLabel::text); }

 protected:
  void Awake() override { Rec("awake:label:" + text); }
};

// Holds the three kinds of reference a template can fill: to an object, to a component and to a
// list of objects.
class TLinker : public Component {
 public:
  Ref<GameObject> obj;
  Ref<TLabel> label;
  std::vector<Ref<GameObject>> list;
  std::string sawObj, sawLabel;  // what Awake saw
  static void Describe(TypeBuilder<TLinker>& t) {
    t.Field("obj", &TLinker::obj).Field("label", &TLinker::label).Field("list", &TLinker::list);
  }

 protected:
  // Copies names out at this very moment. Checking the references after the build could not tell
  // whether they were resolved before Awake or only later.
  void Awake() override {
    sawObj = obj ? obj->name() : "<null>";
    sawLabel = label ? label->text : "<null>";
    Rec("awake:linker");
  }
};

// Covers plain field types, the loaded callback and the order of lifecycle calls.
class TProbe : public Component {
 public:
  std::string id;
  int count = 0;
  float speed = 1;
  Vec2 offset;
  // Not a described field, so a template cannot set it; only the OnLoaded callback below does.
  bool loaded = false;
  // Child count at Awake, which shows whether the tree below was already complete.
  size_t sawChildren = 0;
  static void Describe(TypeBuilder<TProbe>& t) {
    t.Field("id", &TProbe::id).Field("count", &TProbe::count).Field("speed", &TProbe::speed).Field("offset", &TProbe::offset);
    t.OnLoaded([](TProbe& p) {
      p.loaded = true;
      Rec("loaded:" + p.id);
    });
  }

 protected:
  void Awake() override {
    sawChildren = gameObject()->childCount();
    // The suffix appears when Awake runs before the loaded callback. A plain "awake:root" in an
    // expected list therefore also proves that loading came first.
    Rec("awake:" + id + (loaded ? "" : ":not-loaded"));
  }
  void OnEnable() override { Rec("enable:" + id); }
};

// Left out of RegisterTypes on purpose for the tests: Clone and Save have no description of it, so
// they must skip it with a warning.
class Unregistered : public Component {};

// Needs no engine; the registry test calls it before creating one.
void RegisterTypes() {
  ComponentRegistry::Register<TLabel>("TLabel");
  ComponentRegistry::Register<TLinker>("TLinker");
  ComponentRegistry::Register<TProbe>("TProbe");
}

// All needles must be found in the same captured line of the given level. A test that checks
// several cases has to clear the capture between them, or an earlier line could satisfy a later
// check.
bool Logged(LogLevel level, std::initializer_list<std::string_view> needles) {
  for (const auto& line : Log::Captured()) {
    if (line.level != level) continue;
    bool all = true;
    for (auto n : needles) all = all && line.text.find(n) != std::string::npos;
    if (all) return true;
  }
  return false;
}

Json J(const char* text) { return Json::parse(text); }

using V = std::vector<std::string>;

class TemplateTest : public ::testing::Test {
 protected:
  // Paths such as "View/Panel" are looked up under this fixtures folder.
  TemplateTest() : eng(EngineOptions{KIVORA_SOURCE_DIR "/tests/engine/fixtures"}) {}
  void SetUp() override {
    RegisterTypes();
    gLog = &log;
    Log::SetCapture(true);
    Log::ClearCaptured();
  }
  void TearDown() override {
    // Must happen before the members are destroyed: log is declared after eng and dies first, so a
    // late Rec during engine shutdown would otherwise reach a destroyed vector.
    gLog = nullptr;
    Log::SetCapture(false);
    Log::ClearCaptured();
  }
  // Hands over the entries and leaves the log empty, so each expected list starts where the last
  // one ended.
  V Take() {
    V out;
    out.swap(log);
    return out;
  }
  Engine eng;
  V log;
};

TEST_F(TemplateTest, ReferencesResolveRelativeToTheTemplateRoot) {
  auto* root = Template::Instantiate(J(R"({
    "name": "Root",
    "components": [{"type": "TLinker", "obj": {"ref": ""}, "label": {"ref": "A/B"},
                    "list": [{"ref": "A"}, {"ref": "A/B"}, {"ref": "Nope/X"}]}],
    "children": [{"name": "A",
                  "components": [{"type": "TLinker", "obj": {"ref": "A/B"}, "label": {"ref": "A/B"}}],
                  "children": [{"name": "B", "components": [{"type": "TLabel", "text": "first"},
                                                            {"type": "TLabel", "text": "second"}]}]}]})"));
  ASSERT_NE(root, nullptr);
  GameObject* a = root->Find("A");
  GameObject* b = root->Find("A/B");
  ASSERT_TRUE(a && b);
  auto* rl = root->GetComponent<TLinker>();
  EXPECT_EQ(rl->obj.get(), root) << "\"\" is the template root";
  ASSERT_TRUE(rl->label);
  EXPECT_EQ(rl->label->text, "first") << "a component reference takes the first component of its type";
  // The unresolved third entry keeps its place as a null reference, so the list has the same
  // length as in the template.
  ASSERT_EQ(rl->list.size(), 3u);
  EXPECT_EQ(rl->list[0].get(), a);
  EXPECT_EQ(rl->list[1].get(), b);
  EXPECT_EQ(rl->list[2].get(), nullptr);
  // The error names the bad path, the component and field that hold it, and the object.
  EXPECT_TRUE(Logged(LogLevel::Error, {"Nope/X", "TLinker.list", "Root"}));
  auto* al = a->GetComponent<TLinker>();
  EXPECT_EQ(al->obj.get(), b) << "paths start at the template root, not at the referring object";
  EXPECT_EQ(al->label.get(), b->GetComponent<TLabel>());
}

TEST_F(TemplateTest, AwakeRunsOverTheCompleteTreeWithLoadedFieldsAndReferences) {
  auto* root = Template::Instantiate(J(R"({
    "name": "Root",
    "components": [{"type": "TProbe", "id": "root", "count": 3},
                   {"type": "TLinker", "obj": {"ref": "Kid"}, "label": {"ref": "Kid"}}],
    "children": [{"name": "Kid", "components": [{"type": "TLabel", "text": "hello"}, {"type": "TProbe", "id": "kid"}]}]})"));
  ASSERT_NE(root, nullptr);
  // There are two passes. First the loaded callbacks run over the whole tree, parent before child;
  // then each component wakes, in component order and again parent first, and is enabled directly
  // after its own Awake.
  EXPECT_EQ(Take(), (V{"loaded:root", "loaded:kid", "awake:root", "enable:root", "awake:linker", "awake:label:hello",
                       "awake:kid", "enable:kid"}));
  auto* linker = root->GetComponent<TLinker>();
  EXPECT_EQ(linker->sawObj, "Kid");
  EXPECT_EQ(linker->sawLabel, "hello") << "fields of other objects are loaded before any Awake";
  auto* probe = root->GetComponent<TProbe>();
  EXPECT_EQ(probe->count, 3);
  EXPECT_EQ(probe->sawChildren, 1u) << "children exist when the root wakes";
  EXPECT_TRUE(root->activeInHierarchy());
}

TEST_F(TemplateTest, InactiveNodesAndDisabledComponentsWaitForActivation) {
  auto* root = Template::Instantiate(J(R"({
    "name": "Root", "components": [{"type": "TProbe", "id": "root"}],
    "children": [
      {"name": "Off", "active": false, "components": [{"type": "TProbe", "id": "off"}],
       "children": [{"name": "Under", "components": [{"type": "TProbe", "id": "under"}]}]},
      {"name": "Dis", "components": [{"type": "TProbe", "id": "dis", "enabled": false}]}]})"));
  ASSERT_NE(root, nullptr);
  // Loading reaches all four probes whatever their state. "dis" wakes without being enabled, as
  // only its component is off, while "off" and "under" do not wake at all because their object or
  // its parent is inactive.
  EXPECT_EQ(Take(), (V{"loaded:root", "loaded:off", "loaded:under", "loaded:dis", "awake:root", "enable:root", "awake:dis"}));
  GameObject* off = root->Find("Off");
  EXPECT_FALSE(off->activeSelf());
  // The child's own flag stays true. It is held back just by its parent, so activating Off is
  // enough to wake both.
  EXPECT_TRUE(root->Find("Off/Under")->activeSelf());
  EXPECT_FALSE(root->Find("Dis")->GetComponent<TProbe>()->enabled());
  off->SetActive(true);
  EXPECT_EQ(Take(), (V{"awake:off", "enable:off", "awake:under", "enable:under"}));
}

TEST_F(TemplateTest, RootActiveFlagAndOptions) {
  const char* node = R"({"name": "Root", "active": false, "components": [{"type": "TProbe", "id": "r"}]})";
  auto* asWritten = Template::Instantiate(J(node));
  EXPECT_FALSE(asWritten->activeSelf());
  // An inactive root is loaded but does not wake.
  EXPECT_EQ(Take(), (V{"loaded:r"}));

  InstantiateOptions opts;
  // Overrides the "active": false in the JSON, so the same node that stayed asleep above now wakes
  // during the call.
  opts.active = true;
  opts.name = "Renamed";
  opts.localPosition = Vec3{4, 5, 6};
  auto* forced = Template::Instantiate(J(node), nullptr, opts);
  EXPECT_TRUE(forced->activeSelf());
  EXPECT_EQ(forced->name(), "Renamed");
  EXPECT_EQ(forced->transform().localPosition(), (Vec3{4, 5, 6}));
  EXPECT_EQ(Take(), (V{"loaded:r", "awake:r", "enable:r"}));
}

TEST_F(TemplateTest, InstanceUnderAnInactiveParentWakesWithTheParent) {
  auto* parent = GameObject::Create("Parent");
  parent->SetActive(false);
  auto* root = Template::Instantiate(J(R"({"name": "Root", "components": [{"type": "TProbe", "id": "r"}]})"), parent);
  EXPECT_EQ(root->parent(), parent);
  EXPECT_TRUE(root->activeSelf());
  // The root's own flag is on, yet nothing wakes until the parent is active.
  EXPECT_EQ(Take(), (V{"loaded:r"}));
  parent->SetActive(true);
  EXPECT_EQ(Take(), (V{"awake:r", "enable:r"}));
}

TEST_F(TemplateTest, NestedTemplateWithOverrides) {
  auto* panel = Template::Instantiate("View/Panel");
  ASSERT_NE(panel, nullptr);
  GameObject* ok = panel->Find("Ok");
  ASSERT_NE(ok, nullptr) << "the instance node's name replaces the nested root's";
  Transform& t = ok->transform();
  EXPECT_TRUE(t.isRect());
  EXPECT_EQ(t.anchoredPosition(), (Vec2{10, 20})) << "rect keys of the node replace the nested root's";
  EXPECT_EQ(t.sizeDelta(), (Vec2{120, 40})) << "rect keys the node does not name stay as nested";

  GameObject* label = ok->Find("Label");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetComponent<TLabel>()->text, "Hi");
  GameObject* icon = ok->Find("Icon");
  EXPECT_FALSE(icon->activeSelf());
  // The icon was switched off before the wake pass, so its probe never ran Awake. Switching it off
  // afterwards would leave awoken() true.
  EXPECT_FALSE(icon->GetComponent<TProbe>()->awoken());

  // The nested root's linker: its own reference stays relative to the nested root, the
  // overridden one is relative to the template that declared the override.
  auto* linker = ok->GetComponent<TLinker>();
  ASSERT_NE(linker, nullptr);
  EXPECT_EQ(linker->label.get(), label->GetComponent<TLabel>());
  EXPECT_EQ(linker->obj.get(), panel->Find("Header"));
  // Both overridden values were in place when the linker woke, so overrides are applied before
  // Awake and not patched in later.
  EXPECT_EQ(linker->sawLabel, "Hi");
  EXPECT_EQ(linker->sawObj, "Header");

  // The node's own components and children come after the nested root's.
  ASSERT_EQ(ok->components().size(), 2u);
  EXPECT_NE(dynamic_cast<TProbe*>(ok->components()[1].get()), nullptr);
  ASSERT_EQ(ok->childCount(), 3u);
  EXPECT_EQ(ok->GetChild(2)->name(), "Extra");

  // The cached nested template is not changed by the overrides.
  auto* plain = Template::Instantiate("View/Common/Button");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->name(), "Button");
  EXPECT_EQ(plain->Find("Label")->GetComponent<TLabel>()->text, "Default");
  EXPECT_TRUE(plain->Find("Icon")->activeSelf());
  // Built on its own, the button's linker points at its own label again, while in the panel the
  // same field pointed at the header.
  EXPECT_EQ(plain->GetComponent<TLinker>()->obj.get(), plain->Find("Label"));
}

TEST_F(TemplateTest, OverridePathsReachIntoDeeperNestedTemplates) {
  auto* dialog = Template::Instantiate("View/Dialog");
  ASSERT_NE(dialog, nullptr);
  GameObject* label = dialog->Find("Panel/Ok/Label");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetComponent<TLabel>()->text, "Deep") << "the outermost override wins";
  EXPECT_FALSE(dialog->Find("Panel/Ok/Icon")->activeSelf()) << "the middle template's overrides still apply";
  // The reference was declared in the panel template, so it still means the panel's header when
  // that panel sits inside a dialog.
  EXPECT_EQ(dialog->Find("Panel/Ok")->GetComponent<TLinker>()->obj.get(), dialog->Find("Panel/Header"));
}

TEST_F(TemplateTest, TemplatesInMemoryAndOverridesOfComponentsOfNestedRoots) {
  // Registers template text under a path, so nested templates can be tested without fixture files.
  Resources::Override("Mem/Inner", R"({"name": "Inner", "components": [{"type": "TProbe", "id": "inner", "count": 1}]})");
  // The empty override path addresses the nested root itself. Its count goes from 1 to 7, and
  // since the node gives no name, the object keeps the name "Inner".
  Resources::Override("Mem/Outer", R"({"name": "Outer", "children": [
      {"template": "Mem/Inner", "overrides": {"": {"components": {"TProbe": {"count": 7, "enabled": false}}}}}]})");
  auto* outer = Template::Instantiate("Mem/Outer");
  ASSERT_NE(outer, nullptr);
  auto* probe = outer->Find("Inner")->GetComponent<TProbe>();
  EXPECT_EQ(probe->count, 7);
  EXPECT_FALSE(probe->enabled());
  EXPECT_TRUE(probe->awoken()) << "a disabled component still wakes";
}

TEST_F(TemplateTest, SelfIncludingTemplateIsAnErrorAndStillBuilds) {
  auto* loop = Template::Instantiate("View/Loop");
  ASSERT_NE(loop, nullptr);
  GameObject* again = loop->Find("Again");
  ASSERT_NE(again, nullptr);
  // The nested node exists but stays empty: the template is not expanded a second time inside
  // itself, which is what ends the recursion.
  EXPECT_EQ(again->childCount(), 0u);
  EXPECT_TRUE(Logged(LogLevel::Error, {"View/Loop", "includes itself"}));
}

TEST_F(TemplateTest, MissingNestedTemplateKeepsTheNode) {
  auto* root = Template::Instantiate(J(R"({"name": "R", "children": [
      {"name": "Hole", "template": "View/Missing", "children": [{"name": "Kept"}]}]})"));
  ASSERT_NE(root, nullptr);
  // The node keeps its own name and children even though the template it asks for cannot be
  // loaded.
  EXPECT_NE(root->Find("Hole/Kept"), nullptr);
  EXPECT_TRUE(Logged(LogLevel::Error, {"View/Missing"}));
}

TEST_F(TemplateTest, LoadReportsMissingAndMalformedFiles) {
  struct Case {
    const char* path;
  } cases[] = {{"View/Nothing"}, {"View/Broken"}};
  for (const auto& c : cases) {
    // Without this, the error logged for the first path would still be in the capture during the
    // second round.
    Log::ClearCaptured();
    EXPECT_EQ(Template::Load(c.path), nullptr) << c.path;
    EXPECT_EQ(Template::Instantiate(c.path), nullptr) << c.path;
    EXPECT_TRUE(Logged(LogLevel::Error, {c.path})) << c.path;
  }
  // A valid file as a counter-check, so the null results above cannot come from a loader that
  // always fails.
  EXPECT_NE(Template::Load("View/Panel"), nullptr);
}

TEST_F(TemplateTest, InstantiateUnderAParentKeepsLocalValues) {
  auto* parent = GameObject::Create("Parent");
  parent->transform().SetLocalPosition({100, 50, 0});
  parent->transform().SetLocalRotationZ(90);
  parent->transform().SetLocalScale({2, 2, 1});
  auto* child = Template::Instantiate(J(R"({"name": "C", "position": [1, 2, 3], "rotation": 30, "scale": [2, 3, 1]})"), parent);
  ASSERT_EQ(child->parent(), parent);
  const Transform& t = child->transform();
  EXPECT_EQ(t.localPosition(), (Vec3{1, 2, 3}));
  EXPECT_FLOAT_EQ(t.localEulerAngles().z, 30);
  EXPECT_EQ(t.localScale(), (Vec3{2, 3, 1}));
  // The child's local (1, 2) is scaled by 2 to (2, 4), turned by 90 degrees to (-4, 2) and moved
  // by (100, 50), which gives (96, 52).
  EXPECT_NEAR(t.position().x, 96, 1e-3);
  EXPECT_NEAR(t.position().y, 52, 1e-3);

  auto* euler = Template::Instantiate(J(R"({"rotation": [10, 20, 30], "scale": [4, 5]})"), parent);
  // The name an object gets when its template gives none.
  EXPECT_EQ(euler->name(), "GameObject");
  EXPECT_EQ(euler->transform().localEulerAngles(), (Vec3{10, 20, 30}));
  EXPECT_EQ(euler->transform().localScale(), (Vec3{4, 5, 1})) << "a two-value scale keeps z at 1";

  auto* canvas = GameObject::Create("Canvas", nullptr, true);
  canvas->transform().SetSizeDelta({800, 600});
  auto* rect = Template::Instantiate(J(R"({"name": "R", "position": [99, 99, 7],
      "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0, 1], "sizeDelta": [-20, -10], "anchoredPosition": [5, 6]}})"),
                                     canvas);
  const Transform& rt = rect->transform();
  EXPECT_TRUE(rt.isRect());
  EXPECT_EQ(rt.anchorMin(), (Vec2{0, 0}));
  EXPECT_EQ(rt.anchorMax(), (Vec2{1, 1}));
  EXPECT_EQ(rt.pivot(), (Vec2{0, 1}));
  EXPECT_EQ(rt.sizeDelta(), (Vec2{-20, -10}));
  EXPECT_EQ(rt.anchoredPosition(), (Vec2{5, 6})) << "x and y of position do not move a rect transform";
  // The z of position still counts for a rect transform; only x and y are left to the anchored
  // position.
  EXPECT_FLOAT_EQ(rt.localPosition().z, 7);
  // The anchors span the whole 800 by 600 parent, so the negative size delta shrinks it: 800 - 20
  // = 780 and 600 - 10 = 590.
  EXPECT_EQ(rt.size(), (Vec2{780, 590}));
}

TEST_F(TemplateTest, LayersAndTags) {
  int custom = Layers::Define("TemplateTestLayer");
  ASSERT_GE(custom, 8);
  // The layer is raw JSON text pasted into the template, so names carry their own quotes and the 9
  // is a plain number. Both forms are accepted.
  struct Case {
    std::string layer;
    int expected;
    bool warns;
  } cases[] = {{R"("UI")", 5, false}, {"9", 9, false}, {R"("TemplateTestLayer")", custom, false}, {R"("NoLayer")", 0, true}};
  for (const auto& c : cases) {
    Log::ClearCaptured();
    auto* g = Template::Instantiate(J(("{\"layer\": " + c.layer + ", \"tag\": \"uiCamera\", \"children\": [{}]}").c_str()));
    EXPECT_EQ(g->layer(), c.expected) << c.layer;
    EXPECT_EQ(g->GetChild(0)->layer(), c.expected) << "children without a layer take the parent's";
    EXPECT_EQ(g->tag(), "uiCamera");
    // An unknown name falls back to layer 0 with a warning. The other cases must not show that
    // warning, which depends on the clearing at the top of the loop.
    EXPECT_EQ(Logged(LogLevel::Warning, {"NoLayer"}), c.warns) << c.layer;
  }
}

TEST_F(TemplateTest, ProblemsAreLoggedAndTheRestIsBuilt) {
  auto* root = Template::Instantiate(J(R"({"name": "Root", "children": [{"name": "Kid", "components": [
      {"type": "NoSuchType"},
      {"type": "TProbe", "id": "p", "count": "many", "speed": 2.5, "offset": [1, 2], "colour": "red"}]}]})"));
  ASSERT_NE(root, nullptr);
  GameObject* kid = root->Find("Kid");
  ASSERT_NE(kid, nullptr);
  EXPECT_TRUE(Logged(LogLevel::Error, {"unknown component type", "NoSuchType", "Root/Kid"}));
  auto* probe = kid->GetComponent<TProbe>();
  ASSERT_NE(probe, nullptr);
  // A value of the wrong type leaves the field at its default of 0, and the fields after it are
  // still read.
  EXPECT_EQ(probe->count, 0);
  EXPECT_TRUE(Logged(LogLevel::Error, {"TProbe.count", "Root/Kid"}));
  EXPECT_FLOAT_EQ(probe->speed, 2.5f);
  EXPECT_EQ(probe->offset, (Vec2{1, 2}));
  // A key that matches no field is a warning, while a bad value or an unknown component type is an
  // error.
  EXPECT_TRUE(Logged(LogLevel::Warning, {"colour", "TProbe"}));
  EXPECT_TRUE(probe->awoken());
}

// A live tree with references inside and outside of it.
struct LiveTree {
  GameObject* outside;
  GameObject* root;
  GameObject* kid;
};

// The root's linker refers to its child and, through the list, to an outside object, itself and
// the child. The child's linker points outside only. Clone must redirect the inner references and
// leave the outer ones, and Save can write just the inner ones.
LiveTree MakeLiveTree() {
  LiveTree t;
  t.outside = GameObject::Create("Outside");
  t.outside->AddComponent<TLabel>()->text = "out";
  t.root = Template::Instantiate(J(R"({"name": "Orig", "layer": "UI", "tag": "T",
      "position": [1, 2, 3], "rotation": 15, "scale": [2, 2, 1],
      "components": [{"type": "TLinker", "obj": {"ref": "Kid"}, "label": {"ref": "Kid"}}],
      "children": [{"name": "Kid", "active": false, "rect": {"sizeDelta": [30, 40]},
                    "components": [{"type": "TLabel", "text": "in"}, {"type": "TProbe", "id": "p", "enabled": false}]}]})"));
  t.kid = t.root->Find("Kid");
  // This order is what the tests rely on: index 0 is outside, 1 the root, 2 the child.
  t.root->GetComponent<TLinker>()->list = {Ref<GameObject>(t.outside), Ref<GameObject>(t.root), Ref<GameObject>(t.kid)};
  auto* kl = t.kid->AddComponent<TLinker>();
  kl->obj = t.outside;
  kl->label = t.outside->GetComponent<TLabel>();
  // Added in code because a template cannot name a type that is not registered.
  t.kid->AddComponent<Unregistered>();
  return t;
}

TEST_F(TemplateTest, CloneKeepsInternalReferencesInsideAndExternalOnesOutside) {
  LiveTree o = MakeLiveTree();
  Log::ClearCaptured();
  GameObject* copy = Template::Clone(o.root);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy, o.root);
  GameObject* kid = copy->Find("Kid");
  ASSERT_NE(kid, nullptr);
  ASSERT_NE(kid, o.kid);

  auto* linker = copy->GetComponent<TLinker>();
  EXPECT_EQ(linker->obj.get(), kid);
  EXPECT_EQ(linker->label.get(), kid->GetComponent<TLabel>());
  ASSERT_EQ(linker->list.size(), 3u);
  EXPECT_EQ(linker->list[0].get(), o.outside);
  // A reference to the tree's own root becomes one to the copy's root, not to the original.
  EXPECT_EQ(linker->list[1].get(), copy);
  EXPECT_EQ(linker->list[2].get(), kid);
  EXPECT_EQ(linker->sawObj, "Kid") << "references are resolved before Awake";

  auto* kidLinker = kid->GetComponent<TLinker>();
  ASSERT_NE(kidLinker, nullptr);
  EXPECT_EQ(kidLinker->obj.get(), o.outside);
  EXPECT_EQ(kidLinker->label.get(), o.outside->GetComponent<TLabel>());

  EXPECT_EQ(copy->name(), "Orig");
  EXPECT_EQ(copy->layer(), 5);
  EXPECT_EQ(copy->tag(), "T");
  EXPECT_EQ(copy->transform().localPosition(), o.root->transform().localPosition());
  EXPECT_EQ(copy->transform().localEulerAngles(), o.root->transform().localEulerAngles());
  EXPECT_EQ(copy->transform().localScale(), o.root->transform().localScale());
  EXPECT_FALSE(kid->activeSelf());
  EXPECT_TRUE(kid->transform().isRect());
  EXPECT_EQ(kid->transform().sizeDelta(), (Vec2{30, 40}));
  EXPECT_EQ(kid->GetComponent<TLabel>()->text, "in");
  EXPECT_FALSE(kid->GetComponent<TProbe>()->enabled());
  // The unregistered component is missing from the copy, and the warning names its type and the
  // path of its object.
  EXPECT_EQ(kid->GetComponent<Unregistered>(), nullptr);
  EXPECT_TRUE(Logged(LogLevel::Warning, {"Unregistered", "Orig/Kid"}));

  // The original is untouched.
  EXPECT_EQ(o.root->GetComponent<TLinker>()->obj.get(), o.kid);
  EXPECT_NE(o.kid->GetComponent<Unregistered>(), nullptr);
}

// With a parent, the flag decides between keeping the local values and keeping the world place.
// Without one, the copy keeps its world place even with the flag off.
TEST_F(TemplateTest, ClonePlacement) {
  LiveTree o = MakeLiveTree();
  auto* parent = GameObject::Create("P");
  // Moved and turned, so that equal local values and an equal world place cannot both hold and the
  // cases are told apart.
  parent->transform().SetLocalPosition({10, 0, 0});
  parent->transform().SetLocalRotationZ(90);
  struct Case {
    GameObject* parent;
    bool worldStays;
    bool expectLocal;
  } cases[] = {{parent, false, true}, {parent, true, false}, {nullptr, false, false}};
  for (const auto& c : cases) {
    GameObject* copy = Template::Clone(o.root, c.parent, c.worldStays);
    ASSERT_EQ(copy->parent(), c.parent);
    const Transform& t = copy->transform();
    if (c.expectLocal) {
      EXPECT_EQ(t.localPosition(), o.root->transform().localPosition());
      EXPECT_FLOAT_EQ(t.localEulerAngles().z, 15);
    } else {
      // The source is a scene root, so its local values 1, 2, 15 degrees and scale 2 are also its
      // world values.
      EXPECT_NEAR(t.position().x, 1, 1e-4);
      EXPECT_NEAR(t.position().y, 2, 1e-4);
      EXPECT_NEAR(t.rotationZ(), 15, 1e-4);
      EXPECT_NEAR(t.lossyScale().x, 2, 1e-4);
    }
  }
  // A child copied without a parent becomes a root at its world place.
  auto* inner = GameObject::Create("Inner", o.root);
  // Under the root's scale of 2 and turn of 15 degrees, the offset (1, 0) becomes about (1.93,
  // 0.52), so the world place is near (2.93, 2.52). A copy that kept its local values would land
  // at (1, 0) instead.
  inner->transform().SetLocalPosition({1, 0, 0});
  GameObject* copy = Template::Clone(inner);
  EXPECT_EQ(copy->parent(), nullptr);
  EXPECT_EQ(copy->scene(), eng.activeScene());
  EXPECT_NEAR(copy->transform().position().x, inner->transform().position().x, 1e-4);
  EXPECT_NEAR(copy->transform().position().y, inner->transform().position().y, 1e-4);
}

TEST_F(TemplateTest, CloneIntoItsOwnTreeCopiesTheTreeOnce) {
  LiveTree o = MakeLiveTree();
  // The target is inside the tree being copied. The copy must cover the tree as it was before the
  // call, or it would go on to include itself.
  GameObject* copy = Template::Clone(o.root, o.kid);
  ASSERT_EQ(copy->parent(), o.kid);
  GameObject* copiedKid = copy->Find("Kid");
  ASSERT_NE(copiedKid, nullptr);
  EXPECT_EQ(copiedKid->childCount(), 0u) << "the copy itself is not copied";
  EXPECT_EQ(copy->GetComponent<TLinker>()->obj.get(), copiedKid);
}

TEST_F(TemplateTest, SaveWritesTheTemplateFormatAndRoundTrips) {
  LiveTree o = MakeLiveTree();
  Log::ClearCaptured();
  Json saved = Template::Save(o.root);
  EXPECT_EQ(saved["name"], "Orig");
  EXPECT_EQ(saved["layer"], "UI");
  EXPECT_EQ(saved["tag"], "T");
  EXPECT_EQ(saved["position"], J("[1, 2, 3]"));
  // A turn about z alone is written as one number and not as three angles.
  EXPECT_EQ(saved["rotation"], 15);
  EXPECT_EQ(saved["components"][0]["type"], "TLinker");
  EXPECT_EQ(saved["components"][0]["obj"], J(R"({"ref": "Kid"})"));
  // The outside object has no path within the tree, so it is written as null with a warning. The
  // root is the empty path, and the list keeps its length and order.
  EXPECT_EQ(saved["components"][0]["list"], J(R"([null, {"ref": ""}, {"ref": "Kid"}])"));
  const Json& kid = saved["children"][0];
  EXPECT_EQ(kid["active"], false);
  EXPECT_TRUE(kid.contains("rect"));
  EXPECT_EQ(kid["components"][1]["enabled"], false);
  // The label, the probe and the linker that was added in code remain.
  EXPECT_EQ(kid["components"].size(), 3u) << "the unregistered component is left out";
  EXPECT_TRUE(Logged(LogLevel::Warning, {"Outside", "outside the saved tree"}));

  GameObject* again = Template::Instantiate(saved);
  Json resaved = Template::Save(again);
  // What cannot be written was already dropped in the first save. The null references load as null
  // and are saved as null again, so both results match.
  EXPECT_EQ(resaved, saved);
}

TEST(ComponentRegistryTest, FindsByNameAndTypeAndKeepsTheFirstRegistration) {
  RegisterTypes();
  const ComponentType* byName = ComponentRegistry::Find("TLabel");
  ASSERT_NE(byName, nullptr);
  EXPECT_EQ(byName->type, std::type_index(typeid(TLabel)));
  // Lookups by name and by type return the same entry, not two equal copies.
  EXPECT_EQ(ComponentRegistry::Find(std::type_index(typeid(TLabel))), byName);
  ASSERT_EQ(byName->fields.size(), 1u);
  EXPECT_EQ(byName->fields[0].name, "text");

  ComponentRegistry::Register<TProbe>("TLabel");  // a second type under a taken name
  // The entry pointer taken before the clash is still the one found, so code may hold on to it
  // across a refused registration.
  EXPECT_EQ(ComponentRegistry::Find("TLabel"), byName);
  EXPECT_EQ(ComponentRegistry::Find("TLabel")->type, std::type_index(typeid(TLabel)));
  EXPECT_EQ(ComponentRegistry::Find(std::type_index(typeid(Unregistered))), nullptr);
  EXPECT_EQ(ComponentRegistry::Find("Unregistered"), nullptr);

  auto names = ComponentRegistry::Names();
  EXPECT_NE(std::find(names.begin(), names.end(), "TLinker"), names.end());
  // The clash must not add a second entry under the same name either.
  EXPECT_EQ(std::count(names.begin(), names.end(), "TLabel"), 1);

  Engine eng;
  auto* g = GameObject::Create("g");
  // Builds a component from its registry entry alone, without naming the C++ type. FindFor then
  // leads from the instance back to the same entry, which shows that it looks at the object's real
  // type and not at its static Component type.
  auto* c = g->AddComponentRaw(byName->create());
  EXPECT_NE(dynamic_cast<TLabel*>(c), nullptr);
  EXPECT_EQ(ComponentRegistry::FindFor(*c), byName);
}

}  // namespace
