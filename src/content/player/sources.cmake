set(BOULEVARD_SOURCES
  PlayerTemplate.cpp
  PlayerStage.cpp
)
