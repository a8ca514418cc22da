set(BOULEVARD_SOURCES
  scenes/GameScenes.cpp
)
