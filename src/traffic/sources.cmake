set(BOULEVARD_SOURCES
  Waypoint.cpp
  Pool.cpp
  SystemPooling.cpp
  DestroyOnDeactivate.cpp
)
