/*
 * Plays one clip per controller layer and writes the sampled curve values into the object tree.
 * AnimatorRunner calls Update on the enabled animators after late update; Update advances the
 * layer times, and Write samples the curves through bindings that Bind resolved beforehand.
 * Whatever rebuilds or drops bindings also raises serial_, which tells a running Write to stop.
 * Finish callbacks run after the pass over the layers.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

// ---------------------------------------------------------------------------------------
// The per-engine list of enabled animators, sampled by the AfterLateUpdate hook.

namespace detail {

// Static state shared by the animators of the current engine. registered_ on an animator says
// whether it is in the list, so Add, Remove and Forget change both together.
struct AnimatorRunner {
  // Held by the engine's shutdown hook and destroyed with the engine itself, so a new engine
  // at the same address is recognised (see TweenRunner for why not in the frame hook).
  struct Lease {
    ~Lease() {
      engine = nullptr;
      // closing stays true from the shutdown hook until here, so animators enabled during teardown
      // are not registered.
      closing = false;
      Forget();
    }
  };

  static inline std::vector<Animator*> list;  // null entries are removed after a pass
  static inline Engine* engine = nullptr;
  static inline bool closing = false;
  static inline bool running = false;

  static bool Ensure() {
    Engine* cur = Engine::Current();
    if (!cur || closing) return false;
    if (engine != cur) {
      Forget();
      engine = cur;
      cur->AddHook(FramePhase::AfterLateUpdate, [] { Run(); }, 0);
      cur->AddShutdownHook([lease = std::make_shared<Lease>()] {
        closing = true;
        Forget();
      });
    }
    return true;
  }

  static void Forget() {
    // The flags must go down with the list, since Add refuses an animator whose registered_ is
    // still set.
    for (Animator* a : list)
      if (a) a->registered_ = false;
    list.clear();
  }

  static void Add(Animator* a) {
    if (a->registered_ || !Ensure()) return;
    a->registered_ = true;
    list.push_back(a);
  }

  static void Remove(Animator* a) {
    if (!a->registered_) return;
    a->registered_ = false;
    auto it = std::find(list.begin(), list.end(), a);
    if (it == list.end()) return;
    // Run walks the list by index, so erasing during a pass would shift later entries and could
    // skip one.
    if (running)
      *it = nullptr;  // the pass skips it; removed afterwards
    else
      list.erase(it);
  }

  static void Run() {
    running = true;
    const float dt = Time::deltaTime(), udt = Time::unscaledDeltaTime();
    // Animators enabled during the pass are appended and sampled from the next frame.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
      Animator* a = list[i];
      if (!a) continue;
      a->Update(a->updateMode_ == AnimatorUpdateMode::UnscaledTime ? udt : dt);
    }
    running = false;
    std::erase(list, nullptr);
  }
};

}  // namespace detail

using detail::AnimatorRunner;

// ---------------------------------------------------------------------------------------

namespace {

// clips() returns a reference, so without a controller it needs an empty list that outlives the
// call.
const std::deque<AnimationClip>& NoClips() {
  static const std::deque<AnimationClip> none;
  return none;
}

std::string DescribeOwner(const Animator& a) {
  return a.gameObject() ? a.gameObject()->Path() : std::string("(detached)");
}

}  // namespace

// Without this, Run could call an animator that was destroyed while still listed; after OnDisable
// it does nothing.
Animator::~Animator() { AnimatorRunner::Remove(this); }

void Animator::OnEnable() { AnimatorRunner::Add(this); }
void Animator::OnDisable() { AnimatorRunner::Remove(this); }

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  controller_ = std::move(controller);
  ++serial_;
  layers_.clear();
  if (!controller_) return;
  // Play checks its index against layerCount(), so the layers must exist before the default states
  // start.
  layers_.resize(controller_->layers.size());
  for (size_t i = 0; i < controller_->layers.size(); ++i) {
    const AnimatorLayer& l = controller_->layers[i];
    if (!l.defaultState.empty()) Play(l.defaultState, static_cast<int>(i), 0);
  }
}

int Animator::layerCount() const { return static_cast<int>(layers_.size()); }

int Animator::GetLayerIndex(std::string_view name) const { return controller_ ? controller_->FindLayer(name) : -1; }

std::string Animator::GetLayerName(int i) const {
  if (!controller_ || i < 0 || i >= layerCount()) return {};
  return controller_->layers[static_cast<size_t>(i)].name;
}

bool Animator::HasState(std::string_view stateName, int layerIndex) const {
  if (!controller_) return false;
  if (layerIndex < 0) {
    for (auto& l : controller_->layers)
      if (l.FindState(stateName)) return true;
    return false;
  }
  if (layerIndex >= layerCount()) return false;
  return controller_->layers[static_cast<size_t>(layerIndex)].FindState(stateName) != nullptr;
}

const std::deque<AnimationClip>& Animator::clips() const { return controller_ ? controller_->clips : NoClips(); }

// A negative layerIndex takes the first layer that has the state. Each failure returns before the
// layer is touched, so what was playing goes on. Success writes no values yet; the next Update
// does.
bool Animator::Play(std::string_view stateName, int layerIndex, float normalizedTime) {
  if (!controller_) {
    Log::Warningf("animator on '{}': Play(\"{}\") without a controller", DescribeOwner(*this), stateName);
    return false;
  }
  int li = -1;
  if (layerIndex < 0) {
    for (int i = 0; i < layerCount() && li < 0; ++i)
      if (controller_->layers[static_cast<size_t>(i)].FindState(stateName)) li = i;
  } else if (layerIndex < layerCount() && HasState(stateName, layerIndex)) {
    li = layerIndex;
  }
  if (li < 0) {
    Log::Warningf("animator on '{}': no state \"{}\"{}", DescribeOwner(*this), stateName,
                  layerIndex < 0 ? std::string() : fmt::format(" in layer {}", layerIndex));
    return false;
  }
  const AnimatorState* state = controller_->layers[static_cast<size_t>(li)].FindState(stateName);
  const AnimationClip* clip = controller_->FindClip(state->clip);
  if (!clip) {
    Log::Warningf("animator on '{}': state \"{}\" names a missing clip \"{}\"", DescribeOwner(*this), stateName,
                  state->clip);
    return false;
  }
  LayerPlay& layer = layers_[static_cast<size_t>(li)];
  layer.state = state;
  layer.clip = clip;
  // normalizedTime is a fraction of the clip: 0.5 on a clip of length 2 starts at 1. NaN or
  // infinity becomes 0, as it would otherwise stay in layer.time through later additions.
  const float nt = std::isfinite(normalizedTime) ? normalizedTime : 0;
  layer.time = static_cast<double>(nt) * clip->length;
  layer.finishReported = false;
  Bind(layer);
  return true;
}

void Animator::Stop(int layerIndex) {
  for (int i = 0; i < layerCount(); ++i)
    if (layerIndex < 0 || i == layerIndex) {
      LayerPlay& l = layers_[static_cast<size_t>(i)];
      l.state = nullptr;
      l.clip = nullptr;
      l.time = 0;
      l.bindings.clear();
      ++serial_;
    }
}

// Needed when objects or components in the tree were added or replaced, because bindings refer to
// what was there when Bind ran. The playback time is kept.
void Animator::Rebind() {
  for (auto& l : layers_)
    if (l.clip) Bind(l);
}

// Resolves each curve once to an object and a property, so Write needs no lookup by name. A curve
// that cannot be resolved is logged and left out while the others still bind.
void Animator::Bind(LayerPlay& layer) {
  ++serial_;
  layer.bindings.clear();
  GameObject* root = gameObject();
  if (!root || !layer.clip) return;
  struct Builtin {
    std::string_view name;
    Prop prop;
  };
  // These names repeat the list in AnimationCurve::IsBuiltinProperty; a property added to one has
  // to be added to the other.
  static constexpr Builtin kBuiltins[] = {
      {"localPosition.x", Prop::PosX},    {"localPosition.y", Prop::PosY},    {"localPosition.z", Prop::PosZ},
      {"anchoredPosition.x", Prop::AnchX}, {"anchoredPosition.y", Prop::AnchY}, {"sizeDelta.x", Prop::SizeX},
      {"sizeDelta.y", Prop::SizeY},        {"localScale.x", Prop::ScaleX},      {"localScale.y", Prop::ScaleY},
      {"localScale.z", Prop::ScaleZ},      {"localRotation.z", Prop::RotZ},     {"localEulerAngles.z", Prop::RotZ},
      {"active", Prop::Active}};
  for (const AnimationCurve& curve : layer.clip->curves) {
    if (curve.keys.empty()) continue;
    GameObject* obj = curve.path.empty() ? root : root->Find(curve.path);
    if (!obj) {
      Log::Warningf("animator on '{}': clip \"{}\": no object at path \"{}\"", DescribeOwner(*this),
                    layer.clip->name, curve.path);
      continue;
    }
    Binding b;
    b.curve = &curve;
    b.object = Ref<GameObject>(obj);
    if (curve.component.empty()) {
      bool found = false;
      for (auto& bi : kBuiltins)
        if (bi.name == curve.property) {
          b.prop = bi.prop;
          found = true;
          break;
        }
      if (!found) {
        Log::Warningf("animator on '{}': clip \"{}\": unknown property \"{}\"", DescribeOwner(*this),
                      layer.clip->name, curve.property);
        continue;
      }
    } else {
      b.prop = Prop::Custom;
      b.entry = AnimationProperties::Find(curve.component, curve.property);
      if (!b.entry) {
        Log::Warningf("animator on '{}': clip \"{}\": property {}.{} is not registered", DescribeOwner(*this),
                      layer.clip->name, curve.component, curve.property);
        continue;
      }
      Component* c = b.entry->find ? b.entry->find(*obj) : nullptr;
      if (!c) {
        Log::Warningf("animator on '{}': clip \"{}\": no {} on '{}'", DescribeOwner(*this), layer.clip->name,
                      curve.component, obj->Path());
        continue;
      }
      b.component = Ref<Component>(c);
    }
    layer.bindings.push_back(std::move(b));
  }
}

float Animator::SampleTime(const LayerPlay& layer) const {
  const double len = layer.clip->length;
  if (len <= 0) return 0;
  if (layer.clip->loop) {
    // fmod keeps the sign of layer.time, hence the correction: with length 2, time 5 samples at 1
    // and time -0.5 at 1.5. The check for zero length above keeps fmod from giving NaN.
    double t = std::fmod(layer.time, len);
    if (t < 0) t += len;
    return static_cast<float>(t);
  }
  return static_cast<float>(std::clamp(layer.time, 0.0, len));
}

bool Animator::Write(size_t layerIndex) {
  // Setters and activation changes run other code, which may play, stop or replace the
  // controller of this animator: every binding is read afresh by index and the pass stops
  // when the bindings were rebuilt.
  const uint64_t serial = serial_;
  const float t = SampleTime(layers_[layerIndex]);
  for (size_t i = 0; i < layers_[layerIndex].bindings.size(); ++i) {
    const Binding& b = layers_[layerIndex].bindings[i];
    GameObject* obj = b.object.get();
    // Objects can go away after Bind; their curves are then skipped without a log.
    if (!obj || obj->IsDestroyPending()) continue;
    const float v = b.curve->Evaluate(t);
    Transform& tr = obj->transform();
    switch (b.prop) {
      // A curve drives a single axis, so the other axes are read back and kept; separate x and y
      // curves do not undo one another.
      case Prop::PosX: { Vec3 p = tr.localPosition(); p.x = v; tr.SetLocalPosition(p); break; }
      case Prop::PosY: { Vec3 p = tr.localPosition(); p.y = v; tr.SetLocalPosition(p); break; }
      case Prop::PosZ: { Vec3 p = tr.localPosition(); p.z = v; tr.SetLocalPosition(p); break; }
      case Prop::AnchX: tr.SetAnchoredPosition({v, tr.anchoredPosition().y}); break;
      case Prop::AnchY: tr.SetAnchoredPosition({tr.anchoredPosition().x, v}); break;
      case Prop::SizeX: tr.SetSizeDelta({v, tr.sizeDelta().y}); break;
      case Prop::SizeY: tr.SetSizeDelta({tr.sizeDelta().x, v}); break;
      case Prop::ScaleX: { Vec3 s = tr.localScale(); s.x = v; tr.SetLocalScale(s); break; }
      case Prop::ScaleY: { Vec3 s = tr.localScale(); s.y = v; tr.SetLocalScale(s); break; }
      case Prop::ScaleZ: { Vec3 s = tr.localScale(); s.z = v; tr.SetLocalScale(s); break; }
      case Prop::RotZ: tr.SetLocalRotationZ(v); break;
      case Prop::Active: {
        const bool on = v >= 0.5f;
        if (obj->activeSelf() != on) obj->SetActive(on);
        break;
      }
      case Prop::Custom:
        if (Component* c = b.component.get(); c && !c->IsDestroyPending()) {
          auto entry = b.entry;  // the binding may be rebuilt inside the setter
          entry->set(*c, v);
        }
        break;
    }
    // Must come before the loop condition reads layers_ again, because the setter may have emptied
    // or resized it.
    if (serial_ != serial) return false;
  }
  return true;
}

void Animator::Update(float deltaSeconds) {
  if (!controller_) return;
  // Keeps the controller (and the clips the layers point into) alive during the pass.
  const auto keep = controller_;
  std::vector<std::pair<std::string, int>> finished;
  const double dt = std::isfinite(deltaSeconds) ? deltaSeconds : 0;
  for (size_t i = 0; i < layers_.size(); ++i) {
    if (!layers_[i].clip) continue;
    // With dt 0.1, speed_ 2 and a state speed of 1.5 the layer advances by 0.3; a negative product
    // plays backwards.
    layers_[i].time += dt * speed_ * layers_[i].state->speed;
    if (!Write(i)) break;  // changed from inside a setter; the new state plays next time
    const LayerPlay& layer = layers_[i];
    const bool forward = layer.state->speed * speed_ >= 0;
    // Backwards, the end is at 0, so a reversed state started at 0 ends in its first update; it
    // needs normalizedTime 1 to run its full length. A speed of zero counts as forward.
    const bool ended = forward ? layer.time >= layer.clip->length : layer.time <= 0;
    if (!layer.clip->loop && ended && !layer.finishReported) {
      // The time keeps moving past the end, so without this flag the finish would be reported in
      // every update until the next Play.
      layers_[i].finishReported = true;
      finished.emplace_back(layer.state->name, static_cast<int>(i));
    }
  }
  // After a break, layers that finished earlier in the pass are still reported.
  if (finished.empty() || !onStateFinished) return;
  // A copy: the callback may replace itself, play other states or destroy this object.
  auto callback = onStateFinished;
  // The loop uses locals alone, so it can go on after a callback has destroyed this animator.
  for (auto& [name, index] : finished) callback(name, index);
}

AnimatorStateInfo Animator::GetCurrentStateInfo(int layerIndex) const {
  AnimatorStateInfo info;
  if (layerIndex < 0 || layerIndex >= layerCount()) return info;
  const LayerPlay& l = layers_[static_cast<size_t>(layerIndex)];
  if (!l.clip) return info;
  info.valid = true;
  info.name = l.state->name;
  info.time = static_cast<float>(l.time);
  info.length = l.clip->length;
  // The time is neither wrapped nor clamped: a clip of length 2 at time 3 gives 1.5, for a looping
  // clip halfway through its second round.
  info.normalizedTime = l.clip->length > 0 ? static_cast<float>(l.time / l.clip->length) : 1.f;
  info.speed = l.state->speed;
  info.loop = l.clip->loop;
  return info;
}

// Stays true after a clip that does not loop has ended, because reaching the end does not clear
// the state.
bool Animator::IsInState(std::string_view stateName, int layerIndex) const {
  if (layerIndex < 0 || layerIndex >= layerCount()) return false;
  const LayerPlay& l = layers_[static_cast<size_t>(layerIndex)];
  return l.state && l.state->name == stateName;
}

}  // namespace engine
