set(BOULEVARD_SOURCES
  ClockRig.cpp
  CloudShade.cpp
  CityProps.cpp
)
