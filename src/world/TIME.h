#pragma once
#include <string>
#include <vector>

#include "core/audio/SoundClip.h"
#include "core/math/Rgba.h"
#include "core/math/Vec2.h"
#include "core/math/Vec3.h"
#include "core/render/MaterialRef.h"
#include "core/scene/Component.h"
#include "core/scene/Ref.h"

class AudioChannel;
class LightSource;
class MeshVisual;
class SceneObject;
class UiText;

// The city's clock: turns its object as the sun's pivot, reads the hour off the angle,
// switches sun, moon and stars between day and night and blends fog, ambient light,
// reflections and sky exposure toward the values of the hour. It also hosts the weather.
class TIME : public Component {
 public:
  static inline bool Day = false;      // the hour is in [6, 18)
  static inline bool rain = false;     // a rain spell is under way
  static inline bool IA_Rain = false;  // rain is visibly falling

  Ref<LightSource> Sun;
  Ref<LightSource> moon;
  float timeTransition = 20.0f;  // master rate of the day/night blends (times a small constant per frame or step)
  Rgba ColorD{0.7f, 0.75f, 0.8f, 1};   // day fog colour
  Rgba ColorN{0.05f, 0.06f, 0.1f, 1};  // night fog colour
  Rgba Real{0, 0, 0, 1};               // fog colour now
  float intRefl = 0.0f;                // reflection intensity now
  MaterialRef skybox;                  // its "_Exposure" is driven
  Ref<UiText> textTIME;
  float angulo = 0.0f;    // degrees; 15 to the hour
  float horas = 0.0f;     // hour of day
  Vec3 rotation{0, 0, 0};  // Euler degrees last given to the object
  float speedRotation = 5.0f;  // degrees per second while an advance window is open
  float DelayTime = 10.0f;     // seconds between advance windows
  Ref<MeshVisual> Cloud;
  Ref<MeshVisual> star;
  std::vector<MaterialRef> Clouds;  // 0 fair weather, 1 rain
  Ref<SceneObject> rainParticle;
  float TimeThunder = 0.0f;  // seconds into the thunder period
  float LimtThunder = 0.0f;  // seconds the thunder period lasts
  Ref<AudioChannel> thunderSound;         // optional: plays a clap as each thunder period starts
  std::vector<SoundClipPtr> thunderClips;  // taken in turn

  void onStart() override;
  void onFrame() override;
  void onPhysicsStep() override;
  void onDestroy() override;

  // One frame of the clock: advance, turn the object, hour and label.
  void SystemRotSun();

  // Moves the clock to `hour` (0..24) at once.
  void setHour(float hour);
  // Puts fog, ambient, reflections, exposure, sun and stars where a dry spell at the
  // current hour leaves them after a while, so a jump in time shows its hour at once.
  void settle();

  float exposure() const { return exposure_; }
  float timeRotation() const { return TimeRotation_; }
  int getRain() const { return GetRain_; }
  float timeRain() const { return TimeRain_; }
  float limtRain() const { return LimtRain_; }
  bool rainCloudsIn() const { return up_; }
  bool fairCloudsIn() const { return down_; }
  Vec2 cloudOffset() const { return Mtex_; }

  // Starts a spell now, as the P key does: a fresh length, the clock's own spell untouched.
  void startRain();

  // Today's rain hour: 13 to 15 most days, seldom in the small hours.
  static int RandonRain();

  static bool isDayHour(float hour) { return hour >= 6.0f && hour < 18.0f; }
  static bool isDawnHour(float hour) { return hour >= 5.0f && hour < 6.0f; }
  static float hourOfAngle(float angle) { return angle / 24.0f / 15.0f * 24.0f; }
  static std::string hourLabel(float hour) { return std::to_string(static_cast<int>(hour)) + ":00"; }

 private:
  void applyEnvironment();
  void dayFrame();
  void nightFrame();
  void blendSun();
  // Alpha of the visual's material colour, up (direction 1) or down (-1) by 0.2 a second.
  static void fadeAlpha(MeshVisual& visual, float direction);

  void MovingCloud();
  void SystemRain();
  void SystemThunder();
  void rainKey();
  void rainingBranch();
  void dryBranch();
  float cloudAlpha() const;
  // Gives the cloud layer `clouds`, made clear so it can fade in.
  void swapClouds(const MaterialRef& clouds);
  void playThunder();

  void registerProbes();
  void removeProbes();

  float exposure_ = 0.0f;
  float TimeRotation_ = 0.0f;
  bool up_ = false;
  bool down_ = false;
  float TimeRain_ = 0.0f;
  float LimtRain_ = 0.0f;
  int GetRain_ = 0;
  Vec2 Mtex_{0, 0};
  std::size_t nextThunderClip_ = 0;
};
