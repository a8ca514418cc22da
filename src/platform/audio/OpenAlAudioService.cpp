#include <AL/al.h>
#include <AL/alc.h>
#ifdef __EMSCRIPTEN__
// The browser's OpenAL (emscripten's, over Web Audio) has no loopback device.
using LPALCRENDERSAMPLESSOFT = void (*)(ALCdevice*, void*, ALCsizei);
#else
#include <AL/alext.h>
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <vector>

#include "core/audio/AudioChannel.h"
#include "core/math/Mathf.h"
#include "core/scene/SceneObject.h"
#include "core/time/Time.h"
#include "platform/audio/OpenAlAudioService.h"

namespace {

// The game's space is left-handed (+Z forward), OpenAL's right-handed (-Z forward).
void toAl(const Vec3& v, ALfloat out[3]) {
  out[0] = v.x;
  out[1] = v.y;
  // Flipping z alone changes the handedness: a point at z = 5 becomes z = -5, which is still ahead
  // for OpenAL.
  out[2] = -v.z;
}

constexpr float kMaxPitch = 8.0f;         // OpenAL Soft mixes up to a few octaves up
constexpr float kHeldRate = 0.001f;       // below this rate (paused game) the source waits
constexpr float kDriftLimit = 0.15f;      // seconds between channel and source before a re-seek
// A holder at gain 0.40 ranks as 0.50, so a newcomer at 0.45 does not take its source. Without
// this, two similar channels could swap a source back and forth.
constexpr float kKeepVoiceBonus = 1.25f;  // a channel that has a voice keeps it against near ties

// The gain a channel is heard at, as OpenAL's inverse clamped distance model gives it.
float heardGain(const AudioChannel& c, const Vec3& listener) {
  float gain = Mathf::clamp01(c.volume);
  if (!c.spatial) return gain;
  float minD = std::max(c.minDistance, 0.01f);
  float maxD = std::max(c.maxDistance, minD);
  float d = std::clamp(Vec3::distance(c.object().position(), listener), minD, maxD);
  return gain * minD / d;
}

// With no sound card, ALSA and OpenAL Soft both print their own error lines while the
// device is tried; the game says it runs without sound in one line of its own. ALSA's
// handler is process-wide, so setting it on the library OpenAL Soft loads later is enough.
#ifdef __EMSCRIPTEN__
void quietSoundBackends() {}
#else
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietSoundBackends() {
  setenv("ALSOFT_LOGLEVEL", "0", 0);  // a player who set it keeps his own level
  using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(ErrorHandler);
  static void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_GLOBAL);  // kept open for the handler
  if (!alsa) return;
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(ignoreAlsaError);
}
#endif

}  // namespace

struct OpenAlAudioService::Impl {
  struct Buffers {
    SoundClipPtr clip;  // keeps the clip alive as long as its buffers
    ALuint forward = 0;
    ALuint reversed = 0;
  };
  struct Voice {
    ALuint source = 0;
    AudioChannel* channel = nullptr;
    // Only compared by address. The entry in buffers holds the clip, so its address cannot pass to
    // another clip meanwhile.
    const SoundClip* clip = nullptr;
    bool reversed = false;
    long revision = -1;
  };

  Output output;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
  std::vector<Voice> voices;
  std::unordered_map<const SoundClip*, Buffers> buffers;
  // The reverse of Voice::channel. assign() and release() change both sides together, and code
  // that changes one must change the other.
  std::unordered_map<const AudioChannel*, std::size_t> voiceOf;

  bool open(int sourceCount, int loopbackRate);
  void close();
  // Also serves as the test for a device: it is false while context is null.
  bool makeCurrent() const { return context && alcMakeContextCurrent(context); }
  ALuint upload(const SoundClip& clip, bool reversed);
  ALuint bufferFor(const SoundClipPtr& clip, bool reversed);
  void placeListener(Scene& scene);
  void release(std::size_t voice);
  void assign(AudioChannel& channel);
  void update(Voice& v);
};

bool OpenAlAudioService::Impl::open(int sourceCount, int loopbackRate) {
  if (output == Output::Loopback) {
#ifdef __EMSCRIPTEN__
    return false;
#else
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !renderSamples) return false;
    device = openLoopback(nullptr);
    if (!device) return false;
    const ALCint attrs[] = {ALC_FREQUENCY, loopbackRate, ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT, 0};
    context = alcCreateContext(device, attrs);
#endif
  } else {
    quietSoundBackends();
    device = alcOpenDevice(nullptr);
    if (!device) return false;
    context = alcCreateContext(device, nullptr);
  }
  if (!context || !makeCurrent()) {
    close();
    return false;
  }
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  for (int i = 0; i < sourceCount; ++i) {
    Voice v;
    alGetError();
    alGenSources(1, &v.source);
    if (alGetError() != AL_NO_ERROR) break;  // the device gives fewer sources than asked
    voices.push_back(v);
  }
  return true;
}

