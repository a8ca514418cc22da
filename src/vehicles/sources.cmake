set(BOULEVARD_SOURCES
  Vehicle.cpp
)
