/*
 * Builds trees of game objects from JSON nodes, copies live trees, and writes live trees back to
 * JSON. A Builder creates the objects and loads their component fields, but puts aside the
 * references those fields ask for; its Finish step then hands out the targets, runs the OnLoaded
 * hooks and activates the roots, so it has to come once, after the last tree is built. A node with
 * a "template" key pulls in another file, whose JSON is copied and patched with the node's
 * overrides before its objects are created. Cloning uses the same Builder: it saves each field to
 * JSON and loads it into the copy, naming objects by number instead of by path.
 */
#include "engine/scene/Template.h"

#include <algorithm>
#include <deque>
#include <exception>
#include <unordered_map>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/scene/Resources.h"

namespace engine {

namespace {

// Depth counts template files entered, not levels of the object tree. A build from a resource path
// starts at 1 because its own file counts, so one chain can enter 31 more; a build from bare JSON
// starts at 0 and can enter 32.
constexpr int kMaxNesting = 32;
constexpr const char* kBaseKey = "__base";  // level of the template that declared a reference

// ---------------------------------------------------------------------------------------
// Small JSON readers that log instead of throwing.

bool ReadFloats(const Json& j, float* out, size_t minCount, size_t maxCount) {
  // The size is checked before any write, so out needs room for maxCount floats. A non-number part
  // way through leaves the earlier slots written, so callers must ignore out on false.
  if (!j.is_array() || j.size() < minCount || j.size() > maxCount) return false;
  for (size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return false;
    out[i] = j[i].get<float>();
  }
  return true;
}

std::optional<Vec2> ReadVec2(const Json& j) {
  float v[2];
  if (!ReadFloats(j, v, 2, 2)) return std::nullopt;
  return Vec2{v[0], v[1]};
}

std::optional<Vec3> ReadVec3(const Json& j, float defaultZ) {
  // The preset z survives a two-element array: [2, 3] read as a scale (defaultZ 1) gives (2, 3,
  // 1), and read as a position (defaultZ 0) gives (2, 3, 0).
  float v[3] = {0, 0, defaultZ};
  if (!ReadFloats(j, v, 2, 3)) return std::nullopt;
  return Vec3{v[0], v[1], v[2]};
}

Json Vec2Json(Vec2 v) { return Json::array({v.x, v.y}); }
Json Vec3Json(Vec3 v) { return Json::array({v.x, v.y, v.z}); }

// Marks every reference inside v (objects with a "ref" key) as declared by template level
// `base`, unless a deeper merge already marked it.
void MarkRefs(Json& v, int base) {
  if (v.is_object()) {
    auto it = v.find("ref");
    // The first mark has to win. A patch deferred into a deeper instance's "overrides" comes
    // through here again when that instance is built, and a new mark would make its path start
    // from the wrong root.
    if (it != v.end() && it->is_string() && !v.contains(kBaseKey)) v[kBaseKey] = base;
    for (auto& [k, child] : v.items())
      if (k != kBaseKey) MarkRefs(child, base);
  } else if (v.is_array()) {
    for (auto& child : v) MarkRefs(child, base);
  }
}

// Returns a pointer into j, or null when the key is missing or not a string. It is good only while
// j is alive and unchanged.
const std::string* StringAt(const Json& j, std::string_view key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

// Keys of a node that an override may set directly.
bool IsTemplateKey(const std::string& k) {
  // ApplyNodeKeys uses this list to tell keys that other methods handle, such as "children" and
  // "overrides", from unknown ones that deserve a warning.
  return k == "active" || k == "name" || k == "tag" || k == "layer" || k == "rect" || k == "position" ||
         k == "rotation" || k == "scale" || k == "components" || k == "children" || k == "template" || k == "overrides";
}

// PatchNode accepts these keys and "components" and warns about the rest, so an override cannot
// replace "children" or "template".
bool IsNodeKey(const std::string& k) {
  return k == "active" || k == "name" || k == "tag" || k == "layer" || k == "rect" || k == "position" ||
         k == "rotation" || k == "scale";
}

// Merges an override patch into another patch (src wins).
void MergePatch(Json& dst, const Json& src) {
  // DeferOverride passes ov[rest], which is null when that path is patched for the first time.
  if (!dst.is_object()) dst = Json::object();
  for (auto& [k, v] : src.items()) {
    // "components" merge down to single fields and "rect" down to its keys, while other values are
    // replaced whole. With {"A": {"x": 1, "y": 2}} in dst and {"A": {"y": 5}} in src, both under
    // "components", A ends with x 1 and y 5.
    if ((k == "components" || k == "rect") && v.is_object() && dst.contains(k) && dst[k].is_object()) {
      for (auto& [k2, v2] : v.items()) {
        if (k == "components" && v2.is_object() && dst[k].contains(k2) && dst[k][k2].is_object())
          for (auto& [f, fv] : v2.items()) dst[k][k2][f] = fv;
        else
          dst[k][k2] = v2;
      }
    } else {
      dst[k] = v;
    }
  }
}

// ---------------------------------------------------------------------------------------
// One build: objects of one or more trees, their pending references and loaded components.

struct Top {
  // Stays unset when an entry of the roots array is not an object; Finish skips such a slot.
  Ref<GameObject> root;
  bool active = true;
};

// A field's request for an object, kept until the whole build exists, since a path may lead to a
// node that is created later. The raw pointers in it must stay valid until Finish.
struct PendingRef {
  enum Kind { Path, Node, External, Malformed } kind = Malformed;
  std::string path;  // Path: the path; Malformed: the JSON text
  int index = -1;    // Node, External: the index; Path: the declaring level or -1
  std::function<void(GameObject*)> assign;
  GameObject* levelRoot;           // root for plain paths
  GameObject* owner;               // object of the field, for messages
  const ComponentType* type;       // for messages
  const FieldInfo* field;          // for messages
  const std::string* source;       // template, for messages
};

std::string FieldName(const PendingRef& r) {
  return (r.type ? r.type->name : std::string("?")) + "." + (r.field ? r.field->name : std::string("?"));
}

struct LoadedComponent {
  Component* component;
  const ComponentType* type;
};

class Builder : public LoadContext {
 public:
  explicit Builder(std::string source) : source_(std::move(source)) { sources_.push_back(source_); }

  // Builds one node (and its subtree). top: when set, this node is a root of the build; it
  // is created inactive and its "active" value lands in top->active.
  GameObject* BuildNode(const Json& node, GameObject* parent, Scene* scene, GameObject* levelRoot, Top* top, int depth) {
    if (const std::string* tpl = StringAt(node, "template")) return BuildInstance(node, *tpl, parent, scene, levelRoot, top, depth);
    return BuildPlain(node, parent, scene, levelRoot, top, depth);
  }

  // Copies orig and its descendants that are in `index` (the tree as it was before copying:
  // a copy placed inside the original tree is not copied again).
  GameObject* CloneNode(GameObject* orig, GameObject* parent, Scene* scene, Top* top, SaveContext& save,
                        const std::unordered_map<const GameObject*, int>& index) {
    GameObject* g = CreateObject(orig->name(), parent, scene, orig->transform().isRect(), top != nullptr);
    // The position in created_ is the number CloneSave writes for an object, so copies must be
    // created in the order in which Clone numbered the originals.
    created_.push_back(g);
    g->SetTag(orig->tag());
    g->SetLayer(orig->layer());
    g->transform().CopyFrom(orig->transform());
    if (top)
      top->active = orig->activeSelf();
    else
      g->SetActive(orig->activeSelf());
    for (const auto& c : orig->components()) {
      if (c->IsDestroyed()) continue;
      const ComponentType* type = ComponentRegistry::FindFor(*c);
      if (!type) {
        Log::Warningf("Template: clone of '{}' skips component {} (type not registered)", orig->Path(), c->TypeName());
        continue;
      }
      auto fresh = type->create();
      // Switched off before it is attached, so the object receives it already disabled.
      // LoadComponents keeps the same order.
      if (!c->enabled()) fresh->SetEnabled(false);
      Component* raw = g->AddComponentRaw(std::move(fresh));
      loaded_.push_back({raw, type});
      owner_ = g;
      // Copied references carry numbers, not paths, so there is no level root to search from.
      levelRoot_ = nullptr;
      type_ = type;
      for (const auto& f : type->fields) {
        field_ = &f;
        try {
          // The save side turns references into "node" or "external" numbers, and the load side
          // passes them to DeferRef. A reference within the tree therefore ends at the copy, while
          // one that leaves the tree keeps its old target.
          Json v = f.save(*c, save);
          f.load(*raw, v, *this);
        } catch (const std::exception& e) {
          Log::Errorf("Template: clone of '{}': field {}.{} could not be copied: {}", orig->Path(), type->name, f.name, e.what());
        }
      }
    }
    // Below the root, top is null, so each copy takes over its original's active flag at once; the
    // root alone is held back until Finish.
    for (GameObject* child : orig->children())
      if (!child->IsDestroyed() && index.count(child)) CloneNode(child, g, nullptr, nullptr, save, index);
    return g;
  }

  // References to objects outside a cloned tree.
  int AddExternal(GameObject* g) {
    // Kept as a Ref so that Resolve can test the target before using it. The returned number is
    // what CloneSave stores under "external".
    externals_.push_back(Ref<GameObject>(g));
    return static_cast<int>(externals_.size()) - 1;
  }

  // Resolves references, runs OnLoaded hooks, then activates the roots.
  void Finish(std::vector<Top>& tops) {
    // assign also runs for a reference that could not be resolved, and then gets null. An
    // exception costs that one reference and the loop goes on.
    for (auto& r : refs_) {
      GameObject* target = Resolve(r);
      try {
        r.assign(target);
      } catch (const std::exception& e) {
        Log::Errorf("Template '{}': reference for {} on '{}' failed: {}", *r.source, FieldName(r), Where(r.owner), e.what());
      }
    }
    refs_.clear();
    // Hooks start after the last reference is assigned, so they can follow references to other
    // objects of the build. An earlier hook may have destroyed a later component, hence the test
    // on each turn.
    for (auto& lc : loaded_) {
      if (!lc.type->onLoaded || lc.component->IsDestroyed()) continue;
      try {
        lc.type->onLoaded(*lc.component);
      } catch (const std::exception& e) {
        Log::Exception(fmt::format("Template '{}': OnLoaded of {} on '{}' threw: {}", source_, lc.type->name,
                                   lc.component->gameObject()->Path(), e.what()));
      }
    }
    // Activation comes last, so a root goes active with its fields loaded, its references assigned
    // and its hooks run.
    for (auto& t : tops)
      if (t.root && t.active) t.root->SetActive(true);
  }

  void DeferRef(const Json& ref, std::function<void(GameObject*)> assign) override {
    // Everything needed is copied out of ref, because ref may lie in the merged JSON of
    // BuildInstance, which is gone before Finish runs.
    PendingRef r;
    r.assign = std::move(assign);
    r.levelRoot = levelRoot_;
    r.owner = owner_;
    r.type = type_;
    r.field = field_;
    r.source = &sources_.back();
    if (ref.is_object()) {
      auto end = ref.end();
      // The order of the tests is the precedence: "ref" before "node" before "external". A key
      // whose value has the wrong type is passed over.
      if (auto p = ref.find("ref"); p != end && p->is_string()) {
        r.kind = PendingRef::Path;
        r.path = p->get<std::string>();
        // Without a mark the index stays -1 and Resolve starts from levelRoot, the root of the
        // template that contains the field.
        if (auto b = ref.find(kBaseKey); b != end && b->is_number_integer()) r.index = b->get<int>();
      } else if (auto n = ref.find("node"); n != end && n->is_number_integer()) {
        r.kind = PendingRef::Node;
        r.index = n->get<int>();
      } else if (auto x = ref.find("external"); x != end && x->is_number_integer()) {
        r.kind = PendingRef::External;
        r.index = x->get<int>();
      }
    }
    // The JSON text is kept for Resolve's error message; the field still gets null in Finish.
    if (r.kind == PendingRef::Malformed) r.path = ref.dump();
    refs_.push_back(std::move(r));
  }

  const std::string& source() const { return source_; }

 private:
  // Slots for the roots of template levels that declared references inside merged JSON.
  int AllocLevel(GameObject* root) {
    // A slot may start as null and be filled later. levels_ only grows, so the index stays valid
    // and can be written into JSON by MarkRefs.
    levels_.push_back(root);
    return static_cast<int>(levels_.size()) - 1;
  }

  std::string Where(const GameObject* g) const { return g ? g->Path() : std::string("?"); }

  GameObject* CreateObject(const std::string& name, GameObject* parent, Scene* scene, bool rect, bool top) {
    // A parent takes precedence over scene, which counts only for an object without a parent; the
    // active scene is the fallback.
    GameObject* g = parent ? GameObject::Create(name, parent, rect)
                           : GameObject::CreateIn(scene ? scene : Engine::Get().activeScene(), name, rect);
    // A root of the build stays inactive until the whole build is complete.
    if (top) g->SetActive(false);
    return g;
  }

  GameObject* BuildPlain(const Json& node, GameObject* parent, Scene* scene, GameObject* levelRoot, Top* top, int depth) {
    std::string name = "GameObject";
    if (auto it = node.find("name"); it != node.end()) {
      if (it->is_string())
        name = it->get<std::string>();
      else
        Log::Errorf("Template '{}': \"name\" is not a string under '{}'", source_, Where(parent));
    }
    // The mere presence of the key makes a rect transform, even if ApplyNodeKeys then rejects its
    // value.
    bool rect = node.contains("rect");
    GameObject* g = CreateObject(name, parent, scene, rect, top != nullptr);
    created_.push_back(g);
    // A null levelRoot means this node starts a new level, so plain paths in it and below it are
    // looked up from g.
    if (!levelRoot) levelRoot = g;
    ApplyNodeKeys(g, node, top);
    LoadComponents(g, node, levelRoot);
    BuildChildren(g, node, levelRoot, depth);
    return g;
  }

  void BuildChildren(GameObject* g, const Json& node, GameObject* levelRoot, int depth) {
    auto it = node.find("children");
    if (it == node.end()) return;
    if (!it->is_array()) {
      Log::Errorf("Template '{}': \"children\" of '{}' is not an array", source_, Where(g));
      return;
    }
    for (const auto& child : *it) {
      if (!child.is_object()) {
        Log::Errorf("Template '{}': a child of '{}' is not an object", source_, Where(g));
        continue;
      }
      // The depth is passed on unchanged because only entering a template file raises it. No scene
      // is needed, since g is the parent.
      BuildNode(child, g, nullptr, levelRoot, nullptr, depth);
    }
  }

  // Builds the nested template first, then lays the instance node's own keys, components and
  // children over the same object. If the nested file cannot be used, the node is built as a plain
  // one, so its own content is kept.
  GameObject* BuildInstance(const Json& node, const std::string& path, GameObject* parent, Scene* scene,
                            GameObject* levelRoot, Top* top, int depth) {
    std::shared_ptr<const Json> nested;
    // stack_ holds the files being built right now, not those already done. Two instances of A
    // side by side are fine, because the first is popped before the second starts, but A inside B
    // inside A is refused.
    if (depth >= kMaxNesting) {
      Log::Errorf("Template '{}': templates nested deeper than {} at '{}'", source_, kMaxNesting, path);
    } else if (std::find(stack_.begin(), stack_.end(), path) != stack_.end()) {
      Log::Errorf("Template '{}': template '{}' includes itself; the node under '{}' is built without it", source_, path,
                  Where(parent));
    } else {
      nested = Template::Load(path);  // logs a missing or malformed file
      if (nested && !nested->is_object()) {
        Log::Errorf("Template '{}': the root of '{}' is not a JSON object", source_, path);
        nested.reset();
      }
    }
    if (!nested) {
      Json plain = node;
      plain.erase("template");
      plain.erase("overrides");
      return BuildPlain(plain, parent, scene, levelRoot, top, depth);
    }

    // References declared by this node belong to the enclosing level; for a root of the
    // build that is the instance itself, whose slot is filled once it exists.
    int outer = AllocLevel(levelRoot);
    // Without overrides the shared JSON is read in place and the copy is avoided.
    const Json* root = nested.get();
    Json merged;
    auto ov = node.find("overrides");
    if (ov != node.end()) {
      if (!ov->is_object()) {
        Log::Errorf("Template '{}': \"overrides\" of the instance of '{}' is not an object", source_, path);
      } else if (!ov->empty()) {
        // Load hands out shared const JSON, so patches go into a private copy and other instances
        // of the file do not see them.
        merged = *nested;
        for (auto& [opath, patch] : ov->items()) {
          if (!patch.is_object()) {
            Log::Errorf("Template '{}': override '{}' of '{}' is not an object", source_, opath, path);
            continue;
          }
          // Copied because node is const and the marks have to be written into the patch.
          Json marked = patch;
          if (auto c = marked.find("components"); c != marked.end()) MarkRefs(*c, outer);
          ApplyOverride(merged, path, opath, marked, depth);
        }
        root = &merged;
      }
    }

    // From here messages name the nested file. The overrides above were still reported under the
    // enclosing source, where they are written.
    std::string savedSource = source_;
    stack_.push_back(path);
    source_ = path;
    sources_.push_back(path);
    // The null levelRoot makes paths in the nested file relative to its own root. top is passed
    // along, so the nested root's "active" is stored first and the instance node's value, applied
    // below, replaces it.
    GameObject* g = BuildNode(*root, parent, scene, nullptr, top, depth + 1);
    stack_.pop_back();
    source_ = savedSource;
    // DeferRef keeps the address of sources_.back(). Adding the enclosing name again, instead of
    // removing the nested one, keeps the pointers of pending references valid.
    sources_.push_back(savedSource);

    // The slot is still null when this instance is itself the root of its level. If A's root is an
    // instance of B, both describe one object, so their slots get the same g.
    if (!levels_[outer]) levels_[outer] = g;
    GameObject* outerRoot = levels_[outer];
    if (const std::string* n = StringAt(node, "name")) g->SetName(*n);
    ApplyNodeKeys(g, node, top);
    // Components listed here are added after those of the nested template, not merged with them;
    // changing a nested component takes an override.
    LoadComponents(g, node, outerRoot);
    BuildChildren(g, node, outerRoot, depth);
    return g;
  }

  // The name an object built from this node gets.
  std::string EffectiveName(const Json& node, int depth) {
    // The node's own name wins, then that of its template's root, and so on down the chain. For
    // {"template": "A"}, where A's root is named "Door", the result is "Door".
    if (const std::string* n = StringAt(node, "name")) return *n;
    // The depth limit ends the recursion if templates include each other. Reading through
    // Resources skips the messages of Template::Load, which BuildInstance triggers when it really
    // builds the node.
    if (const std::string* tpl = StringAt(node, "template"); tpl && depth < kMaxNesting)
      if (auto nested = Resources::LoadJsonShared(*tpl); nested && nested->is_object()) return EffectiveName(*nested, depth + 1);
    return "GameObject";
  }

  template <class J>
  J* FindChildNode(J& node, const std::string& name, int depth) {
    auto it = node.find("children");
    if (it == node.end() || !it->is_array()) return nullptr;
    // With same-named siblings the first one is taken.
    for (auto& c : *it)
      if (c.is_object() && EffectiveName(c, depth) == name) return &c;
    return nullptr;
  }

  // Whether the tree of a nested template node has a child of this name at its root.
  bool NestedHasChild(const Json& node, const std::string& name, int depth) {
    const std::string* tpl = StringAt(node, "template");
    if (!tpl || depth >= kMaxNesting) return false;
    auto nested = Resources::LoadJsonShared(*tpl);
    if (!nested || !nested->is_object()) return false;
    // If the nested root is an instance too, its children may come from yet another file, so the
    // search goes on there until the chain or the depth limit ends.
    if (FindChildNode(*nested, name, depth + 1)) return true;
    return NestedHasChild(*nested, name, depth + 1);
  }

  // Applies one override patch (references already marked) to the merged JSON of a nested
  // template. Paths that lead into a deeper nested template continue in its "overrides".
  void ApplyOverride(Json& root, const std::string& tpl, const std::string& path, const Json& patch, int depth) {
    std::vector<std::string> parts;
    size_t start = 0;
    // Empty parts are dropped, so "A//B/" gives A and B. An empty path gives no parts, and the
    // patch then goes to the root.
    while (start <= path.size()) {
      size_t slash = path.find('/', start);
      std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      if (!part.empty()) parts.push_back(part);
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    Json* cur = &root;
    for (size_t i = 0; i < parts.size(); ++i) {
      // For "Panel/Icon/Glow", where Icon is an instance and Glow comes from Icon's template, the
      // patch is stored on the Icon node under "Glow" and applied when Icon is built. This test
      // comes before the search in the node's own "children", so a nested child wins over an added
      // one of the same name.
      if (cur->contains("template") && NestedHasChild(*cur, parts[i], depth)) {
        std::string rest;
        for (size_t k = i; k < parts.size(); ++k) rest += (k > i ? "/" : "") + parts[k];
        DeferOverride(*cur, rest, patch);
        return;
      }
      Json* next = FindChildNode(*cur, parts[i], depth);
      if (!next) {
        Log::Warningf("Template '{}': override path '{}' not found in '{}'", source_, path, tpl);
        return;
      }
      cur = next;
    }
    PatchNode(*cur, tpl, path, patch);
  }

  void DeferOverride(Json& instanceNode, const std::string& rest, const Json& patch) {
    Json& ov = instanceNode["overrides"];
    if (!ov.is_object()) ov = Json::object();
    // The enclosing template's patch is merged over what the instance node already says for this
    // path, so its fields win and the others remain.
    MergePatch(ov[rest], patch);
  }

  void PatchNode(Json& node, const std::string& tpl, const std::string& path, const Json& patch) {
    for (auto& [k, v] : patch.items()) {
      if (k == "components") {
        if (!v.is_object()) {
          Log::Errorf("Template '{}': override '{}' of '{}': \"components\" is not an object", source_, path, tpl);
          continue;
        }
        for (auto& [type, fields] : v.items()) {
          // A matching entry in the node's own list is patched first; the nested template is
          // considered only when there is none.
          Json* entry = nullptr;
          if (auto list = node.find("components"); list != node.end() && list->is_array())
            for (auto& c : *list)
              if (c.is_object() && StringAt(c, "type") && *StringAt(c, "type") == type) {
                entry = &c;
                break;
              }
          if (entry && fields.is_object()) {
            for (auto& [f, fv] : fields.items()) (*entry)[f] = fv;
          } else if (node.contains("template") && fields.is_object()) {
            // The component belongs to the nested root of this instance node.
            Json p = Json::object();
            // The empty path stands for the nested root, so this patch returns through
            // ApplyOverride when the instance is built.
            p["components"][type] = fields;
            DeferOverride(node, "", p);
          } else {
            Log::Warningf("Template '{}': override '{}' of '{}': no component '{}' there", source_, path, tpl, type);
          }
        }
      } else if (k == "rect" && v.is_object() && node.contains("rect") && node["rect"].is_object()) {
        // Merged key by key, so a patch with only "pivot" leaves the anchors and the size as they
        // were.
        for (auto& [rk, rv] : v.items()) node["rect"][rk] = rv;
      } else if (IsNodeKey(k)) {
        // On an instance node the value lands on the node itself, and BuildInstance later applies
        // it over the nested root.
        node[k] = v;
      } else {
        Log::Warningf("Template '{}': override '{}' of '{}': unknown key '{}'", source_, path, tpl, k);
      }
    }
  }

  // For an instance this runs once per template level on the same object, innermost first. An
  // absent key must therefore leave the object as it is.
  void ApplyNodeKeys(GameObject* g, const Json& node, Top* top) {
    // One pass over the keys; the transform keys are applied afterwards in a fixed order
    // (rect before position, since a rect transform keeps only z of "position").
    const Json *active = nullptr, *layer = nullptr, *tag = nullptr, *rect = nullptr, *position = nullptr,
               *rotation = nullptr, *scale = nullptr;
    for (auto it = node.begin(); it != node.end(); ++it) {
      std::string_view k = it.key();
      const Json* v = &it.value();
      if (k == "active") active = v;
      else if (k == "layer") layer = v;
      else if (k == "tag") tag = v;
      else if (k == "rect") rect = v;
      else if (k == "position") position = v;
      else if (k == "rotation") rotation = v;
      else if (k == "scale") scale = v;
      else if (!IsTemplateKey(it.key()))
        Log::Warningf("Template '{}': unknown key '{}' on '{}'", source_, k, Where(g));
    }
    Transform& t = g->transform();
    auto bad = [&](const char* key) { Log::Errorf("Template '{}': \"{}\" of '{}' has the wrong shape", source_, key, Where(g)); };
    if (active) {
      if (!active->is_boolean()) {
        bad("active");
      } else if (top) {
        // The root has to stay inactive for now, so its wanted state is only noted for Finish.
        top->active = active->get<bool>();
      } else {
        g->SetActive(active->get<bool>());
      }
    }
    if (layer) {
      if (layer->is_string()) {
        int index = Layers::NameToLayer(layer->get_ref<const std::string&>());
        if (index < 0)
          Log::Warningf("Template '{}': unknown layer '{}' on '{}'", source_, layer->get_ref<const std::string&>(), Where(g));
        else
          g->SetLayer(index);
      } else if (layer->is_number_integer() && layer->get<int>() >= 0 && layer->get<int>() < 32) {
        // Numeric layers run from 0 to 31; 32 or -1 is reported as the wrong shape.
        g->SetLayer(layer->get<int>());
      } else {
        bad("layer");
      }
    }
    if (tag) {
      if (tag->is_string())
        g->SetTag(tag->get<std::string>());
      else
        bad("tag");
    }
    if (rect) {
      if (!rect->is_object()) {
        bad("rect");
      } else {
        // BuildPlain has already made a rect transform for a node with this key, but an instance
        // node may add "rect" to a nested root that has none.
        t.SetIsRect(true);
        for (auto it = rect->begin(); it != rect->end(); ++it) {
          std::string_view k = it.key();
          // The setters share one signature, so the key only selects one and the reading and the
          // error check are written once.
          void (Transform::*set)(Vec2) = nullptr;
          if (k == "anchorMin") set = &Transform::SetAnchorMin;
          else if (k == "anchorMax") set = &Transform::SetAnchorMax;
          else if (k == "pivot") set = &Transform::SetPivot;
          else if (k == "sizeDelta") set = &Transform::SetSizeDelta;
          else if (k == "anchoredPosition") set = &Transform::SetAnchoredPosition;
          if (!set) {
            Log::Warningf("Template '{}': unknown rect key '{}' on '{}'", source_, k, Where(g));
          } else if (auto v = ReadVec2(it.value())) {
            (t.*set)(*v);
          } else {
            bad(it.key().c_str());
          }
        }
      }
    }
    if (position) {
      if (auto p = ReadVec3(*position, 0)) {
        if (t.isRect()) {
          // The anchored position is put back after the local position is set, so only z changes.
          Vec2 keep = t.anchoredPosition();
          Vec3 lp = t.localPosition();
          t.SetLocalPosition({lp.x, lp.y, p->z});
          t.SetAnchoredPosition(keep);
        } else {
          t.SetLocalPosition(*p);
        }
      } else {
        bad("position");
      }
    }
    // A bare number turns about z and sets x and y to 0. SaveNode writes this short form when x
    // and y are 0.
    if (rotation) {
      if (rotation->is_number())
        t.SetLocalEulerAngles({0, 0, rotation->get<float>()});
      else if (auto e = ReadVec3(*rotation, 0))
        t.SetLocalEulerAngles(*e);
      else
        bad("rotation");
    }
    if (scale) {
      if (scale->is_number())
        t.SetLocalScale({scale->get<float>(), scale->get<float>(), scale->get<float>()});
      else if (auto sc = ReadVec3(*scale, 1))
        t.SetLocalScale(*sc);
      else
        bad("scale");
    }
  }

  void LoadComponents(GameObject* g, const Json& node, GameObject* levelRoot) {
    auto it = node.find("components");
    if (it == node.end()) return;
    if (!it->is_array()) {
      Log::Errorf("Template '{}': \"components\" of '{}' is not an array", source_, Where(g));
      return;
    }
    // A bad entry is logged and skipped, and the remaining components still load.
    for (const auto& cj : *it) {
      const std::string* typeName = cj.is_object() ? StringAt(cj, "type") : nullptr;
      if (!typeName) {
        Log::Errorf("Template '{}': a component of '{}' has no \"type\"", source_, Where(g));
        continue;
      }
      const ComponentType* type = ComponentRegistry::Find(*typeName);
      if (!type) {
        Log::Errorf("Template '{}': unknown component type '{}' on '{}'", source_, *typeName, Where(g));
        continue;
      }
      auto fresh = type->create();
      bool enabled = true;
      auto e = cj.find("enabled");
      bool hasEnabled = e != cj.end();
      if (hasEnabled) {
        if (e->is_boolean())
          enabled = e->get<bool>();
        else
          Log::Errorf("Template '{}': \"enabled\" of {} on '{}' is not a boolean", source_, *typeName, Where(g));
      }
      if (!enabled) fresh->SetEnabled(false);
      Component* raw = g->AddComponentRaw(std::move(fresh));
      loaded_.push_back({raw, type});
      LoadFields(*raw, *type, cj, g, levelRoot, hasEnabled);
    }
  }

  void LoadFields(Component& c, const ComponentType& type, const Json& cj, GameObject* g, GameObject* levelRoot,
                  bool hasEnabled) {
    // DeferRef reads these while a field loads, so they must be set before the first f.load call.
    owner_ = g;
    levelRoot_ = levelRoot;
    type_ = &type;
    size_t used = 1 + (hasEnabled ? 1 : 0);  // "type" and "enabled"
    auto end = cj.end();
    for (const auto& f : type.fields) {
      auto v = cj.find(f.name);
      if (v == end) continue;
      ++used;
      field_ = &f;
      try {
        f.load(c, *v, *this);
      } catch (const std::exception& e) {
        Log::Errorf("Template '{}': field {}.{} on '{}' could not be read: {}", source_, type.name, f.name, Where(g), e.what());
      }
    }
    // If the keys accounted for equal the object's size, none is unknown and the slower check is
    // skipped. With "type", "enabled" and one field "speed", used is 3 and so is the size; a
    // misspelled fourth key makes the size 4 and starts the search.
    if (used == cj.size()) return;
    for (auto& [key, value] : cj.items()) {
      if (key == "type" || key == "enabled") continue;
      // key is a structured binding, so it is captured under a new name; capturing it directly is
      // not allowed before C++20.
      bool known = std::any_of(type.fields.begin(), type.fields.end(), [&name = key](const FieldInfo& f) { return f.name == name; });
      if (!known) Log::Warningf("Template '{}': unknown field '{}' of {} on '{}'", source_, key, type.name, Where(g));
    }
  }

  GameObject* Resolve(const PendingRef& r) {
    // Logs and returns null, so each failing case below ends in a null target for assign.
    auto fail = [&](const std::string& what) -> GameObject* {
      Log::Errorf("Template '{}': unresolved reference {} in {} on '{}'", *r.source, what, FieldName(r), Where(r.owner));
      return nullptr;
    };
    int i = r.index;
    switch (r.kind) {
      case PendingRef::Path: {
        GameObject* base = r.levelRoot;
        // A reference from an override starts at the root of the level that wrote it, not at the
        // root of the template it was merged into. An empty path means that root itself.
        if (i >= 0 && i < static_cast<int>(levels_.size())) base = levels_[i];
        GameObject* target = !base ? nullptr : r.path.empty() ? base : base->Find(r.path);
        return target ? target : fail("'" + r.path + "'");
      }
      case PendingRef::Node:
        if (i >= 0 && i < static_cast<int>(created_.size())) return created_[i];
        return fail(fmt::format("to copied object {}", i));
      case PendingRef::External:
        // The outside object may no longer be there, so the Ref is tested as well as the range.
        if (i >= 0 && i < static_cast<int>(externals_.size()) && externals_[i]) return externals_[i].get();
        return fail(fmt::format("to outside object {}", i));
      case PendingRef::Malformed:
        break;
    }
    return fail(r.path);
  }

  std::string source_;
  std::vector<std::string> stack_;
  std::vector<GameObject*> levels_;
  std::vector<GameObject*> created_;
  std::vector<Ref<GameObject>> externals_;
  std::vector<PendingRef> refs_;
  std::vector<LoadedComponent> loaded_;
  // What is being loaded, for references and messages.
  GameObject* owner_ = nullptr;
  GameObject* levelRoot_ = nullptr;
  const ComponentType* type_ = nullptr;
  const FieldInfo* field_ = nullptr;
  std::deque<std::string> sources_;  // stable addresses for pending references

 public:
  // Instantiate enters its own file here before building, so a template that includes itself is
  // caught at the first inclusion.
  void PushStack(const std::string& path) { stack_.push_back(path); }
};

// Has to run before Finish, so that OnLoaded hooks and activation see the final name and position.
void ApplyRootOptions(GameObject* root, const InstantiateOptions& options) {
  if (!options.name.empty()) root->SetName(options.name);
  if (options.localPosition) {
    Transform& t = root->transform();
    if (t.isRect()) {
      Vec3 lp = t.localPosition();
      // For a rect, the option's x and y are taken as the anchored position, and only its z goes
      // into the local position.
      t.SetLocalPosition({lp.x, lp.y, options.localPosition->z});
      t.SetAnchoredPosition(options.localPosition->xy());
    } else {
      t.SetLocalPosition(*options.localPosition);
    }
  }
}

// Saving ---------------------------------------------------------------------------------

class FileSave : public SaveContext {
 public:
  explicit FileSave(const GameObject* root) : root_(root) {}
  Json RefTo(const GameObject* obj) override {
    if (!obj) return nullptr;
    // A path can only lead down from the saved root, so other targets cannot be written.
    if (obj != root_ && !obj->IsChildOf(root_)) {
      Log::Warningf("Template::Save: '{}' refers to '{}' outside the saved tree; written as null", current, obj->Path());
      return nullptr;
    }
    std::string path = obj->PathFrom(root_);
    // The path is looked up again to see whether it leads back to obj. If not, a warning is logged
    // and the path is written anyway.
    const GameObject* found = path.empty() ? root_ : root_->Find(path);
    if (found != obj)
      Log::Warningf("Template::Save: the reference to '{}' from '{}' is ambiguous (same-named siblings)", obj->Path(), current);
    Json j = Json::object();
    j["ref"] = path;
    return j;
  }
  // Path of the object being saved, set by SaveNode before it saves fields and used in the
  // messages of RefTo.
  std::string current;

 private:
  const GameObject* root_;
};

// Writes the tree as it stands, without "template" keys, so objects that came from nested
// templates are saved as plain nodes.
Json SaveNode(const GameObject* g, FileSave& ctx) {
  Json j = Json::object();
  j["name"] = g->name();
  j["active"] = g->activeSelf();
  std::string layerName = Layers::LayerToName(g->layer());
  // A layer without a name is written as its number, which ApplyNodeKeys accepts too.
  if (layerName.empty())
    j["layer"] = g->layer();
  else
    j["layer"] = layerName;
  if (g->tag() != "Untagged") j["tag"] = g->tag();
  const Transform& t = g->transform();
  if (t.isRect()) {
    j["rect"] = {{"anchorMin", Vec2Json(t.anchorMin())},
                 {"anchorMax", Vec2Json(t.anchorMax())},
                 {"pivot", Vec2Json(t.pivot())},
                 {"sizeDelta", Vec2Json(t.sizeDelta())},
                 {"anchoredPosition", Vec2Json(t.anchoredPosition())}};
    float z = t.localPosition().z;
    // x and y are written as 0 because a rect node takes only z from "position"; its place is in
    // "anchoredPosition".
    if (z != 0) j["position"] = Vec3Json({0, 0, z});
  } else {
    j["position"] = Vec3Json(t.localPosition());
  }
  Vec3 e = t.localEulerAngles();
  if (e.x == 0 && e.y == 0)
    j["rotation"] = e.z;
  else
    j["rotation"] = Vec3Json(e);
  j["scale"] = Vec3Json(t.localScale());
  Json comps = Json::array();
  for (const auto& c : g->components()) {
    if (c->IsDestroyed()) continue;
    const ComponentType* type = ComponentRegistry::FindFor(*c);
    if (!type) {
      Log::Warningf("Template::Save: component {} on '{}' skipped (type not registered)", c->TypeName(), g->Path());
      continue;
    }
    Json cj = Json::object();
    cj["type"] = type->name;
    if (!c->enabled()) cj["enabled"] = false;
    ctx.current = g->Path();
    for (const auto& f : type->fields) cj[f.name] = f.save(*c, ctx);
    comps.push_back(std::move(cj));
  }
  if (!comps.empty()) j["components"] = std::move(comps);
  Json children = Json::array();
  for (GameObject* child : g->children())
    if (!child->IsDestroyed()) children.push_back(SaveNode(child, ctx));
  if (!children.empty()) j["children"] = std::move(children);
  return j;
}

// Names objects by number: those in the copied tree by their place in index, others by a slot in
// the Builder. The Builder must therefore be the one that resolves the loaded fields.
class CloneSave : public SaveContext {
 public:
  CloneSave(std::unordered_map<const GameObject*, int>& index, Builder& b) : index_(index), b_(b) {}
  Json RefTo(const GameObject* obj) override {
    if (!obj) return nullptr;
    Json j = Json::object();
    auto it = index_.find(obj);
    if (it != index_.end())
      j["node"] = it->second;
    else
      j["external"] = b_.AddExternal(const_cast<GameObject*>(obj));
    return j;
  }

 private:
  std::unordered_map<const GameObject*, int>& index_;
  Builder& b_;
};

}  // namespace

std::shared_ptr<const Json> Template::Load(std::string_view resourcePath) {
  if (!Resources::IsValidPath(resourcePath)) {
    Log::Errorf("Template: invalid template path '{}'", resourcePath);
    return nullptr;
  }
  auto j = Resources::LoadJsonShared(resourcePath);
  // Tells a missing resource apart from one that exists but gave no JSON.
  if (!j && !Resources::Exists(resourcePath))
    Log::Errorf("Template: template '{}' not found", resourcePath);
  else if (!j)
    Log::Errorf("Template: template '{}' could not be loaded", resourcePath);
  return j;
}

GameObject* Template::Instantiate(const Json& node, GameObject* parent, const InstantiateOptions& options) {
  if (!node.is_object()) {
    Log::Error("Template: the node to instantiate is not a JSON object");
    return nullptr;
  }
  Builder b("<json>");
  std::vector<Top> tops(1);
  GameObject* root = b.BuildNode(node, parent, options.scene, nullptr, &tops[0], 0);
  tops[0].root = root;
  // An active option from the caller replaces the value read from the JSON, and it must be set
  // before Finish reads it.
  if (options.active) tops[0].active = *options.active;
  ApplyRootOptions(root, options);
  b.Finish(tops);
  return root;
}

GameObject* Template::Instantiate(const std::string& resourcePath, GameObject* parent, const InstantiateOptions& options) {
  auto j = Load(resourcePath);
  if (!j) return nullptr;
  if (!j->is_object()) {
    Log::Errorf("Template: the root of '{}' is not a JSON object", resourcePath);
    return nullptr;
  }
  Builder b(resourcePath);
  b.PushStack(resourcePath);
  std::vector<Top> tops(1);
  GameObject* root = b.BuildNode(*j, parent, options.scene, nullptr, &tops[0], 1);
  tops[0].root = root;
  if (options.active) tops[0].active = *options.active;
  ApplyRootOptions(root, options);
  b.Finish(tops);
  return root;
}

std::vector<GameObject*> Template::InstantiateRoots(const Json& nodes, Scene* scene, std::string_view sourceName) {
  std::vector<GameObject*> out;
  Builder b(sourceName.empty() ? std::string("<json>") : std::string(sourceName));
  if (!nodes.is_array()) {
    Log::Errorf("Template '{}': the roots are not an array", b.source());
    return out;
  }
  // Sized once up front, because BuildNode receives the address of an element.
  std::vector<Top> tops(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (!nodes[i].is_object()) {
      Log::Errorf("Template '{}': root {} is not a JSON object", b.source(), i);
      // Keeps the result aligned with the input: root i of nodes is always entry i of out.
      out.push_back(nullptr);
      continue;
    }
    GameObject* root = b.BuildNode(nodes[i], nullptr, scene, nullptr, &tops[i], 0);
    tops[i].root = root;
    out.push_back(root);
  }
  b.Finish(tops);
  return out;
}

GameObject* Template::Clone(GameObject* original, GameObject* parent, bool worldPositionStays) {
  if (!original || original->IsDestroyed()) {
    Log::Error("Template::Clone: no original (null or destroyed)");
    return nullptr;
  }
  // Numbered before any copy exists, so that copies placed inside the original's own tree are not
  // taken for originals.
  std::unordered_map<const GameObject*, int> index;
  int next = 0;
  original->VisitTree(true, [&](const GameObject* g) {
    index.emplace(g, next++);
    return true;
  });
  Builder b("clone of " + original->Path());
  CloneSave save(index, b);
  std::vector<Top> tops(1);
  GameObject* root = b.CloneNode(original, parent, nullptr, &tops[0], save, index);
  tops[0].root = root;
  const Transform& ot = original->transform();
  Transform& t = root->transform();
  // Otherwise the local transform taken over by CopyFrom stays, and the copy sits relative to its
  // new parent as the original did to its own.
  if (!parent || worldPositionStays) {
    t.SetPosition(ot.position());
    float parentRot = parent ? parent->transform().rotationZ() : 0;
    Vec3 e = t.localEulerAngles();
    // The parent's turn is taken out: an original at 90 in the world under a parent at 30 gets a
    // local z of 60.
    e.z = ot.rotationZ() - parentRot;
    t.SetLocalEulerAngles(e);
    Vec3 ws = ot.lossyScale();
    Vec3 ps = parent ? parent->transform().lossyScale() : Vec3::One();
    // A world scale of 2 under a parent scaled by 4 gives 0.5 locally. A parent scale of 0 would
    // divide by zero, so the world scale is used unchanged.
    auto div = [](float a, float d) { return d == 0 ? a : a / d; };
    t.SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
  }
  b.Finish(tops);
  return root;
}

Json Template::Save(const GameObject* root) {
  // A null root gives JSON null.
  if (!root) return nullptr;
  FileSave ctx(root);
  return SaveNode(root, ctx);
}

}  // namespace engine
