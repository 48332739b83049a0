/*
 * Holds the lookups and builders for controllers, their JSON reader and writer, and the ready-made
 * view animations. Reading goes from FromJson down through small typed helpers that throw on the
 * first problem, and one catch at the top turns the exception into a logged reason and a null
 * result. Clips are read before layers, because states refer to clips by name and those names are
 * checked on the spot. ToJson walks the same structure the other way and leaves out values the
 * reader would fill in itself. The view animations use the same builder calls that code outside
 * would use.
 */
#include "engine/anim/AnimatorController.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/tween/Ease.h"

namespace engine {

using Json = nlohmann::json;

// The returned reference stays valid while more states are appended, because a deque does not move
// its elements when it grows at the end. The name is not checked against existing states.
AnimatorState& AnimatorLayer::AddState(std::string name, std::string clip, float speed) {
  AnimatorState& s = states.emplace_back();
  s.name = std::move(name);
  s.clip = std::move(clip);
  s.speed = speed;
  return s;
}

// Compares names in order of insertion, so with two states of one name the earlier one is
// returned. The pointer refers into the layer and lives no longer than it.
const AnimatorState* AnimatorLayer::FindState(std::string_view n) const {
  for (auto& s : states)
    if (s.name == n) return &s;
  return nullptr;
}

AnimatorLayer& AnimatorController::AddLayer(std::string name) {
  AnimatorLayer& l = layers.emplace_back();
  l.name = std::move(name);
  return l;
}

// The length is stored as given and is not adjusted when keys are added to the clip afterwards, so
// the caller keeps the two in step.
AnimationClip& AnimatorController::AddClip(std::string name, float length, bool loop) {
  AnimationClip& c = clips.emplace_back();
  c.name = std::move(name);
  c.length = length;
  c.loop = loop;
  return c;
}

const AnimationClip* AnimatorController::FindClip(std::string_view n) const {
  for (auto& c : clips)
    if (c.name == n) return &c;
  return nullptr;
}

// Returns an index rather than a pointer, so -1 has to be tested before the result is cast to an
// unsigned index, as AddTo does.
int AnimatorController::FindLayer(std::string_view n) const {
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i].name == n) return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------------------------------
// JSON.

