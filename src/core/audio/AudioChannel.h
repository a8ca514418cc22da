#pragma once
#include "core/audio/SoundClip.h"
#include "core/scene/Component.h"

// A sound player on an object. The audio service advances its play position with game
// time, so a channel behaves the same with a sound device or without one.
//
// `time` is the position in the clip in seconds. A negative pitch plays the clip
// backwards: the position runs toward 0 and a fresh start begins at the clip's end.
class AudioChannel : public Component {
 public:
  SoundClipPtr clip;
  float volume = 1.0f;          // 0..1; the audio service keeps it in range
  float pitch = 1.0f;           // playback rate; negative plays backwards at the absolute rate
  bool loop = false;
  bool playOnActivate = false;  // starts whenever its object becomes active
  bool spatial = true;          // placed at the object's position; off: heard the same everywhere
  float minDistance = 1.0f;     // metres: full volume within this distance of the listener
  float maxDistance = 500.0f;   // metres: no further fading beyond

  // Scales every channel (0..1): the game's sound volume.
  static inline float masterVolume = 1.0f;

  // Starts the clip: from a position set beforehand, else from the start (the end at a
  // negative pitch); restarts a playing channel; resumes a paused one. Nothing happens
  // without a clip.
  void play();
  // Stops and rewinds.
  void stop();
  // Holds the position; play() goes on from there.
  void pause();
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return playing_ && paused_; }

  float time() const { return time_; }
  // Seeks: clamped to the clip, applies at once whether playing or not.
  void setTime(float seconds);

  // Moves the position by dt seconds of game time times the pitch, wrapping a looping
  // clip and stopping at the end of one that does not loop. Changing the clip of a
  // playing channel without play() stops it. Called by the audio service.
  void advance(float dt);

  // Grows on every jump of the position (play, seek, stop; not a loop's wrap), so an output that
  // follows the channel knows when to seek.
  long revision() const { return revision_; }

  void onActivate() override;
  void onDeactivate() override;

 private:
  float startPosition() const;

  float time_ = 0.0f;
  bool playing_ = false;
  bool paused_ = false;
  bool seekPending_ = false;  // setTime since the last play
  const SoundClip* playingClip_ = nullptr;
  long revision_ = 0;
};
