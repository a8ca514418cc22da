set(BOULEVARD_SOURCES
  ClockRig.cpp
  CloudShade.cpp
  CityLights.cpp
  CityRadio.cpp
  RainSky.cpp
  SkyFlash.cpp
)
