/*
 * Keeps a clip's play position in step with game time. play(), stop() and setTime() make it jump
 * and raise the revision, while advance() moves it steadily.
 */
#include "core/audio/AudioChannel.h"

#include <algorithm>
#include <cmath>

float AudioChannel::startPosition() const { return pitch < 0.0f && clip ? clip->length() : 0.0f; }

void AudioChannel::play() {
  if (!clip) return;
  // Resuming leaves the revision alone, since the position has not jumped. If the clip was swapped
  // during the pause, play() goes on to a new start.
  if (isPaused() && playingClip_ == clip.get()) {
    paused_ = false;
    return;
  }
  // A channel that is playing starts over (a new hit sound, or a new clip), unless a
  // position was set since the last play: the radio comes back where it would be.
  if (playing_ && !seekPending_) time_ = startPosition();
  const bool atEnd = pitch < 0.0f ? time_ <= 0.0f : time_ >= clip->length();
  if (atEnd) time_ = startPosition();
  time_ = std::clamp(time_, 0.0f, clip->length());
  playing_ = true;
  paused_ = false;
  seekPending_ = false;
  playingClip_ = clip.get();
  ++revision_;
}

void AudioChannel::stop() {
  // Already stopped at 0: the revision stays as it is.
  if (!playing_ && time_ == 0.0f) return;
  playing_ = false;
  paused_ = false;
  seekPending_ = false;
  playingClip_ = nullptr;
  time_ = 0.0f;
  ++revision_;
}

void AudioChannel::pause() {
  if (playing_) paused_ = true;
}

void AudioChannel::setTime(float seconds) {
  if (!std::isfinite(seconds)) return;
  time_ = std::max(seconds, 0.0f);
  if (clip) time_ = std::min(time_, clip->length());
  seekPending_ = true;
  ++revision_;
}

void AudioChannel::advance(float dt) {
  volume = std::clamp(volume, 0.0f, 1.0f);
  if (!playing_ || paused_) return;
  if (!clip || clip.get() != playingClip_) {
    stop();
    return;
  }
  const float length = clip->length();
  // A zero length must not reach fmod below, which would give NaN.
  if (length <= 0.0f) {
    stop();
    return;
  }
  time_ += dt * pitch;
  if (time_ >= 0.0f && time_ < length) return;
  if (!loop) {
    stop();
    return;
  }
  // fmod keeps the sign: with a length of 2, -0.5 stays -0.5 and becomes 1.5.
  time_ = std::fmod(time_, length);
  if (time_ < 0.0f) time_ += length;
  // Adding the length to a tiny negative remainder can round up to the length itself.
  if (time_ >= length) time_ = 0.0f;
}

void AudioChannel::onActivate() {
  if (playOnActivate) play();
}

void AudioChannel::onDeactivate() { stop(); }
