// A simple 2D particle emitter and renderer.
//
// Contract:
// - Playing: every cycle of `duration` seconds starts with burstCount particles and emits
//   emissionRate particles per second (fractions carry over). A looping system starts the
//   next cycle at once; a non-looping one stops playing at the end of its cycle. Play()
//   starts a fresh cycle (its burst comes with the next simulation step); Stop() stops
//   emitting and lets live particles finish (or removes them with clearParticles); Clear()
//   removes live particles. playOnAwake plays when the component awakes.
// - Emission never makes more than maxParticles live particles; the rest are dropped.
// - A particle starts at the object's world position, moving at a speed drawn from
//   [startSpeedMin, startSpeedMax] in a direction drawn within `spread` degrees (the whole
//   cone) around `direction` (degrees, 0 = +x, 90 = +y; turned with the object's rotation).
//   It lives startLifetime seconds: gravity (world units/s^2) accelerates it; its size is
//   startSize times a factor going from sizeOverLifetimeStart to sizeOverLifetimeEnd, its
//   colour startColor times a colour going from colorOverLifetimeStart to
//   colorOverLifetimeEnd. Particles move in world space (moving the emitter leaves them).
// - Simulation runs in FramePhase::AfterUpdate on game time (Time::deltaTime) for systems
//   enabled on active objects; Simulate(dt) does one step by hand. In a step, live
//   particles age and move first (those reaching their lifetime are removed), then new ones
//   are emitted at age zero.
// - Drawn as axis-aligned squares of the particle's size: the builtin circle sprite when
//   roundParticles (flat squares when it is unavailable), else flat squares. A system inside
//   a UI tree (a Canvas on its object or above it) is drawn by that canvas at its place in
//   the hierarchy, under the canvas's clips and group alpha, instead of by the cameras.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "engine/world/Renderer2D.h"

namespace engine {

class ParticleSystem2D : public Renderer2D {
 public:
  struct Particle {
    Vec2 position;
    Vec2 velocity;
    float age = 0;
    float lifetime = 1;
  };

  ~ParticleSystem2D() override;

  // Emission.
  float duration = 5;
  bool looping = true;
  bool playOnAwake = true;
  int burstCount = 0;
  float emissionRate = 10;
  int maxParticles = 1000;
  // Particles.
  float startLifetime = 1;
  float startSpeedMin = 1;
  float startSpeedMax = 1;
  float direction = 90;
  float spread = 0;
  Vec2 gravity{0, 0};
  float startSize = 0.1f;
  float sizeOverLifetimeStart = 1;
  float sizeOverLifetimeEnd = 1;
  Color startColor = Color::White();
  Color colorOverLifetimeStart = Color::White();
  Color colorOverLifetimeEnd = Color::White();
  bool roundParticles = true;
  uint32_t randomSeed = 0;  // 0: a random seed
  // Speeds, gravity and sizes in the object's own units: multiplied by its world scale
  // (lossyScale x), as a UI tree's canvas units need.
  bool scaleWithHierarchy = false;

  void Play();
  void Stop(bool clearParticles = false);
  void Clear() { particles_.clear(); }
  // True from Play() until Stop() or the end of a non-looping cycle.
  bool isPlaying() const { return playing_; }
  // Playing, or particles still live.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  // Seconds into the current cycle.
  float time() const { return cycleTime_; }
  size_t particleCount() const { return particles_.size(); }
  const std::vector<Particle>& particles() const { return particles_; }

  // Advances by dt seconds (what the frame pass does with Time::deltaTime()).
  void Simulate(float dt);
  // Emits up to `count` particles now (bounded by maxParticles).
  void Emit(int count);

  // What speeds, gravity and sizes are multiplied by (1 unless scaleWithHierarchy).
  float unitScale() const;
  // Size and colour of a live particle.
  float SizeOf(const Particle& p) const;
  Color ColorOf(const Particle& p) const;

  std::optional<Rect> bounds() const override;
  void Draw(const WorldView& view, DrawList& out) override;

  // Enabled systems on active objects, in the order they were enabled.
  static const std::vector<ParticleSystem2D*>& AllSystems();

  static void Describe(TypeBuilder<ParticleSystem2D>& t);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<Particle> particles_;
  bool playing_ = false;
  bool burstPending_ = false;
  float cycleTime_ = 0;
  double emitCarry_ = 0;
  std::mt19937 rng_;
  bool seeded_ = false;
};

}  // namespace engine
