/*
 * Drives the engine one Step at a time and compares the callbacks a probe component records with
 * the exact sequence expected. The probes write to the list that gCalls points at, which the
 * LifecycleTest fixture sets before each of its tests and nulls afterwards; Take empties that list
 * between checks. The later tests cover lookup, sibling order, reparenting and rectangle layout,
 * and record nothing. GameObject::Create is given no engine, so each test has an Engine
 * constructed before its first object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

// Points at the running fixture's list and is null outside a LifecycleTest, where Rec drops the
// call instead of writing through it.
std::vector<std::string>* gCalls = nullptr;

class Probe : public Component {
 public:
  explicit Probe(std::string id = "p") : id_(std::move(id)) {}
  // Both hooks run after their own callback is recorded, so whatever a hook triggers appears later
  // in the list than the "update" or "start" that caused it.
  std::function<void(Probe&)> onUpdate;
  std::function<void(Probe&)> onStart;

 protected:
  void Rec(const char* what) {
    if (gCalls) gCalls->push_back(id_ + ":" + what);
  }
  void Awake() override { Rec("awake"); }
  void OnEnable() override { Rec("enable"); }
  void Start() override {
    Rec("start");
    if (onStart) onStart(*this);
  }
  void Update() override {
    Rec("update");
    if (onUpdate) onUpdate(*this);
  }
  void LateUpdate() override { Rec("late"); }
  void OnDisable() override { Rec("disable"); }
  void OnDestroy() override { Rec("destroy"); }
  void OnApplicationQuit() override { Rec("quit"); }

 private:
  std::string id_;
};

class LifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override { gCalls = &calls; }
  void TearDown() override { gCalls = nullptr; }
  // Copies the list and then empties it, so each expectation covers only the calls since the
  // previous Take. A bare Take() discards setup calls a test does not care about.
  std::vector<std::string> Take() {
    auto out = calls;
    calls.clear();
    return out;
  }
  std::vector<std::string> calls;
  // TearDown has already nulled gCalls when this member is destroyed, so callbacks made while the
  // engine shuts down are not recorded. Declared after calls, it is also destroyed before it.
  Engine eng;
};

using V = std::vector<std::string>;

TEST_F(LifecycleTest, OrderOfCallsOverFrames) {
  auto* g = GameObject::Create("a");
  g->AddComponent<Probe>("a");
  EXPECT_EQ(Take(), (V{"a:awake", "a:enable"}));
  eng.Step(0.016);
  EXPECT_EQ(Take(), (V{"a:start", "a:update", "a:late"}));
  // SetActive calls back at once, without a Step: OnDisable here, OnEnable below. Neither Awake
  // nor Start is repeated on reactivation.
  g->SetActive(false);
  EXPECT_EQ(Take(), (V{"a:disable"}));
  eng.Step(0.016);
  EXPECT_TRUE(Take().empty());
  g->SetActive(true);
  EXPECT_EQ(Take(), (V{"a:enable"}));
  GameObject::Destroy(g);
  EXPECT_TRUE(Take().empty()) << "destruction is deferred";
  eng.Step(0.016);
  EXPECT_EQ(Take(), (V{"a:disable", "a:destroy"})) << "no update after the destroy request";
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
  auto* parent = GameObject::Create("parent");
  parent->SetActive(false);
  // The child is active itself but sits under an inactive parent, and that alone holds back Awake.
  // Activating the parent then delivers awake and enable immediately.
  auto* child = GameObject::Create("child", parent);
  child->AddComponent<Probe>("c");
  EXPECT_TRUE(Take().empty());
  parent->SetActive(true);
  EXPECT_EQ(Take(), (V{"c:awake", "c:enable"}));
}

TEST_F(LifecycleTest, ComponentCreatedDuringUpdateStartsNextFrame) {
  auto* g = GameObject::Create("a");
  auto* p = g->AddComponent<Probe>("a");
  eng.Step(0.016);
  Take();
  // Keeps the hook from adding another "b" on each later frame, which would spoil the second
  // expectation.
  bool made = false;
  p->onUpdate = [&](Probe& self) {
    if (made) return;
    made = true;
    self.gameObject()->AddComponent<Probe>("b");
  };
  eng.Step(0.016);
  // Awake and OnEnable run inside AddComponent, so they land between a's update and late. The new
  // component gets no start, update or late in this frame.
  EXPECT_EQ(Take(), (V{"a:update", "b:awake", "b:enable", "a:late"}));
  eng.Step(0.016);
  // Start of the newcomer comes before the frame's first update, even that of the older component.
  // After that the two run phase by phase: both updates, then both lates.
  EXPECT_EQ(Take(), (V{"b:start", "a:update", "b:update", "a:late", "b:late"}));
}

TEST_F(LifecycleTest, ObjectDestroyedDuringFrameGetsNoFurtherCalls) {
  auto* a = GameObject::Create("a");
  auto* b = GameObject::Create("b");
  auto* pa = a->AddComponent<Probe>("a");
  b->AddComponent<Probe>("b");
  eng.Step(0.016);
  Take();
  // b was created after a, so its update would still be due when this runs. The expected list
  // shows that the request alone cancels b's update and late, while disable and destroy follow at
  // the end of the same Step.
  pa->onUpdate = [&](Probe&) { GameObject::Destroy(b); };
  eng.Step(0.016);
  EXPECT_EQ(Take(), (V{"a:update", "a:late", "b:disable", "b:destroy"}));
}

TEST_F(LifecycleTest, RefsReadEmptyAfterDestruction) {
  auto* g = GameObject::Create("a");
  auto* child = GameObject::Create("child", g);
  Ref<GameObject> rg(g), rc(child);
  Ref<Probe> rp(child->AddComponent<Probe>("p"));
  // Only the root is destroyed. The child and its component must go with it, which is why all
  // three references read empty after the Step.
  GameObject::Destroy(g);
  EXPECT_TRUE(rg && rc && rp) << "still readable until the end of the frame";
  eng.Step(0.016);
  EXPECT_FALSE(rg);
  EXPECT_FALSE(rc);
  EXPECT_FALSE(rp);
  EXPECT_EQ(rp.get(), nullptr);

  auto* h = GameObject::Create("h");
  Ref<GameObject> rh(h);
  // Takes effect without a Step, so the reference is empty on the very next line.
  GameObject::DestroyImmediate(h);
  EXPECT_FALSE(rh);
}

TEST_F(LifecycleTest, DestroyComponentOnly) {
  auto* g = GameObject::Create("a");
  auto* p = g->AddComponent<Probe>("a");
  Take();
  // Given a component rather than an object, Destroy removes only that component; the object
  // remains and its reference stays valid.
  GameObject::Destroy(p);
  eng.Step(0.016);
  EXPECT_EQ(Take(), (V{"a:disable", "a:destroy"}));
  EXPECT_EQ(g->GetComponent<Probe>(), nullptr);
  EXPECT_TRUE(Ref<GameObject>(g));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsGameTime) {
  auto* g = GameObject::Create("a");
  Ref<GameObject> r(g);
  // The delay is measured against the stepped time: 0.05 s has passed after the first Step, short
  // of 0.1, and 0.11 s after the second.
  GameObject::Destroy(g, 0.1f);
  eng.Step(0.05);
  EXPECT_TRUE(r);
  eng.Step(0.06);
  EXPECT_FALSE(r);
}

TEST_F(LifecycleTest, DisabledComponentStartsWhenEnabled) {
  auto* g = GameObject::Create("a");
  auto* p = g->AddComponent<Probe>("a");
  // Disabled before the first Step, so Start has not run yet. It stays pending while the component
  // is disabled and runs in the first frame after enabling, just ahead of update.
  p->SetEnabled(false);
  Take();
  eng.Step(0.016);
  EXPECT_TRUE(Take().empty());
  p->SetEnabled(true);
  eng.Step(0.016);
  EXPECT_EQ(Take(), (V{"a:enable", "a:start", "a:update", "a:late"}));
}

TEST_F(LifecycleTest, QuitReachesEveryAwokenComponent) {
  GameObject::Create("a")->AddComponent<Probe>("a");
  Take();
  eng.Quit();
  EXPECT_EQ(Take(), (V{"a:quit"}));
  EXPECT_TRUE(eng.isQuitting());
}

TEST(FindTest, ByNamePathTagAndType) {
  Engine eng;
  auto* root = GameObject::Create("root", nullptr, true);
  auto* cont = GameObject::Create("contUnlock", root, true);
  auto* txt = GameObject::Create("txtGameName", cont, true);
  txt->SetTag("uiCamera");
  cont->SetActive(false);
  EXPECT_EQ(root->Find("contUnlock/txtGameName"), txt);
  EXPECT_EQ(root->Find("contUnlock/missing"), nullptr);
  EXPECT_EQ(eng.FindObject("txtGameName"), nullptr) << "inactive objects are not found by name";
  EXPECT_EQ(eng.FindWithTag("uiCamera"), nullptr);
  cont->SetActive(true);
  EXPECT_EQ(eng.FindObject("txtGameName"), txt);
  EXPECT_EQ(eng.FindWithTag("uiCamera"), txt);
  EXPECT_EQ(txt->Path(), "root/contUnlock/txtGameName");
  EXPECT_EQ(txt->PathFrom(root), "contUnlock/txtGameName");

  // txt is active itself but inactive through cont, so Marker is found only when the flag asks for
  // inactive objects as well.
  struct Marker : Component {};
  cont->SetActive(false);
  txt->AddComponent<Marker>();
  EXPECT_EQ(root->GetComponentInChildren<Marker>(false), nullptr);
  EXPECT_NE(root->GetComponentInChildren<Marker>(true), nullptr);
  EXPECT_EQ(eng.FindObjectOfType<Marker>(), nullptr);
  EXPECT_NE(eng.FindObjectOfType<Marker>(true), nullptr);
  EXPECT_EQ(root->GetComponentsInChildren<Marker>(true).size(), 1u);
}

TEST(HierarchyTest, SiblingOrderAndReparent) {
  Engine eng;
  auto* p = GameObject::Create("p");
  auto* a = GameObject::Create("a", p);
  auto* b = GameObject::Create("b", p);
  auto* c = GameObject::Create("c", p);
  // The children go from a, b, c to b, c, a; moving c to index 0 afterwards gives c, b, a.
  a->SetAsLastSibling();
  EXPECT_EQ(p->GetChild(0), b);
  EXPECT_EQ(p->GetChild(2), a);
  c->SetSiblingIndex(0);
  EXPECT_EQ(c->GetSiblingIndex(), 0);
  p->transform().SetLocalPosition({10, 0, 0});
  a->transform().SetLocalPosition({5, 0, 0});
  auto* q = GameObject::Create("q");
  // True keeps the world position: 10 + 5 = 15, which becomes the local x under q at the origin.
  // False below keeps that local 15 instead, so under p at 10 the world x is 25.
  a->SetParent(q, true);
  EXPECT_FLOAT_EQ(a->transform().position().x, 15);
  a->SetParent(p, false);
  EXPECT_FLOAT_EQ(a->transform().position().x, 25);
  p->SetParent(a);  // a cycle is refused
  EXPECT_EQ(p->parent(), nullptr);
}

TEST(RectTransformTest, AnchorsPlaceTheRectangle) {
  Engine eng;
  auto* parent = GameObject::Create("canvas", nullptr, true);
  parent->transform().SetSizeDelta({1080, 1920});
  auto* child = GameObject::Create("panel", parent, true);
  auto& t = child->transform();
  // Anchors on opposite corners stretch the child with its parent, and the size delta is added to
  // the parent's size: 1080 - 100 = 980 by 1920 - 200 = 1720. The rectangle is centred on the
  // pivot, hence -490 and -860.
  t.SetAnchors({0, 0}, {1, 1});
  t.SetSizeDelta({-100, -200});
  EXPECT_EQ(t.rect(), (Rect{-490, -860, 980, 1720}));
  auto* corner = GameObject::Create("corner", parent, true);
  auto& ct = corner->transform();
  // Anchor and pivot both sit at the top right, which for a 1080 x 1920 parent centred on the
  // origin is (540, 960). The offset (-10, -20) puts the corner at (530, 940); with a parent 1000
  // wide, the x is 500 - 10 = 490.
  ct.SetAnchors({1, 1}, {1, 1});
  ct.SetPivot({1, 1});
  ct.SetSizeDelta({100, 50});
  ct.SetAnchoredPosition({-10, -20});
  Rect wr = ct.worldRect();
  EXPECT_FLOAT_EQ(wr.xMax(), 530);
  EXPECT_FLOAT_EQ(wr.yMax(), 940);
  EXPECT_FLOAT_EQ(wr.width, 100);
  // A resized parent keeps the anchored offset.
  parent->transform().SetSizeDelta({1000, 1000});
  EXPECT_FLOAT_EQ(ct.worldRect().xMax(), 490);
}

}  // namespace
