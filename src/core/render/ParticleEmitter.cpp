/*
 * Simulates one emitter's particles on the CPU. Activation loads the pending burst; each simulate
 * call then moves the living particles, removes the expired ones, and spawns first the burst and
 * then what the rate owes. Spawning stops at maxParticles. Presets only write settings, so a
 * preset's burst takes effect at the next activation.
 */
#include "core/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "core/math/Quat.h"
#include "core/scene/SceneObject.h"

void ParticleEmitter::applyPreset(ParticlePreset preset) {
  switch (preset) {
    case ParticlePreset::Rain:
      rate = 900; burst = 0; maxParticles = 2500; lifetime = 1.0f; speed = 0; spread = 0;
      velocity = {0.5f, -16.0f, 0.3f}; gravity = 0; drag = 0;
      startSize = endSize = 0.015f; startColor = {0.75f, 0.8f, 0.9f, 0.45f}; endColor = startColor;
      blend = BlendMode::Alpha; streak = true; streakLength = 0.04f;
      aroundCamera = true; areaRadius = 14; areaHeight = 12;
      break;
    case ParticlePreset::Blood:
      // With emitting off the rate adds nothing, yet the 40 burst particles still appear, since
      // simulate releases them before it checks the flag.
      emitting = false; rate = 0; burst = 40; maxParticles = 200; lifetime = 0.8f; speed = 3.0f; spread = 45;
      velocity = {}; gravity = 1.0f; drag = 0.5f;
      startSize = 0.07f; endSize = 0.03f; startColor = {0.55f, 0.0f, 0.0f, 1}; endColor = {0.35f, 0, 0, 0};
      blend = BlendMode::Alpha; streak = false; aroundCamera = false;
      break;
    case ParticlePreset::Smoke:
      rate = 8; burst = 0; maxParticles = 60; lifetime = 3.5f; speed = 0.7f; spread = 15;
      velocity = {0.2f, 0.3f, 0}; gravity = -0.02f; drag = 0.3f;
      startSize = 0.5f; endSize = 2.2f; startColor = {0.25f, 0.25f, 0.25f, 0.55f}; endColor = {0.4f, 0.4f, 0.4f, 0};
      blend = BlendMode::Alpha; streak = false; aroundCamera = false;
      break;
    case ParticlePreset::Sparks:
      rate = 60; burst = 10; maxParticles = 150; lifetime = 0.4f; speed = 5.0f; spread = 60;
      velocity = {}; gravity = 1.0f; drag = 0.2f;
      startSize = endSize = 0.02f; startColor = {1.0f, 0.8f, 0.3f, 1}; endColor = {1.0f, 0.3f, 0.05f, 0};
      blend = BlendMode::Additive; streak = true; streakLength = 0.03f; aroundCamera = false;
      break;
  }
}

float ParticleEmitter::random01() {
  // xorshift32: cheap and good enough for sprinkling particles
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The low 24 bits fit a float exactly, giving 0 to 1 with both ends possible. The state must
  // never be zero, or the shifts would keep it there.
  return static_cast<float>(rng_ & 0xffffff) / static_cast<float>(0xffffff);
}

void ParticleEmitter::spawn(const Vec3& cameraPosition) {
  // A particle refused here is dropped, not postponed.
  if (static_cast<int>(particles_.size()) >= maxParticles) return;
  Particle p;
  p.life = lifetime * (0.75f + 0.5f * random01());
  if (aroundCamera) {
    float a = random01() * 2.0f * Mathf::PI;
    // The square root spreads births evenly over the disc: a draw of 0.25 gives half the radius,
    // which encloses a quarter of the area.
    float r = areaRadius * std::sqrt(random01());
    p.position = cameraPosition + Vec3{std::cos(a) * r, areaHeight * random01(), std::sin(a) * r};
    p.velocity = velocity;
  } else {
    // a direction in the cone around forward
    float yaw = (random01() * 2.0f - 1.0f) * spread;
    float pitch = (random01() * 2.0f - 1.0f) * spread;
    // The random turn is applied in the object's own frame, then its rotation carries the
    // direction into the world.
    Vec3 dir = object().rotation() * (Quat::euler(pitch, yaw, 0) * Vec3::forward());
    p.position = object().position();
    p.velocity = dir * (speed * (0.7f + 0.6f * random01())) + velocity;
  }
  particles_.push_back(p);
}

void ParticleEmitter::simulate(float dt, const Vec3& cameraPosition) {
  // Clamped at zero, since a long step with strong drag would otherwise reverse the motion.
  float keep = std::max(0.0f, 1.0f - drag * dt);
  Vec3 fall{0, -9.81f * gravity * dt, 0};
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = p.velocity * keep + fall;
    p.position += p.velocity * dt;
  }
  // Removing the expired first frees room under maxParticles for this step's births.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  for (; pendingBurst_ > 0; --pendingBurst_) spawn(cameraPosition);
  if (!emitting) return;
  // Carrying the fraction keeps low rates right: at rate 8 and dt 0.05 each step owes 0.4, so the
  // third reaches 1.2, spawns one and keeps 0.2.
  owed_ += rate * dt;
  int n = static_cast<int>(owed_);
  owed_ -= static_cast<float>(n);
  for (int i = 0; i < n; ++i) spawn(cameraPosition);
}
