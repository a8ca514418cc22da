set(BOULEVARD_SOURCES
  NavMeshSurface.cpp
  NavAgent.cpp
  Navigation.cpp
)
