set(BOULEVARD_SOURCES
  PlayerHud.cpp
  LoadingOverlay.cpp
)
