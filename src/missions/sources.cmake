set(BOULEVARD_SOURCES
  MissionLocale.cpp
  SystemArrow.cpp
  SystemMission.cpp
  ponto.cpp
)