namespace {

// Carries a failure out of nested helpers to the catch in FromJson, so the helpers need no error
// return values.
struct ParseError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Being noreturn lets ParseMode end in a call to it without a return statement. The message reads
// as place, colon, problem, for example: layers[0]: missing "name".
[[noreturn]] void Fail(const std::string& where, const std::string& what) { throw ParseError(where + ": " + what); }

// An explicit null counts as an absent key, so {"length": null} takes the same default as leaving
// length out. The pointer refers into the document and must not outlive it.
const Json* Member(const Json& obj, const char* key) {
  auto it = obj.find(key);
  return it == obj.end() || it->is_null() ? nullptr : &*it;
}

// A missing optional string comes back empty, and callers test for empty to mean not given. A
// value of the wrong type fails even when the key is optional.
std::string String(const Json& obj, const char* key, const std::string& where, bool required) {
  const Json* v = Member(obj, key);
  if (!v) {
    if (required) Fail(where, std::string("missing \"") + key + "\"");
    return {};
  }
  if (!v->is_string()) Fail(where, std::string("\"") + key + "\" must be a string");
  return v->get<std::string>();
}

float Number(const Json& v, const std::string& where) {
  if (!v.is_number()) Fail(where, "expected a number");
  double d = v.get<double>();
  if (!std::isfinite(d)) Fail(where, "number is not finite");
  return static_cast<float>(d);
}

// The key is added to the place in the message, so a bad speed is reported at
// layers[0].states[1].speed.
float Number(const Json& obj, const char* key, float fallback, const std::string& where) {
  const Json* v = Member(obj, key);
  return v ? Number(*v, where + "." + key) : fallback;
}

bool Bool(const Json& obj, const char* key, bool fallback, const std::string& where) {
  const Json* v = Member(obj, key);
  if (!v) return fallback;
  if (!v->is_boolean()) Fail(where, std::string("\"") + key + "\" must be true or false");
  return v->get<bool>();
}

const Json& Array(const Json& obj, const char* key, const std::string& where) {
  // Static because the function returns a reference: an absent array must still refer to something
  // that outlives the call. Callers then simply loop zero times.
  static const Json empty = Json::array();
  const Json* v = Member(obj, key);
  if (!v) return empty;
  if (!v->is_array()) Fail(where, std::string("\"") + key + "\" must be an array");
  return *v;
}

KeyMode ParseMode(const Json& v, const std::string& where) {
  if (!v.is_string()) Fail(where, "mode must be a string");
  auto s = v.get<std::string>();
  if (s == "linear") return KeyMode::Linear;
  if (s == "constant" || s == "step") return KeyMode::Constant;
  if (s == "smooth") return KeyMode::Smooth;
  Fail(where, "unknown mode \"" + s + "\"");
}

// The mode passed in is the curve's default. A key in array form has no place for a mode and keeps
// that default, while a key in object form may override it.
Keyframe ParseKey(const Json& k, KeyMode mode, const std::string& where) {
  Keyframe key;
  key.mode = mode;
  if (k.is_array()) {
    // Three numbers are refused because a single tangent in an array would not say whether it is
    // the incoming or the outgoing one. The object form can give just one.
    if (k.size() != 2 && k.size() != 4) Fail(where, "a key array is [time, value] or [time, value, in, out]");
    key.time = Number(k[0], where);
    key.value = Number(k[1], where);
    if (k.size() == 4) {
      key.inTangent = Number(k[2], where);
      key.outTangent = Number(k[3], where);
    }
  } else if (k.is_object()) {
    const Json* t = Member(k, "t");
    const Json* v = Member(k, "v");
    if (!t || !v) Fail(where, "a key object needs \"t\" and \"v\"");
    key.time = Number(*t, where + ".t");
    key.value = Number(*v, where + ".v");
    if (const Json* m = Member(k, "mode")) key.mode = ParseMode(*m, where + ".mode");
    if (const Json* in = Member(k, "in")) key.inTangent = Number(*in, where + ".in");
    if (const Json* out = Member(k, "out")) key.outTangent = Number(*out, where + ".out");
  } else {
    Fail(where, "a key must be an array or an object");
  }
  if (key.time < 0) Fail(where, "key time is negative");
  return key;
}

AnimationClip ParseClip(const Json& c, const std::string& where) {
  if (!c.is_object()) Fail(where, "a clip must be an object");
  AnimationClip clip;
  clip.name = String(c, "name", where, true);
  // From here on messages carry the clip's name as well as its index, such as clips[0]
  // "OnEnter".curves[2].keys[1]. The name must therefore be read first.
  const std::string at = where + " \"" + clip.name + "\"";
  clip.loop = Bool(c, "loop", false, at);
  const Json& curves = Array(c, "curves", at);
  for (size_t i = 0; i < curves.size(); ++i) {
    const std::string cw = at + ".curves[" + std::to_string(i) + "]";
    const Json& cj = curves[i];
    if (!cj.is_object()) Fail(cw, "a curve must be an object");
    AnimationCurve& curve = clip.curves.emplace_back();
    curve.path = String(cj, "path", cw, false);
    curve.component = String(cj, "component", cw, false);
    curve.property = String(cj, "property", cw, true);
    // Without a component the property must be a built-in one, as nothing else could resolve it.
    // With a component the name passes unchecked here.
    if (curve.component.empty() && !AnimationCurve::IsBuiltinProperty(curve.property))
      Fail(cw, "unknown property \"" + curve.property + "\" (component properties need \"component\")");
    // Settled before the keys are read, since ParseKey takes it as the default for each key.
    KeyMode mode = KeyMode::Linear;
    if (const Json* m = Member(cj, "mode")) mode = ParseMode(*m, cw + ".mode");
    const Json& keys = Array(cj, "keys", cw);
    for (size_t k = 0; k < keys.size(); ++k)
      curve.AddKey(ParseKey(keys[k], mode, cw + ".keys[" + std::to_string(k) + "]"));
  }
  const Json* len = Member(c, "length");
  // The fallback reads the last key time from the curves, so this has to come after the curve
  // loop. A clip without a length whose last key is at 0.3 is 0.3 s long.
  clip.length = len ? Number(*len, at + ".length") : clip.keysEnd();
  if (clip.length < 0) Fail(at, "length is negative");
  return clip;
}

// Picks the shortest form that loses nothing. NaN marks a tangent that was not set. A key in the
// curve's mode with no tangents or both becomes an array; a different mode or a lone tangent needs
// the object form. For example, time 0.5, value 1 and only an incoming tangent of 2 gives {"t":
// 0.5, "v": 1, "in": 2}.
Json KeyToJson(const Keyframe& k, KeyMode curveMode) {
  const bool autoTangents = std::isnan(k.inTangent) && std::isnan(k.outTangent);
  const bool bothSet = !std::isnan(k.inTangent) && !std::isnan(k.outTangent);
  if (k.mode == curveMode && autoTangents) return Json::array({k.time, k.value});
  if (k.mode == curveMode && bothSet) return Json::array({k.time, k.value, k.inTangent, k.outTangent});
  Json o = {{"t", k.time}, {"v", k.value}};
  if (k.mode != curveMode) o["mode"] = ToString(k.mode);
  if (!std::isnan(k.inTangent)) o["in"] = k.inTangent;
  if (!std::isnan(k.outTangent)) o["out"] = k.outTangent;
  return o;
}

}  // namespace

