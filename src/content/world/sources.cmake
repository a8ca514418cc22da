set(BOULEVARD_SOURCES
  ClockRig.cpp
)
