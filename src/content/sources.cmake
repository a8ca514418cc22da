set(BOULEVARD_SOURCES
  scenes/GameScenes.cpp
  ShapeMesh.cpp
)