// Fills a fresh controller and hands it out after the whole document has passed, so a caller never
// sees a half-read one.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& j, std::string* error) {
  auto out = std::make_shared<AnimatorController>();
  try {
    if (!j.is_object()) Fail("controller", "must be an object");
    // Collects the names as clips are read; it catches duplicates here and later answers whether a
    // state's clip exists.
    std::set<std::string> clipNames;
    const Json& clips = Array(j, "clips", "controller");
    for (size_t i = 0; i < clips.size(); ++i) {
      AnimationClip clip = ParseClip(clips[i], "clips[" + std::to_string(i) + "]");
      if (!clipNames.insert(clip.name).second) Fail("clips", "duplicate clip \"" + clip.name + "\"");
      out->clips.push_back(std::move(clip));
    }
    std::set<std::string> layerNames;
    const Json& layers = Array(j, "layers", "controller");
    for (size_t i = 0; i < layers.size(); ++i) {
      const std::string lw = "layers[" + std::to_string(i) + "]";
      const Json& lj = layers[i];
      if (!lj.is_object()) Fail(lw, "a layer must be an object");
      AnimatorLayer& layer = out->layers.emplace_back();
      layer.name = String(lj, "name", lw, true);
      if (!layerNames.insert(layer.name).second) Fail(lw, "duplicate layer \"" + layer.name + "\"");
      layer.defaultState = String(lj, "defaultState", lw, false);
      const Json& states = Array(lj, "states", lw);
      // Declared inside the loop, so state names need to be unique within their layer and may
      // repeat in another.
      std::set<std::string> stateNames;
      for (size_t s = 0; s < states.size(); ++s) {
        const std::string sw = lw + ".states[" + std::to_string(s) + "]";
        const Json& sj = states[s];
        if (!sj.is_object()) Fail(sw, "a state must be an object");
        AnimatorState& st = layer.states.emplace_back();
        st.name = String(sj, "name", sw, true);
        st.clip = String(sj, "clip", sw, true);
        st.speed = Number(sj, "speed", 1, sw);
        if (!stateNames.insert(st.name).second) Fail(sw, "duplicate state \"" + st.name + "\"");
        if (!clipNames.count(st.clip)) Fail(sw, "unknown clip \"" + st.clip + "\"");
      }
      // Checked after the loop because the default may name any state in the list. An empty name
      // means the layer has no default and is accepted.
      if (!layer.defaultState.empty() && !stateNames.count(layer.defaultState))
        Fail(lw, "unknown default state \"" + layer.defaultState + "\"");
    }
  } catch (const std::exception& e) {  // ParseError and nlohmann's own errors
    std::string why = std::string("animator controller: ") + e.what();
    Log::Error(why);
    if (error) *error = why;
    return nullptr;
  }
  // Clears a reason left in the caller's string by an earlier failed call.
  if (error) error->clear();
  return out;
}

