set(BOULEVARD_SOURCES
  scenes/GameScenes.cpp
  scenes/StandInScenes.cpp
)