// Also cleans up after a half-finished open(), where the device may exist without a context.
void OpenAlAudioService::Impl::close() {
  if (makeCurrent()) {
    // Sources go before buffers, because OpenAL refuses to delete a buffer that a source still
    // holds.
    for (Voice& v : voices) {
      alSourceStop(v.source);
      alSourcei(v.source, AL_BUFFER, 0);
      alDeleteSources(1, &v.source);
    }
    for (auto& [clip, b] : buffers) {
      if (b.forward) alDeleteBuffers(1, &b.forward);
      if (b.reversed) alDeleteBuffers(1, &b.reversed);
    }
  }
  voices.clear();
  buffers.clear();
  voiceOf.clear();
  if (context) {
    // A context must not be current when it is destroyed.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    context = nullptr;
  }
  if (device) {
    alcCloseDevice(device);
    device = nullptr;
  }
}

ALuint OpenAlAudioService::Impl::upload(const SoundClip& clip, bool reversed) {
  std::vector<std::int16_t> pcm(clip.sampleCount());
  const auto& src = clip.samples();
  // The clamp keeps samples beyond full scale from wrapping round in 16 bits: 1.2 becomes 32767,
  // and 0.5 becomes 16384.
  for (std::size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = static_cast<std::int16_t>(std::lround(Mathf::clamp(src[i], -1.0f, 1.0f) * 32767.0f));
  if (reversed) std::reverse(pcm.begin(), pcm.end());  // AL_PITCH cannot be negative
  ALuint buffer = 0;
  alGetError();
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) return 0;
  alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)),
               clip.sampleRate());
  if (alGetError() != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    // Zero is no buffer at all to OpenAL, so bufferFor() sees the id as still missing and tries
    // again on the next request.
    return 0;
  }
  return buffer;
}

// Each direction is uploaded when first needed and then kept until close(). An empty clip gives 0.
ALuint OpenAlAudioService::Impl::bufferFor(const SoundClipPtr& clip, bool reversed) {
  Buffers& b = buffers[clip.get()];
  if (!b.clip) b.clip = clip;
  ALuint& id = reversed ? b.reversed : b.forward;
  if (!id && clip->sampleCount() > 0) id = upload(*clip, reversed);
  return id;
}

void OpenAlAudioService::Impl::placeListener(Scene& scene) {
  // Set before the camera test, so the master volume applies even in a scene without a camera.
  alListenerf(AL_GAIN, Mathf::clamp01(AudioChannel::masterVolume));
  SceneObject* camera = scene.mainCamera();
  if (!camera) return;
  ALfloat pos[3];
  ALfloat orientation[6];
  toAl(camera->position(), pos);
  toAl(camera->forward(), orientation);
  toAl(camera->up(), orientation + 3);
  alListenerfv(AL_POSITION, pos);
  alListenerfv(AL_ORIENTATION, orientation);
}

// Does nothing for a free voice, so callers may run it over the whole pool. The map entry is
// erased before the channel pointer it is keyed by is cleared, and the null clip makes the next
// owner attach its own buffer.
void OpenAlAudioService::Impl::release(std::size_t index) {
  Voice& v = voices[index];
  if (!v.channel) return;
  alSourceStop(v.source);
  alSourcei(v.source, AL_BUFFER, 0);
  voiceOf.erase(v.channel);
  v.channel = nullptr;
  v.clip = nullptr;
  v.revision = -1;
}

// Takes the first free voice. present() releases the losers first and wants no more channels than
// there are voices, so one is free by then.
void OpenAlAudioService::Impl::assign(AudioChannel& channel) {
  for (std::size_t i = 0; i < voices.size(); ++i) {
    if (voices[i].channel) continue;
    voices[i].channel = &channel;
    voiceOf[&channel] = i;
    update(voices[i]);
    return;
  }
}