Json AnimatorController::ToJson() const {
  Json layersJ = Json::array();
  for (auto& l : layers) {
    Json states = Json::array();
    for (auto& s : l.states) states.push_back({{"name", s.name}, {"clip", s.clip}, {"speed", s.speed}});
    Json lj = {{"name", l.name}, {"states", std::move(states)}};
    if (!l.defaultState.empty()) lj["defaultState"] = l.defaultState;
    layersJ.push_back(std::move(lj));
  }
  Json clipsJ = Json::array();
  for (auto& c : clips) {
    Json curves = Json::array();
    for (auto& cv : c.curves) {
      // The first key's mode stands for the curve, so keys sharing it can be written as short
      // arrays. With keys smooth, smooth, linear the curve is written as "smooth" and the third
      // key becomes an object with its own mode.
      KeyMode mode = cv.keys.empty() ? KeyMode::Linear : cv.keys.front().mode;
      Json keys = Json::array();
      for (auto& k : cv.keys) keys.push_back(KeyToJson(k, mode));
      Json cj = {{"path", cv.path}, {"property", cv.property}, {"keys", std::move(keys)}};
      if (!cv.component.empty()) cj["component"] = cv.component;
      if (mode != KeyMode::Linear) cj["mode"] = ToString(mode);
      curves.push_back(std::move(cj));
    }
    clipsJ.push_back({{"name", c.name}, {"length", c.length}, {"loop", c.loop}, {"curves", std::move(curves)}});
  }
  return {{"layers", std::move(layersJ)}, {"clips", std::move(clipsJ)}};
}

// ---------------------------------------------------------------------------------------
// Standard view animations.

void ViewAnimations::AddTo(AnimatorController& c, const std::string& alphaComponent,
                           const std::string& alphaProperty, const std::string& layerName) {
  // Reuses a layer of that name and appends to it, so the new states join those already there.
  // Clips and states are added without a check for existing names.
  int li = c.FindLayer(layerName);
  AnimatorLayer& layer = li >= 0 ? c.layers[static_cast<size_t>(li)] : c.AddLayer(layerName);

  // An empty path targets the animator's own object, so the component holding the alpha is looked
  // up there.
  auto alpha = [&](AnimationClip& clip, float from, float to, float seconds) {
    clip.AddCurve("", alphaProperty, alphaComponent).AddKey(0, from).AddKey(seconds, to);
  };

  {  // Enter: scale follows an out-back curve sampled into linear keys.
    AnimationClip& clip = c.AddClip(kEnter, kEnterSeconds);
    AnimationCurve& sx = clip.AddCurve("", "localScale.x");
    // Twelve steps make 13 keys, 0.025 s apart over 0.3 s. Both ends are included, so the last key
    // lands on the clip's length.
    constexpr int kSteps = 12;
    for (int i = 0; i <= kSteps; ++i) {
      float f = static_cast<float>(i) / kSteps;
      // Maps ease 0 to 0.92 and ease 1 to 1. An out-back curve overshoots before it settles, so an
      // ease of 1.1 gives a scale of 1.008, slightly larger than full size.
      sx.AddKey(f * kEnterSeconds, kEnterScale + (1 - kEnterScale) * EaseValue(Ease::OutBack, f));
    }
    AnimationCurve& sy = clip.AddCurve("", "localScale.y");
    sy.keys = sx.keys;
    alpha(clip, 0, 1, kEnterSeconds);
    layer.AddState(kEnter, kEnter);
  }
  {  // Exit: shrink back smoothly while fading out.
    AnimationClip& clip = c.AddClip(kExit, kExitSeconds);
    clip.AddCurve("", "localScale.x").AddKey(0, 1, KeyMode::Smooth).AddKey(kExitSeconds, kEnterScale, KeyMode::Smooth);
    clip.AddCurve("", "localScale.y").AddKey(0, 1, KeyMode::Smooth).AddKey(kExitSeconds, kEnterScale, KeyMode::Smooth);
    alpha(clip, 1, 0, kExitSeconds);
    layer.AddState(kExit, kExit);
  }
  // Pause and resume keep the view shown (a view half faded in is shown whole).
  {
    AnimationClip& clip = c.AddClip(kPause, kFadeSeconds);
    // Both keys hold 1, so the curve writes full alpha for the length of the clip whatever value
    // was there before.
    alpha(clip, 1, 1, kFadeSeconds);
    layer.AddState(kPause, kPause);
  }
  {
    AnimationClip& clip = c.AddClip(kResume, kFadeSeconds);
    alpha(clip, 1, 1, kFadeSeconds);
    layer.AddState(kResume, kResume);
  }
}

std::shared_ptr<AnimatorController> ViewAnimations::Make(const std::string& alphaComponent,
                                                         const std::string& alphaProperty) {
  // No default state is set, so an animator given this controller stays idle until Play is called.
  auto c = std::make_shared<AnimatorController>();
  AddTo(*c, alphaComponent, alphaProperty);
  return c;
}

}  // namespace engine
