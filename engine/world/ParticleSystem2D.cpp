/*
 * Emits particles, advances them and draws them as one batch of quads. Play only arms the state;
 * Simulate does the work, ageing live particles before walking its time step through the emission
 * cycles and calling Emit. Draw and bounds read the resulting list and share SizeOf, so the
 * rectangle matches the quads. Enabled systems are also kept in a static list of plain pointers,
 * which OnDisable and the destructor must clear of this object.
 */
#include "engine/world/ParticleSystem2D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Shapes.h"
#include "engine/world/World.h"

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.f;
// Shortest cycle simulated; keeps a zero duration from looping without end.
constexpr float kMinDuration = 1e-3f;
// Cycles one step may run through (a huge step on a short looping cycle).
constexpr int kMaxCyclesPerStep = 1000;

std::vector<ParticleSystem2D*>& EnabledSystems() {
  static std::vector<ParticleSystem2D*> list;
  return list;
}

void Forget(ParticleSystem2D* p) {
  auto& list = EnabledSystems();
  list.erase(std::remove(list.begin(), list.end(), p), list.end());
}

}  // namespace

ParticleSystem2D::~ParticleSystem2D() { Forget(this); }

void ParticleSystem2D::Awake() {
  if (playOnAwake) Play();
}

// The base call registers the system for drawing; the list here is a separate one behind
// AllSystems. The search keeps a repeated enable from listing a system twice.
void ParticleSystem2D::OnEnable() {
  Renderer2D::OnEnable();
  auto& list = EnabledSystems();
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void ParticleSystem2D::OnDisable() {
  Renderer2D::OnDisable();
  Forget(this);
}

const std::vector<ParticleSystem2D*>& ParticleSystem2D::AllSystems() { return EnabledSystems(); }

// Live particles stay, and the random generator is not reseeded, so a replay continues the random
// sequence instead of repeating it.
void ParticleSystem2D::Play() {
  playing_ = true;
  burstPending_ = true;
  cycleTime_ = 0;
  emitCarry_ = 0;
}

void ParticleSystem2D::Stop(bool clearParticles) {
  playing_ = false;
  burstPending_ = false;
  if (clearParticles) particles_.clear();
}

void ParticleSystem2D::Emit(int count) {
  // Seeding waits for the first emission, so a randomSeed set after construction still counts;
  // changing it later has no effect.
  if (!seeded_) {
    rng_.seed(randomSeed != 0 ? randomSeed : std::random_device{}());
    seeded_ = true;
  }
  // With maxParticles 1000 and 990 live, a request for 25 emits 10. Lowering the maximum below the
  // live count makes room negative, and nothing is emitted until enough particles expire.
  const int room = std::max(0, maxParticles) - static_cast<int>(particles_.size());
  count = std::min(count, room);
  if (count <= 0) return;
  const Vec3 origin = gameObject() ? transform().position() : Vec3{};
  const float baseAngle = direction + (gameObject() ? transform().rotationZ() : 0.f);
  const float lo = std::min(startSpeedMin, startSpeedMax), hi = std::max(startSpeedMin, startSpeedMax);
  const float half = std::max(0.f, spread) / 2;
  const float scale = unitScale();
  std::uniform_real_distribution<float> unit(0.f, 1.f);
  for (int i = 0; i < count; ++i) {
    // Direction 90 with spread 30 gives angles from 75 to 105 degrees. Each particle draws its
    // angle first and its speed second; swapping the draws changes what a fixed seed produces.
    const float angle = (baseAngle + Lerp(-half, half, unit(rng_))) * kDegToRad;
    // The scale is fixed into the velocity at birth, whereas gravity and size read the current
    // scale on each use.
    const float speed = Lerp(lo, hi, unit(rng_)) * scale;
    Particle p;
    p.position = {origin.x, origin.y};
    p.velocity = Vec2{std::cos(angle), std::sin(angle)} * speed;
    p.age = 0;
    p.lifetime = startLifetime;
    particles_.push_back(p);
  }
}

void ParticleSystem2D::Simulate(float dt) {
  // The negated test catches NaN as well as negative steps. Such a step counts as zero, which
  // still removes expired particles and releases a pending burst.
  if (!(dt >= 0) || !std::isfinite(dt)) dt = 0;
  // Live particles first.
  if (dt > 0) {
    const Vec2 g = gravity * unitScale();
    for (Particle& p : particles_) {
      p.age += dt;
      // Velocity changes before position, so the new speed already applies to this step's
      // movement; swapping the lines alters the paths.
      p.velocity += g * dt;
      p.position += p.velocity * dt;
    }
  }
  // Written as a negation so that a NaN age or lifetime also removes the particle instead of
  // keeping it forever.
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                  [](const Particle& p) { return !(p.age < p.lifetime); }),
                   particles_.end());
  if (!playing_) return;

  if (burstPending_) {
    burstPending_ = false;
    Emit(burstCount);
  }
  const float cycle = std::max(duration, kMinDuration);
  float remaining = dt;
  // Splits the step at cycle ends. With duration 5, cycleTime_ 4.5 and dt 1 while looping, the
  // first pass uses 0.5 and starts a new cycle with its burst, and the second spends the other 0.5
  // there. Time left after the cycle limit is dropped.
  for (int cycles = 0; remaining > 0 && cycles < kMaxCyclesPerStep;) {
    // Shortening duration during a cycle can put cycleTime_ past its end; the clamp then ends the
    // cycle at once rather than stepping backwards.
    const float left = std::max(0.f, cycle - cycleTime_);
    const bool ends = remaining >= left;
    const float step = ends ? left : remaining;
    // At rate 10 and steps of 0.016 the carry grows by 0.16; the seventh step reaches 1.12, emits
    // one particle and keeps 0.12.
    emitCarry_ += static_cast<double>(std::max(0.f, emissionRate)) * step;
    const double whole = std::floor(emitCarry_);
    if (whole >= 1) {
      emitCarry_ -= whole;
      // Capped before the conversion because a double beyond the int range has no defined result;
      // Emit then trims the count to the free room.
      Emit(static_cast<int>(std::min(whole, 1e7)));
    }
    remaining -= step;
    if (!ends) {
      cycleTime_ += step;
      break;
    }
    if (!looping) {
      // The time stays at the cycle's end for time() to report, and the rest of the step is
      // discarded.
      cycleTime_ = cycle;
      playing_ = false;
      return;
    }
    cycleTime_ = 0;
    ++cycles;
    Emit(burstCount);
  }
}

