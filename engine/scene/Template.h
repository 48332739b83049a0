// Templates: object trees written as JSON, instantiated into the scene, saved back, and
// live trees copied.
//
// Node format (every key optional):
//   {"name": "Root", "active": true, "layer": "UI" | 5, "tag": "uiCamera",
//    "rect": {"anchorMin": [0,0], "anchorMax": [1,1], "pivot": [0.5,0.5],
//             "sizeDelta": [0,0], "anchoredPosition": [0,0]},
//    "position": [x, y, z], "rotation": zDegrees | [x, y, z], "scale": [x, y, z],
//    "components": [{"type": "RegisteredName", "enabled": true, "<field>": value, ...}],
//    "children": [node, ...],
//    "template": "View/Common/Button",
//    "overrides": {"child/path": {"active": false, "components": {"Text": {"text": "Hi"}}}}}
// Defaults: name "GameObject", active true, layer inherited from the parent (0 for a root),
// tag "Untagged", plain transform at the origin with scale 1. "rect" makes the object a
// rect transform (missing rect keys keep the transform defaults); for a rect transform
// only the z of "position" is used. Field values and references follow Registry.h: a
// reference is {"ref": "path/from/root"} ("" is the root of the template that contains
// it), a component reference takes the first component of the field's type there.
//
// Nested templates: a node with "template" is an instance of that template file. Its own
// name, active, layer, tag, rect, position, rotation and scale replace those of the nested
// root; its "components" are added to the nested root after the nested root's own, and its
// "children" are added after the nested root's children. "overrides" patches objects of the
// nested tree by path relative to the nested root ("" is the nested root): node keys
// (active, name, tag, layer, rect, position, rotation, scale) and "components", an object
// from a registered type name to fields (and "enabled") set on the first component of
// exactly that type on the object. Override paths may reach into deeper nested templates.
// References in the outer node, its components, children and override values are relative
// to the root of the template that declares them. A template that includes itself (also
// indirectly) is a Log::Error; the including node is then built without it.
//
// Instantiate builds the whole tree inactive first, loads every field, resolves every
// reference, runs OnLoaded hooks (creation order), then gives the root its "active" value,
// so Awake/OnEnable run in the documented order (Component.h) over a complete tree with
// loaded fields and references. Objects inactive in the template get no Awake. Problems are
// logged with the template path and the object path and never stop the build: an unknown
// component type (Log::Error, the object is still built), an unknown node, rect or
// override key or an unknown field (Log::Warning),
// a field value of the wrong shape (Log::Error), an unresolvable reference (Log::Error,
// the field reads null), an unknown layer name (Log::Warning).
//
// Main-thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/scene/Registry.h"

namespace engine {

struct InstantiateOptions {
  // Scene of the new root when there is no parent; null: the active scene.
  Scene* scene = nullptr;
  // Replaces the root's "active" when set.
  std::optional<bool> active;
  // Replaces the root's name when not empty.
  std::string name;
  // Replaces the root's local position when set (for a rect root: its anchoredPosition
  // and z).
  std::optional<Vec3> localPosition;
};

class Template {
 public:
  // The parsed template "<assetRoot>/<resourcePath>.json" (cached by Resources; overrides
  // count). A missing or malformed file is a Log::Error naming the path and gives null.
  static std::shared_ptr<const Json> Load(std::string_view resourcePath);

  // Builds the tree of a node under parent (null: a root of options.scene or the active
  // scene). The template's local position, rotation and scale are kept under the parent.
  // Returns the root, or null when the node is not a JSON object or the template file does
  // not load (both logged).
  static GameObject* Instantiate(const Json& node, GameObject* parent = nullptr, const InstantiateOptions& options = {});
  static GameObject* Instantiate(const std::string& resourcePath, GameObject* parent = nullptr,
                                 const InstantiateOptions& options = {});
  static GameObject* Instantiate(const char* resourcePath, GameObject* parent = nullptr,
                                 const InstantiateOptions& options = {}) {
    return Instantiate(std::string(resourcePath), parent, options);
  }

  // Builds several root nodes into one scene and activates them only once every tree is
  // complete and every reference resolved (references stay relative to each node's root).
  // Used for scene files. Returns the roots in order (nulls for nodes that are not objects).
  static std::vector<GameObject*> InstantiateRoots(const Json& nodes, Scene* scene, std::string_view sourceName = {});

  // Copies a live tree: names, active flags, layers, tags, transforms and every registered
  // component with its enabled flag and described fields. References to objects inside the
  // copied tree point to the copies; references to objects outside keep pointing to the
  // originals. Components of unregistered types are skipped with a Log::Warning. Lifecycle
  // as for Instantiate. Placement: under parent with the original's local values, or with
  // its world position, rotation and scale when worldPositionStays; without a parent the
  // copy is a root of the active scene at the original's world position, rotation and scale.
  static GameObject* Clone(GameObject* original, GameObject* parent = nullptr, bool worldPositionStays = false);

  // The node JSON of a live tree (the format above, without "template"). References to
  // objects outside the tree are written as null with a Log::Warning; a reference whose
  // path is ambiguous (same-named siblings) gets a Log::Warning. Unregistered components
  // are skipped with a Log::Warning.
  static Json Save(const GameObject* root);
};

}  // namespace engine
