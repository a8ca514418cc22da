set(BOULEVARD_SOURCES
  GamePanel.cpp
  MenuKeys.cpp
  MenuScenes.cpp
  MenuWidgets.cpp
  SettingsPanel.cpp
)
