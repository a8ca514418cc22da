set(BOULEVARD_SOURCES
  Input.cpp
  InputSystem.cpp
)