void OpenAlAudioService::Impl::update(Voice& v) {
  AudioChannel& c = *v.channel;
  const SoundClip& clip = *c.clip;
  const bool reversed = c.pitch < 0.0f;
  bool seek = v.revision != c.revision();
  if (v.clip != &clip || v.reversed != reversed) {
    alSourceStop(v.source);
    alSourcei(v.source, AL_BUFFER, static_cast<ALint>(bufferFor(c.clip, reversed)));
    v.clip = &clip;
    v.reversed = reversed;
    seek = true;
  }
  v.revision = c.revision();

  alSourcef(v.source, AL_GAIN, Mathf::clamp01(c.volume));
  alSourcei(v.source, AL_LOOPING, c.loop ? AL_TRUE : AL_FALSE);
  if (c.spatial) {
    ALfloat pos[3];
    toAl(c.object().position(), pos);
    float minD = std::max(c.minDistance, 0.01f);
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_FALSE);
    alSourcefv(v.source, AL_POSITION, pos);
    alSourcef(v.source, AL_REFERENCE_DISTANCE, minD);
    alSourcef(v.source, AL_MAX_DISTANCE, std::max(c.maxDistance, minD));
    alSourcef(v.source, AL_ROLLOFF_FACTOR, 1.0f);
  } else {
    alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(v.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(v.source, AL_ROLLOFF_FACTOR, 0.0f);
  }
  // Game time drives the channel, so the time scale bends the pitch as well.
  const float rate = std::fabs(c.pitch) * std::max(Time::timeScale, 0.0f);
  alSourcef(v.source, AL_PITCH, std::min(rate, kMaxPitch));

  const float length = clip.length();
  const float expected = reversed ? length - c.time() : c.time();
  ALint state = AL_INITIAL;
  alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  if (!seek) {
    ALfloat offset = 0;
    alGetSourcef(v.source, AL_SEC_OFFSET, &offset);
    float drift = std::fabs(offset - expected);
    if (c.loop) drift = std::min(drift, length - drift);
    const bool ranOut = state == AL_STOPPED || state == AL_INITIAL;
    seek = drift > kDriftLimit || (ranOut && expected < length - 0.05f);
  }
  if (seek) {
    // A source that ran out is rewound before it is placed: the browser's OpenAL throws (and
    // ends the page's frame loop) when a stopped source is sought; elsewhere it is the same.
    if (state == AL_STOPPED) alSourceRewind(v.source);
    const float lastSample = length - 1.0f / static_cast<float>(clip.sampleRate());
    // A source that ran out is rewound first: the browser's OpenAL throws on a seek in one
    // whose buffers are all played, and stops the page's frame with it.
    if (state == AL_STOPPED) alSourceRewind(v.source);
    alSourcef(v.source, AL_SEC_OFFSET, std::clamp(expected, 0.0f, std::max(lastSample, 0.0f)));
    alGetSourcei(v.source, AL_SOURCE_STATE, &state);
  }
  if (rate < kHeldRate) {
    if (state == AL_PLAYING) alSourcePause(v.source);
  } else if (state != AL_PLAYING && (seek || state == AL_PAUSED)) {
    alSourcePlay(v.source);
  }
}

OpenAlAudioService::OpenAlAudioService(Output output, int sourceCount, int loopbackRate)
    : impl_(std::make_unique<Impl>()) {
  impl_->output = output;
  if (!impl_->open(std::max(sourceCount, 0), loopbackRate))
    std::fprintf(stderr, "boulevard: no sound device could be opened; the game runs without sound\n");
}

OpenAlAudioService::~OpenAlAudioService() { impl_->close(); }

bool OpenAlAudioService::hasDevice() const { return impl_->context != nullptr; }

int OpenAlAudioService::sourceCount() const { return static_cast<int>(impl_->voices.size()); }

bool OpenAlAudioService::hasVoice(const AudioChannel& channel) const { return impl_->voiceOf.count(&channel) > 0; }

void OpenAlAudioService::detach(Scene& scene) {
  // Voices hold plain pointers to the scene's channels, so they are let go before the base class
  // detaches.
  if (impl_->makeCurrent())
    for (std::size_t i = 0; i < impl_->voices.size(); ++i) impl_->release(i);
  AudioService::detach(scene);
}

void OpenAlAudioService::channelRemoved(AudioChannel& channel) {
  auto it = impl_->voiceOf.find(&channel);
  if (it == impl_->voiceOf.end() || !impl_->makeCurrent()) return;
  impl_->release(it->second);
}

void OpenAlAudioService::present(Scene& scene) {
  Impl& m = *impl_;
  if (!m.makeCurrent()) return;
  m.placeListener(scene);
  SceneObject* camera = scene.mainCamera();
  const Vec3 listener = camera ? camera->position() : Vec3::zero();

  // Playing, audible channels, loudest first; a channel keeps its voice against near ties.
  std::vector<std::pair<float, AudioChannel*>> wanted;
  for (AudioChannel* c : channels()) {
    if (!c->isActiveAndEnabled() || !c->isPlaying() || !c->clip || c->clip->sampleCount() == 0) continue;
    float gain = heardGain(*c, listener);
    if (gain <= 0.0f) continue;
    // The bonus affects the ranking only; update() sets the source's gain from the channel's
    // volume.
    if (m.voiceOf.count(c)) gain *= kKeepVoiceBonus;
    wanted.emplace_back(gain, c);
  }
  const std::size_t n = std::min(wanted.size(), m.voices.size());
  std::partial_sort(wanted.begin(), wanted.begin() + static_cast<std::ptrdiff_t>(n), wanted.end(),
                    [](const auto& a, const auto& b) { return a.first > b.first; });
  wanted.resize(n);

  // Losers are freed before any winner is assigned, since assign() can only use a free voice.
  for (std::size_t i = 0; i < m.voices.size(); ++i) {
    AudioChannel* owner = m.voices[i].channel;
    if (!owner) continue;
    bool keep = std::any_of(wanted.begin(), wanted.end(), [&](const auto& w) { return w.second == owner; });
    if (!keep) m.release(i);
  }
  for (auto& [gain, c] : wanted) {
    auto it = m.voiceOf.find(c);
    if (it != m.voiceOf.end())
      m.update(m.voices[it->second]);
    else
      m.assign(*c);
  }
}

bool OpenAlAudioService::renderLoopback(float* out, int frames) {
  if (!impl_->renderSamples || !impl_->device || frames <= 0) return false;
  impl_->renderSamples(impl_->device, out, frames);
  return true;
}
