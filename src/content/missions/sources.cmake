set(BOULEVARD_SOURCES
  MissionContent.cpp
  MissionRoute.cpp
)
