set(BOULEVARD_SOURCES
  GamePanel.cpp
  LocalizedOptions.cpp
  MenuKeys.cpp
  MenuScenes.cpp
  MenuWidgets.cpp
  SettingsPanel.cpp
)
