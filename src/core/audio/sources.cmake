set(BOULEVARD_SOURCES
  SoundClip.cpp
  SoundBank.cpp
  AudioChannel.cpp
  AudioService.cpp
)
