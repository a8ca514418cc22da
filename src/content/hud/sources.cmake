set(BOULEVARD_SOURCES
  PlayerHud.cpp
  PressedLook.cpp
  LoadingOverlay.cpp
)
