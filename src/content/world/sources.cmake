set(BOULEVARD_SOURCES
  ClockRig.cpp
  CloudShade.cpp
  RainSky.cpp
  SkyFlash.cpp
)
