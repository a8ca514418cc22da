set(BOULEVARD_SOURCES
  Waypoint.cpp
)
