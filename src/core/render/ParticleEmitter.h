#pragma once
#include <cstdint>
#include <vector>

#include "core/math/Rgba.h"
#include "core/math/Vec3.h"
#include "core/render/Material.h"
#include "core/render/Texture.h"
#include "core/scene/Component.h"

enum class ParticlePreset { Rain, Blood, Smoke, Sparks };

// A simple particle effect: sprites (or streaks) born at the object, or in a volume
// around the camera for rain, that move, fall and fade. The renderer simulates and
// draws them; headless runs leave them alone.
class ParticleEmitter : public Component {
 public:
  bool emitting = true;
  float rate = 20.0f;            // particles per second
  int burst = 0;                 // particles at once each time the object is activated
  int maxParticles = 500;
  float lifetime = 1.0f;         // seconds
  float speed = 2.0f;            // metres per second along the object's forward
  float spread = 30.0f;          // half-angle of the cone of directions, degrees
  Vec3 velocity{0, 0, 0};        // added to every particle, world, metres per second
  float gravity = 0.0f;          // times 9.81 m/s^2 downward (negative rises)
  float drag = 0.0f;             // fraction of the velocity lost per second
  float startSize = 0.1f, endSize = 0.1f;  // metres
  Rgba startColor{1, 1, 1, 1}, endColor{1, 1, 1, 0};
  BlendMode blend = BlendMode::Alpha;
  TextureRef texture;            // none: a soft round dot
  bool streak = false;           // drawn as a line along the motion
  float streakLength = 0.05f;    // seconds of motion a streak spans
  bool aroundCamera = false;     // born in a cylinder over the main camera (rain)
  float areaRadius = 15.0f;      // metres
  float areaHeight = 12.0f;      // metres above the camera

  struct Particle {
    Vec3 position;
    Vec3 velocity;
    float age = 0;
    float life = 1;
  };
  const std::vector<Particle>& particles() const { return particles_; }

  // Sets the designer values of one of the game's effects.
  void applyPreset(ParticlePreset preset);
  // Advances the effect by dt seconds: ages, moves and births particles.
  void simulate(float dt, const Vec3& cameraPosition);
  void clear() { particles_.clear(); }

  void onActivate() override { pendingBurst_ = burst; }
  void onDeactivate() override { particles_.clear(); }

 private:
  float random01();
  void spawn(const Vec3& cameraPosition);

  std::vector<Particle> particles_;
  float owed_ = 0.0f;       // fraction of a particle carried to the next step
  int pendingBurst_ = 0;
  std::uint32_t rng_ = 0x9e3779b9u;  // own generator: effects never touch the game's dice
};