float ParticleSystem2D::unitScale() const {
  // The absolute value keeps a mirrored object, with negative x scale, from reversing speeds or
  // making sizes negative.
  if (!scaleWithHierarchy || !gameObject()) return 1;
  const float k = std::fabs(transform().lossyScale().x);
  return std::isfinite(k) ? k : 1;
}

float ParticleSystem2D::SizeOf(const Particle& p) const {
  // A lifetime of zero counts as fully aged, which avoids the division. With startSize 0.1,
  // factors 1 to 0 and a quarter of the life gone, the size is 0.075 at unit scale 1.
  const float t = p.lifetime > 0 ? Clamp01(p.age / p.lifetime) : 1.f;
  return std::max(0.f, startSize * unitScale() * Lerp(sizeOverLifetimeStart, sizeOverLifetimeEnd, t));
}

Color ParticleSystem2D::ColorOf(const Particle& p) const {
  const float t = p.lifetime > 0 ? Clamp01(p.age / p.lifetime) : 1.f;
  return startColor * Color::Lerp(colorOverLifetimeStart, colorOverLifetimeEnd, t);
}

std::optional<Rect> ParticleSystem2D::bounds() const {
  if (particles_.empty()) return std::nullopt;
  float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
  for (const Particle& p : particles_) {
    const float h = SizeOf(p) / 2;
    x0 = std::min(x0, p.position.x - h);
    y0 = std::min(y0, p.position.y - h);
    x1 = std::max(x1, p.position.x + h);
    y1 = std::max(y1, p.position.y + h);
  }
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

void ParticleSystem2D::Draw(const WorldView& view, DrawList& out) {
  if (particles_.empty()) return;
  std::shared_ptr<const Sprite> circle = roundParticles ? Sprites::Get("builtin/circle") : nullptr;
  Vec2 uv0{0, 0}, uv1{1, 1};
  // The region is in image pixels, so dividing by the image size gives the UV corners; otherwise
  // the full 0 to 1 range stays.
  if (circle && circle->image && circle->region.width > 0 && circle->region.height > 0) {
    const float w = static_cast<float>(circle->image->width()), h = static_cast<float>(circle->image->height());
    uv0 = {circle->region.xMin() / w, circle->region.yMin() / h};
    uv1 = {circle->region.xMax() / w, circle->region.yMax() / h};
  }
  DrawCmd cmd;
  cmd.image = circle ? circle->image : nullptr;
  cmd.vertices.reserve(particles_.size() * 4);
  cmd.indices.reserve(particles_.size() * 6);
  for (const Particle& p : particles_) {
    const float h = SizeOf(p) / 2;
    const Color c = ColorOf(p);
    if (h <= 0 || c.a <= 0) continue;
    // Taken from the vertex count, not the particle's index, because skipped particles add no
    // vertices.
    const int base = static_cast<int>(cmd.vertices.size());
    // Top-left, top-right, bottom-right, bottom-left in world terms (y up).
    cmd.vertices.push_back({view.worldToOutput.Apply({p.position.x - h, p.position.y + h}), {uv0.x, uv0.y}, c});
    cmd.vertices.push_back({view.worldToOutput.Apply({p.position.x + h, p.position.y + h}), {uv1.x, uv0.y}, c});
    cmd.vertices.push_back({view.worldToOutput.Apply({p.position.x + h, p.position.y - h}), {uv1.x, uv1.y}, c});
    cmd.vertices.push_back({view.worldToOutput.Apply({p.position.x - h, p.position.y - h}), {uv0.x, uv1.y}, c});
    cmd.indices.insert(cmd.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  if (!cmd.indices.empty()) out.Add(std::move(cmd));
}

void ParticleSystem2D::Describe(TypeBuilder<ParticleSystem2D>& t) {
  DescribeBase(t);
  t.Field("duration", &ParticleSystem2D::duration)
      .Field("looping", &ParticleSystem2D::looping)
      .Field("playOnAwake", &ParticleSystem2D::playOnAwake)
      .Field("burstCount", &ParticleSystem2D::burstCount)
      .Field("emissionRate", &ParticleSystem2D::emissionRate)
      .Field("maxParticles", &ParticleSystem2D::maxParticles)
      .Field("startLifetime", &ParticleSystem2D::startLifetime)
      .Field("startSpeedMin", &ParticleSystem2D::startSpeedMin)
      .Field("startSpeedMax", &ParticleSystem2D::startSpeedMax)
      .Field("direction", &ParticleSystem2D::direction)
      .Field("spread", &ParticleSystem2D::spread)
      .Field("gravity", &ParticleSystem2D::gravity)
      .Field("startSize", &ParticleSystem2D::startSize)
      .Field("sizeOverLifetimeStart", &ParticleSystem2D::sizeOverLifetimeStart)
      .Field("sizeOverLifetimeEnd", &ParticleSystem2D::sizeOverLifetimeEnd)
      .Field("startColor", &ParticleSystem2D::startColor)
      .Field("colorOverLifetimeStart", &ParticleSystem2D::colorOverLifetimeStart)
      .Field("colorOverLifetimeEnd", &ParticleSystem2D::colorOverLifetimeEnd)
      .Field("roundParticles", &ParticleSystem2D::roundParticles)
      .Field("randomSeed", &ParticleSystem2D::randomSeed)
      .Field("scaleWithHierarchy", &ParticleSystem2D::scaleWithHierarchy);
}

}  // namespace engine
